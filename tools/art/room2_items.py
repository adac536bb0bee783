"""The 58 catalogue items of the living room, in catalogue order (house, furniture, chair, window,
light, decoration). Each function draws one item on a Pic of the item's size in the room."""
import math
import random

from room2_kit import R, E, C, P, poly, star, heart, cloud, tone, line_of, mix, f

# Pale base tones: the game's colourise keeps light and shade, so bases stay near white.
CREAM = '#FFF8EC'
PEACH = '#FFE6D6'
PINK = '#FFDDE6'
ROSE = '#FBC8D5'
CORAL = '#FFCDBE'
MINT = '#DDF3E6'
SAGE = '#CDE8D4'
LEAF = '#BFE3C4'
SKY = '#DDEEFA'
TEAL = '#C4EAE6'
LILAC = '#ECE3F8'
VIOLET = '#DACDF3'
BUTTER = '#FFF2C4'
GOLD = '#FFE3A0'
WOOD = '#F1DCC2'
WOODL = '#F8EBDA'
WOODD = '#E6CBA9'
GREY = '#EEEDF0'
WHITE = '#FFFFFF'
GLASS = '#E4F3FC'
INK = '#8A6F66'     # small dark details: eyes, noses
FIRE = '#FFC79A'

ITEMS = []


def item(cat, key, w, h, scale=1.0):
    """Registers a drawing of w by h; scale shrinks it to its size in the room."""
    def deco(fn):
        ITEMS.append((cat, key, w, h, scale, fn))
        return fn
    return deco


# ---------------------------------------------------------------- house parts

@item('house', 'wall_stripes', 1280, 480)
def wall_stripes(p):
    w, h = p.w, p.h
    p.shape(R(2, 2, w - 4, h - 4), CREAM, sd=None, sw=2)
    for i in range(16):
        x = 20 + i * 80
        p.flat(R(x, 40, 40, h - 100), PINK)
        for j in range(7):
            y = 80 + j * 50 + (25 if i % 2 else 0)
            if y < h - 80:
                p.flat(C(x + 20, y, 4), '#FFFFFF', op=0.9)
    # frieze of little scallops along the top
    p.shape(R(2, 2, w - 4, 40), MINT, sd=(0, 5), sw=2)
    for i in range(32):
        x = i * 40 + 20
        p.shape(P('M%s 42 a20 14 0 0 0 40 0Z' % f(x - 20)), MINT, sd=(0, 3), sw=1.5)
    # chair rail and lower band
    p.shape(R(2, h - 62, w - 4, 60), PEACH, sd=(0, 6), sw=2)
    p.shape(R(2, h - 70, w - 4, 14, 4), WOODL, sd=(0, 4), sw=2)


@item('house', 'wall_sky', 1280, 480)
def wall_sky(p):
    w, h = p.w, p.h
    p.shape(R(2, 2, w - 4, h - 4), SKY, sd=None, sw=2)
    rnd = random.Random(7)
    clouds = []
    for i in range(11):
        cx = min(w - 70, 70 + i * 115 + rnd.uniform(-20, 20))
        cy = 90 + (i % 3) * 120 + rnd.uniform(-20, 20)
        clouds.append((cx, cy))
        p.shape(cloud(cx, cy, 110, 48), WHITE, sd=(0, 5), sw=1.5, line='#B9D6EC', shadow='#EEF5FB')
    placed = 0
    while placed < 26:
        cx, cy = rnd.uniform(24, w - 24), rnd.uniform(24, h - 24)
        if any(abs(cx - x) < 80 and abs(cy - y) < 50 for x, y in clouds):
            continue
        clouds.append((cx, cy - 10))
        p.shape(star(cx, cy, 12 if placed % 3 else 16, rot=-90 + rnd.uniform(-15, 15)), GOLD, sd=(2, 2), sw=1.5)
        placed += 1
    for i in range(30):
        p.flat(C(rnd.uniform(10, w - 10), rnd.uniform(10, h - 10), 3), WHITE, op=0.9)


@item('house', 'wall_flowers', 1280, 480)
def wall_flowers(p):
    w, h = p.w, p.h
    p.shape(R(2, 2, w - 4, h - 4), MINT, sd=None, sw=2)
    for j in range(5):
        for i in range(17):
            cx = 40 + i * 76 + (38 if j % 2 else 0)
            cy = 40 + j * 64
            if cx > w - 20:
                continue
            col = [ROSE, GOLD, VIOLET][(i + j) % 3]
            p.flat(E(cx + 14, cy + 12, 7, 3.5), LEAF)
            for k in range(5):
                a = math.radians(k * 72 - 90)
                p.flat(C(cx + 8 * math.cos(a), cy + 8 * math.sin(a), 7), col)
            p.flat(C(cx, cy, 4.5), WHITE)
    # wainscot panels below a wooden rail
    top = h - 150
    p.shape(R(2, top, w - 4, 148), WOODL, sd=None, sw=2)
    for i in range(8):
        x = 22 + i * 158
        p.shape(R(x, top + 28, 136, 98, 8), WOODL, sd=(-4, -4), sw=2, shadow=tone(WOODL, -0.06))
    p.shape(R(2, top - 8, w - 4, 20, 5), WOOD, sd=(0, 5), sw=2)


@item('house', 'floor_planks', 1280, 300)
def floor_planks(p):
    w, h = p.w, p.h
    vx, vy = 640, -1500
    tones = [WOOD, WOODL, mix(WOOD, WOODL, 0.5), tone(WOOD, -0.02)]

    def xat(i, y):
        xb = 640 + i * 124
        return vx + (xb - vx) * (y - vy) / (h - vy)

    rows = [0, 46, 100, 164, 232, 300]
    p.begin_clip(R(0, 0, w, h))
    for i in range(-7, 7):
        # each board is cut into lengths whose joints are staggered board to board
        cuts = [0] + [rows[r] for r in range(1, 5) if (i + r) % 2 == 0] + [h]
        for k in range(len(cuts) - 1):
            y0, y1 = cuts[k], cuts[k + 1]
            quad = poly([(xat(i, y0), y0), (xat(i + 1, y0), y0), (xat(i + 1, y1), y1), (xat(i, y1), y1)])
            col = tones[(i * 3 + k) % 4]
            p.shape(quad, col, sd=(4, 0), sw=1.8)
            gy = y0 + (y1 - y0) * 0.5
            gx = (xat(i, gy) + xat(i + 1, gy)) / 2
            p.stroke('M%s %s q-6 %s 0 %s' % (f(gx - 10), f(gy - (y1 - y0) * 0.2), f((y1 - y0) * 0.2),
                                          f((y1 - y0) * 0.4)), line_of(WOOD), 1.4, op=0.4)
    p.end()
    p.raw('<rect x="1" y="1" width="%d" height="%d" rx="3" fill="none" stroke="%s" stroke-width="2"/>'
          % (w - 2, h - 2, line_of(WOOD)))


@item('house', 'floor_tiles', 1280, 300)
def floor_tiles(p):
    w, h = p.w, p.h
    vx, vy = 640, -700
    rows = [0, 44, 96, 158, 226, 300]
    cols = [-560 + i * 160 for i in range(17)]

    def xat(xb, y):
        return vx + (xb - vx) * (y - vy) / (h - vy)

    p.begin_clip(R(0, 0, w, h))
    for r in range(5):
        y0, y1 = rows[r], rows[r + 1]
        for c in range(len(cols) - 1):
            a, b = cols[c], cols[c + 1]
            pts = [(xat(a, y0), y0), (xat(b, y0), y0), (xat(b, y1), y1), (xat(a, y1), y1)]
            col = CREAM if (r + c) % 2 == 0 else LILAC
            p.shape(poly(pts), col, sd=(0, 3 + r), sw=1.8)
    p.end()
    p.raw('<rect x="1" y="1" width="%d" height="%d" fill="none" stroke="%s" stroke-width="2"/>'
          % (w - 2, h - 2, line_of(LILAC)))


@item('house', 'rug_round', 560, 190)
def rug_round(p):
    cx, cy = p.w / 2, p.h / 2
    p.ground(cx, cy + 8, 276, 92, 0.08)
    # scalloped rim
    n = 28
    d = []
    for i in range(n + 1):
        a = 2 * math.pi * i / n
        x, y = cx + 262 * math.cos(a), cy + 82 * math.sin(a)
        if i == 0:
            d.append('M%s %s' % (f(x), f(y)))
        else:
            am = 2 * math.pi * (i - 0.5) / n
            qx, qy = cx + 285 * math.cos(am), cy + 94 * math.sin(am)
            d.append('Q%s %s %s %s' % (f(qx), f(qy), f(x), f(y)))
    p.shape(P(' '.join(d) + 'Z'), ROSE, sd=(0, 6), sw=2)
    p.shape(E(cx, cy, 240, 74), PINK, sd=(0, 5), sw=2)
    p.shape(E(cx, cy, 180, 55), BUTTER, sd=(0, 4), sw=2)
    p.shape(E(cx, cy, 118, 36), MINT, sd=(0, 4), sw=2)
    for i in range(16):
        a = 2 * math.pi * i / 16
        p.flat(E(cx + 210 * math.cos(a), cy + 64 * math.sin(a), 6, 3.5), WHITE)
    p.shape(E(cx, cy, 44, 14), SKY, sd=(0, 3), sw=1.5)


@item('house', 'rug_stripes', 540, 170)
def rug_stripes(p):
    w, h = p.w, p.h
    p.ground(w / 2, h / 2 + 6, 262, 80, 0.07)
    top, bot = 20, h - 20
    l0, r0, l1, r1 = 70, w - 70, 22, w - 22

    def edge(y):
        t = (y - top) / (bot - top)
        return l0 + (l1 - l0) * t, r0 + (r1 - r0) * t

    bands = [SKY, CREAM, PEACH, CREAM, MINT, CREAM, PEACH, CREAM, SKY]
    ys = [top + (bot - top) * i / len(bands) for i in range(len(bands) + 1)]
    for i, col in enumerate(bands):
        a, b = edge(ys[i]), edge(ys[i + 1])
        p.flat(poly([(a[0], ys[i]), (a[1], ys[i]), (b[1], ys[i + 1]), (b[0], ys[i + 1])]), col)
    # zigzag in the middle band
    ym = (ys[4] + ys[5]) / 2
    a = edge(ym)
    zz = 'M%s %s' % (f(a[0] + 10), f(ym))
    x = a[0] + 10
    k = 0
    while x < a[1] - 22:
        x += 16
        zz += ' L%s %s' % (f(x), f(ym + (-5 if k % 2 == 0 else 5)))
        k += 1
    p.stroke(zz, line_of(MINT), 2.2)
    outline = poly([(l0, top), (r0, top), (r1, bot), (l1, bot)])
    p.raw('<%s fill="none" stroke="%s" stroke-width="2" stroke-linejoin="round"/>' % (outline, line_of(PEACH)))
    # soft shade on the front edge
    p.flat(poly([(l1 + 4, bot - 10), (r1 - 4, bot - 10), (r1, bot), (l1, bot)]), '#C9A48F', op=0.18)
    for i in range(24):
        t = (i + 0.5) / 24
        xb = l1 + (r1 - l1) * t
        p.stroke('M%s %s l0 12' % (f(xb), f(bot + 2)), line_of(PEACH), 3)
        xt = l0 + (r0 - l0) * t
        p.stroke('M%s %s l0 -10' % (f(xt), f(top - 2)), line_of(PEACH), 2.5)


@item('house', 'door_arched', 210, 370)
def door_arched(p):
    w, h = p.w, p.h
    cx = w / 2
    frame = P('M6 %s L6 %s A%s %s 0 0 1 %s %s L%s %s Z' % (f(h - 4), f(100), f(cx - 6), f(cx - 6),
                                                        f(w - 6), f(100), f(w - 6), f(h - 4)))
    p.shape(frame, CREAM, sd=(5, 0), sw=2.2)
    door = P('M24 %s L24 %s A%s %s 0 0 1 %s %s L%s %s Z' % (f(h - 4), f(104), f(cx - 24), f(cx - 24),
                                                         f(w - 24), f(104), f(w - 24), f(h - 4)))
    p.shape(door, PEACH, sd=(6, 0), sw=2.2)
    # round window with a cross
    p.shape(C(cx, 92, 34), GLASS, sd=(4, 4), sw=2)
    p.stroke('M%s 58 L%s 126 M%s 92 L%s 92' % (f(cx), f(cx), f(cx - 34), f(cx + 34)), line_of(PEACH), 4)
    p.hi(P('M%s 74 q8 -10 20 -10 l0 8 q-10 0 -14 8Z' % f(cx - 22)), 0.8)
    # panels
    p.shape(R(42, 150, 54, 80, 10), PEACH, sd=(-3, -3), sw=1.8)
    p.shape(R(114, 150, 54, 80, 10), PEACH, sd=(-3, -3), sw=1.8)
    p.shape(R(42, 252, 54, 90, 10), PEACH, sd=(-3, -3), sw=1.8)
    p.shape(R(114, 252, 54, 90, 10), PEACH, sd=(-3, -3), sw=1.8)
    p.shape(heart(cx, 196, 10), ROSE, sd=(1, 2), sw=1.5)
    # knob and step
    p.shape(C(w - 40, 246, 8), GOLD, sd=(2, 2), sw=1.8)
    p.shape(R(2, h - 10, w - 4, 9, 3), WOODD, sd=(0, 3), sw=2)


@item('house', 'fireplace', 380, 330)
def fireplace(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 8, 190, 12, 0.1)
    p.shape(R(24, 40, w - 48, h - 50, 8), CREAM, sd=(6, 6), sw=2.2)
    # stones around the opening
    rnd = random.Random(3)
    for row in range(7):
        y = 62 + row * 36
        x = 34 + (20 if row % 2 else 0)
        while x < w - 60:
            ww = rnd.choice([44, 52, 60])
            if x + ww > w - 34:
                ww = w - 34 - x
            if ww > 16:
                p.shape(R(x, y, ww - 6, 30, 10), mix(CREAM, PEACH, rnd.random() * 0.8), sd=(2, 3), sw=1.4)
            x += ww
    # the hearth opening
    op = P('M96 %s L96 160 A94 64 0 0 1 %s 160 L%s %s Z' % (f(h - 18), f(w - 96), f(w - 96), f(h - 18)))
    p.shape(op, '#E8D3CB', sd=(-10, -12), sw=2.4, shadow='#D2B6AC')
    p.shape(R(96, h - 40, w - 192, 22), '#E0C6BD', sd=None, sw=1.6, line=line_of('#E8D3CB'))
    cx = w / 2
    p.glow(cx, h - 80, 90, col='#FFE2B8', op=0.7)

    def flame(x, bottom, hgt, wid, col):
        return P('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
            f(x), f(bottom), f(x - wid), f(bottom), f(x - wid * 0.9), f(bottom - hgt * 0.5), f(x - wid * 0.2),
            f(bottom - hgt * 0.75), f(x - wid * 0.1), f(bottom - hgt * 0.85), f(x + wid * 0.05),
            f(bottom - hgt * 0.9), f(x), f(bottom - hgt), f(x + wid * 0.9), f(bottom - hgt * 0.55), f(x + wid),
            f(bottom), f(x), f(bottom)))
    fb = h - 58
    p.shape(flame(cx - 30, fb, 66, 24, FIRE), FIRE, sd=(2, 3), sw=1.8)
    p.shape(flame(cx + 32, fb, 60, 22, FIRE), FIRE, sd=(2, 3), sw=1.8)
    p.shape(flame(cx, fb + 2, 104, 34, FIRE), FIRE, sd=(3, 4), sw=2)
    p.flat(flame(cx, fb, 58, 18, GOLD), GOLD)
    p.flat(flame(cx - 30, fb, 32, 11, GOLD), GOLD)
    p.flat(flame(cx + 32, fb, 30, 10, GOLD), GOLD)
    # logs
    p.shape(R(cx - 76, h - 60, 152, 22, 11), WOOD, sd=(0, 4), sw=2)
    p.shape(C(cx - 64, h - 49, 9), WOODL, sd=None, sw=1.6)
    p.shape(C(cx + 64, h - 49, 9), WOODL, sd=None, sw=1.6)
    # mantel shelf
    p.shape(R(4, 22, w - 8, 26, 8), WOOD, sd=(0, 6), sw=2.2)
    p.hi(R(14, 26, w - 28, 5, 2), 0.6)
    p.shape(R(16, h - 16, w - 32, 14, 5), WOODD, sd=(0, 4), sw=2)


@item('house', 'stairs', 380, 420)
def stairs(p):
    w, h = p.w, p.h
    n, tw, rise = 6, 52, 46
    x0, base = 28, h - 6
    tread = lambda i: base - rise * (i + 1)
    p.ground(w / 2, base, 180, 9)
    # the side of the staircase, with a little cupboard door underneath
    pts = [(x0, base)]
    for i in range(n):
        pts += [(x0 + tw * i, tread(i)), (x0 + tw * (i + 1), tread(i))]
    pts.append((x0 + tw * n, base))
    p.shape(poly(pts), CREAM, sd=(6, 4), sw=2.2)
    door = P('M222 %s L222 %s A30 30 0 0 1 282 %s L282 %s Z' % (f(base), f(base - 96), f(base - 96), f(base)))
    p.shape(door, SKY, sd=(4, 0), sw=2)
    p.shape(C(270, base - 52, 5), GOLD, sd=None, sw=1.4)
    p.shape(star(252, base - 104, 10), WHITE, sd=None, sw=1.2, line=line_of(SKY))
    # carpet runner over every step
    prof = 'M%s %s' % (f(x0 + 4), f(base))
    for i in range(n):
        prof += ' L%s %s L%s %s' % (f(x0 + tw * i + 4), f(tread(i) + 2), f(x0 + tw * (i + 1) + 4), f(tread(i) + 2))
    p.stroke(prof, line_of(ROSE), 15, cap='butt')
    p.stroke(prof, ROSE, 11, cap='butt')
    for i in range(n):
        x, y = x0 + tw * i, tread(i)
        p.shape(R(x - 4, y - 8, tw + 8, 10, 5), WOOD, sd=(0, 3), sw=1.8)
    # balusters, rail and posts
    rail = lambda x: tread(0) - 80 - (x - x0 - tw / 2) * rise / tw
    for i in range(n):
        bx = x0 + tw * i + tw / 2
        p.shape(R(bx - 4, rail(bx) + 4, 8, tread(i) - 10 - rail(bx) - 4, 4), WOODL, sd=(2, 0), sw=1.5)
    x1 = x0 + tw * n - 8
    p.shape(poly([(x0 + 10, rail(x0 + 10) - 7), (x1, rail(x1) - 7), (x1, rail(x1) + 7), (x0 + 10, rail(x0 + 10) + 7)]),
            WOOD, sd=(0, 4), sw=2)
    p.shape(R(x0 - 2, rail(x0) - 12, 22, base - rail(x0) + 12, 6), WOOD, sd=(4, 0), sw=2)
    p.shape(C(x0 + 9, rail(x0) - 18, 12), GOLD, sd=(2, 3), sw=1.8)
    p.shape(R(x1 - 10, rail(x1) - 14, 20, tread(n - 1) - 10 - rail(x1) + 14, 5), WOOD, sd=(3, 0), sw=1.8)
    p.shape(C(x1, rail(x1) - 20, 10), GOLD, sd=(2, 3), sw=1.6)


# ---------------------------------------------------------------- furniture

@item('furniture', 'sofa', 420, 210)
def sofa(p):
    w, h = p.w, p.h
    col = SKY
    p.ground(w / 2, h - 6, 200, 10)
    for x in (46, w - 58):
        p.shape(R(x, h - 30, 12, 24, 4), WOODD, sd=(2, 2), sw=1.6)
    p.shape(R(30, 24, w - 60, 120, 34), col, sd=(0, 8), sw=2.2)
    for i in range(3):
        x = 56 + i * 104
        p.shape(R(x, 36, 100, 100, 26), tone(col, 0.02), sd=(4, 6), sw=2)
        p.flat(C(x + 50, 80, 4), line_of(col))
    p.shape(R(46, 116, w - 92, 54, 18), col, sd=(0, 7), sw=2.2)
    p.stroke('M%s 120 L%s 166' % (f(w / 2 - 52), f(w / 2 - 52)), line_of(col), 2)
    p.stroke('M%s 120 L%s 166' % (f(w / 2 + 52), f(w / 2 + 52)), line_of(col), 2)
    for x in (8, w - 62):
        p.shape(R(x, 84, 54, 100, 24), col, sd=(4, 7), sw=2.2)
        p.shape(E(x + 27, 92, 27, 14), tone(col, 0.03), sd=(0, 3), sw=2)
    p.shape(R(40, 160, w - 80, 26, 10), tone(col, -0.03), sd=(0, 5), sw=2)
    p.hi(R(70, 42, 80, 8, 4), 0.5)


@item('furniture', 'coffee_table', 270, 130)
def coffee_table(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 8, 120, 10)
    for x, s in ((40, -1), (w - 40, 1)):
        p.shape(poly([(x - 7, 40), (x + 7, 40), (x + 5 + s * 6, h - 10), (x - 3 + s * 6, h - 10)]),
                WOODD, sd=(3, 0), sw=1.8)
    p.shape(E(w / 2, 92, 96, 14), WOOD, sd=(0, 4), sw=1.8)
    for x in (78, w - 78):
        p.shape(R(x - 5, 44, 10, h - 52, 4), WOOD, sd=(2, 0), sw=1.6)
    p.shape(E(w / 2, 44, w / 2 - 6, 30), WOOD, sd=(0, 8), sw=2.2)
    p.shape(E(w / 2, 38, w / 2 - 16, 22), WOODL, sd=(-3, -3), sw=1.6)
    # a cup and a little book on top
    p.shape(R(70, 24, 40, 12, 3), ROSE, sd=(0, 3), sw=1.5)
    p.shape(R(74, 18, 38, 8, 2), BUTTER, sd=(0, 2), sw=1.5)
    p.shape(P('M160 16 L180 16 L178 36 Q170 40 162 36Z'), WHITE, sd=(2, 2), sw=1.6, line='#B8A9A5')
    p.stroke('M180 21 q8 1 6 8 q-2 4 -6 3', '#B8A9A5', 2)


@item('furniture', 'tv_stand', 300, 260)
def tv_stand(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 140, 8)
    # television
    p.shape(R(w / 2 - 16, 146, 32, 18, 3), GREY, sd=(2, 2), sw=1.6)
    p.shape(R(38, 6, w - 76, 146, 16), GREY, sd=(4, 6), sw=2.2)
    p.begin_clip(R(52, 18, w - 104, 120, 10))
    p.flat(R(52, 18, w - 104, 120), '#D6ECFA')
    p.flat(C(190, 50, 16), GOLD)
    p.shape(P('M40 140 Q110 70 180 120 Q220 90 270 110 L270 150 L40 150Z'), LEAF, sd=None, sw=1.6)
    p.shape(cloud(110, 48, 54, 22), WHITE, sd=None, sw=0)
    p.hi(P('M62 24 L110 24 L70 70 L62 70Z'), 0.35)
    p.end()
    p.raw('<%s fill="none" stroke="%s" stroke-width="2"/>' % (R(52, 18, w - 104, 120, 10), line_of(GREY)))
    p.shape(C(w / 2, 145, 3), ROSE, sd=None, sw=0)
    # low cabinet
    for x in (26, w - 36):
        p.shape(R(x, h - 24, 10, 20, 3), WOODD, sd=(2, 2), sw=1.5)
    p.shape(R(8, 164, w - 16, 76, 10), WOOD, sd=(0, 7), sw=2.2)
    p.shape(R(20, 176, 124, 52, 8), WOODL, sd=(-3, -3), sw=1.6)
    p.shape(R(156, 176, 124, 52, 8), WOODL, sd=(-3, -3), sw=1.6)
    p.shape(C(132, 202, 5), GOLD, sd=(1, 1), sw=1.4)
    p.shape(C(168, 202, 5), GOLD, sd=(1, 1), sw=1.4)
    p.shape(R(4, 158, w - 8, 12, 5), WOODD, sd=(0, 3), sw=2)


def book(p, x, yb, bw, bh, col, lean=0):
    if lean:
        p.group('rotate(%s %s %s)' % (f(lean), f(x + (bw if lean > 0 else 0)), f(yb)))
    p.shape(R(x, yb - bh, bw, bh, 3), col, sd=(3, 0), sw=1.6)
    p.flat(R(x + 2, yb - bh + 10, bw - 4, 4), line_of(col), op=0.5)
    p.flat(R(x + 2, yb - 16, bw - 4, 3), line_of(col), op=0.5)
    if lean:
        p.end()


@item('furniture', 'bookshelf', 220, 350)
def bookshelf(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 104, 8)
    p.shape(R(8, 14, w - 16, h - 24, 8), WOOD, sd=(5, 5), sw=2.2)
    p.shape(R(2, 4, w - 4, 18, 6), WOODD, sd=(0, 4), sw=2)
    shelves = [24, 104, 184, 264, h - 26]
    for s in range(4):
        y0, y1 = shelves[s] + 6, shelves[s + 1]
        p.flat(R(22, y0, w - 44, y1 - y0), tone(WOOD, -0.08))
        p.shape(R(14, y1 - 2, w - 28, 12, 3), WOODL, sd=(0, 3), sw=1.8)
    cols = [ROSE, SKY, BUTTER, MINT, LILAC, PEACH, TEAL, CORAL, VIOLET]
    rnd = random.Random(11)
    for s in range(4):
        yb = shelves[s + 1] - 2
        x = 26
        k = s * 2
        if s == 1:
            # a small potted plant on this shelf
            p.shape(P('M140 %s L170 %s L166 %s L144 %s Z' % (f(yb - 26), f(yb - 26), f(yb), f(yb))), CORAL, sd=(3, 0), sw=1.6)
            p.shape(E(155, yb - 40, 7, 14), LEAF, sd=(2, 2), sw=1.4)
            for a in (-40, 40):
                p.shape(P('M155 %s q%s -10 %s -22 q%s 10 %s 22Z' % (f(yb - 26), f(a * 0.3), f(a * 0.5), f(-a * 0.1),
                                                                   f(-a * 0.5))), LEAF, sd=(1, 2), sw=1.4)
            limit = 134
        elif s == 3:
            # a ball beside the books
            p.shape(C(160, yb - 22, 22), CREAM, sd=(4, 4), sw=1.8)
            p.stroke('M%s %s a22 22 0 0 1 40 0' % (f(140), f(yb - 24)), ROSE, 6, cap='butt')
            limit = 130
        else:
            limit = w - 26
        while x < limit - 14:
            bw = rnd.choice([14, 16, 18, 22])
            bh = rnd.choice([52, 58, 62, 66]) if s < 3 else rnd.choice([48, 56, 64])
            if x + bw > limit:
                break
            book(p, x, yb, bw, min(bh, 70), cols[k % len(cols)])
            x += bw + 1
            k += 1
        if s == 0 and x < limit - 30:
            book(p, x + 2, yb, 16, 56, cols[(k + 3) % len(cols)], lean=18)


@item('furniture', 'toy_chest', 230, 170)
def toy_chest(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 110, 8)
    # the lid stands open behind the toys
    p.group('rotate(-9 14 66)')
    p.shape(R(8, 34, w - 16, 32, 10), GOLD, sd=(0, 5), sw=2.2)
    p.end()
    # toys peeking out: a ball, a bunny and a star wand
    p.shape(C(66, 58, 26), CORAL, sd=(4, 4), sw=1.8)
    p.stroke('M44 46 Q66 62 88 46', WHITE, 5, op=0.9)
    p.stroke('M122 64 L104 20', line_of(LILAC), 4)
    p.stroke('M122 64 L104 20', LILAC, 2)
    p.shape(star(104, 18, 13), GOLD, sd=(1, 2), sw=1.5)
    bc = line_of(GREY)
    for x, rot in ((148, -10), (176, 12)):
        p.group('rotate(%d %d 52)' % (rot, x))
        p.shape(E(x, 26, 9, 24), WHITE, sd=(2, 3), sw=1.6, line=bc, shadow='#EFEAF0')
        p.shape(E(x, 28, 4.5, 16), PINK, sd=None, sw=0)
        p.end()
    p.shape(C(162, 62, 22), WHITE, sd=(3, 3), sw=1.6, line=bc, shadow='#EFEAF0')
    p.flat(C(154, 58, 2.6), INK)
    p.flat(C(170, 58, 2.6), INK)
    p.flat(E(162, 65, 3, 2), ROSE)
    p.flat(C(150, 66, 4), PINK, op=0.7)
    p.flat(C(174, 66, 4), PINK, op=0.7)
    # box
    p.shape(R(14, 66, w - 28, h - 78, 12), BUTTER, sd=(6, 6), sw=2.2)
    p.shape(R(8, 66, w - 16, 18, 8), GOLD, sd=(0, 4), sw=2)
    p.shape(star(w / 2, 116, 26), PINK, sd=(2, 3), sw=1.8)
    for x in (40, w - 40):
        p.shape(R(x - 12, 104, 24, 22, 6), tone(BUTTER, -0.06), sd=None, sw=1.8)
        p.stroke('M%s 110 q12 12 24 0' % f(x - 12), line_of(BUTTER), 3)
    for i, col in enumerate([SKY, MINT, ROSE, LILAC]):
        p.flat(C(36 + i * 52, h - 26, 5), col)
    for x in (24, w - 34):
        p.shape(R(x, h - 16, 10, 10, 3), WOODD, sd=(1, 1), sw=1.4)


@item('furniture', 'sideboard', 310, 226)
def sideboard(p):
    w, h = p.w, p.h - 46
    p.group('translate(0 46)')
    p.ground(w / 2, h - 6, 146, 8)
    for x, s in ((30, -1), (w - 30, 1)):
        p.shape(poly([(x - 6, 130), (x + 6, 130), (x + 4 + s * 6, h - 8), (x - 2 + s * 6, h - 8)]),
                WOODD, sd=(2, 0), sw=1.6)
    p.shape(R(10, 30, w - 20, 110, 12), MINT, sd=(6, 6), sw=2.2)
    p.shape(R(4, 22, w - 8, 16, 6), WOODL, sd=(0, 4), sw=2)
    for i in range(3):
        y = 46 + i * 30
        p.shape(R(22, y, 120, 24, 6), tone(MINT, 0.02), sd=(-2, -2), sw=1.6)
        p.shape(R(72, y + 9, 20, 6, 3), GOLD, sd=(0, 1), sw=1.2)
    for x in (154, 226):
        p.shape(R(x, 46, 68, 84, 8), tone(MINT, 0.02), sd=(-2, -2), sw=1.6)
        p.shape(heart(x + 34, 82, 12), PINK, sd=(1, 2), sw=1.4)
    p.shape(C(216, 100, 4), GOLD, sd=None, sw=1.2)
    p.shape(C(232, 100, 4), GOLD, sd=None, sw=1.2)
    # a vase of daisies and a photo on top
    for dx, top in ((-12, -30), (0, -38), (12, -28)):
        p.stroke('M56 4 Q%s %s %s %s' % (f(56 + dx * 0.3), f(top + 20), f(56 + dx), f(top)), '#94C79A', 2.5)
    for dx, top in ((-12, -30), (0, -38), (12, -28)):
        for k in range(6):
            a = math.radians(k * 60)
            p.flat(C(56 + dx + 5 * math.cos(a), top + 5 * math.sin(a), 4), WHITE)
        p.flat(C(56 + dx, top, 3), GOLD)
    p.shape(P('M48 4 L64 4 Q76 12 70 22 L42 22 Q36 12 48 4Z'), ROSE, sd=(3, 2), sw=1.6)
    p.shape(R(222, -18, 48, 40, 4), WOODL, sd=(2, 2), sw=1.6)
    p.shape(R(229, -11, 34, 26, 2), SKY, sd=None, sw=1.2)
    p.flat(P('M229 15 Q246 0 263 15Z'), LEAF)
    p.flat(C(254, -3, 4), GOLD)
    p.end()


@item('furniture', 'side_table', 130, 160)
def side_table(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 8, 52, 7)
    p.shape(E(w / 2, h - 14, 40, 10), WOODD, sd=(0, 3), sw=1.8)
    p.shape(P('M%s 50 Q%s 100 %s %s L%s %s Q%s 100 %s 50Z' % (
        f(w / 2 - 8), f(w / 2 - 14), f(w / 2 - 12), f(h - 16), f(w / 2 + 12), f(h - 16), f(w / 2 + 14),
        f(w / 2 + 8))), WOOD, sd=(3, 0), sw=1.8)
    p.shape(R(18, 36, w - 36, 28, 8), WOOD, sd=(4, 4), sw=2)
    p.shape(C(w / 2, 50, 4), GOLD, sd=None, sw=1.2)
    p.shape(E(w / 2, 30, w / 2 - 6, 14), WOODL, sd=(0, 5), sw=2)
    # a little teapot: handle, spout, body, lid
    cx = w / 2
    p.raw('<path d="M%s 10 q-14 0 -12 10 q2 6 8 4" fill="none" stroke="%s" stroke-width="3.5" stroke-linecap="round"/>'
          % (f(cx - 15), line_of(SKY)))
    p.shape(P('M%s 20 L%s 6 l5 -2 l-2 5 L%s 24Z' % (f(cx + 12), f(cx + 24), f(cx + 16))), SKY, sd=None, sw=1.5)
    p.shape(E(cx, 16, 18, 13), SKY, sd=(3, 3), sw=1.6)
    p.shape(E(cx, 5, 9, 3), tone(SKY, -0.04), sd=None, sw=1.3)
    p.shape(C(cx, 1, 3), ROSE, sd=None, sw=1.2)
    p.flat(heart(cx, 17, 5), WHITE)


@item('furniture', 'piano', 310, 270)
def piano(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 150, 8)
    p.shape(R(16, 10, w - 32, 150, 10), LILAC, sd=(6, 6), sw=2.2)
    p.shape(R(8, 4, w - 16, 16, 6), tone(LILAC, -0.04), sd=(0, 4), sw=2)
    # music sheet
    p.shape(R(w / 2 - 40, 34, 80, 56, 4), WHITE, sd=(2, 2), sw=1.6, line='#BFB2C9')
    for i in range(4):
        p.stroke('M%s %s l64 0' % (f(w / 2 - 32), f(46 + i * 10)), '#CFC3DA', 1.4)
    p.flat(C(w / 2 - 14, 54, 4), '#BFB2C9')
    p.flat(C(w / 2 + 12, 64, 4), '#BFB2C9')
    p.shape(R(40, 100, 70, 44, 8), tone(LILAC, 0.02), sd=(-2, -2), sw=1.6)
    p.shape(R(w - 110, 100, 70, 44, 8), tone(LILAC, 0.02), sd=(-2, -2), sw=1.6)
    # keyboard
    p.shape(R(6, 156, w - 12, 40, 6), tone(LILAC, -0.03), sd=(0, 5), sw=2)
    kx0, kw = 18, (w - 36) / 21
    p.raw('<rect x="%s" y="162" width="%s" height="26" fill="#FFFFFF" stroke="#BFB2C9" stroke-width="1.5"/>'
          % (f(kx0), f(w - 36)))
    for i in range(1, 21):
        p.stroke('M%s 162 l0 26' % f(kx0 + i * kw), '#CFC3DA', 1.2)
    for i in range(20):
        if i % 7 in (2, 6):
            continue
        p.flat(R(kx0 + (i + 1) * kw - 4, 162, 8, 15, 1.5), '#9E8FB0')
    # legs and pedals
    p.shape(R(20, 196, 30, h - 206, 8), LILAC, sd=(3, 0), sw=2)
    p.shape(R(w - 50, 196, 30, h - 206, 8), LILAC, sd=(3, 0), sw=2)
    p.shape(R(50, 196, w - 100, 50, 4), tone(LILAC, -0.06), sd=(0, 4), sw=1.8)
    for x in (w / 2 - 16, w / 2 + 16):
        p.shape(E(x, h - 14, 7, 4), GOLD, sd=None, sw=1.4)


@item('furniture', 'loveseat', 310, 200)
def loveseat(p):
    w, h = p.w, p.h
    col = PINK
    p.ground(w / 2, h - 6, 140, 9)
    for x in (36, w - 46):
        p.shape(P('M%s %s l10 0 l-2 22 l-6 0Z' % (f(x), f(h - 30))), WOODD, sd=(2, 0), sw=1.5)
    back = P('M30 120 C20 40 70 20 %s 40 C%s 10 %s 10 %s 40 C%s 20 %s 40 %s 120Z' % (
        f(w / 2 - 40), f(w / 2 - 20), f(w / 2 + 20), f(w / 2 + 40), f(w - 70), f(w - 20), f(w - 30)))
    p.shape(back, col, sd=(0, 10), sw=2.2)
    for x, y in ((90, 70), (w / 2, 56), (w - 90, 70), (w / 2 - 50, 96), (w / 2 + 50, 96)):
        p.shape(C(x, y, 5), tone(col, -0.05), sd=None, sw=1.4)
    p.shape(R(40, 112, w - 80, 50, 18), tone(col, 0.01), sd=(0, 7), sw=2.2)
    p.stroke('M%s 116 L%s 158' % (f(w / 2), f(w / 2)), line_of(col), 2)
    for x in (6, w - 56):
        p.shape(P('M%s 100 q25 -24 50 0 l0 74 q-25 8 -50 0Z' % f(x)), col, sd=(4, 6), sw=2.2)
        p.shape(E(x + 25, 100, 24, 11), tone(col, 0.03), sd=(0, 3), sw=1.8)
    p.shape(R(36, 156, w - 72, 22, 10), tone(col, -0.03), sd=(0, 4), sw=2)
    # a little scatter cushion
    p.shape(R(64, 80, 50, 44, 14), BUTTER, sd=(3, 4), sw=1.8)
    p.flat(C(89, 102, 4), line_of(BUTTER))


@item('furniture', 'glass_cabinet', 200, 330)
def glass_cabinet(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 92, 7)
    for x in (22, w - 32):
        p.shape(R(x, h - 24, 10, 20, 3), WOODD, sd=(2, 0), sw=1.4)
    p.shape(R(10, 30, w - 20, h - 54, 10), WOODL, sd=(5, 5), sw=2.2)
    p.shape(P('M4 34 Q%s -6 %s 34Z' % (f(w / 2), f(w - 4))), WOOD, sd=(0, 5), sw=2)
    p.shape(heart(w / 2, 22, 8), ROSE, sd=(1, 1), sw=1.4)
    # glass doors
    for x in (22, w / 2 + 3):
        p.shape(R(x, 44, w / 2 - 25, 190, 6), GLASS, sd=None, sw=1.8, line=line_of(WOOD))
    for y in (106, 168):
        p.flat(R(22, y, w - 44, 5), tone(WOOD, -0.02))
    # cups and plates behind the glass
    p.shape(C(50, 82, 18), WHITE, sd=(2, 2), sw=1.4, line='#C9BCC8')
    p.shape(C(50, 82, 9), PINK, sd=None, sw=0)
    p.shape(C(150, 82, 18), WHITE, sd=(2, 2), sw=1.4, line='#C9BCC8')
    p.shape(C(150, 82, 9), SKY, sd=None, sw=0)
    p.shape(P('M86 84 L114 84 L111 104 L89 104Z'), BUTTER, sd=(2, 1), sw=1.4)
    p.stroke('M114 88 q7 2 4 9', line_of(BUTTER), 2)
    for x, col in ((40, MINT), (72, LILAC), (132, ROSE), (162, BUTTER)):
        p.shape(P('M%s 146 l20 0 l-3 20 l-14 0Z' % f(x - 10)), col, sd=(2, 1), sw=1.4)
        p.stroke('M%s 150 q7 2 4 9' % f(x + 10), line_of(col), 2)
    p.stroke('M%s 212 q-14 -2 -16 -14' % f(w / 2 - 24), line_of(TEAL), 4)
    p.stroke('M%s 200 q16 0 14 18' % f(w / 2 + 22), line_of(TEAL), 4)
    p.shape(E(w / 2, 210, 28, 20), TEAL, sd=(3, 3), sw=1.6)
    p.shape(E(w / 2, 192, 14, 5), tone(TEAL, -0.04), sd=None, sw=1.4)
    p.shape(C(w / 2, 186, 4), GOLD, sd=None, sw=1.2)
    p.shape(heart(w / 2, 212, 7), WHITE, sd=None, sw=0)
    p.hi(P('M30 50 l16 0 l-16 40Z'), 0.7)
    p.hi(P('M%s 50 l16 0 l-16 40Z' % f(w / 2 + 10)), 0.7)
    p.shape(C(w / 2 - 10, 142, 4), GOLD, sd=None, sw=1.2)
    p.shape(C(w / 2 + 10, 142, 4), GOLD, sd=None, sw=1.2)
    # drawers below
    p.shape(R(22, 244, w - 44, 26, 6), WOODL, sd=(-2, -2), sw=1.6)
    p.shape(R(22, 274, w - 44, 26, 6), WOODL, sd=(-2, -2), sw=1.6)
    p.shape(R(w / 2 - 10, 254, 20, 6, 3), GOLD, sd=None, sw=1.2)
    p.shape(R(w / 2 - 10, 284, 20, 6, 3), GOLD, sd=None, sw=1.2)


@item('furniture', 'cube_shelf', 270, 210)
def cube_shelf(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 130, 8)
    p.shape(R(6, 6, w - 12, h - 16, 8), WOODL, sd=(5, 5), sw=2.2)
    cw, ch = (w - 32) / 3, (h - 36) / 2
    for r in range(2):
        for c in range(3):
            x, y = 14 + c * (cw + 2), 14 + r * (ch + 4)
            p.flat(R(x, y, cw - 4, ch - 4, 4), tone(WOODL, -0.08))
            k = r * 3 + c
            if k in (0, 4):
                col = [ROSE, SKY][k // 4]
                p.shape(R(x + 6, y + 14, cw - 16, ch - 20, 8), col, sd=(3, 4), sw=1.8)
                p.shape(R(x + cw / 2 - 16, y + 30, 24, 10, 5), tone(col, -0.06), sd=None, sw=1.4)
            elif k == 1:
                p.shape(C(x + cw / 2 - 2, y + ch - 34, 28), CREAM, sd=(4, 4), sw=1.8)
                p.shape(P('M%s %s a28 28 0 0 1 56 0Z' % (f(x + cw / 2 - 30), f(y + ch - 34))), SKY, sd=None, sw=1.4)
                p.shape(star(x + cw / 2 - 2, y + ch - 34, 9), GOLD, sd=None, sw=1.2)
            elif k == 2:
                bx = x + 8
                for j, col in enumerate([BUTTER, MINT, LILAC]):
                    p.shape(R(bx + j * 3, y + ch - 28 - j * 20, 34, 20, 4), col, sd=(2, 3), sw=1.6)
                p.shape(poly([(bx + 44, y + ch - 8), (bx + 58, y + ch - 36), (bx + 72, y + ch - 8)]),
                        CORAL, sd=(2, 2), sw=1.6)
            elif k == 3:
                # a little stuffed duck
                p.shape(E(x + cw / 2, y + ch - 28, 30, 20), BUTTER, sd=(3, 4), sw=1.8)
                p.shape(C(x + cw / 2 + 18, y + ch - 56, 15), BUTTER, sd=(2, 3), sw=1.8)
                p.shape(E(x + cw / 2 + 34, y + ch - 52, 8, 4), CORAL, sd=None, sw=1.4)
                p.flat(C(x + cw / 2 + 22, y + ch - 60, 2.5), INK)
            elif k == 5:
                p.shape(R(x + 10, y + 22, cw - 24, ch - 28, 8), MINT, sd=(3, 4), sw=1.8)
                p.shape(R(x + 4, y + 14, cw - 12, 14, 5), tone(MINT, -0.04), sd=(0, 3), sw=1.6)
    for x in (20, w - 30):
        p.shape(R(x, h - 12, 10, 8, 2), WOODD, sd=None, sw=1.2)
