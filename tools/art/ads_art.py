#!/usr/bin/env python3
"""Draws the advertising artwork in the house style of tools/art/ui_svg.py: the loading overlay a
child sees for three seconds before every interstitial (assets/art/ads/, with its library manifest
assets/library/ads.json), and the stand-in's test ads (tools/service-standin/data/ads/images/, SVG
turned into PNG by rsvg-convert from librsvg2-bin).

    tools/art/ads_art.py

The overlay is 1280 x 768 with its origin at the top left: a soft sky with clouds and hills, a
smiling hot-air balloon that bobs while the bar fills (library clip LoadingBalloon, 24 frames) and
the progress bar, whose `bar` grows from its left end.
"""
import json
import math
import os
import subprocess
import tempfile

from ui_svg import darker, shade

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
OUT = os.path.join(ROOT, 'assets', 'art', 'ads')
ADS = os.path.join(ROOT, 'tools', 'service-standin', 'data', 'ads', 'images')


def doc(w, h, body, vb=None):
    vb = vb or f'0 0 {w} {h}'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" viewBox="{vb}">'
            f'{body}</svg>\n')


def shape(tag, colour, outline=3, **attrs):
    a = ' '.join(f'{k.replace("_", "-")}="{v}"' for k, v in attrs.items())
    return (f'<{tag} {a} fill="{colour}" stroke="{darker(colour)}" stroke-width="{outline}" '
            'stroke-linejoin="round"/>')


def cloud(x, y, s):
    c = '#FFFFFF'
    parts = [(0, 0, 46), (-44, 12, 32), (44, 12, 34), (18, -20, 34), (-20, -14, 28)]
    under = ''.join(f'<circle cx="{x + dx * s}" cy="{y + dy * s + 6 * s}" r="{r * s}" fill="#DCEFF8"/>'
                    for dx, dy, r in parts)
    top = ''.join(f'<circle cx="{x + dx * s}" cy="{y + dy * s}" r="{r * s}" fill="{c}"/>' for dx, dy, r in parts)
    return f'<g opacity="0.95">{under}{top}</g>'


def sun(x, y):
    rays = ''.join(
        f'<path d="M{x + 70 * math.cos(a):.1f} {y + 70 * math.sin(a):.1f} L{x + 96 * math.cos(a):.1f} '
        f'{y + 96 * math.sin(a):.1f}" stroke="#F6B93B" stroke-width="10" stroke-linecap="round"/>'
        for a in [i * math.pi / 6 for i in range(12)])
    face = (f'<circle cx="{x - 18}" cy="{y - 8}" r="6" fill="#7A4A2A"/><circle cx="{x + 18}" cy="{y - 8}" r="6" fill="#7A4A2A"/>'
            f'<path d="M{x - 22} {y + 14} Q{x} {y + 34} {x + 22} {y + 14}" fill="none" stroke="#7A4A2A" stroke-width="5" '
            'stroke-linecap="round"/>'
            f'<circle cx="{x - 34}" cy="{y + 12}" r="9" fill="#FF9E80" opacity="0.7"/>'
            f'<circle cx="{x + 34}" cy="{y + 12}" r="9" fill="#FF9E80" opacity="0.7"/>')
    return rays + shape('circle', '#FFD45C', 4, cx=x, cy=y, r=58) + face


def hills():
    back = '#BFE3A6'
    front = '#9BD38A'
    return (f'<path d="M-20 610 Q200 500 420 590 T860 570 T1300 560 L1300 790 L-20 790 Z" fill="{back}" '
            f'stroke="{darker(back)}" stroke-width="3"/>'
            f'<path d="M-20 660 Q260 580 560 650 T1300 630 L1300 790 L-20 790 Z" fill="{front}" '
            f'stroke="{darker(front)}" stroke-width="3"/>'
            f'<path d="M-20 700 Q300 650 640 700 T1300 690 L1300 790 L-20 790 Z" fill="{shade(front)}" opacity="0.5"/>')


def flowers():
    out = ''
    for x, y, c in [(140, 700, '#FF8FB1'), (250, 720, '#FFD45C'), (980, 705, '#B79CFF'), (1120, 725, '#FF8FB1'),
                    (1200, 690, '#FFD45C'), (60, 735, '#B79CFF')]:
        petals = ''.join(f'<circle cx="{x + 9 * math.cos(a):.1f}" cy="{y + 9 * math.sin(a):.1f}" r="7" fill="{c}" '
                         f'stroke="{darker(c)}" stroke-width="1.5"/>' for a in [i * math.pi / 2.5 for i in range(5)])
        out += (f'<path d="M{x} {y + 8} L{x} {y + 30}" stroke="#6FA85E" stroke-width="4" stroke-linecap="round"/>'
                + petals + f'<circle cx="{x}" cy="{y}" r="5" fill="#FFF3C4"/>')
    return out


def background():
    sky = '#BFE6F5'
    body = (f'<rect x="0" y="0" width="1280" height="768" fill="{sky}"/>'
            + sun(1110, 130) + cloud(210, 150, 1.1) + cloud(620, 90, 0.8) + cloud(880, 250, 0.9)
            + hills() + flowers())
    return doc(1280, 768, body)


def balloon(phase):
    """The balloon centred on (0, 0), tilted a little by the phase of its bob."""
    tilt = 4 * math.sin(phase)
    stripes = ['#FF8FB1', '#FFD45C', '#8FD3F4', '#FFD45C', '#FF8FB1']
    envelope = '<clipPath id="env"><path d="M0 -150 C95 -150 120 -70 100 -20 C80 30 30 60 18 90 L-18 90 C-30 60 -80 30 -100 -20 C-120 -70 -95 -150 0 -150 Z"/></clipPath>'
    bands = ''.join(f'<rect x="{-120 + i * 48}" y="-160" width="48" height="260" fill="{c}"/>' for i, c in enumerate(stripes))
    outline = ('<path d="M0 -150 C95 -150 120 -70 100 -20 C80 30 30 60 18 90 L-18 90 C-30 60 -80 30 -100 -20 '
               f'C-120 -70 -95 -150 0 -150 Z" fill="none" stroke="{darker("#FF8FB1")}" stroke-width="4"/>')
    shine = '<path d="M-60 -110 Q-78 -70 -70 -30" fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" opacity="0.6"/>'
    face = ('<circle cx="-28" cy="-40" r="8" fill="#5B3A29"/><circle cx="28" cy="-40" r="8" fill="#5B3A29"/>'
            '<circle cx="-25" cy="-43" r="2.5" fill="#FFFFFF"/><circle cx="31" cy="-43" r="2.5" fill="#FFFFFF"/>'
            '<path d="M-24 -14 Q0 10 24 -14" fill="none" stroke="#5B3A29" stroke-width="6" stroke-linecap="round"/>'
            '<circle cx="-50" cy="-18" r="11" fill="#FF7F8F" opacity="0.55"/><circle cx="50" cy="-18" r="11" fill="#FF7F8F" opacity="0.55"/>')
    ropes = ('<path d="M-18 90 L-26 130 M18 90 L26 130" stroke="#A0785A" stroke-width="3"/>')
    basket_c = '#D9A066'
    basket = (shape('rect', basket_c, 3, x=-32, y=128, width=64, height=44, rx=10)
              + f'<path d="M-32 142 L32 142 M-32 156 L32 156" stroke="{darker(basket_c)}" stroke-width="2"/>'
              + f'<rect x="-36" y="122" width="72" height="12" rx="6" fill="{shade(basket_c)}" stroke="{darker(basket_c)}" stroke-width="3"/>')
    teddy = ('<circle cx="0" cy="112" r="16" fill="#C98B5B" stroke="#8A5A3A" stroke-width="2.5"/>'
             '<circle cx="-12" cy="98" r="7" fill="#C98B5B" stroke="#8A5A3A" stroke-width="2.5"/>'
             '<circle cx="12" cy="98" r="7" fill="#C98B5B" stroke="#8A5A3A" stroke-width="2.5"/>'
             '<circle cx="-5" cy="110" r="2.5" fill="#3B2A20"/><circle cx="5" cy="110" r="2.5" fill="#3B2A20"/>'
             '<ellipse cx="0" cy="117" rx="5" ry="3.5" fill="#F2D3B3"/>')
    body = (f'<defs>{envelope}</defs><g transform="rotate({tilt:.2f})">' + ropes + teddy + basket
            + f'<g clip-path="url(#env)">{bands}</g>' + outline + shine + face + '</g>')
    return body


def balloon_frames():
    """24 frames of one bob, each a group with its own id in one document."""
    groups = ''
    for i in range(24):
        phase = 2 * math.pi * i / 24
        dy = -14 * math.sin(phase)
        groups += f'<g id="f{i + 1}" transform="translate(0,{dy:.2f})">{balloon(phase).replace("env", f"env{i + 1}")}</g>'
    return doc(300, 380, groups, vb='-150 -180 300 380')


def track():
    c = '#FFF6EC'
    return doc(640, 64, shape('rect', c, 4, x=-320, y=-30, width=640, height=60, rx=30)
               + '<rect x="-308" y="-18" width="616" height="36" rx="18" fill="#F3E3D3"/>', vb='-320 -32 640 64')


def bar():
    c = '#8EDB8B'
    return doc(616, 36, f'<rect x="0" y="-18" width="616" height="36" rx="18" fill="{c}" stroke="{darker(c)}" '
                        'stroke-width="2.5"/>'
                        '<path d="M14 -7 L602 -7" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="6" '
                        'stroke-linecap="round"/>', vb='0 -18 616 36')


# ---- the stand-in's test ads: friendly pictures that say plainly what they are ----

def text(x, y, size, words, colour, weight='bold', anchor='middle'):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans, sans-serif" font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="{anchor}">{words}</text>')


def ribbon(x, y, w, h, words):
    c = '#FFD45C'
    return (shape('rect', c, 4, x=x - w / 2, y=y - h / 2, width=w, height=h, rx=h / 2)
            + text(x, y + h * 0.17, h * 0.5, words, '#5A4300'))


def confetti(w, h, n, seed):
    colours = ['#FF8FB1', '#FFD45C', '#8FD3F4', '#B79CFF', '#8EDB8B']
    out = ''
    for i in range(n):
        x = (seed * 97 + i * 211) % w
        y = (seed * 53 + i * 137) % h
        out += f'<circle cx="{x}" cy="{y}" r="{6 + i % 5}" fill="{colours[i % 5]}" opacity="0.55"/>'
    return out


def teddy(x, y, s):
    fur, snout, dark = '#C98B5B', '#F2D3B3', '#3B2A20'
    return (f'<g transform="translate({x},{y}) scale({s})">'
            + shape('ellipse', fur, 4, cx=0, cy=120, rx=95, ry=105)
            + shape('ellipse', snout, 3, cx=0, cy=140, rx=55, ry=62)
            + shape('circle', fur, 4, cx=-78, cy=-78, r=34) + shape('circle', fur, 4, cx=78, cy=-78, r=34)
            + '<circle cx="-78" cy="-78" r="16" fill="#F2B99A"/><circle cx="78" cy="-78" r="16" fill="#F2B99A"/>'
            + shape('circle', fur, 4, cx=0, cy=-10, r=100)
            + shape('ellipse', snout, 3, cx=0, cy=25, rx=44, ry=34)
            + f'<ellipse cx="0" cy="8" rx="15" ry="11" fill="{dark}"/>'
            + f'<path d="M-16 36 Q0 52 16 36" fill="none" stroke="{dark}" stroke-width="5" stroke-linecap="round"/>'
            + f'<circle cx="-36" cy="-30" r="10" fill="{dark}"/><circle cx="36" cy="-30" r="10" fill="{dark}"/>'
            + '<circle cx="-33" cy="-34" r="3.5" fill="#fff"/><circle cx="39" cy="-34" r="3.5" fill="#fff"/>'
            + '<circle cx="-62" cy="10" r="13" fill="#FF8F8F" opacity="0.5"/><circle cx="62" cy="10" r="13" fill="#FF8F8F" opacity="0.5"/>'
            + shape('ellipse', fur, 4, cx=-92, cy=95, rx=28, ry=40) + shape('ellipse', fur, 4, cx=92, cy=95, rx=28, ry=40)
            + '</g>')


def gift(x, y, s):
    box, lid, bow = '#8FD3F4', '#B79CFF', '#FF8FB1'
    return (f'<g transform="translate({x},{y}) scale({s})">'
            + shape('rect', box, 4, x=-70, y=-20, width=140, height=110, rx=12)
            + shape('rect', lid, 4, x=-82, y=-48, width=164, height=36, rx=10)
            + f'<rect x="-12" y="-48" width="24" height="138" fill="{bow}" stroke="{darker(bow)}" stroke-width="3"/>'
            + shape('ellipse', bow, 4, cx=-30, cy=-64, rx=30, ry=18) + shape('ellipse', bow, 4, cx=30, cy=-64, rx=30, ry=18)
            + shape('circle', bow, 3, cx=0, cy=-60, r=12) + '</g>')


def star(x, y, r, colour='#FFD45C'):
    pts = ' '.join(f'{x + (r if i % 2 == 0 else r * 0.45) * math.sin(i * math.pi / 5):.1f},'
                   f'{y - (r if i % 2 == 0 else r * 0.45) * math.cos(i * math.pi / 5):.1f}' for i in range(10))
    return f'<polygon points="{pts}" fill="{colour}" stroke="{darker(colour)}" stroke-width="3" stroke-linejoin="round"/>'


def rocket(x, y, s):
    body, fin, window = '#FFFFFF', '#FF8FB1', '#8FD3F4'
    return (f'<g transform="translate({x},{y}) rotate(20) scale({s})">'
            + '<path d="M-26 120 Q0 200 26 120 Z" fill="#FFB347" stroke="#D9822B" stroke-width="3"/>'
            + f'<path d="M-40 60 L-80 130 L-36 112 Z" {fill_attrs(fin)}/><path d="M40 60 L80 130 L36 112 Z" {fill_attrs(fin)}/>'
            + f'<path d="M0 -130 C60 -70 55 60 40 120 L-40 120 C-55 60 -60 -70 0 -130 Z" {fill_attrs(body, "#B9B2D6")}/>'
            + shape('circle', window, 5, cx=0, cy=-20, r=30)
            + '<circle cx="-8" cy="-28" r="8" fill="#FFFFFF" opacity="0.8"/>'
            + '<path d="M-20 10 Q0 24 20 10" fill="none" stroke="#6B5B95" stroke-width="5" stroke-linecap="round"/>'
            + '</g>')


def fill_attrs(colour, outline=None):
    return f'fill="{colour}" stroke="{outline or darker(colour)}" stroke-width="4" stroke-linejoin="round"'


def interstitial_creative():
    bg = '#F3E8FF'
    body = (f'<rect width="1280" height="768" fill="{bg}"/>' + confetti(1280, 768, 60, 3)
            + f'<rect x="90" y="90" width="1100" height="590" rx="48" fill="#FFFFFF" stroke="#D9C8F0" stroke-width="6"/>'
            + ribbon(640, 150, 360, 84, 'TEST AD')
            + teddy(400, 345, 0.92) + gift(860, 440, 1.25)
            + star(700, 300, 26) + star(1040, 260, 20, '#FF8FB1') + star(260, 250, 18, '#8FD3F4')
            + text(640, 640, 40, 'A sample advertisement for trying out the game', '#6B5B95', weight='600'))
    return doc(1280, 768, body)


def banner_creative():
    body = ('<rect width="640" height="100" fill="#FFF3C4"/>' + confetti(640, 100, 14, 5)
            + ribbon(120, 50, 150, 48, 'TEST AD') + star(250, 50, 26)
            + text(460, 62, 30, 'Sample banner', '#6B5B95'))
    return doc(640, 100, body)


def rewarded_creative():
    sky = '#2E2A5A'
    stars = ''.join(star((i * 173) % 1280, 60 + (i * 97) % 420, 8 + i % 4, '#FFF3C4') for i in range(26))
    body = (f'<rect width="1280" height="768" fill="{sky}"/>' + stars
            + shape('circle', '#FFF3C4', 4, cx=1080, cy=160, r=70)
            + '<circle cx="1056" cy="140" r="12" fill="#E8DDB0"/><circle cx="1104" cy="186" r="9" fill="#E8DDB0"/>'
            + rocket(640, 360, 1.25)
            + ribbon(640, 90, 560, 84, 'TEST AD · VIDEO')
            + f'<path d="M-20 700 Q320 600 640 690 T1300 660 L1300 790 L-20 790 Z" fill="#6B5B95" stroke="#4B3F70" stroke-width="4"/>'
            + star(300, 560, 44) + text(400, 578, 52, '+10', '#FFF3C4', anchor='start'))
    return doc(1280, 768, body)


def write_pictures():
    os.makedirs(ADS, exist_ok=True)
    pictures = {'test-interstitial.png': interstitial_creative(), 'test-banner.png': banner_creative(),
                'test-rewarded.png': rewarded_creative()}
    with tempfile.TemporaryDirectory() as tmp:
        for name, svg_text in pictures.items():
            source = os.path.join(tmp, name + '.svg')
            with open(source, 'w') as f:
                f.write(svg_text)
            subprocess.run(['rsvg-convert', '-o', os.path.join(ADS, name), source], check=True)
            print('wrote', os.path.join('tools', 'service-standin', 'data', 'ads', 'images', name))


def manifest():
    balloon_frames = [{'svg': f'art/ads/loading_balloon.svg#f{i}', 'frames': i} for i in range(1, 25)]
    return {'symbols': {
        'LoadingBalloon': {'play': True, 'frames': 24, 'children': balloon_frames},
        'LoadingBar': {'children': [{'name': 'bar', 'svg': 'art/ads/loading_bar.svg'}]},
        'Loading': {'children': [
            {'svg': 'art/ads/loading_bg.svg'},
            {'name': 'balloon', 'symbol': 'LoadingBalloon', 'x': 640, 'y': 330},
            {'svg': 'art/ads/loading_track.svg', 'x': 640, 'y': 600},
            {'name': 'progress_bar', 'symbol': 'LoadingBar', 'x': 332, 'y': 600},
        ]},
    }}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(ROOT, 'assets', 'library', 'ads.json'), 'w') as f:
        json.dump(manifest(), f, indent=1)
        f.write('\n')
    files = {'loading_bg.svg': background(), 'loading_balloon.svg': balloon_frames(),
             'loading_track.svg': track(), 'loading_bar.svg': bar()}
    for name, text in files.items():
        with open(os.path.join(OUT, name), 'w') as f:
            f.write(text)
        print('wrote', os.path.join('assets', 'art', 'ads', name))
    write_pictures()


if __name__ == '__main__':
    main()
