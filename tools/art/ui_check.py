#!/usr/bin/env python3
"""Checks the library as the game will read it: every file parses, every referenced file, group and
symbol exists, no name is defined twice, and the names the game looks up on the UI are where it
looks for them. Exit status 1 on any problem.
"""

import glob
import json
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, '..', '..', 'assets'))
CONTENT_KEYS = ('symbol', 'svg', 'bitmap', 'text', 'rect')

# instance names the game finds, by the symbol that must hold them (frames of Main where it matters)
EXPECTED = {
    'PreloaderClip': ['Loader_txt', 'loadbar'],
    'PreloaderBar': ['bar'],
    '片头_312': ['playBtn', 'moreBtn'],
    'SelectBar': ['d1', 'd2', 'moreBtn', 'playBtn'],
    'UiSidePanel': ['colorBar', 'cMc', 'moreBtn', 'showBtn', 'resetMcBtn', 'prevBtn', 'resetBtn'],
    'UiColorBarHolder': ['seBan'],
    'ColorBar': ['mc'],
    'UiColorIndicator': ['mc'],
    'ControlBar': ['deleteBtn', 'turnBtn', 'rotationBtn', 'rotationBtnR', 'smallBtn', 'largeBtn', 'xLargeBtn',
                   'xSmallBtn', 'yLargeBtn', 'ySmallBtn', 'upBtn', 'downBtn'],
    'BasicDoneBar1': ['barBack', 'closeBtn', 'upBtn', 'downBtn', 'houseBtn', 'furnitureBtn', 'chairBtn',
                      'windowBtn', 'lightBtn', 'deronBtn', 'houseBar', 'furnitureBar', 'chairBar', 'windowBar',
                      'lightBar', 'deronBar'],
}
EXPECTED['BasicDoneBar2'] = EXPECTED['BasicDoneBar1']
MAIN_FRAMES = {
    'bar_content': [1], 'backSpeaker': [2, 3, 4, 5, 6], '_loopMc': [2, 3, 4, 5, 6], 'selectBar': [3, 4, 5],
    'loadMc': [3, 4, 5], '_hotMc': [4, 5], '_dpMc': [4, 5, 6], '_barMc': [4, 5, 6], 'backMc': [4, 5, 6],
    'backMc2': [4, 5, 6], 's': [4, 5], 'moreBtn': [6], 'replayBtn': [6], 'showPrevBtn': [6],
}
CLASSES_ON_MAIN = {'片头_312': [2], '切换动画_326': [2, 3, 4, 5, 6]}
SAME_OBJECT = ['_dpMc', '_barMc', 'backSpeaker', '_loopMc', 'selectBar', 'backMc', 'backMc2']


def frames_of(child, total):
    fr = child.get('frames')
    if fr is None:
        return list(range(1, total + 1))
    if isinstance(fr, list):
        return list(range(fr[0], fr[1] + 1))
    return [fr]


def main():
    errors = []
    symbols, owner, sounds = {}, {}, {}
    svg_cache = {}
    for path in sorted(glob.glob(os.path.join(ASSETS, 'library', '*.json'))):
        rel = os.path.relpath(path, ASSETS)
        try:
            with open(path, encoding='utf-8') as f:
                data = json.load(f)
        except ValueError as e:
            errors.append('%s: %s' % (rel, e))
            continue
        for k, v in data.get('symbols', {}).items():
            if k in symbols:
                errors.append('symbol %s defined in %s and %s' % (k, owner[k], rel))
            symbols[k] = v
            owner[k] = rel
        for k, v in data.get('sounds', {}).items():
            sounds[k] = v
            if not os.path.isfile(os.path.join(ASSETS, v)):
                errors.append('%s: sound %s: no file %s' % (rel, k, v))

    def svg_ids(file):
        if file not in svg_cache:
            p = os.path.join(ASSETS, file)
            try:
                root = ET.parse(p).getroot()
                ids = {el.get('id') for el in root.iter() if el.get('id')}
                vb = root.get('viewBox', '').split()
                if len(vb) == 4 and (float(root.get('width', 0)) != float(vb[2]) or
                                     float(root.get('height', 0)) != float(vb[3])):
                    errors.append('%s: width/height differ from the viewBox' % file)
                svg_cache[file] = ids
            except (OSError, ET.ParseError) as e:
                errors.append('%s: %s' % (file, e))
                svg_cache[file] = set()
        return svg_cache[file]

    for name, sym in symbols.items():
        where = '%s: %s' % (owner[name], name)
        total = sym.get('frames', 1)
        for c in sym.get('children', []):
            keys = [k for k in CONTENT_KEYS if k in c]
            if len(keys) != 1:
                errors.append('%s: child %s has content keys %s' % (where, c.get('name', '?'), keys))
                continue
            if 'symbol' in c and c['symbol'] not in symbols:
                errors.append('%s: child %s: no symbol %s' % (where, c.get('name', '?'), c['symbol']))
            if 'svg' in c:
                file, _, gid = c['svg'].partition('#')
                ids = svg_ids(file)
                if gid and gid not in ids:
                    errors.append('%s: no group %s in %s' % (where, gid, file))
            if any(f > total for f in frames_of(c, total)) and 'frames' in sym:
                errors.append('%s: child %s beyond frame %d' % (where, c.get('name', '?'), total))

    for name, needed in EXPECTED.items():
        have = {c.get('name') for c in symbols.get(name, {}).get('children', [])}
        for n in needed:
            if n not in have:
                errors.append('%s lacks child %s' % (name, n))

    main_sym = symbols.get('Main')
    if not main_sym:
        errors.append('no Main')
    else:
        total = main_sym.get('frames', 1)
        by_name = {}
        for c in main_sym['children']:
            if c.get('name'):
                by_name.setdefault(c['name'], []).append(c)
        for n, frames in MAIN_FRAMES.items():
            got = sorted(f for c in by_name.get(n, []) for f in frames_of(c, total))
            if got != frames:
                errors.append('Main: %s on frames %s, wanted %s' % (n, got, frames))
        for n in SAME_OBJECT:
            if len(by_name.get(n, [])) != 1:
                errors.append('Main: %s must be one timeline entry' % n)
        for cls, frames in CLASSES_ON_MAIN.items():
            got = sorted(f for c in main_sym['children'] if c.get('symbol') == cls for f in frames_of(c, total))
            if got != frames:
                errors.append('Main: class %s on frames %s, wanted %s' % (cls, got, frames))
        if {'name': 'mainScene', 'frame': 1} not in main_sym.get('scenes', []):
            errors.append('Main: no scene mainScene at frame 1')
    for cls, n in (('切换动画_326', 34), ('BackSoundSpeaker', 2), ('PreloaderClip', 2)):
        if symbols.get(cls, {}).get('frames') != n:
            errors.append('%s must have %d frames' % (cls, n))
    if 'BackVoice' not in sounds:
        errors.append('no sound BackVoice')

    for e in errors:
        print(e)
    print('%d symbols, %d svg files checked, %d problems' % (len(symbols), len(svg_cache), len(errors)))
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
