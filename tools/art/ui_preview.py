#!/usr/bin/env python3
"""Renders library symbols to PNG for a look at the artwork, without the game.

    python3 tools/art/ui_preview.py OUT.png SYMBOL [FRAME] [--set PATH=FRAME ...] [--hide PATH ...]

Composes the symbol's timeline at FRAME (nested clips show frame 1 unless --set names their instance
path, e.g. --set selectBar.d1=2) into one SVG and renders it with rsvg-convert. Symbols that are not in
the library yet are drawn as labelled pink boxes.
"""

import glob
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, '..', '..', 'assets'))


def load_library():
    symbols, sounds = {}, {}
    for path in sorted(glob.glob(os.path.join(ASSETS, 'library', '*.json'))):
        with open(path, encoding='utf-8') as f:
            data = json.load(f)
        for k, v in data.get('symbols', {}).items():
            symbols[k] = v
        sounds.update(data.get('sounds', {}))
    return symbols


class Composer:
    def __init__(self, symbols, frames=None, hide=()):
        self.symbols = symbols
        self.frames = frames or {}
        self.hide = set(hide)
        self.n = 0
        self.cache = {}

    def svg_fragment(self, ref):
        file, _, gid = ref.partition('#')
        self.n += 1
        pre = 'p%d_' % self.n
        path = os.path.join(ASSETS, file)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        text = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (pre, m.group(1)), text)
        text = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (pre, m.group(1)), text)
        text = re.sub(r'href="#([^"]+)"', lambda m: 'href="#%s%s"' % (pre, m.group(1)), text)
        ET.register_namespace('', 'http://www.w3.org/2000/svg')
        ET.register_namespace('xlink', 'http://www.w3.org/1999/xlink')
        root = ET.fromstring(text)
        ns = '{http://www.w3.org/2000/svg}'
        parts = []
        if gid:
            for d in root.iter(ns + 'defs'):
                parts.append(ET.tostring(d, encoding='unicode'))
            el = root.find(".//*[@id='%s%s']" % (pre, gid))
            if el is None:
                raise SystemExit('no group %s in %s' % (gid, file))
            parts.append(ET.tostring(el, encoding='unicode'))
        else:
            for el in root:
                parts.append(ET.tostring(el, encoding='unicode'))
        return ''.join(parts)

    @staticmethod
    def on_frame(child, frame):
        fr = child.get('frames')
        if fr is None:
            return True
        if isinstance(fr, list):
            return fr[0] <= frame <= fr[1]
        return frame == fr

    @staticmethod
    def transform(c):
        if 'matrix' in c:
            return 'matrix(%s)' % ' '.join(str(v) for v in c['matrix'])
        t = 'translate(%s,%s)' % (c.get('x', 0), c.get('y', 0))
        if c.get('rotation'):
            t += ' rotate(%s)' % c['rotation']
        if 'scaleX' in c or 'scaleY' in c:
            t += ' scale(%s,%s)' % (c.get('scaleX', 1), c.get('scaleY', 1))
        return t

    def symbol(self, name, frame, path):
        sym = self.symbols.get(name)
        if sym is None:
            return ('<rect x="0" y="0" width="200" height="120" fill="#FF66CC" fill-opacity="0.5"/>'
                    '<text x="8" y="60" font-family="sans-serif" font-size="18">%s?</text>' % name)
        out = []
        for c in sym.get('children', []):
            if not self.on_frame(c, frame):
                continue
            cpath = (path + '.' if path else '') + c.get('name', '')
            if c.get('name') and cpath in self.hide:
                continue
            if c.get('visible') is False:
                continue
            inner = self.content(c, cpath)
            attrs = ' transform="%s"' % self.transform(c)
            if 'alpha' in c:
                attrs += ' opacity="%s"' % c['alpha']
            out.append('<g%s>%s</g>' % (attrs, inner))
        body = ''.join(out)
        if 'clip' in sym:
            self.n += 1
            x, y, w, h = sym['clip']
            cid = 'clipwin%d' % self.n
            body = ('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>'
                    '<g clip-path="url(#%s)">%s</g>') % (cid, x, y, w, h, cid, body)
        return body

    def content(self, c, cpath):
        if 'symbol' in c:
            f = self.frames.get(cpath, 1)
            return self.symbol(c['symbol'], f, cpath)
        if 'svg' in c:
            return self.svg_fragment(c['svg'])
        if 'rect' in c:
            x, y, w, h = c['rect']
            fill = c.get('fill', '#000000')
            a = c.get('fillAlpha', 1)
            if c.get('ellipse'):
                return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" fill-opacity="%s"/>' % (
                    x + w / 2, y + h / 2, w / 2, h / 2, fill, a)
            return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" fill-opacity="%s"/>' % (
                x, y, w, h, c.get('radius', 0), fill, a)
        if 'text' in c:
            t = c['text']
            txt = t.get('text', '') or '88%'
            anchor = {'left': 'start', 'center': 'middle', 'right': 'end'}[t.get('align', 'left')]
            x = {'start': 2, 'middle': t['width'] / 2, 'end': t['width'] - 2}[anchor]
            return ('<rect width="%s" height="%s" fill="none" stroke="#00AAFF" stroke-dasharray="3 3"/>'
                    '<text x="%s" y="%s" font-family="sans-serif" font-size="%s" fill="%s" '
                    'font-weight="%s" text-anchor="%s">%s</text>') % (
                t['width'], t['height'], x, t.get('size', 12) * 1.1, t.get('size', 12), t.get('color', '#000'),
                'bold' if t.get('bold') else 'normal', anchor, txt)
        return ''


def render(out_png, name, frame=1, frames=None, hide=(), width=1280, height=768, origin=(0, 0), scale=1.0):
    comp = Composer(load_library(), frames, hide)
    body = comp.symbol(name, frame, '')
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d" viewBox="%s %s %s %s"><rect x="%s" y="%s" width="%s" height="%s" '
           'fill="#808080"/>%s</svg>') % (width * scale, height * scale, origin[0], origin[1], width, height,
                                          origin[0], origin[1], width, height, body)
    tmp = out_png + '.svg'
    with open(tmp, 'w', encoding='utf-8') as f:
        f.write(svg)
    subprocess.run(['rsvg-convert', '-o', out_png, tmp], check=True)
    os.remove(tmp)


def main(argv):
    args = [a for a in argv[1:]]
    frames, hide, pos = {}, [], []
    size = None
    i = 0
    while i < len(args):
        if args[i] == '--set':
            k, v = args[i + 1].split('=')
            frames[k] = int(v)
            i += 2
        elif args[i] == '--hide':
            hide.append(args[i + 1])
            i += 2
        elif args[i] == '--box':
            size = [float(v) for v in args[i + 1].split(',')]
            i += 2
        else:
            pos.append(args[i])
            i += 1
    out, name = pos[0], pos[1]
    frame = int(pos[2]) if len(pos) > 2 else 1
    if size:
        render(out, name, frame, frames, hide, width=size[2], height=size[3], origin=(size[0], size[1]))
    else:
        render(out, name, frame, frames, hide)


if __name__ == '__main__':
    main(sys.argv)
