#!/usr/bin/env python3
"""Draws the application icon (assets/art/icon.svg): a little house with the title screen's sofa and
teddy inside it, so that it reads as a house at menu sizes and as the game's own room up close.

Run from anywhere: python3 tools/art/app_icon.py
The PNG sizes of the icon theme are rendered from it at build time (packaging/CMakeLists.txt).
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ui_svg import Doc, darker, heart_path  # noqa: E402
from ui_icons import PAL, CREAM  # noqa: E402
from ui_scenes import sofa, teddy  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))


def icon_doc():
    d = Doc('icon', 0, 0, 256, 256)
    wall = '#FFE3CF'
    # chimney first, so the roof covers its foot
    d.rrect(170, 40, 28, 56, 6, PAL['berry'], lip=(0, 5), sw=4)
    d.rrect(164, 34, 40, 16, 6, PAL['berry'], lip=(0, 4), sw=4)
    # the house: walls, then the roof over their top edge
    d.rrect(30, 100, 196, 138, 24, wall, lip=(0, 10), sw=5)
    d.rrect(44, 196, 168, 30, 14, PAL['lavender'], lip=(0, 5), sw=3)  # rug
    d.path('M22 122 Q8 114 20 102 L114 30 Q128 19 142 30 L236 102 Q248 114 234 122 Z', PAL['coral'],
           lip=(0, 9), sw=5)
    d.path(heart_path(128, 76, 15), CREAM, lip=(0, 3), sw=4, outline=darker(PAL['coral']))
    # the room inside
    sofa(d, 50, 134, 156, 76, PAL['teal'])
    teddy(d, 160, 150, 0.5)
    return d


def main():
    icon_doc().save(os.path.join(ROOT, 'assets', 'art', 'icon.svg'))


if __name__ == '__main__':
    main()
