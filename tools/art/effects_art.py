#!/usr/bin/env python3
"""Draws the game's little effects (assets/art/effects/*.svg) and writes assets/library/effects.json:

- Poof: the puff an item goes up in when it is let go outside the room: five soft clouds (p1..p5)
  around the middle and four sparkles (s1..s4); the game spreads and fades them;
- CameraFlash: the white of the camera's flash over the whole stage;
- PictureFailed: the gentle card shown when a picture could not be kept: the camera, a little grey
  rain cloud over it, and a soft coral badge with a cross;
- the sounds Poof and Shutter (tools/music/effects.py makes them).

Run from anywhere: python3 tools/art/effects_art.py
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ui_svg import Doc, darker, f2, star_path  # noqa: E402
from ui_icons import ICONS, PAL, CREAM  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
ASSETS = os.path.join(ROOT, 'assets')
ART = 'art/effects'
STAGE_W, STAGE_H = 1280, 768

PUFF = '#F4EEFF'     # a lilac-white cloud that reads on wallpaper, floor and the button bar alike
SPARKLE = PAL['yellow']


def save(doc, name):
    doc.save(os.path.join(ASSETS, ART, name))
    return '%s/%s' % (ART, name)


def puff(name, r):
    d = Doc(name, -r * 1.6, -r * 1.4, r * 3.2, r * 2.6)
    d.blob([(0, 0, r), (-r * 0.85, r * 0.25, r * 0.7), (r * 0.85, r * 0.3, r * 0.72), (-r * 0.2, -r * 0.6, r * 0.68),
            (r * 0.45, -r * 0.35, r * 0.6)], PUFF, lip=r * 0.12, sw=2.2, outline='#B9A8DE')
    d.circle(-r * 0.35, -r * 0.3, r * 0.22, '#FFFFFF', lip=None, sw=0, extra='opacity="0.8"')
    return d


def sparkle():
    d = Doc('sparkle', -14, -14, 28, 28)
    d.path(star_path(0, 0, 12, 4.2, 4, -90), SPARKLE, lip=None, sw=1.8, outline=darker(SPARKLE, 0.3))
    return d


def picture_failed():
    w, h = 260, 230
    d = Doc('picture_failed', -w / 2 - 8, -h / 2 - 8, w + 16, h + 16)
    d.rrect(-w / 2, -h / 2, w, h, 46, '#FFF7EA', lip=(0, 8), sw=3, outline='#E3C9A8')
    # the camera, a little paler than on its button
    d.raw('<g transform="translate(-8,34) scale(2.3)">')
    ICONS['camera'](d, '#A88F7A')
    d.raw('</g>')
    # a small rain cloud over it
    d.blob([(-30, -62, 22), (-6, -70, 26), (20, -62, 20), (-14, -52, 18), (8, -52, 18)], '#D9DEE8', lip=4, sw=2.2,
           outline='#9AA3B5')
    for x, y in ((-22, -30), (-2, -26), (18, -30)):
        d.path('M%s %s q-3 6 0 8 q3 -2 0 -8 Z' % (f2(x), f2(y)), PAL['sky'], lip=None, sw=1.5,
               outline=darker(PAL['sky'], 0.3))
    # the soft badge: it did not work
    d.circle(78, 62, 30, PAL['coral'], lip=(0, 4), sw=3)
    d.raw('<path d="M66 50 L90 74 M90 50 L66 74" stroke="#FFFBF0" stroke-width="8" stroke-linecap="round"/>')
    return d


def build():
    puffs = {'big': save(puff('puff_big', 34), 'puff_big.svg'), 'small': save(puff('puff_small', 22), 'puff_small.svg')}
    spark = save(sparkle(), 'sparkle.svg')
    failed = save(picture_failed(), 'picture_failed.svg')

    kids = []
    for i, (x, y, size) in enumerate([(0, -6, 'big'), (-38, 14, 'small'), (40, 12, 'small'), (-20, -34, 'small'),
                                      (24, -30, 'small')], 1):
        kids.append({'name': 'p%d' % i, 'svg': puffs[size], 'x': x, 'y': y})
    for i, (x, y) in enumerate([(-56, -30), (58, -24), (-48, 34), (52, 38)], 1):
        kids.append({'name': 's%d' % i, 'svg': spark, 'x': x, 'y': y})
    symbols = {
        'Poof': {'children': kids},
        'CameraFlash': {'children': [{'rect': [0, 0, STAGE_W, STAGE_H], 'fill': '#FFFFFF'}]},
        'PictureFailed': {'children': [{'svg': failed}]},
    }
    sounds = {'Poof': 'sounds/poof.ogg', 'Shutter': 'sounds/shutter.ogg'}
    path = os.path.join(ASSETS, 'library', 'effects.json')
    with open(path, 'w', encoding='utf-8') as f:
        json.dump({'symbols': symbols, 'sounds': sounds}, f, ensure_ascii=False, indent=1)
        f.write('\n')


if __name__ == '__main__':
    build()
