#!/usr/bin/env python3
"""Draws room 1 (the starry bedroom) and writes its library manifest.

    python3 tools/art/room1.py            # writes assets/art/room1/*.svg and assets/library/room1.json
    python3 tools/art/room1.py --sheet D  # also writes contact sheets (SVG, plain and tinted) into D

Items are drawn at their size in the room, centred on their origin, in pale tones so that the
colour bar's colourise still shows their light and shade.
"""

import json
import math
import os
import sys
import xml.dom.minidom

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from room1_draw import (Doc, El, circle, cloud, crect, ellipse, fmt, heart, mix, outline_of, path, poly,  # noqa: E402
                        rect, round_star, shade_of, star)
from swatch import swatch  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
ART_DIR = 'art/room1'

# Pale pastel palette: light enough for a tint, warm enough to look cosy untinted.
CREAM = '#FFF8EC'
WHITE = '#FFFFFF'
PEACH = '#FFE4D2'
PINK = '#FFDDE7'
ROSE = '#FCCEDB'
LILAC = '#EAE2F8'
MINT = '#D9F3E5'
SKY = '#DDEFFC'
BUTTER = '#FFF2C2'
LEMON = '#FFF0A8'
WOOD = '#F4DFC6'
WOODL = '#F9ECDC'
CORAL = '#FFD6CA'
TEAL = '#D4F1EF'
GREY = '#F1EEEC'
GLASS = '#E8F6FD'
LEAF = '#CDEBC9'
EYE = '#6B5550'

ITEMS = []  # (category, file stem, draw function)


def item(category, stem):
    def reg(fn):
        ITEMS.append((category, stem, fn))
        return fn
    return reg


def d_(*parts):
    return ''.join(parts)


def P(*coords):
    return ' '.join(fmt(float(c)) for c in coords)


# ---------------------------------------------------------------- house parts

@item('house', 'wall_stripes')
def wall_stripes():
    d = Doc(1280, 480, sw=2)
    d.part(rect(-640, -240, 1280, 480), CREAM, sh=None)
    for i in range(16):
        x = -640 + i * 80 + 20
        d.flat(rect(x, -240, 40, 480), PINK)
        d.flat(rect(x + 4, -240, 3, 480), WHITE, opacity=0.6)
    # a row of tiny hearts between the stripes
    for i in range(16):
        for j in range(4):
            d.flat(heart(-640 + i * 80 + 70 - (j % 2) * 0, -180 + j * 120, 6), ROSE)
    # frieze under the ceiling and a picture rail
    d.part(rect(-640, -240, 1280, 34), WOODL, sh=(0, 5))
    for i in range(33):
        d.part(circle(-620 + i * 40, -223, 7), BUTTER, sh=(1.5, 1.5), sw=1.5)
    d.part(rect(-640, 226, 1280, 14), WOODL, sh=(0, 3), sw=2)
    return d


@item('house', 'wall_stars')
def wall_stars():
    d = Doc(1280, 480, sw=2)
    d.part(rect(-640, -240, 1280, 480), SKY, sh=None)
    # scattered stars and dots on a jittered grid (fixed, so the file stays the same)
    for j in range(5):
        for i in range(14):
            x = -600 + i * 92 + (46 if j % 2 else 0) + ((i * 37 + j * 11) % 23) - 11
            y = -200 + j * 96 + ((i * 19 + j * 29) % 21) - 10
            if (i + j) % 3 == 0:
                d.part(round_star(x, y, 16, rot=-90 + (i * 13) % 30), LEMON, sh=(1.5, 2), sw=1.8)
            elif (i + j) % 3 == 1:
                d.part(circle(x, y, 5), WHITE, sh=None, sw=1.2, line=mix(SKY, '#7FA8C8', 0.5))
            else:
                d.part(round_star(x, y, 9, rot=-90), WHITE, sh=None, sw=1.2, line=mix(SKY, '#7FA8C8', 0.5))
    # a little moon
    d.part(path('M-420 -150 A46 46 0 1 0 -372 -96 A36 36 0 1 1 -420 -150Z'), BUTTER, sh=(3, 3))
    d.part(rect(-640, 226, 1280, 14), WOODL, sh=(0, 3), sw=2)
    return d


@item('house', 'wall_clouds')
def wall_clouds():
    d = Doc(1280, 480, sw=2)
    d.part(rect(-640, -240, 1280, 480), LILAC, sh=None)
    spots = [(-520, -150, 1.0), (-250, -40, 0.8), (20, -170, 1.1), (300, -60, 0.9), (540, -160, 0.85),
             (-430, 90, 0.9), (-120, 150, 1.0), (180, 110, 0.8), (460, 140, 1.0)]
    for x, y, s in spots:
        d.part(cloud(x, y, 150 * s, 70 * s), WHITE, sh=(3, 4), line=mix(LILAC, '#8C7AAE', 0.55))
    for k, (x, y) in enumerate([(-380, -60), (-40, 40), (380, 30), (-600, 10), (600, 30), (100, -60), (-260, 200),
                                (320, -190), (-150, -200), (600, 210)]):
        d.part(heart(x, y, 9) if k % 2 else round_star(x, y, 11), PINK if k % 2 else BUTTER, sh=(1, 1.5), sw=1.5)
    d.part(rect(-640, 226, 1280, 14), WOODL, sh=(0, 3), sw=2)
    return d


@item('house', 'floor_wood')
def floor_wood():
    d = Doc(1280, 290, sw=2)
    d.part(rect(-640, -145, 1280, 290), WOOD, sh=None)
    seam = outline_of(WOOD)
    rows = 7
    hgt = 290 / rows
    for r in range(rows):
        y = -145 + r * hgt
        d.flat(rect(-640, y + hgt - 7, 1280, 7), shade_of(WOOD))
        d.line('M-640 %s H640' % fmt(y + hgt), seam, sw=1.6)
        off = (r * 173) % 300
        x = -640 - off
        while x < 640:
            if x > -640:
                d.line('M%s %s V%s' % (fmt(float(x)), fmt(y + 2), fmt(y + hgt - 2)), seam, sw=1.6)
            x += 300 + (r * 41) % 90
        # a few knots in the grain
        for k in range(3):
            kx = -560 + ((r * 311 + k * 457) % 1120)
            d.line('M%s %s q14 -5 28 0' % (fmt(float(kx)), fmt(y + hgt * 0.45)), mix(WOOD, seam, 0.5), sw=1.4)
    d.part(rect(-640, -145, 1280, 16), WHITE, sh=(0, 4), sw=2)  # skirting board
    return d


@item('house', 'floor_carpet')
def floor_carpet():
    d = Doc(1280, 290, sw=2)
    d.part(rect(-640, -145, 1280, 290), MINT, sh=None)
    tile = 64
    for r in range(5):
        for c in range(20):
            if (r + c) % 2 == 0:
                d.flat(rect(-640 + c * tile, -129 + r * tile * 0.86, tile, tile * 0.86), CREAM)
    for r in range(5):
        for c in range(20):
            if (r + c) % 2 == 1:
                d.flat(circle(-640 + c * tile + tile / 2, -129 + r * tile * 0.86 + tile * 0.43, 6), WHITE,
                       opacity=0.8)
    d.part(rect(-640, -145, 1280, 16), WHITE, sh=(0, 4), sw=2)
    return d


@item('house', 'rug_round')
def rug_round():
    d = Doc(440, 160, sw=2.2)
    # fringe
    for i in range(44):
        a = math.radians(i * 360 / 44)
        x, y = 205 * math.cos(a), 70 * math.sin(a)
        d.line('M%s %s L%s %s' % (fmt(x), fmt(y), fmt(x * 1.06), fmt(y * 1.1)), outline_of(PINK), sw=2)
    d.part(ellipse(0, 0, 206, 72), PINK, sh=(5, 6))
    d.part(ellipse(0, 0, 165, 56), CREAM, sh=(4, 5), sw=2)
    d.part(ellipse(0, 0, 120, 40), ROSE, sh=(4, 4), sw=2)
    d.part(ellipse(0, 0, 72, 24), BUTTER, sh=(3, 3), sw=2)
    for i in range(12):
        a = math.radians(i * 30)
        d.flat(circle(185 * math.cos(a), 64 * math.sin(a), 4.5), WHITE)
    return d


@item('house', 'rug_rainbow')
def rug_rainbow():
    d = Doc(480, 150, sw=2.2)
    for i in range(13):
        y = -58 + i * 9.6
        for sx in (-1, 1):
            d.line('M%s %s h%s' % (fmt(sx * 210.0), fmt(y), fmt(sx * 16.0)), outline_of(CREAM), sw=2.2)
    d.part(rect(-212, -66, 424, 132, 14), CREAM, sh=(0, 6))
    cols = [ROSE, PEACH, BUTTER, MINT, SKY, LILAC]
    for i, c in enumerate(cols):
        d.part(rect(-190, -50 + i * 17, 380, 14, 7), c, sh=(0, 3), sw=1.5)
    return d


@item('house', 'door_arched')
def door_arched():
    d = Doc(230, 390, sw=2.5)
    d.part(path('M-115 195 V-80 A115 115 0 0 1 115 -80 V195 Z'), WHITE, sh=(4, 0), line=outline_of(CREAM))  # frame
    d.part(path('M-95 195 V-78 A95 95 0 0 1 95 -78 V195 Z'), WOOD, sh=(8, 6))
    d.part(path('M-70 -20 V-72 A70 70 0 0 1 70 -72 V-20 Z'), WOODL, sh=(3, 3), sw=2)
    d.part(rect(-70, 10, 60, 150, 10), WOODL, sh=(3, 3), sw=2)
    d.part(rect(10, 10, 60, 150, 10), WOODL, sh=(3, 3), sw=2)
    d.part(heart(0, -70, 16), ROSE, sh=(2, 2))
    d.part(circle(72, 40, 10), BUTTER, sh=(2, 2))
    return d


@item('house', 'door_porthole')
def door_porthole():
    d = Doc(230, 390, sw=2.5)
    d.part(rect(-115, -195, 230, 390, 14), WHITE, sh=(4, 0), line=outline_of(CREAM))
    d.part(rect(-95, -175, 190, 370, 10), SKY, sh=(8, 6))
    d.part(circle(0, -95, 46), WHITE, sh=(3, 3))
    d.part(circle(0, -95, 34), GLASS, sh=(-4, -4))
    d.line('M-16 -110 q10 -10 22 -8', WHITE, sw=5)
    d.part(rect(-60, 10, 120, 130, 12), mix(SKY, WHITE, 0.45), sh=(3, 3), sw=2)
    d.part(round_star(0, 75, 26), BUTTER, sh=(2, 2))
    d.part(ellipse(72, 0, 9, 16), BUTTER, sh=(2, 2))
    for y in (-130, 120):
        d.part(rect(-101, y, 12, 26, 3), GREY, sh=(2, 2), sw=1.5)
    return d


# ---------------------------------------------------------------- furniture

def leg(d, x, y, w, h, col):
    d.part(rect(x - w / 2, y, w, h, w / 2.5), col, sh=(2, 0), sw=2)


@item('furniture', 'bed_single')
def bed_single():
    d = Doc(400, 250, sw=2.5)
    d.ground_shadow(0, 120, 190, 9)
    # headboard with an arched top and a heart
    d.part(path('M-196 120 V-68 Q-196 -116 -166 -116 Q-136 -116 -136 -68 V120Z'), WOOD, sh=(5, 4))
    d.part(heart(-166, -72, 14), ROSE, sh=(2, 2))
    d.part(circle(-166, -30, 6), BUTTER, sh=None, sw=1.6)
    # side rail and mattress
    d.part(rect(-140, 42, 300, 28, 8), WOOD, sh=(0, 5))
    d.part(rect(-140, 0, 300, 46, 14), WHITE, sh=(0, 5), line=outline_of(CREAM))
    # pillow leaning on the headboard
    d.part(path('M-132 -2 Q-140 -44 -108 -46 H-70 Q-48 -44 -52 -18 Q-56 4 -80 4 H-116 Q-132 4 -132 -2Z'),
           CREAM, sh=(3, 4))
    d.line('M-112 -24 q14 6 30 0', outline_of(CREAM), sw=1.6, opacity=0.6)
    # quilt with a wavy hem and patches, folded back at the top
    hem = 'M-60 -10 H162 V66'
    for i in range(8):
        x = 162 - (i + 1) * 27.75
        hem += ' Q%s 80 %s 66' % (fmt(x + 13.875), fmt(x))
    d.part(path(hem + ' Z'), SKY, sh=(0, 7))
    for i in range(4):
        for j in range(2):
            c = [PINK, BUTTER, MINT, LILAC][(i + j * 2) % 4]
            d.part(rect(-24 + i * 46, 0 + j * 32, 30, 24, 7), c, sh=(2, 2), sw=1.6)
    d.part(path('M-72 -14 H-30 Q-22 -14 -22 -4 V66 Q-22 76 -30 76 H-72 Q-80 76 -80 66 V-4 Q-80 -14 -72 -14Z'),
           WHITE, sh=(3, 3), sw=2, line=outline_of(CREAM))
    for y in (4, 26, 48):
        d.flat(round_star(-51, y, 6), SKY)
    # footboard in front of the quilt
    d.part(path('M156 120 V-22 Q156 -52 176 -52 Q196 -52 196 -22 V120Z'), WOOD, sh=(4, 4))
    d.part(circle(176, -24, 6), BUTTER, sh=None, sw=1.6)
    leg(d, -166, 116, 16, 8, WOOD)
    return d


@item('furniture', 'bunk_bed')
def bunk_bed():
    d = Doc(330, 410, sw=2.5)
    d.ground_shadow(0, 196, 160, 9)
    post = WOOD
    for y, q in ((-90, BUTTER), (95, MINT)):
        d.part(rect(-148, y - 8, 296, 38, 10), WHITE, sh=(0, 4), line=outline_of(CREAM))
        d.part(rect(-136, y - 34, 64, 30, 13), CREAM, sh=(2, 3))
        d.part(path('M-80 %s H146 V%s H-80 Q-92 %s -92 %s V%s Q-92 %s -80 %s Z' % (
            fmt(y - 22.0), fmt(y + 34.0), fmt(y + 34.0), fmt(y + 24.0), fmt(y - 12.0), fmt(y - 22.0), fmt(y - 22.0))),
            q, sh=(0, 6))
        for i in range(5):
            d.flat(circle(-50 + i * 42, y + 6, 6), WHITE, opacity=0.9)
        d.part(rect(-150, y + 30, 300, 20, 6), post, sh=(0, 4))
    # top bed rail
    d.part(rect(-150, -150, 300, 16, 6), post, sh=(0, 3))
    for x in (-80, -20, 40, 100):
        d.part(rect(x, -134, 8, 24, 3), post, sh=None, sw=1.5)
    # posts
    for x in (-166, 150):
        d.part(rect(x, -200, 16, 400, 6), post, sh=(3, 0))
        d.part(circle(x + 8, -196, 11), BUTTER, sh=(2, 2))
    # ladder
    for x in (108, 138):
        d.part(rect(x, -60, 8, 170, 3), WOODL, sh=(2, 0), sw=1.8)
    for i in range(5):
        d.part(rect(106, -40 + i * 30, 42, 7, 3), WOODL, sh=(0, 2), sw=1.8)
    d.part(round_star(-20, 146, 14), BUTTER, sh=None, sw=1.5)
    return d


@item('furniture', 'wardrobe')
def wardrobe():
    d = Doc(250, 390, sw=2.5)
    d.ground_shadow(0, 186, 115, 8)
    leg(d, -95, 165, 16, 22, WOOD)
    leg(d, 95, 165, 16, 22, WOOD)
    d.part(path('M-115 170 V-140 Q-115 -160 -95 -160 H-40 Q0 -195 40 -160 H95 Q115 -160 115 -140 V170Z'),
           LILAC, sh=(6, 5))
    d.part(rect(-100, -140, 96, 240, 10), mix(LILAC, WHITE, 0.5), sh=(3, 3), sw=2)
    d.part(rect(4, -140, 96, 240, 10), mix(LILAC, WHITE, 0.5), sh=(3, 3), sw=2)
    d.part(heart(-52, -80, 14), PINK, sh=(2, 2), sw=1.8)
    d.part(heart(52, -80, 14), PINK, sh=(2, 2), sw=1.8)
    d.part(circle(-16, 0, 8), BUTTER, sh=(2, 2), sw=1.8)
    d.part(circle(16, 0, 8), BUTTER, sh=(2, 2), sw=1.8)
    d.part(rect(-100, 110, 200, 50, 10), mix(LILAC, WHITE, 0.5), sh=(3, 3), sw=2)
    d.part(rect(-22, 130, 44, 10, 5), BUTTER, sh=(1, 1), sw=1.5)
    d.part(round_star(0, -166, 12), BUTTER, sh=(2, 2), sw=1.8)
    return d


@item('furniture', 'drawers')
def drawers():
    d = Doc(250, 210, sw=2.5)
    d.ground_shadow(0, 100, 115, 7)
    leg(d, -95, 78, 16, 22, WOOD)
    leg(d, 95, 78, 16, 22, WOOD)
    d.part(rect(-120, -100, 240, 18, 8), WOOD, sh=(0, 4))
    d.part(rect(-110, -84, 220, 166, 8), MINT, sh=(5, 5))
    for i, c in enumerate((PINK, BUTTER, SKY)):
        y = -76 + i * 52
        d.part(rect(-100, y, 200, 44, 8), mix(MINT, WHITE, 0.5), sh=(3, 3), sw=2)
        d.part(rect(-22, y + 16, 44, 12, 6), c, sh=(1.5, 1.5), sw=1.8)
        for sx in (-1, 1):
            d.flat(circle(sx * 70, y + 22, 5), WHITE)
            d.flat(circle(sx * 84, y + 22, 3), WHITE, opacity=0.8)
    # a little scalloped apron between the legs
    dd = 'M-96 82'
    for i in range(6):
        dd += ' Q%s 100 %s 82' % (fmt(-96 + i * 32 + 16.0), fmt(-96 + (i + 1) * 32.0))
    d.part(path(dd + ' Z'), MINT, sh=None, sw=2)
    return d


@item('furniture', 'bedside_table')
def bedside_table():
    d = Doc(130, 150, sw=2.3)
    d.ground_shadow(0, 70, 60, 5)
    leg(d, -46, 44, 12, 28, WOOD)
    leg(d, 46, 44, 12, 28, WOOD)
    d.part(rect(-62, -72, 124, 16, 7), WOOD, sh=(0, 3))
    d.part(rect(-55, -58, 110, 104, 8), PEACH, sh=(4, 4))
    d.part(rect(-46, -50, 92, 36, 7), mix(PEACH, WHITE, 0.5), sh=(2, 2), sw=1.8)
    d.part(circle(0, -32, 6), BUTTER, sh=(1, 1), sw=1.5)
    d.part(rect(-46, -6, 92, 44, 7), shade_of(PEACH), sh=None, sw=1.8)
    d.part(rect(-34, 4, 14, 34, 3), SKY, sh=(2, 0), sw=1.5)
    d.part(rect(-18, 8, 12, 30, 3), PINK, sh=(2, 0), sw=1.5)
    return d


@item('furniture', 'desk')
def desk():
    d = Doc(330, 270, sw=2.5)
    d.ground_shadow(0, 100, 155, 8)
    d.part(rect(120, -70, 20, 170, 8), WOOD, sh=(3, 0))
    d.part(rect(-160, -90, 320, 22, 10), WOOD, sh=(0, 5))
    d.part(rect(-150, -68, 110, 168, 8), SKY, sh=(5, 5))
    for i in range(3):
        y = -60 + i * 53
        d.part(rect(-142, y, 94, 45, 7), mix(SKY, WHITE, 0.5), sh=(3, 3), sw=2)
        d.part(rect(-108, y + 19, 26, 8, 4), BUTTER, sh=(1, 1), sw=1.5)
    d.part(rect(-40, -68, 160, 30, 6), mix(WOOD, WHITE, 0.35), sh=(0, 3), sw=2)
    d.part(rect(30, -60, 30, 10, 5), BUTTER, sh=(1, 1), sw=1.5)
    # a pencil pot on top
    d.part(rect(70, -130, 30, 40, 6), PINK, sh=(3, 3), sw=2)
    for x, c in ((76, BUTTER), (85, MINT), (94, SKY)):
        d.part(rect(x - 3, -150, 6, 24, 2), c, sh=None, sw=1.3)
    return d.nudge(0, 22)


@item('furniture', 'bookshelf')
def bookshelf():
    d = Doc(230, 330, sw=2.5)
    d.ground_shadow(0, 158, 108, 7)
    d.part(rect(-110, -160, 220, 318, 10), WOOD, sh=(5, 4))
    d.part(rect(-96, -146, 192, 290, 6), shade_of(WOOD), sh=None, sw=2)
    cols = [PINK, SKY, BUTTER, MINT, LILAC, PEACH, CORAL, TEAL]
    for s in range(3):
        y0 = -146 + s * 98
        d.part(rect(-100, y0 + 86, 200, 12, 4), WOODL, sh=(0, 3), sw=2)
        x = -90
        k = s * 3
        while x < 70:
            w = 16 + (k * 7) % 12
            h = 58 + (k * 13) % 24
            if s == 1 and 20 < x < 70:
                d.part(circle(x + 20, y0 + 62, 22), mix(BUTTER, WHITE, 0.2), sh=(3, 3), sw=2)  # a ball
                d.line('M%s %s q20 10 40 0' % (fmt(float(x)), fmt(y0 + 60.0)), outline_of(BUTTER), sw=1.8)
                x += 48
                k += 1
                continue
            d.part(rect(x, y0 + 86 - h, w, h, 3), cols[k % len(cols)], sh=(3, 0), sw=1.8)
            d.line('M%s %s h%s' % (fmt(x + 4.0), fmt(y0 + 86 - h + 10.0), fmt(w - 8.0)),
                   outline_of(cols[k % len(cols)]), sw=1.5)
            x += w + 3
            k += 1
    return d


@item('furniture', 'toy_chest')
def toy_chest():
    d = Doc(230, 170, sw=2.5)
    d.ground_shadow(0, 80, 108, 6)
    d.part(rect(-105, -30, 210, 108, 12), BUTTER, sh=(5, 5))
    d.part(path('M-112 -30 V-50 Q-112 -82 -80 -82 H80 Q112 -82 112 -50 V-30Z'), mix(BUTTER, ROSE, 0.4), sh=(4, 4))
    d.part(rect(-112, -36, 224, 14, 6), WOODL, sh=(0, 3), sw=2)
    d.part(round_star(0, 24, 30), WHITE, sh=(2, 3), line=outline_of(BUTTER))
    for x in (-80, 80):
        d.part(rect(x - 10, 0, 20, 50, 6), mix(BUTTER, WHITE, 0.5), sh=(2, 2), sw=1.8)
    d.part(rect(-14, -30, 28, 16, 5), GREY, sh=(2, 2), sw=1.8)
    return d


@item('furniture', 'round_table')
def round_table():
    d = Doc(210, 190, sw=2.5)
    d.ground_shadow(0, 84, 70, 7)
    d.part(path('M-16 -10 H16 L24 78 H-24 Z'), WOOD, sh=(4, 0))
    d.part(ellipse(0, 80, 50, 10), WOOD, sh=(0, 3))
    # table cloth with a scalloped edge and white dots
    dd = 'M-100 -36 A100 24 0 0 1 100 -36 V4'
    for i in range(8):
        x = 100 - i * 25
        dd += ' A12.5 12 0 0 1 %s 4' % fmt(x - 25.0)
    d.part(path(dd + ' Z'), PINK, sh=(4, 4))
    d.part(ellipse(0, -36, 100, 24), mix(PINK, WHITE, 0.5), sh=(0, -3))
    for i in range(8):
        d.flat(circle(-87.5 + i * 25, 12, 4), WHITE)
    # a tea party: teapot and cup
    d.line('M-66 -66 Q-86 -64 -84 -82', outline_of(SKY), sw=6)
    d.line('M-66 -66 Q-86 -64 -84 -82', SKY, sw=2.5)
    d.line('M-14 -68 Q2 -72 0 -56', outline_of(SKY), sw=6)
    d.line('M-14 -68 Q2 -72 0 -56', SKY, sw=2.5)
    d.part(path('M-66 -42 Q-74 -84 -40 -84 Q-6 -84 -14 -42 Z'), SKY, sh=(3, 3), sw=2)
    d.part(ellipse(-40, -84, 16, 5), mix(SKY, WHITE, 0.4), sh=None, sw=1.8)
    d.part(circle(-40, -90, 5), BUTTER, sh=None, sw=1.5)
    d.part(heart(-40, -62, 8), WHITE, sh=None, sw=1.3, line=outline_of(SKY))
    d.part(path('M20 -60 H52 Q52 -40 36 -40 Q20 -40 20 -60Z'), WHITE, sh=(2, 2), sw=1.8, line=outline_of(GREY))
    d.line('M52 -56 q10 2 0 10', outline_of(GREY), sw=2)
    d.part(ellipse(36, -38, 22, 4), WHITE, sh=None, sw=1.5, line=outline_of(GREY))
    return d


@item('furniture', 'wall_shelf')
def wall_shelf():
    d = Doc(270, 120, sw=2.3)
    for x in (-90, 90):
        d.part(path('M%s 20 h20 L%s 56 h-6 Z' % (fmt(x - 10.0), fmt(x + 2.0))), WOOD, sh=(2, 0), sw=2)
    d.part(rect(-130, 10, 260, 16, 6), WOOD, sh=(0, 4))
    # things on the shelf
    d.part(rect(-112, -44, 20, 54, 3), SKY, sh=(3, 0), sw=1.8)
    d.part(rect(-90, -36, 18, 46, 3), PINK, sh=(3, 0), sw=1.8)
    d.part(rect(-68, -40, 16, 50, 3), BUTTER, sh=(3, 0), sw=1.8, transform='rotate(12 -60 10)')
    d.part(path('M-20 10 V-20 Q-20 -34 -6 -34 H14 Q28 -34 28 -20 V10Z'), GLASS, sh=(3, 3), sw=2)  # a jar
    d.part(rect(-22, -44, 52, 12, 5), CORAL, sh=(0, 2), sw=1.8)
    for i, c in enumerate((ROSE, LEMON, MINT)):
        d.flat(circle(-6 + i * 10, -10 + (i % 2) * 8, 5), c)
    d.part(path('M60 10 Q54 -18 76 -22 Q98 -18 92 10 Z'), MINT, sh=(3, 3), sw=2)  # a little cactus
    d.part(rect(56, -6, 40, 18, 4), CORAL, sh=(2, 2), sw=1.8)
    d.part(circle(76, -26, 5), ROSE, sh=None, sw=1.5)
    return d


@item('furniture', 'dresser_mirror')
def dresser_mirror():
    d = Doc(230, 336, sw=2.5)
    d.ground_shadow(0, 150, 105, 7)
    d.part(ellipse(0, -80, 70, 70), WOOD, sh=(4, 4))
    d.part(ellipse(0, -80, 56, 56), GLASS, sh=(-5, -5))
    d.line('M-28 -100 q12 -18 32 -20', WHITE, sw=6)
    d.line('M-30 -80 q6 -8 12 -10', WHITE, sw=4)
    d.part(round_star(0, -154, 12), BUTTER, sh=(2, 2), sw=1.8)
    leg(d, -85, 124, 14, 24, WOOD)
    leg(d, 85, 124, 14, 24, WOOD)
    d.part(rect(-110, -8, 220, 16, 7), WOOD, sh=(0, 3))
    d.part(rect(-100, 8, 200, 120, 8), PINK, sh=(5, 5))
    for x in (-92, 4):
        d.part(rect(x, 16, 88, 104, 8), mix(PINK, WHITE, 0.5), sh=(3, 3), sw=2)
        d.part(circle(x + 44, 68, 7), BUTTER, sh=(1, 1), sw=1.5)
    # a small perfume bottle and a comb on the top
    d.part(rect(56, -36, 22, 28, 6), LILAC, sh=(2, 2), sw=1.8)
    d.part(circle(67, -42, 6), BUTTER, sh=None, sw=1.5)
    return d.nudge(0, 6)


# ---------------------------------------------------------------- chairs

@item('chair', 'desk_chair')
def desk_chair():
    d = Doc(130, 210, sw=2.3)
    d.ground_shadow(0, 100, 58, 5)
    for x in (-44, 32):
        d.part(rect(x, 10, 12, 90, 5), WOOD, sh=(2, 0), sw=2)
    d.part(path('M-46 20 V-72 Q-46 -100 0 -100 Q46 -100 46 -72 V20Z'), WOOD, sh=(4, 4))
    d.part(path('M-32 -10 V-66 Q-32 -84 0 -84 Q32 -84 32 -66 V-10Z'), MINT, sh=(3, 3), sw=2)
    d.part(heart(0, -50, 12), WHITE, sh=(1, 1), sw=1.6, line=outline_of(MINT))
    d.part(rect(-58, 4, 116, 22, 10), PINK, sh=(0, 5))
    return d


@item('chair', 'rocking_chair')
def rocking_chair():
    d = Doc(200, 230, sw=2.5)
    d.ground_shadow(0, 108, 85, 5)
    d.part(path('M-95 88 Q0 128 95 88 Q96 96 88 99 Q0 136 -88 99 Q-96 96 -95 88Z'), WOOD, sh=(0, 3))
    for x in (-60, 40):
        d.part(rect(x, 20, 14, 84, 5), WOOD, sh=(2, 0), sw=2)
    d.part(path('M-62 30 L-72 -90 Q-72 -110 -40 -110 H20 Q48 -110 46 -90 L40 30Z'), WOOD, sh=(4, 4))
    for x in (-44, -18, 8):
        d.part(rect(x, -92, 14, 110, 6), WOODL, sh=(2, 0), sw=1.8)
    d.part(rect(-76, 10, 134, 24, 10), CORAL, sh=(0, 5))
    for x in (-78, 46):  # armrests
        d.part(rect(x + 4, -20, 12, 40, 5), WOOD, sh=(2, 0), sw=2)
        d.part(rect(x - 4, -30, 28, 13, 6), WOODL, sh=(0, 3), sw=2)
    return d


@item('chair', 'stool')
def stool():
    d = Doc(110, 120, sw=2.3)
    d.ground_shadow(0, 56, 44, 4)
    d.part(path('M-30 -20 L-40 56 H-28 L-16 -20Z'), WOOD, sh=(2, 0), sw=2)
    d.part(path('M30 -20 L40 56 H28 L16 -20Z'), WOOD, sh=(2, 0), sw=2)
    d.part(path('M-6 -20 L-6 50 H6 L6 -20Z'), WOOD, sh=(2, 0), sw=2)
    d.part(rect(-36, 18, 72, 8, 4), WOODL, sh=(0, 2), sw=1.8)
    d.part(ellipse(0, -26, 50, 14), WOOD, sh=(0, 4))
    # a round cushion with a frill
    dd = 'M-50 -34'
    for i in range(10):
        x0, x1 = -50 + i * 10, -50 + (i + 1) * 10
        dd += ' A5 6 0 0 0 %s -34' % fmt(float(x1))
    d.part(path(dd + 'Z'), PINK, sh=None, sw=1.8)
    d.part(path('M-48 -34 Q-48 -58 0 -58 Q48 -58 48 -34 Q0 -24 -48 -34Z'), BUTTER, sh=(0, 3))
    d.part(circle(0, -45, 4), ROSE, sh=None, sw=1.4)
    return d


@item('chair', 'armchair')
def armchair():
    d = Doc(230, 210, sw=2.5)
    d.ground_shadow(0, 100, 100, 6)
    leg(d, -80, 76, 14, 22, WOOD)
    leg(d, 80, 76, 14, 22, WOOD)
    d.part(path('M-80 20 V-64 Q-80 -100 -40 -100 H40 Q80 -100 80 -64 V20Z'), SKY, sh=(5, 5))
    for x in (-40, 0, 40):
        d.part(circle(x, -62, 4), mix(SKY, WHITE, 0.5), sh=None, sw=1.5)
    d.part(rect(-82, 8, 164, 40, 14), mix(SKY, WHITE, 0.35), sh=(0, 5))
    d.part(rect(-90, 38, 180, 46, 12), SKY, sh=(0, 6))
    for sx in (-1, 1):
        d.part(path('M%s -20 Q%s -40 %s -40 Q%s -40 %s -20 V80 H%s Z' % (
            fmt(sx * 112.0), fmt(sx * 112.0), fmt(sx * 92.0), fmt(sx * 72.0), fmt(sx * 72.0), fmt(sx * 112.0))),
            SKY, sh=(4, 4))
    d.part(rect(-50, -30, 40, 36, 12), PINK, sh=(3, 3), sw=2, transform='rotate(-10 -30 -12)')
    return d


@item('chair', 'sofa')
def sofa():
    d = Doc(350, 200, sw=2.5)
    d.ground_shadow(0, 94, 160, 7)
    leg(d, -130, 70, 14, 22, WOOD)
    leg(d, 130, 70, 14, 22, WOOD)
    d.part(path('M-140 20 V-56 Q-140 -90 -100 -90 H100 Q140 -90 140 -56 V20Z'), PEACH, sh=(5, 5))
    d.part(rect(-128, -70, 122, 78, 18), mix(PEACH, WHITE, 0.35), sh=(3, 4), sw=2)
    d.part(rect(6, -70, 122, 78, 18), mix(PEACH, WHITE, 0.35), sh=(3, 4), sw=2)
    d.part(rect(-130, 4, 128, 38, 14), mix(PEACH, WHITE, 0.2), sh=(0, 5))
    d.part(rect(2, 4, 128, 38, 14), mix(PEACH, WHITE, 0.2), sh=(0, 5))
    d.part(rect(-150, 36, 300, 40, 12), PEACH, sh=(0, 6))
    for sx in (-1, 1):
        d.part(path('M%s -26 Q%s -46 %s -46 Q%s -46 %s -26 V72 H%s Z' % (
            fmt(sx * 172.0), fmt(sx * 172.0), fmt(sx * 152.0), fmt(sx * 132.0), fmt(sx * 132.0), fmt(sx * 172.0))),
            PEACH, sh=(4, 4))
    d.part(rect(-110, -44, 46, 44, 14), MINT, sh=(3, 3), sw=2, transform='rotate(-12 -87 -22)')
    d.part(heart(92, -20, 22), PINK, sh=(3, 3), sw=2)
    return d


@item('chair', 'beanbag')
def beanbag():
    d = Doc(190, 160, sw=2.5)
    d.ground_shadow(0, 70, 88, 8)
    d.part(path('M-86 56 C-100 0 -62 -70 -4 -72 C46 -74 58 -40 66 -22 C94 6 96 52 74 68 Q68 72 56 72 H-62 '
                'C-78 72 -84 64 -86 56Z'), CORAL, sh=(6, 7))
    d.line('M-70 20 Q-10 44 74 18', outline_of(CORAL), sw=2.2, opacity=0.8)  # the dip where you sit
    d.line('M-6 -66 Q-14 -30 -24 6', outline_of(CORAL), sw=1.6, opacity=0.45)
    d.flat(ellipse(-44, -26, 16, 8), WHITE, opacity=0.55, transform='rotate(-45 -44 -26)')
    d.part(round_star(30, 44, 12), WHITE, sh=None, sw=1.5, line=outline_of(CORAL))
    return d


@item('chair', 'pouf')
def pouf():
    d = Doc(140, 104, sw=2.3)
    d.ground_shadow(0, 46, 62, 5)
    body = path('M-64 -14 Q-70 44 -40 46 H40 Q70 44 64 -14Z')
    d.part(body, LILAC, sh=(4, 4))
    cid = d._id('k')
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, body.svg()))
    d.raw('<g clip-path="url(#%s)">' % cid)
    # knitted cables: rows of small chevrons down each band
    for b in range(-3, 4):
        x = b * 19
        for r in range(5):
            y = -6 + r * 10
            d.line('M%s %s l5 5 l5 -5' % (fmt(x * 1.04 - 5.0), fmt(float(y))), outline_of(LILAC), sw=1.4, opacity=0.55)
    d.raw('</g>')
    d.raw(body.svg(fill='none', stroke=outline_of(LILAC), stroke_width=2.3, stroke_linejoin='round'))
    d.part(ellipse(0, -16, 66, 20), mix(LILAC, WHITE, 0.4), sh=(0, 4))
    d.part(circle(0, -16, 6), BUTTER, sh=None, sw=1.5)
    return d


@item('chair', 'hanging_chair')
def hanging_chair():
    d = Doc(190, 330, sw=2.5)
    d.line('M0 -165 V-110', outline_of(WOOD), sw=4)
    d.part(circle(0, -112, 9), WOOD, sh=None, sw=2)
    d.part(path('M0 -104 C-100 -100 -96 60 -70 110 Q0 150 70 110 C96 60 100 -100 0 -104Z'), WOODL, sh=(6, 6))
    # the woven look: a few curved lines
    for k in range(4):
        y = -60 + k * 40
        d.line('M-78 %s Q0 %s 78 %s' % (fmt(float(y)), fmt(y + 22.0), fmt(float(y))), outline_of(WOODL), sw=1.6, opacity=0.7)
    d.part(path('M-62 -20 C-70 40 -60 90 0 100 C60 90 70 40 62 -20 Q0 -50 -62 -20Z'), shade_of(WOODL), sh=None, sw=2)
    d.part(path('M-58 60 Q0 40 58 60 Q60 96 0 104 Q-60 96 -58 60Z'), MINT, sh=(0, 5))
    d.part(rect(-40, 0, 56, 50, 18), PINK, sh=(3, 3), sw=2, transform='rotate(-8 -12 25)')
    d.part(round_star(26, 26, 20), BUTTER, sh=(2, 2), sw=2)
    return d


# ---------------------------------------------------------------- windows and curtains

def panes(d, x, y, w, h, cols=2, rows=2, r=6, el=None, view=True):
    """Window glass with a little view outside (hills, a cloud), a glint and the glazing bars."""
    el = el or rect(x, y, w, h, r)
    d.part(el, GLASS, sh=(-5, -5), sw=0)
    cid = d._id('v')
    d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, el.svg()))
    d.raw('<g clip-path="url(#%s)">' % cid)
    if view:
        d.flat(ellipse(x + w * 0.22, y + h * 1.04, w * 0.5, h * 0.24), mix(LEAF, MINT, 0.3))
        d.flat(ellipse(x + w * 0.86, y + h * 1.08, w * 0.55, h * 0.26), LEAF)
        d.flat(cloud(x + w * 0.68, y + h * 0.3, w * 0.34, h * 0.15), WHITE, opacity=0.95)
        d.flat(circle(x + w * 0.2, y + h * 0.32, w * 0.08), LEMON, opacity=0.9)
    d.flat(path('M%s %s l%s 0 l-%s %sZ' % (fmt(x + 8.0), fmt(y + 8.0), fmt(w * 0.22), fmt(w * 0.22), fmt(w * 0.22))),
           WHITE, opacity=0.6)
    for i in range(1, cols):
        xx = x + w * i / cols
        d.part(rect(xx - 4, y - 2, 8, h + 4), WHITE, sh=None, sw=1.5, line=outline_of(CREAM))
    for j in range(1, rows):
        yy = y + h * j / rows
        d.part(rect(x - 2, yy - 4, w + 4, 8), WHITE, sh=None, sw=1.5, line=outline_of(CREAM))
    d.raw('</g>')
    d.raw(el.svg(fill='none', stroke=outline_of(GLASS), stroke_width=2.5, stroke_linejoin='round'))


@item('window', 'window_square')
def window_square():
    d = Doc(250, 260, sw=2.5)
    d.part(rect(-115, -120, 230, 230, 14), WHITE, sh=(5, 5), line=outline_of(CREAM))
    panes(d, -95, -100, 190, 190)
    d.part(rect(-125, 104, 250, 22, 8), WOODL, sh=(0, 4))
    return d


@item('window', 'window_arched')
def window_arched():
    d = Doc(230, 320, sw=2.5)
    d.part(path('M-105 140 V-50 A105 105 0 0 1 105 -50 V140Z'), WHITE, sh=(5, 5), line=outline_of(CREAM))
    panes(d, -85, -135, 170, 259, el=path('M-85 124 V-50 A85 85 0 0 1 85 -50 V124Z'))
    d.part(round_star(40, -70, 12), LEMON, sh=None, sw=1.5)
    d.part(rect(-118, 130, 236, 22, 8), WOODL, sh=(0, 4))
    return d


@item('window', 'window_round')
def window_round():
    d = Doc(190, 190, sw=2.5)
    d.part(circle(0, 0, 92), WHITE, sh=(5, 5), line=outline_of(CREAM))
    d.part(circle(0, 0, 72), GLASS, sh=(-5, -5))
    d.flat(path('M-50 -20 A54 54 0 0 1 -10 -54 L-4 -40 A40 40 0 0 0 -36 -14Z'), WHITE, opacity=0.75)
    for a in range(0, 360, 45):
        r = math.radians(a)
        d.part(circle(82 * math.cos(r), 82 * math.sin(r), 4), GREY, sh=None, sw=1.4)
    d.part(path('M10 30 A26 26 0 1 0 40 -4 A20 20 0 1 1 10 30Z'), LEMON, sh=(2, 2), sw=1.8)
    return d


@item('window', 'window_shutters')
def window_shutters():
    d = Doc(380, 270, sw=2.5)
    d.part(rect(-100, -120, 200, 220, 12), WHITE, sh=(5, 5), line=outline_of(CREAM))
    panes(d, -82, -102, 164, 184)
    for sx in (-1, 1):
        x = -188 if sx < 0 else 104
        d.part(rect(x, -120, 84, 220, 10), MINT, sh=(4, 4))
        for k in range(9):
            d.line('M%s %s h60' % (fmt(x + 12.0), fmt(-100.0 + k * 22)), outline_of(MINT), sw=2)
        d.part(heart(x + 42, -70, 12), WHITE, sh=None, sw=1.5, line=outline_of(MINT))
    d.part(rect(-115, 96, 230, 20, 8), WOODL, sh=(0, 4))
    return d


def curtain(d, x0, x1, top, bottom, col, tied=None):
    """One curtain hanging from top to bottom between x0 and x1, with folds and a wavy hem."""
    w = x1 - x0
    if tied is None:
        dd = 'M%s %s H%s V%s' % (fmt(x0), fmt(top), fmt(x1), fmt(bottom))
        n = 4
        for i in range(n):
            xa = x1 - (i + 0.5) * w / n
            xb = x1 - (i + 1) * w / n
            dd += ' Q%s %s %s %s' % (fmt(xa), fmt(bottom + 12), fmt(xb), fmt(bottom))
        d.part(path(dd + 'Z'), col, sh=(5, 3))
        for i in range(1, 4):
            x = x0 + w * i / 4
            d.line('M%s %s Q%s %s %s %s' % (fmt(x), fmt(top + 20), fmt(x - 4), fmt((top + bottom) / 2),
                                           fmt(x), fmt(bottom - 4)), outline_of(col), sw=1.8, opacity=0.7)
    else:
        # gathered at height tied, on the outer side (x0 is the outer edge)
        inner, outer = x1, x0
        pinch = outer + (inner - outer) * 0.28
        dd = 'M%s %s H%s Q%s %s %s %s Q%s %s %s %s H%s Z' % (
            fmt(outer), fmt(top), fmt(inner), fmt(inner), fmt(tied - 40), fmt(pinch), fmt(tied),
            fmt(pinch + (inner - outer) * 0.5), fmt(bottom - 40), fmt(inner - (inner - outer) * 0.1), fmt(bottom),
            fmt(outer))
        d.part(path(dd), col, sh=(4 if inner > outer else -4, 3))
        for t in (0.3, 0.6):
            x = outer + (inner - outer) * t * 0.8
            d.line('M%s %s Q%s %s %s %s' % (fmt(outer + (inner - outer) * t), fmt(top + 20), fmt(x),
                                           fmt(tied), fmt(outer + (inner - outer) * t * 0.9), fmt(bottom - 10)),
                   outline_of(col), sw=1.8, opacity=0.7)


@item('window', 'curtains_pair')
def curtains_pair():
    d = Doc(430, 380, sw=2.5)
    for side in (-1, 1):
        # top edge from xa to xb, the hem a little wider, scalloped
        xa, xb = (-196, -58) if side < 0 else (58, 196)
        ha, hb = (xa - 10, xb + 6) if side < 0 else (xa - 6, xb + 10)
        top, hem = -160, 150
        dd = 'M%s %s H%s Q%s %s %s %s' % (fmt(float(xa)), fmt(float(top)), fmt(float(xb)), fmt(xb - 2.0), fmt(20.0),
                                           fmt(float(hb)), fmt(float(hem)))
        n = 5
        for i in range(n):
            x1 = hb - (i + 1) * (hb - ha) / n
            dd += ' Q%s %s %s %s' % (fmt(x1 + (hb - ha) / n / 2), fmt(hem + 14.0), fmt(x1), fmt(float(hem)))
        dd += ' Q%s %s %s %sZ' % (fmt(xa + 2.0), fmt(20.0), fmt(float(xa)), fmt(float(top)))
        el = path(dd)
        d.part(el, PINK, sh=(5, 3))
        cid = d._id('p')
        d.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, el.svg()))
        d.raw('<g clip-path="url(#%s)">' % cid)
        for r in range(7):
            for c in range(5):
                x = xa + 14 + c * 30 + (15 if r % 2 else 0)
                d.flat(heart(x, top + 30 + r * 40, 6), WHITE, opacity=0.9)
        d.flat(rect(ha - 10, hem - 18, hb - ha + 20, 40), ROSE, opacity=0.55)  # a frill band along the hem
        for k in range(1, 4):
            x = xa + (xb - xa) * k / 4
            d.line('M%s %s Q%s %s %s %s' % (fmt(x), fmt(top + 14.0), fmt(x - 4.0), fmt(0.0),
                                           fmt(x + (hb - xb) * k / 4), fmt(hem - 4.0)), outline_of(PINK), sw=1.8,
                   opacity=0.6)
        d.raw('</g>')
        d.raw(el.svg(fill='none', stroke=outline_of(PINK), stroke_width=2.5, stroke_linejoin='round'))
    d.part(rect(-212, -175, 424, 12, 6), WOOD, sh=(0, 3))
    for sx in (-1, 1):
        d.part(circle(sx * 206, -169, 12), BUTTER, sh=(2, 2))
    for x in list(range(-190, -50, 23)) + list(range(64, 200, 23)):
        d.part(circle(x, -162, 6), GREY, sh=None, sw=1.5)
    return d


@item('window', 'curtains_tied')
def curtains_tied():
    d = Doc(420, 370, sw=2.5)
    curtain(d, -200, -40, -150, 170, SKY, tied=30)
    curtain(d, 200, 40, -150, 170, SKY, tied=30)
    for sx in (-1, 1):
        x = sx * 165
        d.part(path('M%s 30 l-22 -16 v32 Z' % fmt(x)), ROSE, sh=None, sw=2)
        d.part(path('M%s 30 l22 -16 v32 Z' % fmt(x)), ROSE, sh=None, sw=2)
        d.part(circle(x, 30, 7), PINK, sh=None, sw=2)
    # a scalloped valance over the rod
    dd = 'M-210 -175 H210 V-130'
    for i in range(8):
        dd += ' A26.25 20 0 0 1 %s -130' % fmt(210 - (i + 1) * 52.5)
    d.part(path(dd + 'Z'), mix(SKY, WHITE, 0.4), sh=(0, 5))
    for i in range(8):
        d.part(circle(-183.75 + i * 52.5, -113, 6), BUTTER, sh=None, sw=1.5)
    return d


@item('window', 'roller_blind')
def roller_blind():
    d = Doc(250, 280, sw=2.5)
    d.part(rect(-110, -110, 220, 210, 6), LEMON, sh=(5, 0))
    for k in range(6):
        for j in range(4):
            x = -84 + j * 56 + (28 if k % 2 else 0)
            if x > 90:
                continue
            d.flat(round_star(x, -86 + k * 32, 8), WHITE, opacity=0.95)
    d.part(rect(-114, 94, 228, 16, 8), WOODL, sh=(0, 3))
    d.line('M0 110 V128', outline_of(WOODL), sw=2)
    d.part(circle(0, 132, 7), ROSE, sh=None, sw=1.8)
    d.part(rect(-124, -134, 248, 28, 14), WHITE, sh=(0, 5), line=outline_of(CREAM))
    return d


@item('window', 'valance')
def valance():
    d = Doc(430, 120, sw=2.5)
    dd = 'M-205 -45 H205 V10'
    for i in range(6):
        x = 205 - (i + 1) * (410 / 6)
        dd += ' Q%s %s %s 10' % (fmt(x + 205 / 6), fmt(60.0), fmt(x))
    d.part(path(dd + 'Z'), LILAC, sh=(0, 6))
    for i in range(6):
        x = 205 - (i + 0.5) * (410 / 6)
        d.line('M%s -40 V20' % fmt(x), outline_of(LILAC), sw=1.6, opacity=0.5)
        d.line('M%s 32 V46' % fmt(x), outline_of(LILAC), sw=1.8)
        d.part(circle(x, 52, 7), ROSE, sh=(1.5, 1.5), sw=1.8)
    d.part(rect(-215, -58, 430, 18, 9), WOOD, sh=(0, 4))
    return d


@item('window', 'window_flowerbox')
def window_flowerbox():
    d = Doc(270, 320, sw=2.5)
    d.part(rect(-110, -150, 220, 220, 14), WHITE, sh=(5, 5), line=outline_of(CREAM))
    panes(d, -90, -130, 180, 180)
    # flowers growing from the box
    for i, (x, c) in enumerate(((-90, ROSE), (-50, LEMON), (-10, LILAC), (30, CORAL), (70, SKY), (100, PINK))):
        y = 70 - (i % 2) * 20
        d.line('M%s 100 V%s' % (fmt(float(x)), fmt(float(y))), outline_of(LEAF), sw=2.5)
        d.part(ellipse(x + 8, y + 18, 9, 5), LEAF, sh=None, sw=1.5)
        for a in range(0, 360, 72):
            r = math.radians(a)
            d.part(circle(x + 9 * math.cos(r), y + 9 * math.sin(r), 7), c, sh=None, sw=1.5)
        d.part(circle(x, y, 5), BUTTER, sh=None, sw=1.3)
    d.part(path('M-125 96 H125 L114 150 H-114Z'), WOOD, sh=(4, 4))
    for x in (-70, 0, 70):
        d.part(heart(x, 122, 10), PINK, sh=None, sw=1.5)
    return d


# ---------------------------------------------------------------- lights

def glow(d, cx, cy, r):
    """A soft halo: a few pale discs of falling opacity (no filters)."""
    for k, o in ((1.0, 0.10), (0.75, 0.12), (0.5, 0.16)):
        d.flat(circle(cx, cy, r * k), LEMON, opacity=o)


@item('light', 'floor_lamp')
def floor_lamp():
    d = Doc(130, 330, sw=2.5)
    d.ground_shadow(0, 156, 46, 5)
    glow(d, 0, -105, 62)
    d.part(rect(-5, -110, 10, 260, 4), WOOD, sh=(2, 0), sw=2)
    d.part(circle(0, 40, 8), WOODL, sh=(1, 1), sw=1.8)
    d.part(path('M-40 152 Q-40 136 0 136 Q40 136 40 152Z'), WOOD, sh=(0, 3))
    d.part(path('M-36 -160 H36 L58 -80 Q0 -68 -58 -80Z'), BUTTER, sh=(5, 3))
    for x, y in ((-26, -136), (6, -142), (30, -124), (-38, -100), (-8, -108), (22, -98)):
        d.flat(round_star(x, y, 6), WHITE, opacity=0.95)
    # a scalloped trim with little pompoms
    dd = 'M-58 -80'
    for i in range(6):
        x0, x1 = -58 + i * (116 / 6), -58 + (i + 1) * (116 / 6)
        dd += ' A%s %s 0 0 0 %s -80' % (fmt((x1 - x0) / 2), fmt((x1 - x0) / 2), fmt(x1))
    d.part(path(dd + 'Z'), ROSE, sh=None, sw=1.8)
    for i in range(6):
        x = -58 + (i + 0.5) * (116 / 6)
        d.part(circle(x, -66, 3.5), PINK, sh=None, sw=1.2)
    d.line('M24 -72 V-40', outline_of(WOOD), sw=2)
    d.part(heart(24, -34, 5), ROSE, sh=None, sw=1.5)
    return d


@item('light', 'table_lamp')
def table_lamp():
    d = Doc(120, 160, sw=2.3)
    d.ground_shadow(0, 74, 40, 4)
    glow(d, 0, -36, 54)
    d.part(path('M-24 72 Q-34 20 0 10 Q34 20 24 72Z'), MINT, sh=(4, 3))
    d.part(round_star(0, 44, 10), WHITE, sh=None, sw=1.5, line=outline_of(MINT))
    d.part(rect(-4, -6, 8, 18, 3), WOOD, sh=None, sw=1.5)
    d.part(path('M-30 -70 H30 L48 -8 H-48Z'), PINK, sh=(4, 3))
    d.line('M-40 -18 H40', WHITE, sw=3, opacity=0.8)
    return d


@item('light', 'pendant_lamp')
def pendant_lamp():
    d = Doc(170, 250, sw=2.5)
    d.line('M0 -125 V-40', outline_of(GREY), sw=3)
    d.part(rect(-12, -48, 24, 18, 5), GREY, sh=(2, 0), sw=2)
    glow(d, 0, 40, 70)
    d.part(circle(0, 22, 20), LEMON, sh=None, sw=2)
    d.part(path('M-80 30 Q-80 -40 0 -40 Q80 -40 80 30 Q40 22 0 22 Q-40 22 -80 30Z'), CORAL, sh=(5, 4))
    for x in (-40, 0, 40):
        d.flat(circle(x, -10 + abs(x) * 0.2, 5), WHITE, opacity=0.9)
    return d


@item('light', 'star_light')
def star_light():
    d = Doc(130, 130, sw=2.5)
    glow(d, 0, 0, 64)
    d.part(round_star(0, 6, 58, inner=0.52), LEMON, sh=(4, 5))
    d.face(0, 12, 56)
    return d.scaled(0.85)


@item('light', 'moon_lamp')
def moon_lamp():
    d = Doc(150, 170, sw=2.5)
    d.ground_shadow(0, 78, 44, 4)
    glow(d, 0, -14, 70)
    d.part(ellipse(0, 74, 40, 10), WOOD, sh=(0, 3))
    d.part(rect(-5, 30, 10, 44, 4), WOOD, sh=(2, 0), sw=2)
    d.part(path('M-10 -80 A62 62 0 1 0 52 24 A50 50 0 0 1 -10 -80Z'), BUTTER, sh=(4, 4))
    d.face(-18, -6, 36, sleepy=True)
    d.part(round_star(42, -52, 10), LEMON, sh=None, sw=1.6)
    d.part(round_star(58, -18, 6), LEMON, sh=None, sw=1.4)
    return d


@item('light', 'fairy_lights')
def fairy_lights():
    d = Doc(620, 130, sw=2.2)
    wire = '#A58F86'
    d.line('M-300 -50 Q-150 40 0 -50 Q150 40 300 -50', wire, sw=2.2)
    cols = [ROSE, LEMON, MINT, SKY, LILAC, CORAL]
    k = 0
    for seg in (-1, 1):
        for i in range(1, 8):
            t = i / 8
            x0 = -300 if seg < 0 else 0
            # point on the quadratic from (x0,-50) via (x0+150,40) to (x0+300,-50)
            x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + 150) + t * t * (x0 + 300)
            y = (1 - t) ** 2 * -50 + 2 * (1 - t) * t * 40 + t * t * -50
            c = cols[k % len(cols)]
            d.flat(circle(x, y + 20, 16), c, opacity=0.35)
            d.part(rect(x - 4, y - 2, 8, 9, 2), GREY, sh=None, sw=1.3)
            d.part(path('M%s %s Q%s %s %s %s Q%s %s %s %s Z' % (
                fmt(x - 7), fmt(y + 7), fmt(x - 10), fmt(y + 26), fmt(x), fmt(y + 30), fmt(x + 10), fmt(y + 26),
                fmt(x + 7), fmt(y + 7))), c, sh=(2, 2), sw=1.6)
            d.flat(ellipse(x - 3, y + 15, 2, 4), WHITE, opacity=0.8)
            k += 1
    for x in (-300, 0, 300):
        d.part(circle(x, -50, 5), WOOD, sh=None, sw=1.5)
    return d


@item('light', 'wall_sconce')
def wall_sconce():
    d = Doc(100, 160, sw=2.3)
    glow(d, 0, -44, 48)
    d.part(ellipse(0, 48, 17, 24), WOOD, sh=(3, 3))
    d.part(circle(0, 48, 6), BUTTER, sh=None, sw=1.5)
    d.part(rect(-4, -22, 8, 52, 3), WOOD, sh=(2, 0), sw=1.8)
    d.part(circle(0, 12, 7), WOOD, sh=(1, 1), sw=1.8)
    d.part(path('M-38 -66 Q0 -58 38 -66 L20 -18 Q0 -14 -20 -18 Z'), ROSE, sh=(3, 3))
    for x in (-18, 0, 18):
        d.line('M%s -58 L%s -20' % (fmt(x * 1.4), fmt(x * 0.75)), WHITE, sw=3, opacity=0.7)
    d.part(ellipse(0, -66, 38, 9), mix(ROSE, WHITE, 0.5), sh=(0, -2), sw=2)
    d.part(ellipse(0, -68, 11, 6), LEMON, sh=None, sw=1.5)
    return d


@item('light', 'mushroom_lamp')
def mushroom_lamp():
    d = Doc(120, 140, sw=2.3)
    d.ground_shadow(0, 64, 40, 4)
    glow(d, 0, -10, 58)
    d.part(path('M-22 60 Q-26 10 -16 -6 H16 Q26 10 22 60Z'), CREAM, sh=(3, 3))
    d.part(ellipse(0, 60, 32, 6), LEAF, sh=None, sw=1.8)
    d.part(path('M-56 -4 Q-60 -62 0 -62 Q60 -62 56 -4 Q0 8 -56 -4Z'), ROSE, sh=(4, 4))
    for x, y, r in ((-30, -28, 8), (4, -44, 7), (30, -22, 9), (-4, -16, 5)):
        d.part(circle(x, y, r), WHITE, sh=None, sw=1.4, line=outline_of(ROSE))
    d.face(0, 26, 26)
    return d


@item('light', 'cloud_lamp')
def cloud_lamp():
    d = Doc(230, 210, sw=2.5)
    d.line('M0 -105 V-60', outline_of(GREY), sw=3)
    glow(d, 0, -10, 100)
    d.part(cloud(0, -10, 200, 100), WHITE, sh=(5, 6), line=mix(SKY, '#7FA8C8', 0.6))
    d.face(-6, 4, 50, sleepy=True)
    for i, x in enumerate((-60, -20, 20, 60)):
        c = [SKY, LILAC, PINK, MINT][i]
        d.line('M%s 40 V%s' % (fmt(float(x)), fmt(58.0 + (i % 2) * 16)), '#A59A96', sw=1.5)
        d.part(path('M%s %s q-8 12 0 16 q8 -4 0 -16Z' % (fmt(float(x)), fmt(60.0 + (i % 2) * 16))), c, sh=None, sw=1.5)
    return d


# ---------------------------------------------------------------- decorations

@item('deron', 'teddy_bear')
def teddy_bear():
    d = Doc(150, 180, sw=2.5)
    fur = PEACH
    d.ground_shadow(0, 84, 60, 5)
    for sx in (-1, 1):
        d.part(ellipse(sx * 34, 66, 24, 18), fur, sh=(3, 3))  # feet
        d.part(ellipse(sx * 34, 68, 12, 9), CREAM, sh=None, sw=1.6)
    d.part(ellipse(0, 32, 48, 46), fur, sh=(5, 5))
    d.part(ellipse(0, 40, 28, 28), CREAM, sh=(2, 2), sw=2)
    for sx in (-1, 1):
        d.part(ellipse(sx * 50, 22, 15, 26), fur, sh=(3, 3), transform='rotate(%d %d 22)' % (sx * -30, sx * 50))
        d.part(circle(sx * 40, -66, 17), fur, sh=(2, 3))
        d.part(circle(sx * 40, -66, 8), PINK, sh=None, sw=1.5)
    d.part(ellipse(0, -36, 46, 40), fur, sh=(4, 4))
    d.part(ellipse(0, -22, 21, 15), CREAM, sh=(1, 2), sw=2)
    for sx in (-1, 1):
        d.flat(ellipse(sx * 17, -46, 4.2, 5.2), EYE)
        d.flat(circle(sx * 17 + 1.3, -48, 1.5), WHITE)
        d.flat(ellipse(sx * 29, -30, 7, 4.5), '#FFB8C6', opacity=0.8)
    d.flat(ellipse(0, -28, 7, 5), EYE)
    d.line('M0 -23 V-18 M-8 -15 Q-4 -12 0 -18 Q4 -12 8 -15', EYE, sw=2)
    # a bow tie
    d.part(path('M0 -2 L-16 -10 V6 Z'), ROSE, sh=None, sw=1.8)
    d.part(path('M0 -2 L16 -10 V6 Z'), ROSE, sh=None, sw=1.8)
    d.part(circle(0, -2, 4.5), PINK, sh=None, sw=1.5)
    return d.scaled(0.75)


@item('deron', 'potted_plant')
def potted_plant():
    d = Doc(140, 236, sw=2.3)
    d.ground_shadow(0, 100, 42, 4)
    leaves = [(-30, -60, -35), (28, -70, 30), (-6, -88, 0), (-40, -20, -60), (40, -26, 58), (10, -40, 15),
              (-16, -40, -20)]
    for x, y, a in leaves:
        d.line('M0 40 Q%s %s %s %s' % (fmt(x * 0.3), fmt(y * 0.5 + 20), fmt(float(x)), fmt(y + 20.0)),
               outline_of(LEAF), sw=2.2)
    for x, y, a in leaves:
        d.part(path('M0 -30 Q22 -18 0 30 Q-22 -18 0 -30Z'), LEAF, sh=(3, 2), sw=2,
               transform='translate(%s %s) rotate(%d)' % (fmt(float(x)), fmt(float(y)), a))
    d.part(path('M-44 30 H44 L34 98 H-34Z'), CORAL, sh=(4, 4))
    d.part(rect(-50, 22, 100, 20, 8), mix(CORAL, WHITE, 0.4), sh=(0, 3))
    d.face(0, 64, 36)
    return d.nudge(0, 8)


@item('deron', 'picture_frame')
def picture_frame():
    d = Doc(190, 150, sw=2.5)
    d.line('M-40 -52 L0 -74 L40 -52', '#A59A96', sw=2)
    d.part(circle(0, -74, 4), GREY, sh=None, sw=1.5)
    d.part(rect(-90, -60, 180, 130, 10), WOOD, sh=(5, 5))
    d.part(rect(-72, -44, 144, 98, 4), SKY, sh=None, sw=2)
    d.part(circle(40, -18, 14), LEMON, sh=None, sw=1.8)
    d.part(path('M-72 54 V20 Q-40 -14 -4 18 Q30 -4 72 20 V54Z'), LEAF, sh=(0, 3), sw=2)
    d.part(path('M-72 54 V36 Q-20 20 30 36 Q50 40 72 34 V54Z'), mix(LEAF, MINT, 0.5), sh=None, sw=2)
    d.part(cloud(-30, -24, 44, 20), WHITE, sh=None, sw=1.5, line=mix(SKY, '#7FA8C8', 0.6))
    return d


@item('deron', 'wall_clock')
def wall_clock():
    d = Doc(130, 150, sw=2.5)
    for sx in (-1, 1):
        d.part(ellipse(sx * 36, -54, 18, 16), ROSE, sh=(2, 2))  # alarm-bell ears
    d.part(circle(0, 8, 58), ROSE, sh=(5, 5))
    d.part(circle(0, 8, 46), CREAM, sh=(-3, -3), sw=2)
    for k in range(12):
        a = math.radians(k * 30)
        r = 5 if k % 3 == 0 else 3
        d.flat(circle(36 * math.sin(a), 8 - 36 * math.cos(a), r), outline_of(ROSE) if k % 3 == 0 else shade_of(ROSE))
    d.line('M0 8 V-18', EYE, sw=4)
    d.line('M0 8 L20 18', EYE, sw=4)
    d.part(circle(0, 8, 5), BUTTER, sh=None, sw=1.5)
    for sx in (-1, 1):
        d.part(rect(sx * 30 - 5, 60, 10, 14, 4), ROSE, sh=None, sw=1.8)
    return d.scaled(0.7)


@item('deron', 'beach_ball')
def beach_ball():
    d = Doc(100, 100, sw=2.3)
    d.ground_shadow(0, 46, 36, 4)
    ln = mix(SKY, '#7A8AA8', 0.55)
    cols = (ROSE, WHITE, LEMON, WHITE, SKY, WHITE)
    for i, c in enumerate(cols):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        d.part(path('M0 0 L%s %s A44 44 0 0 1 %s %sZ' % (fmt(44 * math.cos(a0)), fmt(44 * math.sin(a0)),
                                                         fmt(44 * math.cos(a1)), fmt(44 * math.sin(a1)))),
               c, sh=None, sw=1.6, line=ln)
    # the round shadow of the whole ball, then the glint and the cap
    d.flat(path('M-44 0 A44 44 0 0 0 44 0 A44 34 0 0 1 -44 0Z'), '#6E7E9A', opacity=0.13)
    d.flat(path('M0 -44 A44 44 0 0 1 44 0 A38 44 0 0 0 0 -44Z'), '#6E7E9A', opacity=0.10)
    d.line('M-28 -22 q6 -12 20 -16', WHITE, sw=6, opacity=0.85)
    d.part(circle(0, 0, 9), WHITE, sh=None, sw=1.6, line=ln)
    d.raw('<circle cx="0" cy="0" r="44" fill="none" stroke="%s" stroke-width="2.3"/>' % ln)
    return d.scaled(0.8)


@item('deron', 'rocking_horse')
def rocking_horse():
    d = Doc(230, 190, sw=2.5)
    d.ground_shadow(0, 88, 96, 5)
    body = CREAM

    def leg_(x1, x2, col):
        d.part(path('M%s 10 H%s L%s 78 H%s Z' % (fmt(x1 - 7.0), fmt(x1 + 7.0), fmt(x2 + 7.0), fmt(x2 - 7.0))),
               col, sh=(2, 0), sw=2)
    leg_(-36, -54, shade_of(body))
    leg_(44, 62, shade_of(body))
    d.part(path('M-108 60 Q0 112 108 60 Q110 70 100 75 Q0 122 -100 75 Q-110 70 -108 60Z'), WOOD, sh=(0, 3))
    leg_(-50, -74, body)
    leg_(30, 44, body)
    d.part(path('M-80 -6 Q-114 -12 -110 34 Q-96 14 -76 10Z'), ROSE, sh=(2, 2), sw=2)  # tail
    d.part(ellipse(-6, 4, 76, 30), body, sh=(4, 5))
    d.part(path('M36 -6 Q46 -44 60 -62 L98 -50 Q106 -40 98 -30 L72 -26 Q68 0 62 8Z'), body, sh=(4, 4))
    d.part(ellipse(70, -66, 6, 12), body, sh=None, sw=2, transform='rotate(20 70 -66)')
    d.flat(circle(78, -46, 4), EYE)
    d.flat(ellipse(92, -35, 5, 3), PINK, opacity=0.9)
    for k in range(4):
        d.part(circle(52 - k * 6, -56 + k * 13, 9), ROSE, sh=None, sw=1.8)
    d.part(path('M-30 -24 Q-8 -32 16 -24 V6 Q-8 14 -30 6Z'), SKY, sh=(2, 3), sw=2)
    d.part(round_star(-7, -8, 8), BUTTER, sh=None, sw=1.4)
    d.line('M72 -30 L90 -32', outline_of(SKY), sw=2)
    return d


@item('deron', 'blocks')
def blocks():
    d = Doc(160, 160, sw=2.5)
    d.ground_shadow(0, 76, 74, 5)
    d.part(crect(-36, 40, 68, 68, 10), SKY, sh=(4, 4))
    d.part(crect(38, 40, 68, 68, 10), MINT, sh=(4, 4))
    d.part(crect(0, -30, 68, 68, 10), ROSE, sh=(4, 4), transform='rotate(-8 0 -30)')
    d.part(crect(-36, 40, 48, 48, 8), mix(SKY, WHITE, 0.5), sh=None, sw=1.8)
    d.part(crect(38, 40, 48, 48, 8), mix(MINT, WHITE, 0.5), sh=None, sw=1.8)
    d.part(crect(0, -30, 48, 48, 8), mix(ROSE, WHITE, 0.5), sh=None, sw=1.8, transform='rotate(-8 0 -30)')
    d.part(round_star(-36, 42, 16), LEMON, sh=None, sw=1.8)
    d.part(circle(38, 40, 14), CORAL, sh=None, sw=1.8)
    d.part(heart(0, -30, 14), PINK, sh=None, sw=1.8, transform='rotate(-8 0 -30)')
    return d.scaled(0.8)


@item('deron', 'toy_train')
def toy_train():
    d = Doc(280, 172, sw=2.3)
    d.ground_shadow(0, 58, 124, 5)
    # wagon
    d.part(rect(30, -4, 96, 44, 8), MINT, sh=(3, 3))
    for x, c in ((48, ROSE), (78, LEMON), (104, SKY)):
        d.part(crect(x, -10, 22, 22, 5), c, sh=(2, 2), sw=1.8)
    d.line('M18 28 H34', outline_of(GREY), sw=4)
    # engine
    d.part(rect(-120, -4, 136, 44, 8), SKY, sh=(3, 3))
    d.part(rect(-40, -54, 56, 54, 8), SKY, sh=(3, 3))
    d.part(crect(-12, -30, 30, 24, 5), GLASS, sh=None, sw=1.8)
    d.part(path('M-48 -60 H24 Q24 -70 14 -70 H-38 Q-48 -70 -48 -60Z'), ROSE, sh=None, sw=2)
    d.part(path('M-100 -4 V-30 H-80 V-4Z'), LEMON, sh=(2, 0), sw=2)
    d.part(path('M-108 -30 H-72 L-78 -42 H-102Z'), LEMON, sh=None, sw=2)
    for i, (x, y, r) in enumerate(((-86, -56, 9), (-74, -72, 12), (-54, -86, 10))):
        d.part(circle(x, y, r), WHITE, sh=None, sw=1.5, line=outline_of(GREY), opacity=0.95)
    d.part(path('M-120 40 L-132 40 L-120 20Z'), LEMON, sh=None, sw=2)
    for x, r in ((-96, 16), (-56, 16), (-10, 16), (54, 13), (102, 13)):
        d.part(circle(x, 42, r), CORAL, sh=(2, 2))
        d.part(circle(x, 42, r * 0.35), WHITE, sh=None, sw=1.5, line=outline_of(CORAL))
    return d.nudge(0, 17).scaled(0.85)


@item('deron', 'bunny')
def bunny():
    d = Doc(120, 190, sw=2.5)
    fur = WHITE
    ln = '#A8949A'
    d.ground_shadow(0, 88, 46, 4)
    for sx in (-1, 1):
        d.part(ellipse(sx * 18, -52, 14, 38), fur, sh=(3, 3), line=ln, transform='rotate(%d %d -52)' % (sx * 10, sx * 18))
        d.part(ellipse(sx * 18, -50, 6, 26), PINK, sh=None, sw=1.5, transform='rotate(%d %d -52)' % (sx * 10, sx * 18))
    d.part(ellipse(0, 46, 40, 42), fur, sh=(4, 5), line=ln)
    d.part(ellipse(0, 52, 22, 24), PINK, sh=None, sw=1.8)
    for sx in (-1, 1):
        d.part(ellipse(sx * 24, 84, 18, 10), fur, sh=(2, 2), line=ln)
        d.part(ellipse(sx * 38, 34, 11, 20), fur, sh=(2, 2), line=ln, transform='rotate(%d %d 34)' % (sx * -24, sx * 38))
    d.part(ellipse(0, -2, 38, 34), fur, sh=(4, 4), line=ln)
    d.face(0, -4, 48)
    d.flat(ellipse(0, 4, 5, 4), ROSE)
    # a bow at the neck
    d.part(path('M0 32 L-18 22 Q-22 32 -18 42 Z'), LEMON, sh=None, sw=1.8)
    d.part(path('M0 32 L18 22 Q22 32 18 42 Z'), LEMON, sh=None, sw=1.8)
    d.part(circle(0, 32, 5), BUTTER, sh=None, sw=1.6)
    return d.scaled(0.75)


@item('deron', 'fish_bowl')
def fish_bowl():
    d = Doc(140, 140, sw=2.5)
    d.ground_shadow(0, 64, 48, 4)
    glass = mix(GLASS, WHITE, 0.3)
    d.part(path('M-36 -56 Q-66 -30 -62 10 Q-56 62 0 62 Q56 62 62 10 Q66 -30 36 -56Z'), glass, sh=(-4, -4),
           line=mix(SKY, '#6F9DC0', 0.6))
    d.flat(path('M-60 -6 Q-56 60 0 60 Q56 60 60 -6 Z'), SKY, opacity=0.8)
    d.part(rect(-40, -62, 80, 12, 6), GLASS, sh=None, sw=2, line=mix(SKY, '#6F9DC0', 0.6))
    d.part(path('M-22 20 Q-6 0 16 20 Q-6 40 -22 20Z M16 20 L30 8 V32Z'), CORAL, sh=(2, 2), sw=2)
    d.flat(circle(-10, 17, 3), EYE)
    for x, y, r in ((-30, -10, 5), (-22, -26, 3.5), (30, -2, 4)):
        d.part(circle(x, y, r), WHITE, sh=None, sw=1.3, line=mix(SKY, '#6F9DC0', 0.5))
    d.part(path('M30 58 Q26 40 34 30 Q40 44 36 58Z'), LEAF, sh=None, sw=1.6)
    d.line('M-46 -30 Q-52 -12 -50 8', WHITE, sw=5, opacity=0.9)
    return d.scaled(0.85)


@item('deron', 'star_mobile')
def star_mobile():
    d = Doc(200, 260, sw=2.3)
    string = '#A59A96'
    d.line('M0 -130 V-84', string, sw=2)
    d.line('M-90 -76 Q0 -100 90 -76', outline_of(WOOD), sw=7)
    d.line('M-90 -76 Q0 -100 90 -76', WOOD, sw=4)
    hang = [(-80, 10, 'star', LEMON), (-36, 60, 'moon', BUTTER), (0, 0, 'cloud', WHITE), (36, 70, 'heart', PINK),
            (80, 20, 'star', SKY)]
    for x, y, kind, c in hang:
        top = -92 + abs(x) * 0.18 if x else -88
        d.line('M%s %s V%s' % (fmt(float(x)), fmt(top), fmt(y - 18.0)), string, sw=1.5)
        if kind == 'star':
            d.part(round_star(x, y, 22), c, sh=(2, 3))
        elif kind == 'moon':
            d.part(path('M%s %s A24 24 0 1 0 %s %s A18 18 0 1 1 %s %sZ' % (
                fmt(x - 4.0), fmt(y - 22.0), fmt(x + 20.0), fmt(y + 8.0), fmt(x - 4.0), fmt(y - 22.0))), c, sh=(2, 2))
        elif kind == 'cloud':
            d.part(cloud(x, y, 56, 30), c, sh=(2, 3), line=mix(SKY, '#7FA8C8', 0.6))
        else:
            d.part(heart(x, y, 16), c, sh=(2, 2))
    d.part(circle(0, -84, 6), ROSE, sh=None, sw=1.5)
    return d


@item('deron', 'rocket')
def rocket():
    d = Doc(130, 230, sw=2.5)
    d.ground_shadow(0, 108, 50, 4)
    for sx in (-1, 1):
        d.part(path('M%s 30 Q%s 60 %s 100 L%s 80 Z' % (fmt(sx * 30.0), fmt(sx * 62.0), fmt(sx * 58.0), fmt(sx * 26.0))),
               ROSE, sh=(2, 2))
    d.part(path('M-24 90 L-14 104 H14 L24 90Z'), GREY, sh=None, sw=2)
    d.part(path('M0 -110 Q46 -60 34 90 H-34 Q-46 -60 0 -110Z'), WHITE, sh=(5, 3), line=outline_of(GREY))
    d.part(path('M0 -110 Q26 -84 32 -56 H-32 Q-26 -84 0 -110Z'), ROSE, sh=(2, 2))
    d.part(circle(0, -14, 20), ROSE, sh=None, sw=2)
    d.part(circle(0, -14, 13), GLASS, sh=(-2, -2), sw=2)
    d.part(path('M0 40 L-7 90 H7Z'), ROSE, sh=None, sw=2)
    d.part(round_star(0, 46, 10), LEMON, sh=None, sw=1.6)
    return d.scaled(0.9)


# ---------------------------------------------------------------- the room itself

def background():
    d = Doc(1280, 768, topleft=True, sw=2)
    wall, floor = '#FCF0E4', '#F2DFC9'
    seam = '#E6CDB3'
    d.defs.append('<radialGradient id="wallLight" cx="640" cy="250" r="720" gradientUnits="userSpaceOnUse">'
                  '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.55"/>'
                  '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    d.defs.append('<linearGradient id="floorShade" x1="0" y1="480" x2="0" y2="768" gradientUnits="userSpaceOnUse">'
                  '<stop offset="0" stop-color="#B58E6E" stop-opacity="0.10"/>'
                  '<stop offset="0.3" stop-color="#B58E6E" stop-opacity="0"/>'
                  '<stop offset="1" stop-color="#B58E6E" stop-opacity="0.08"/></linearGradient>')
    d.flat(rect(0, 0, 1280, 768), wall)
    # faint wallpaper: soft stripes with tiny dots between them
    for i in range(0, 1280, 80):
        d.flat(rect(i + 30, 36, 20, 440), '#F8E6D8', opacity=0.7)
        for j in range(5):
            d.flat(round_star(i + 70, 80 + j * 60 + (i // 80 % 2) * 30, 7), '#F8E2C8' if (i // 80 + j) % 2 else '#F6DDE0')
    d.raw('<rect x="0" y="0" width="1280" height="480" fill="url(#wallLight)"/>')
    # lower wall panelling under a chair rail
    d.flat(rect(0, 360, 1280, 110), '#F9E9DC')
    for i in range(10):
        d.part(rect(14 + i * 128, 378, 100, 76, 10), '#FBEFE5', sh=(-3, -3), sw=1.6, line='#EBD6C6')
    d.part(rect(-4, 350, 1288, 14, 7), '#FFFFFF', sh=(0, 4), sw=1.6, line='#E6D0BE')
    # ceiling cornice with a little scallop trim
    d.flat(rect(0, 0, 1280, 28), '#F7E5D6')
    for i in range(32):
        d.flat(path('M%s 28 q20 16 40 0' % fmt(float(i * 40))), '#F7E5D6')
        d.flat(circle(i * 40 + 20, 30, 3), '#FFFFFF', opacity=0.9)
    d.line('M0 28 H1280', '#EBD3C0', sw=2)
    # floor with boards
    d.flat(rect(0, 480, 1280, 288), floor)
    rows = 6
    for r in range(rows):
        y = 500 + r * 45
        d.line('M0 %s H1280' % fmt(float(y + 45)), seam, sw=2)
        off = (r * 173) % 320
        x = -off
        while x < 1280:
            if x > 0:
                d.line('M%s %s V%s' % (fmt(float(x)), fmt(float(y + 2)), fmt(float(y + 43))), seam, sw=2)
            x += 320
    d.raw('<rect x="0" y="480" width="1280" height="288" fill="url(#floorShade)"/>')
    # skirting board
    d.part(rect(-4, 468, 1288, 32), '#FFFFFF', sh=(0, 6), line='#E6D0BE')
    d.line('M0 478 H1280', '#F3E6DA', sw=2)
    return d


def hot_zone_rects():
    """The drop zone: the walls and the floor of the room, clear of every control that takes the
    presses over it (speaker, category column, control bar, side panel), so that a part of every
    kept item stays within reach."""
    return [[100, 20, 1088, 646], [0, 560, 136, 208], [1073, 666, 115, 102]]


# ---------------------------------------------------------------- manifest

CATEGORIES = [('house', 'HouseBar'), ('furniture', 'FurnitureBar'), ('chair', 'ChairBar'),
              ('window', 'WindowBar'), ('light', 'LightBar'), ('deron', 'DeronBar')]
TILE_COLOURS = {'house': '#F5B8C8', 'furniture': '#F3CFA2', 'chair': '#A9DDC0', 'window': '#A9D2F0',
                'light': '#F3DC86', 'deron': '#CDBDEB'}
# Room 1's house bar never shows its scroll buttons, so it holds only what fits in view (five
# slots); the rugs and the doors are offered in the decoration and window bars instead.
BAR_OF_ITEM = {6: 'deron', 7: 'deron', 8: 'window', 9: 'window'}
VISIBLE_SLOTS = 5
THUMB_BOX = 76
# The walls and floors are shown on the bar as swatches: the square (centre x, y and side, in the
# drawing's units) of each that shows its pattern best.
SWATCHES = {1: (-80, -60, 200), 2: (-380, -110, 240), 3: (-500, -100, 260), 4: (0, 10, 200), 5: (-32, 0, 200)}
SLOT_Y0, SLOT_DY = 28.5, 86.5
BAR_CLIP = [-45, -15, 90, 432]


def tile(cat):
    d = Doc(84, 84, sw=2.5)
    c = TILE_COLOURS[cat]
    d.flat(crect(1.5, 2.5, 80, 80, 20), c, opacity=0.45)
    d.part(crect(0, 0, 80, 80, 20), '#FFFFFF', sh=None, line=c)
    d.flat(crect(0, 0, 70, 70, 15), mix('#FFFFFF', c, 0.10))
    return d


def backdrop_labels(items):
    """The item clip's frame labels from its (category, stem) entries in frame order: the wallpapers,
    then the floors, then everything standing in the room. The game keeps every item above the
    backdrop its label names (game/RoomStacking)."""
    def kind_of(cat, stem):
        if cat == 'house' and stem.startswith('wall_'):
            return 'wallpaper'
        return 'floor' if cat == 'house' and stem.startswith('floor_') else 'furnishing'
    kind = [kind_of(cat, stem) for cat, stem in items]
    order = ['wallpaper', 'floor', 'furnishing']
    assert kind == sorted(kind, key=order.index), kind
    return {k: kind.index(k) + 1 for k in order if k in kind}


def build(out_root):
    cats = [c for c, _ in CATEGORIES]
    order = sorted(range(len(ITEMS)), key=lambda i: cats.index(ITEMS[i][0]))
    assert order == list(range(len(ITEMS))), 'items must be listed in category order'
    assert len(ITEMS) == 58, len(ITEMS)
    art = os.path.join(out_root, ART_DIR)
    os.makedirs(art, exist_ok=True)
    written = set()
    entries = []
    for n, (cat, stem, fn) in enumerate(ITEMS, start=1):
        doc = fn()
        name = '%02d_%s.svg' % (n, stem)
        text = doc.svg()
        xml.dom.minidom.parseString(text)  # a drawing mistake shows here, not at game start
        with open(os.path.join(art, name), 'w') as f:
            f.write(text)
        written.add(name)
        entries.append((n, cat, name) + doc.size)
    with open(os.path.join(art, 'back.svg'), 'w') as f:
        f.write(background().svg())
    written.add('back.svg')
    for cat in cats:
        name = 'tile_%s.svg' % cat
        with open(os.path.join(art, name), 'w') as f:
            f.write(tile(cat).svg())
        written.add(name)
    symbols = {}
    symbols['Room1Back'] = {'children': [{'svg': '%s/back.svg' % ART_DIR}]}
    symbols['Room1HotZone'] = {'children': [{'rect': r, 'fill': '#00FF00'} for r in hot_zone_rects()]}
    symbols['Mc1'] = {'frames': len(entries),
                      'labels': backdrop_labels([(cat, name[3:]) for _, cat, name, _, _ in entries]),
                      'children': [{'svg': '%s/%s' % (ART_DIR, name), 'frames': n} for n, _, name, _, _ in entries]}
    bar_of = {n: BAR_OF_ITEM.get(n, cat) for n, cat, _, _, _ in entries}
    for n, cat, name, w, h in entries:
        s = min(THUMB_BOX / w, THUMB_BOX / h)
        picture = {'svg': '%s/%s' % (ART_DIR, name), 'scaleX': round(s, 5), 'scaleY': round(s, 5)}
        if n in SWATCHES:
            thumb = 'thumb_%02d.svg' % n
            with open(os.path.join(art, name)) as f:
                text = swatch(f.read(), *SWATCHES[n])
            with open(os.path.join(art, thumb), 'w') as f:
                f.write(text)
            written.add(thumb)
            picture = {'svg': '%s/%s' % (ART_DIR, thumb)}
        symbols['Room1Thumb%d' % n] = {'children': [{'svg': '%s/tile_%s.svg' % (ART_DIR, bar_of[n])}, picture]}
    for cat, bar in CATEGORIES:
        ns = [n for n in sorted(bar_of) if bar_of[n] == cat]
        if cat == 'house':
            assert len(ns) <= VISIBLE_SLOTS, (cat, len(ns))
        else:
            assert len(ns) > VISIBLE_SLOTS, (cat, len(ns))
        symbols[bar] = {'clip': BAR_CLIP, 'children': [
            {'symbol': 'Room1Thumb%d' % n, 'name': 'd%d' % n, 'x': 0, 'y': SLOT_Y0 + SLOT_DY * i}
            for i, n in enumerate(ns)]}
    for old in os.listdir(art):  # drop files of items that were renamed
        if old.endswith('.svg') and old not in written:
            os.remove(os.path.join(art, old))
    with open(os.path.join(out_root, 'library', 'room1.json'), 'w') as f:
        json.dump({'symbols': symbols}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    return entries


def sheet(out_dir, entries, out_root, tinted=False, cell=200, cols=8, out_name=None):
    """A contact sheet of all items (and optionally tinted copies) as one SVG, for looking at."""
    rows = (len(entries) + cols - 1) // cols
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             'width="%d" height="%d">' % (cols * cell, rows * cell)]
    parts.append('<rect width="100%" height="100%" fill="#FAF4EE"/>')
    if tinted:
        # luminance times a colour: what a colourise keeps of light and shade
        parts.append('<filter id="t"><feColorMatrix type="matrix" values="'
                     '0.30 0.59 0.11 0 0  0.12 0.24 0.05 0 0.1  0.25 0.5 0.09 0 0.12  0 0 0 1 0"/></filter>')
    for k, (n, cat, name, w, h) in enumerate(entries):
        x, y = (k % cols) * cell, (k // cols) * cell
        s = min((cell - 20) / w, (cell - 20) / h)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#E5D5C8"/>' % (x, y, cell, cell))
        with open(os.path.join(out_root, ART_DIR, name)) as f:
            body = f.read()
        body = body.replace('id="', 'id="i%d' % n).replace('url(#', 'url(#i%d' % n)
        body = body.replace('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s"' % (fmt(w), fmt(h)),
                            '<svg x="%s" y="%s" width="%s" height="%s"' % (
                                fmt(x + cell / 2 - w * s / 2), fmt(y + cell / 2 - h * s / 2), fmt(w * s), fmt(h * s)))
        parts.append('<g %s>%s</g>' % ('filter="url(#t)"' if tinted else '', body))
        parts.append('<text x="%d" y="%d" font-size="14" fill="#8A7A70" font-family="sans-serif">%d</text>'
                     % (x + 6, y + 18, n))
    parts.append('</svg>')
    out_name = out_name or ('sheet_tinted.svg' if tinted else 'sheet.svg')
    with open(os.path.join(out_dir, out_name), 'w') as f:
        f.write('\n'.join(parts))


if __name__ == '__main__':
    root = os.path.join(ROOT, 'assets')
    entries = build(root)
    if len(sys.argv) > 2 and sys.argv[1] == '--sheet':
        os.makedirs(sys.argv[2], exist_ok=True)
        sheet(sys.argv[2], entries, root)
        sheet(sys.argv[2], entries, root, tinted=True)
        if len(sys.argv) > 3:  # a closer look at a few items: --sheet DIR 10,18,44
            pick = [int(v) for v in sys.argv[3].split(',')]
            sheet(sys.argv[2], [e for e in entries if e[0] in pick], root, cell=400, cols=4, out_name='pick.svg')
    print('room 1: %d items written' % len(entries))
