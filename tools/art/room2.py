#!/usr/bin/env python3
"""Generates the living-room (room 2) artwork and its library manifest.

Writes assets/art/room2/*.svg (58 catalogue items, the background, the thumbnail tile) and
assets/library/room2.json (the item clip Mc2, the background, the drop zone, the thumbnails and the six
category bars). Run from anywhere:  python3 tools/art/room2.py [--sheet out_dir]
With --sheet it also writes contact sheets (SVG; render them with rsvg-convert) for checking the art,
one plain and one with every item colourised the way the game tints a chosen item.
"""
import json
import os
import sys
import xml.dom.minidom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from room2_kit import Pic, R, f  # noqa: E402
import room2_items  # noqa: E402
import room2_items2  # noqa: E402,F401  (registers the rest of the catalogue)
from room2_back import background  # noqa: E402
from room1 import backdrop_labels  # noqa: E402
from swatch import swatch  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
ART = os.path.join(ROOT, 'assets', 'art', 'room2')
LIB = os.path.join(ROOT, 'assets', 'library', 'room2.json')

CATEGORIES = ['house', 'furniture', 'chair', 'window', 'light', 'deron']
BARS = ['HouseBar2', 'FurnitureBar2', 'ChairBar2', 'WindowBar2', 'LightBar2', 'DeronBar2']
THUMB_BOX = 76
# The walls and floors are shown on the bar as swatches: the square (centre x, y and side, in the
# drawing's units) of each that shows its pattern best.
SWATCHES = {1: (0, 0, 220), 2: (0, 0, 240), 3: (0, 0, 220), 4: (0, 0, 220), 5: (0, 0, 220)}
TILE = 80
SLOT_Y0, SLOT_DY = 28.5, 86.5
BAR_CLIP = [-45, -15, 90, 432]
STAGE_W, STAGE_H = 1280, 768
# Where items may stand: the wall below the top strip and the floor, left of the side panel.
# The walls and the floor, clear of every control that takes the presses over it (speaker, category
# column, control bar, side panel), so that a part of every kept item stays within reach.
HOT_ZONE = [(100, 40, 1088, 626), (0, 560, 136, 208), (1073, 666, 115, 102)]


def catalogue():
    items = room2_items.ITEMS
    order = {c: i for i, c in enumerate(CATEGORIES)}
    # keep registration order within a category, categories in bar order
    items = sorted(enumerate(items), key=lambda t: (order[t[1][0]], t[0]))
    return [t[1] for t in items]


def draw_items():
    out = []
    for n, (cat, key, w, h, scale, fn) in enumerate(catalogue(), 1):
        pic = Pic('i%02d' % n, w, h)
        fn(pic)
        pic.scale = scale
        out.append((n, cat, key, pic))
    return out


def tile_pic():
    pic = Pic('tile', TILE, TILE)
    pic.shape(R(2, 3, TILE - 4, TILE - 4, 16), '#FFFFFF', sd=(0, 3), sw=0, shadow='#F3D9CF')
    pic.raw('<%s fill="#FFFDF8" stroke="#F4C7B8" stroke-width="2.5"/>' % R(2, 2, TILE - 4, TILE - 6, 15))
    return pic


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as fh:
        fh.write(text)


def manifest(items):
    sym = {}
    sym['Mc2'] = {
        'base': 'MovieClip',
        'frames': len(items),
        'labels': backdrop_labels([(cat, key) for n, cat, key, pic in items]),
        'children': [{'svg': 'art/room2/%02d_%s.svg' % (n, key), 'frames': n} for n, cat, key, pic in items],
    }
    sym['Room2Back'] = {'base': 'MovieClip', 'children': [{'svg': 'art/room2/back.svg'}]}
    sym['Room2HotZone'] = {
        'base': 'MovieClip',
        'children': [{'rect': list(r), 'fill': '#F2C6B4'} for r in HOT_ZONE],
    }
    for n, cat, key, pic in items:
        w, h = pic.size()
        s = min(THUMB_BOX / w, THUMB_BOX / h)
        s = float('%.4f' % s)
        picture = {'svg': 'art/room2/%02d_%s.svg' % (n, key), 'scaleX': s, 'scaleY': s}
        if n in SWATCHES:
            picture = {'svg': 'art/room2/thumb_%02d.svg' % n}
        sym['Room2Thumb%d' % n] = {'base': 'MovieClip', 'children': [{'svg': 'art/room2/thumb_tile.svg'}, picture]}
    for cat, bar in zip(CATEGORIES, BARS):
        mine = [n for n, c, key, pic in items if c == cat]
        sym[bar] = {
            'base': 'MovieClip',
            'clip': BAR_CLIP,
            'children': [{'symbol': 'Room2Thumb%d' % n, 'name': 'd%d' % n, 'x': 0,
                          'y': SLOT_Y0 + SLOT_DY * i} for i, n in enumerate(mine)],
        }
    return {'symbols': sym}


def check(items, man):
    assert len(items) == 58, len(items)
    counts = {c: sum(1 for i in items if i[1] == c) for c in CATEGORIES}
    assert all(v >= 6 for v in counts.values()), counts
    names = [ch['name'] for b in BARS for ch in man['symbols'][b]['children']]
    assert sorted(names, key=lambda s: int(s[1:])) == ['d%d' % i for i in range(1, 59)]
    for sym in man['symbols'].values():
        for ch in sym.get('children', []):
            if 'svg' in ch:
                path = os.path.join(ROOT, 'assets', ch['svg'])
                doc = xml.dom.minidom.parse(path)
                root = doc.documentElement
                vb = [float(v) for v in root.getAttribute('viewBox').split()]
                assert float(root.getAttribute('width')) == vb[2], path
                assert float(root.getAttribute('height')) == vb[3], path
            if 'symbol' in ch:
                assert ch['symbol'] in man['symbols'], ch['symbol']
    return counts


# Luminance weights of the game's colourise: a pixel of luminance L becomes L times the colour.
LUM = (0.212671, 0.71516, 0.072169)


def colourise_filter(fid, rgb):
    r, g, b = [int(rgb[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    rows = []
    for c in (r, g, b):
        rows.append('%s %s %s 0 0' % tuple('%.4f' % (c * l) for l in LUM))
    rows.append('0 0 0 1 0')
    return ('<filter id="%s" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" values="%s"/></filter>'
            % (fid, ' '.join(rows)))


def sheet(items, out_dir, tint=None, cols=8, cell=200, name=None):
    rows = (len(items) + cols - 1) // cols
    W, H = cols * cell, rows * cell
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H),
             '<rect width="%d" height="%d" fill="#FBF4EC"/>' % (W, H)]
    if tint:
        parts.append('<defs>%s</defs>' % colourise_filter('tint', tint))
    colours = {'house': '#F6D7C8', 'furniture': '#D5E9D9', 'chair': '#F8E6B8', 'window': '#D3E6F5',
               'light': '#F9E3A8', 'deron': '#E8DDF5'}
    for k, (n, cat, key, pic) in enumerate(items):
        x, y = (k % cols) * cell, (k // cols) * cell
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s" stroke="#FFFFFF" stroke-width="4"/>'
                     % (x, y, cell, cell, colours[cat]))
        s = min((cell - 24) / pic.size()[0], (cell - 24) / pic.size()[1])
        vb = pic.viewbox()
        filt = ' filter="url(#tint)"' if tint else ''
        parts.append('<g transform="translate(%s %s) scale(%s)"%s>%s</g>'
                     % (f(x + cell / 2), f(y + cell / 2), '%.4f' % s, filt, pic.inner()))
        # item number as dots in binary would be unreadable; use small tally bars instead of text
        parts.append('<rect x="%d" y="%d" width="%d" height="6" fill="#C9A89A"/>' % (x + 6, y + 6, n * 3))
    parts.append('</svg>')
    name = name or ('sheet_tint.svg' if tint else 'sheet.svg')
    write(os.path.join(out_dir, name), '\n'.join(parts))


def main():
    items = draw_items()
    for n, cat, key, pic in items:
        write(os.path.join(ART, '%02d_%s.svg' % (n, key)), pic.svg())
    write(os.path.join(ART, 'thumb_tile.svg'), tile_pic().svg())
    write(os.path.join(ART, 'back.svg'), background().svg())
    for n, cat, key, pic in items:
        if n in SWATCHES:
            write(os.path.join(ART, 'thumb_%02d.svg' % n), swatch(pic.svg(), *SWATCHES[n]))
    known = {'%02d_%s.svg' % (n, key) for n, cat, key, pic in items} | {'thumb_tile.svg', 'back.svg'}
    known |= {'thumb_%02d.svg' % n for n in SWATCHES}
    for name in os.listdir(ART):
        if name.endswith('.svg') and name not in known:
            os.remove(os.path.join(ART, name))
    man = manifest(items)
    write(LIB, json.dumps(man, indent=1) + '\n')
    counts = check(items, man)
    print('room2: %d items %s' % (len(items), counts))
    if '--sheet' in sys.argv:
        out = sys.argv[sys.argv.index('--sheet') + 1]
        sheet(items, out)
        sheet(items, out, tint='#7FC8F0')


if __name__ == '__main__':
    main()
