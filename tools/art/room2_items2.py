"""Chairs, windows, lights and decorations of the living room (continues the catalogue)."""
import math
import random

from room2_kit import R, E, C, P, poly, rpoly, star, heart, cloud, tone, line_of, shade_of, f
from room2_items import (item, CREAM, PEACH, PINK, ROSE, CORAL, MINT, SAGE, LEAF, SKY, TEAL, LILAC,
                         BUTTER, GOLD, WOOD, WOODL, WOODD, GREY, WHITE, GLASS, INK, FIRE)


# ---------------------------------------------------------------- chairs

@item('chair', 'armchair', 210, 230)
def armchair(p):
    w, h = p.w, p.h
    col = BUTTER
    p.ground(w / 2, h - 6, 96, 8)
    for x in (34, w - 44):
        p.shape(R(x, h - 28, 10, 22, 3), WOODD, sd=(2, 0), sw=1.5)
    # wing back
    back = P('M40 150 C26 90 20 40 50 22 C80 6 130 6 160 22 C190 40 184 90 170 150Z')
    p.shape(back, col, sd=(0, 9), sw=2.2)
    p.shape(P('M62 140 C56 90 56 50 74 38 C94 28 116 28 136 38 C154 50 154 90 148 140Z'),
            tone(col, 0.02), sd=(-3, -4), sw=1.6)
    p.shape(R(42, 136, w - 84, 44, 16), tone(col, 0.01), sd=(0, 6), sw=2.2)
    for x in (10, w - 58):
        p.shape(P('M%s 120 q24 -26 48 0 l0 70 q-24 8 -48 0Z' % f(x)), col, sd=(4, 6), sw=2.2)
        p.shape(E(x + 24, 118, 23, 11), tone(col, 0.03), sd=(0, 3), sw=1.8)
    p.shape(R(30, 176, w - 60, 26, 10), tone(col, -0.03), sd=(0, 5), sw=2)
    # a round cushion with a flower button
    p.shape(C(w / 2, 112, 28), ROSE, sd=(3, 4), sw=1.8)
    for k in range(6):
        a = math.radians(k * 60)
        p.flat(C(w / 2 + 9 * math.cos(a), 112 + 9 * math.sin(a), 5), WHITE, op=0.9)
    p.flat(C(w / 2, 112, 4), GOLD)


@item('chair', 'rocking_chair', 200, 250)
def rocking_chair(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 10, 92, 8)
    # rockers
    rock = 'M12 %s Q%s %s %s %s' % (f(h - 44), f(w / 2), f(h + 2), f(w - 12), f(h - 44))
    p.stroke(rock, line_of(WOOD), 14)
    p.stroke(rock, WOOD, 10)
    p.stroke('M24 %s Q%s %s %s %s' % (f(h - 36), f(w / 2), f(h + 2), f(w - 24), f(h - 36)), shade_of(WOOD), 3, op=0.8)
    # legs
    for x, x2 in ((46, 40), (w - 46, w - 40)):
        p.shape(poly([(x - 5, 150), (x + 5, 150), (x2 + 5, h - 28), (x2 - 5, h - 28)]), WOOD, sd=(2, 0), sw=1.6)
    # back posts and spindles
    p.shape(R(36, 20, 12, 150, 6), WOOD, sd=(3, 0), sw=1.8)
    p.shape(R(w - 48, 20, 12, 150, 6), WOOD, sd=(3, 0), sw=1.8)
    for i in range(4):
        x = 62 + i * 22
        p.shape(R(x, 44, 8, 100, 4), WOODL, sd=(2, 0), sw=1.4)
    p.shape(P('M30 30 Q%s 0 %s 30 L%s 48 Q%s 22 30 48Z' % (f(w / 2), f(w - 30), f(w - 30), f(w / 2))),
            WOOD, sd=(0, 4), sw=2)
    p.shape(C(42, 18, 8), WOODD, sd=(1, 2), sw=1.5)
    p.shape(C(w - 42, 18, 8), WOODD, sd=(1, 2), sw=1.5)
    # seat and cushion
    p.shape(R(28, 148, w - 56, 16, 6), WOOD, sd=(0, 4), sw=2)
    p.shape(R(34, 128, w - 68, 26, 12), ROSE, sd=(0, 5), sw=1.8)
    p.stroke('M%s 132 l0 18' % f(w / 2), line_of(ROSE), 1.5)
    # arms
    for x, s in ((22, 1), (w - 22, -1)):
        p.shape(R(min(x, x + s * 40) - 2, 104, 44, 12, 6), WOOD, sd=(0, 3), sw=1.8)
        p.shape(R(x + s * 14 - 4, 112, 8, 40, 3), WOOD, sd=(2, 0), sw=1.4)


@item('chair', 'pouf', 130, 104)
def pouf(p):
    w, h = p.w, p.h
    col = LILAC
    p.ground(w / 2, h - 8, 60, 7)
    p.shape(P('M8 34 Q4 %s 16 %s Q%s %s %s %s Q%s %s %s 34Z' % (
        f(h - 22), f(h - 14), f(w / 2), f(h + 2), f(w - 16), f(h - 14), f(w - 4), f(h - 22), f(w - 8))),
        col, sd=(6, 6), sw=2.2)
    # knitted stitches: columns of little v's
    for i in range(7):
        x = 20 + i * 15
        for j in range(4):
            y = 52 + j * 11
            p.stroke('M%s %s l5 6 l5 -6' % (f(x - 5), f(y)), line_of(col), 1.5, op=0.5)
    p.shape(E(w / 2, 34, w / 2 - 8, 20), tone(col, 0.02), sd=(0, 4), sw=2)
    p.shape(C(w / 2, 34, 5), tone(col, -0.08), sd=None, sw=1.4)
    for a in range(0, 360, 45):
        r = math.radians(a)
        p.stroke('M%s %s L%s %s' % (f(w / 2 + 8 * math.cos(r)), f(34 + 4 * math.sin(r)),
                                    f(w / 2 + 44 * math.cos(r)), f(34 + 14 * math.sin(r))),
                 line_of(col), 1.2, op=0.25)


@item('chair', 'beanbag', 180, 160)
def beanbag(p):
    w, h = p.w, p.h
    col = CORAL
    p.ground(w / 2, h - 8, 84, 9)
    body = P('M22 138 C2 122 0 52 36 30 C64 14 92 30 102 58 C136 50 176 74 168 124 C160 148 62 158 22 138Z')
    p.shape(body, col, sd=(8, 8), sw=2.2)
    # the hollow where you sit, under the raised back, and the seams
    p.shape(E(112, 82, 44, 15), tone(col, -0.045), sd=(-4, -5), sw=0)
    p.stroke('M70 96 C90 104 130 104 156 90', line_of(col), 1.5, op=0.45)
    p.stroke('M60 24 C70 50 70 100 60 146', line_of(col), 1.6, op=0.5)
    p.hi(E(46, 40, 12, 7), 0.45)
    p.shape(R(84, 118, 18, 13, 4), WHITE, sd=None, sw=1.2, line=line_of(col))
    p.shape(star(93, 124.5, 4.5), GOLD, sd=None, sw=0)


@item('chair', 'stool', 100, 140)
def stool(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 44, 6)
    for x0, x1 in ((36, 16), (64, 84)):
        p.shape(poly([(x0 - 5, 30), (x0 + 5, 30), (x1 + 5, h - 8), (x1 - 5, h - 8)]), WOOD, sd=(2, 0), sw=1.6)
    p.shape(R(w / 2 - 5, 30, 10, h - 44, 4), WOODD, sd=(2, 0), sw=1.5)
    p.shape(R(22, 92, w - 44, 8, 4), WOOD, sd=(0, 2), sw=1.5)
    p.shape(E(w / 2, 30, w / 2 - 6, 14), WOOD, sd=(0, 4), sw=2)
    p.shape(E(w / 2, 24, w / 2 - 8, 12), MINT, sd=(0, 4), sw=1.8)
    p.shape(C(w / 2, 22, 3), tone(MINT, -0.1), sd=None, sw=0)


@item('chair', 'kids_chair', 120, 190)
def kids_chair(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 52, 6)
    p.shape(R(16, 10, 12, h - 20, 5), SKY, sd=(3, 0), sw=1.8)
    p.shape(R(w - 28, 10, 12, h - 20, 5), SKY, sd=(3, 0), sw=1.8)
    p.shape(R(12, 14, w - 24, 70, 16), SKY, sd=(0, 6), sw=2)
    p.shape(heart(w / 2, 46, 20), WHITE, sd=(-2, -2), sw=1.6, line=line_of(SKY), shadow=tone(SKY, -0.04))
    p.shape(R(8, 108, w - 16, 18, 6), tone(SKY, 0.02), sd=(0, 5), sw=2)
    p.shape(R(22, 150, w - 44, 7, 3), SKY, sd=None, sw=1.4)
    p.shape(R(14, 98, w - 28, 14, 7), BUTTER, sd=(0, 3), sw=1.6)


@item('chair', 'bench', 290, 150)
def bench(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 136, 8)
    for x in (26, w - 40):
        p.shape(R(x, 70, 14, h - 76, 4), WOODD, sd=(2, 0), sw=1.6)
    # a back with a wavy top and a heart cut out in the middle
    n = 5
    bw = (w - 40) / n
    back = 'M20 66 L20 24'
    for i in range(n):
        back += ' q%s -18 %s 0' % (f(bw / 2), f(bw))
    back += ' L%s 66Z' % f(w - 20)
    p.shape(P(back), WOODL, sd=(0, 6), sw=2)
    p.shape(heart(w / 2, 34, 11), tone(WOODL, -0.1), sd=None, sw=1.4, line=line_of(WOODL))
    for i in range(n):
        if i != n // 2:
            p.flat(C(20 + bw * (i + 0.5), 30, 4), tone(WOODL, -0.08))
    p.shape(R(8, 84, w - 16, 20, 6), WOOD, sd=(0, 5), sw=2)
    for i, col in enumerate([ROSE, MINT, SKY]):
        x = 26 + i * 82
        p.shape(R(x, 58, 76, 32, 12), col, sd=(3, 5), sw=1.8)
        p.flat(C(x + 38, 74, 3.5), line_of(col))
    p.shape(R(26, 120, w - 52, 7, 3), WOOD, sd=None, sw=1.4)


@item('chair', 'hanging_chair', 210, 370)
def hanging_chair(p):
    w, h = p.w, p.h
    cx = w / 2
    p.stroke('M%s 0 L%s 60' % (f(cx), f(cx)), line_of(GREY), 4)
    p.shape(C(cx, 66, 8), GREY, sd=None, sw=2)
    for x in (30, w - 30):
        p.stroke('M%s 72 Q%s 120 %s 160' % (f(cx), f((cx + x) / 2), f(x)), line_of(WOOD), 3)
    egg = P('M%s 80 C%s 84 %s 200 %s 260 C%s 330 %s 360 %s 360 C%s 360 %s 330 %s 260 '
            'C%s 200 %s 84 %s 80Z' % (f(cx), f(cx - 70), f(6), f(10), f(16), f(cx - 50), f(cx), f(cx + 50),
                                      f(w - 16), f(w - 10), f(w - 6), f(cx + 70), f(cx)))
    p.shape(egg, WOODL, sd=(6, 6), sw=2.2)
    # wicker weave
    p.begin_clip(egg)
    for i in range(-12, 20):
        y = 80 + i * 16
        p.stroke('M0 %s L%s %s' % (f(y), f(w), f(y + 60)), line_of(WOODL), 1.4, op=0.45)
        p.stroke('M0 %s L%s %s' % (f(y + 60), f(w), f(y)), line_of(WOODL), 1.4, op=0.45)
    p.end()
    opening = P('M%s 150 C%s 150 %s 210 %s 264 L%s 264 C%s 210 %s 150 %s 150Z' % (
        f(cx), f(cx - 60), f(30), f(30), f(w - 30), f(w - 30), f(cx + 60), f(cx)))
    p.shape(opening, tone(WOODL, -0.1), sd=None, sw=1.8, line=line_of(WOODL))
    p.shape(R(34, 226, w - 68, 56, 26), SKY, sd=(3, 5), sw=1.8)
    p.shape(R(60, 196, 56, 48, 16), ROSE, sd=(3, 4), sw=1.8)
    p.shape(heart(88, 220, 9), WHITE, sd=None, sw=0)
    p.shape(R(106, 202, 50, 44, 16), BUTTER, sd=(3, 4), sw=1.8)


@item('chair', 'shell_chair', 200, 200)
def shell_chair(p):
    w, h = p.w, p.h
    col = TEAL
    p.ground(w / 2, h - 6, 88, 8)
    for x, x2 in ((56, 44), (w - 56, w - 44)):
        p.shape(poly([(x - 5, 150), (x + 5, 150), (x2 + 4, h - 8), (x2 - 4, h - 8)]), WOODD, sd=(2, 0), sw=1.5)
    shell = P('M20 130 C6 70 30 14 %s 12 C%s 14 %s 70 %s 130 Q%s 170 20 130Z' % (
        f(w / 2), f(w - 30), f(w - 6), f(w - 20), f(w / 2)))
    p.shape(shell, col, sd=(5, 7), sw=2.2)
    # channels of the shell back
    for i in range(5):
        x = 44 + i * 28
        p.stroke('M%s 116 Q%s 60 %s %s' % (f(x), f((x + w / 2) / 2), f(w / 2 + (x - w / 2) * 1.25), f(28 + abs(x - w / 2) * 0.3)),
                 line_of(col), 1.6, op=0.6)
    p.shape(E(w / 2, 136, 78, 24), tone(col, 0.03), sd=(0, 6), sw=2)
    p.shape(R(50, 94, 40, 36, 12), PINK, sd=(2, 3), sw=1.6)
    p.flat(C(70, 112, 3), line_of(PINK))


# ---------------------------------------------------------------- windows

def panes(p, x, y, w, h, nx, ny, bar, frame_col, sky=True, r=0):
    """Glass of w by h with nx by ny panes, a sky view and glints."""
    p.shape(R(x, y, w, h, r), GLASS, sd=None, sw=0)
    if sky:
        p.begin_clip(R(x, y, w, h, r))
        p.flat(cloud(x + w * 0.32, y + h * 0.28, w * 0.36, h * 0.14), WHITE, op=0.95)
        p.flat(cloud(x + w * 0.74, y + h * 0.55, w * 0.3, h * 0.11), WHITE, op=0.9)
        p.flat(P('M%s %s Q%s %s %s %s L%s %s L%s %s Z' % (
            f(x), f(y + h * 0.86), f(x + w * 0.4), f(y + h * 0.68), f(x + w), f(y + h * 0.84),
            f(x + w), f(y + h), f(x), f(y + h))), LEAF, op=0.8)
        p.end()
    for i in range(1, nx):
        xx = x + w * i / nx
        p.shape(R(xx - bar / 2, y, bar, h), frame_col, sd=None, sw=1.4)
    for j in range(1, ny):
        yy = y + h * j / ny
        p.shape(R(x, yy - bar / 2, w, bar), frame_col, sd=None, sw=1.4)
    for i in range(nx):
        for j in range(ny):
            px, py = x + w * i / nx + 8, y + h * j / ny + 8
            p.hi(P('M%s %s l14 0 l-14 16Z' % (f(px), f(py))), 0.7)
    p.raw('<%s fill="none" stroke="%s" stroke-width="2"/>' % (R(x, y, w, h, r), line_of(frame_col)))


@item('window', 'window_big', 270, 310)
def window_big(p):
    w, h = p.w, p.h
    p.shape(R(8, 8, w - 16, h - 40, 10), WHITE, sd=(4, 5), sw=2.2, line='#C4B9B6')
    panes(p, 26, 26, w - 52, h - 76, 2, 2, 10, WHITE)
    p.shape(R(0, h - 40, w, 20, 6), WOODL, sd=(0, 5), sw=2)
    p.shape(R(14, h - 22, w - 28, 12, 5), tone(WOODL, -0.04), sd=(0, 3), sw=1.6)
    # a potted plant on the sill
    p.shape(P('M40 %s L72 %s L68 %s L44 %s Z' % (f(h - 64), f(h - 64), f(h - 40), f(h - 40))), CORAL, sd=(2, 0), sw=1.6)
    for dx, dy in ((-8, -8), (8, -10), (0, -18)):
        p.shape(C(56 + dx, h - 70 + dy, 9), LEAF, sd=(2, 2), sw=1.4)
    p.shape(C(56, h - 92, 7), PINK, sd=(1, 1), sw=1.4)
    p.flat(C(56, h - 92, 3), GOLD)


@item('window', 'window_round', 190, 190)
def window_round(p):
    w, h = p.w, p.h
    cx, cy = w / 2, h / 2
    p.shape(C(cx, cy, 88), PEACH, sd=(5, 6), sw=2.2)
    p.shape(C(cx, cy, 70), GLASS, sd=None, sw=0)
    p.begin_clip(C(cx, cy, 70))
    p.flat(cloud(cx - 14, cy - 22, 70, 28), WHITE)
    p.flat(C(cx + 34, cy - 34, 14), GOLD)
    p.flat(P('M0 %s Q%s %s %s %s L%s %s L0 %s Z' % (f(cy + 36), f(cx), f(cy + 10), f(w), f(cy + 30), f(w), f(h), f(h))), LEAF)
    p.end()
    p.stroke('M%s %s L%s %s M%s %s L%s %s' % (f(cx), f(cy - 70), f(cx), f(cy + 70), f(cx - 70), f(cy),
                                            f(cx + 70), f(cy)), line_of(PEACH), 7)
    p.stroke('M%s %s L%s %s M%s %s L%s %s' % (f(cx), f(cy - 70), f(cx), f(cy + 70), f(cx - 70), f(cy),
                                            f(cx + 70), f(cy)), PEACH, 4)
    p.raw('<%s fill="none" stroke="%s" stroke-width="2"/>' % (C(cx, cy, 70), line_of(PEACH)))
    p.hi(P('M%s %s a60 60 0 0 1 40 -34 l4 8 a52 52 0 0 0 -36 30Z' % (f(cx - 56), f(cy - 8))), 0.7)
    for a in range(0, 360, 45):
        r = math.radians(a + 22.5)
        p.shape(C(cx + 79 * math.cos(r), cy + 79 * math.sin(r), 4), tone(PEACH, -0.05), sd=None, sw=1.2)


@item('window', 'window_arched', 210, 320)
def window_arched(p):
    w, h = p.w, p.h
    cx = w / 2
    outer = P('M8 %s L8 %s A%s %s 0 0 1 %s %s L%s %s Z' % (f(h - 30), f(cx + 4), f(cx - 8), f(cx - 8),
                                                        f(w - 8), f(cx + 4), f(w - 8), f(h - 30)))
    p.shape(outer, MINT, sd=(4, 5), sw=2.2)
    glass = P('M26 %s L26 %s A%s %s 0 0 1 %s %s L%s %s Z' % (f(h - 46), f(cx + 4), f(cx - 26), f(cx - 26),
                                                           f(w - 26), f(cx + 4), f(w - 26), f(h - 46)))
    p.shape(glass, GLASS, sd=None, sw=0)
    p.begin_clip(glass)
    p.flat(cloud(cx - 20, 150, 90, 34), WHITE)
    p.flat(cloud(cx + 30, 220, 60, 24), WHITE, op=0.9)
    p.flat(P('M0 %s Q%s %s %s %s L%s %s L0 %s Z' % (f(h - 80), f(cx), f(h - 110), f(w), f(h - 84), f(w), f(h), f(h))), LEAF)
    p.end()
    # sunburst transom
    for a in (30, 60, 90, 120, 150):
        r = math.radians(a)
        p.stroke('M%s %s L%s %s' % (f(cx), f(cx + 4), f(cx - (cx - 26) * math.cos(r)), f(cx + 4 - (cx - 26) * math.sin(r))),
                 line_of(MINT), 4)
    p.shape(P('M%s %s a22 22 0 0 1 44 0Z' % (f(cx - 22), f(cx + 4))), MINT, sd=None, sw=1.6)
    p.shape(R(26, cx, w - 52, 8), MINT, sd=None, sw=1.4)
    p.shape(R(cx - 4, cx + 4, 8, h - cx - 50), MINT, sd=None, sw=1.4)
    p.shape(R(26, 200, w - 52, 8), MINT, sd=None, sw=1.4)
    p.raw('<%s fill="none" stroke="%s" stroke-width="2"/>' % (glass, line_of(MINT)))
    p.hi(P('M36 %s l16 0 l-16 24Z' % f(cx + 16)), 0.7)
    p.hi(P('M%s %s l16 0 l-16 24Z' % (f(cx + 10), f(cx + 16))), 0.7)
    p.shape(R(0, h - 34, w, 18, 6), WOODL, sd=(0, 4), sw=2)
    p.shape(R(14, h - 18, w - 28, 12, 5), tone(WOODL, -0.04), sd=(0, 3), sw=1.6)


def curtain_path(x0, x1, top, bottom, tie_y, tie_x, left):
    """A curtain falling from the rod, gathered to tie_x at tie_y, flaring below."""
    if left:
        return P('M%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z' % (
            f(x0), f(top), f(x1), f(top),
            f(x1), f(top + 80), f(tie_x + 10), f(tie_y - 60), f(tie_x), f(tie_y),
            f(tie_x + 10), f(tie_y + 40), f(x1 + 10), f(bottom - 60), f(x1 + 16), f(bottom),
            f(x0), f(bottom),
            f(x0 - 2), f(bottom - 100), f(x0 + 4), f(tie_y + 10), f(x0), f(top)))
    return P('M%s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z' % (
        f(x1), f(top), f(x0), f(top),
        f(x0), f(top + 80), f(tie_x - 10), f(tie_y - 60), f(tie_x), f(tie_y),
        f(tie_x - 10), f(tie_y + 40), f(x0 - 10), f(bottom - 60), f(x0 - 16), f(bottom),
        f(x1), f(bottom),
        f(x1 + 2), f(bottom - 100), f(x1 - 4), f(tie_y + 10), f(x1), f(top)))


@item('window', 'curtains', 380, 410)
def curtains(p):
    w, h = p.w, p.h
    col = ROSE
    top, bottom = 26, h - 6
    for left in (True, False):
        if left:
            cp = curtain_path(16, 150, top, bottom, 230, 60, True)
        else:
            cp = curtain_path(w - 150, w - 16, top, bottom, 230, w - 60, False)
        p.shape(cp, PINK, sd=(5 if left else -5, 4), sw=2.2)
        p.begin_clip(cp)
        for i in range(4):
            x = (30 + i * 30) if left else (w - 30 - i * 30)
            tx = 36 + i * 14 if left else w - 36 - i * 14
            p.stroke('M%s %s Q%s 150 %s 230 Q%s 300 %s %s' % (f(x), f(top), f(x), f(tx), f(tx),
                                                             f(x + (10 if left else -10)), f(bottom)),
                     line_of(PINK), 1.6, op=0.5)
        # polka dots
        for j in range(9):
            for i in range(5):
                dx = 28 + i * 30 + (15 if j % 2 else 0)
                dy = top + 20 + j * 42
                p.flat(C(dx if left else w - dx, dy, 4), WHITE, op=0.9)
        p.end()
        tx = 60 if left else w - 60
        p.shape(R(tx - 26, 222, 52, 16, 8), GOLD, sd=(0, 3), sw=1.8)
        p.shape(C(tx, 230, 9), tone(GOLD, -0.04), sd=(1, 2), sw=1.6)
    # rod with finials and rings
    p.shape(R(10, 14, w - 20, 10, 5), WOODD, sd=(0, 3), sw=1.8)
    p.shape(C(10, 19, 12), WOOD, sd=(2, 3), sw=1.8)
    p.shape(C(w - 10, 19, 12), WOOD, sd=(2, 3), sw=1.8)
    for i in range(5):
        for x in (24 + i * 30, w - 24 - i * 30):
            p.raw('<%s fill="none" stroke="%s" stroke-width="3"/>' % (E(x, 22, 7, 9), line_of(WOOD)))


@item('window', 'roller_blind', 250, 290)
def roller_blind(p):
    w, h = p.w, p.h
    p.shape(R(20, 18, w - 40, 200, 2), BUTTER, sd=(4, 0), sw=2)
    for i in range(5):
        p.flat(R(20 + 8 + i * 42, 18, 20, 200), tone(BUTTER, -0.03))
    # scalloped hem with pompoms
    d = 'M20 210'
    n = 6
    sw_ = (w - 40) / n
    for i in range(n):
        d += ' a%s %s 0 0 0 %s 0' % (f(sw_ / 2), f(14), f(sw_))
    d += ' L%s 200 L20 200Z' % f(w - 20)
    p.shape(P(d), GOLD, sd=(0, 4), sw=1.8)
    for i in range(n):
        p.shape(C(20 + sw_ * (i + 0.5), 232, 6), ROSE, sd=(1, 2), sw=1.4)
    p.shape(star(w / 2, 110, 34), WHITE, sd=(-2, -2), sw=1.6, line=line_of(BUTTER), shadow=tone(BUTTER, -0.02))
    # roller and brackets
    p.shape(R(8, 4, w - 16, 20, 10), WOODL, sd=(0, 4), sw=2)
    p.shape(C(12, 14, 9), WOOD, sd=(1, 2), sw=1.6)
    p.shape(C(w - 12, 14, 9), WOOD, sd=(1, 2), sw=1.6)
    # pull cord
    p.stroke('M%s 232 L%s %s' % (f(w - 40), f(w - 40), f(h - 24)), line_of(WOOD), 2)
    p.shape(C(w - 40, h - 14, 9), WOODL, sd=None, sw=2.5, line=line_of(WOOD))
    p.shape(C(w - 40, h - 14, 4), WHITE, sd=None, sw=0)


@item('window', 'window_shutters', 330, 280)
def window_shutters(p):
    w, h = p.w, p.h
    cx = w / 2
    # shutters opened wide
    for x in (6, w - 76):
        p.shape(R(x, 16, 70, 210, 8), SKY, sd=(3, 5), sw=2)
        for j in range(11):
            y = 30 + j * 17
            p.shape(R(x + 10, y, 50, 10, 3), tone(SKY, -0.02), sd=(0, 3), sw=1.2)
    p.shape(R(80, 10, w - 160, 222, 8), WHITE, sd=(3, 4), sw=2, line='#C4B9B6')
    panes(p, 94, 24, w - 188, 194, 2, 3, 8, WHITE)
    # flower box
    p.shape(R(64, h - 58, w - 128, 40, 8), WOOD, sd=(0, 6), sw=2)
    rnd = random.Random(5)
    for i in range(7):
        x = 84 + i * 27
        p.shape(E(x, h - 60, 12, 8), LEAF, sd=(0, 2), sw=1.4)
    for i in range(6):
        x = 96 + i * 27
        col = [ROSE, GOLD, LILAC][i % 3]
        for k in range(5):
            a = math.radians(k * 72)
            p.shape(C(x + 6 * math.cos(a), h - 74 + 6 * math.sin(a), 5.5), col, sd=None, sw=1.2)
        p.flat(C(x, h - 74, 3.5), WHITE)
    p.shape(R(70, h - 46, w - 140, 6, 3), tone(WOOD, -0.05), sd=None, sw=0)


@item('window', 'window_triple', 430, 270)
def window_triple(p):
    w, h = p.w, p.h
    p.shape(R(6, 6, w - 12, h - 36, 10), WOODL, sd=(4, 5), sw=2.2)
    pw = (w - 12 - 4 * 14) / 3
    for i in range(3):
        x = 20 + i * (pw + 14)
        panes(p, x, 20, pw, h - 64, 1, 2, 8, WOODL)
    p.shape(R(0, h - 36, w, 20, 6), WOOD, sd=(0, 5), sw=2)
    p.shape(R(12, h - 18, w - 24, 12, 5), tone(WOOD, -0.04), sd=(0, 3), sw=1.6)
    # cat sitting on the sill
    cx = w - 90
    by = h - 36
    p.shape(E(cx, by - 22, 22, 24), GREY, sd=(3, 3), sw=1.8)
    p.shape(C(cx, by - 54, 16), GREY, sd=(2, 3), sw=1.8)
    p.shape(poly([(cx - 14, by - 62), (cx - 12, by - 80), (cx - 2, by - 68)]), GREY, sd=None, sw=1.6)
    p.shape(poly([(cx + 14, by - 62), (cx + 12, by - 80), (cx + 2, by - 68)]), GREY, sd=None, sw=1.6)
    p.stroke('M%s %s q20 6 18 -20' % (f(cx + 18), f(by - 4)), line_of(GREY), 5)
    p.flat(C(cx - 6, by - 56, 2.2), INK)
    p.flat(C(cx + 6, by - 56, 2.2), INK)
    p.flat(P('M%s %s l4 0 l-2 3Z' % (f(cx - 2), f(by - 51))), ROSE)


@item('window', 'venetian_blind', 230, 290)
def venetian_blind(p):
    w, h = p.w, p.h
    p.shape(R(14, 16, w - 28, 210, 4), GLASS, sd=None, sw=1.6, line=line_of(GREY))
    for j in range(13):
        y = 22 + j * 16
        p.shape(R(16, y, w - 32, 11, 5), WHITE, sd=(0, 3), sw=1.3, line='#C6C0C8', shadow='#EAE6EE')
    for x in (54, w - 54):
        p.stroke('M%s 16 L%s 232' % (f(x), f(x)), '#C6C0C8', 1.4)
    p.shape(R(8, 222, w - 16, 12, 5), GREY, sd=(0, 3), sw=1.6)
    p.shape(R(4, 4, w - 8, 18, 6), GREY, sd=(0, 4), sw=2)
    p.stroke('M%s 22 L%s %s' % (f(w - 30), f(w - 30), f(h - 24)), '#C6C0C8', 2)
    p.shape(R(w - 36, h - 28, 12, 24, 6), MINT, sd=(2, 2), sw=1.6)
    p.stroke('M30 22 L30 %s' % f(h - 50), '#C6C0C8', 4)
    p.shape(C(30, h - 46, 6), LILAC, sd=None, sw=1.4)


@item('window', 'valance', 370, 130)
def valance(p):
    w, h = p.w, p.h
    p.shape(R(6, 8, w - 12, 10, 5), WOODD, sd=(0, 3), sw=1.8)
    p.shape(C(8, 13, 10), WOOD, sd=(1, 2), sw=1.6)
    p.shape(C(w - 8, 13, 10), WOOD, sd=(1, 2), sw=1.6)
    n = 5
    sw_ = (w - 40) / n
    d = 'M20 18 L%s 18 L%s 70' % (f(w - 20), f(w - 20))
    for i in range(n):
        d += ' a%s %s 0 0 1 %s 0' % (f(sw_ / 2), f(26), f(-sw_))
    d += 'Z'
    p.shape(P(d), MINT, sd=(0, 6), sw=2)
    for i in range(n + 1):
        x = 20 + i * sw_
        p.stroke('M%s 22 L%s 70' % (f(x), f(x)), line_of(MINT), 1.4, op=0.5)
    p.shape(R(20, 22, w - 40, 14, 4), tone(MINT, -0.03), sd=None, sw=0)
    for i in range(n):
        x = 20 + sw_ * (i + 0.5)
        p.shape(heart(x, 58, 10), PINK, sd=(1, 2), sw=1.4)
    for i in range(n + 1):
        x = 20 + i * sw_
        p.stroke('M%s 70 L%s 96' % (f(x), f(x)), line_of(MINT), 1.6)
        p.shape(C(x, 104, 9), [ROSE, GOLD, SKY][i % 3], sd=(2, 2), sw=1.5)


# ---------------------------------------------------------------- lights

def shade_trap(p, x, y, tw, bw, sh, col):
    cx = x
    pts = P('M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z' % (
        f(cx - tw / 2 + 4), f(y), f(cx + tw / 2 - 4), f(y), f(cx + tw / 2), f(y), f(cx + tw / 2 + 1), f(y + 4),
        f(cx + bw / 2), f(y + sh), f(cx), f(y + sh + 8), f(cx - bw / 2), f(y + sh)))
    p.shape(P('M%s %s L%s %s L%s %s Q%s %s %s %s Z' % (
        f(cx - tw / 2), f(y), f(cx + tw / 2), f(y), f(cx + bw / 2), f(y + sh), f(cx), f(y + sh + 6),
        f(cx - bw / 2), f(y + sh))), col, sd=(5, 3), sw=2)


@item('light', 'floor_lamp', 110, 310)
def floor_lamp(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 50, 54, op=0.6)
    p.ground(cx, h - 8, 36, 6)
    p.shape(R(cx - 4, 80, 8, h - 100, 4), GOLD, sd=(2, 0), sw=1.6)
    p.shape(C(cx, 150, 6), GOLD, sd=None, sw=1.4)
    p.shape(E(cx, h - 14, 32, 9), GOLD, sd=(0, 3), sw=1.8)
    shade_trap(p, cx, 10, 54, 96, 70, BUTTER)
    for i in range(5):
        x = cx - 40 + i * 20
        p.shape(C(x, 84, 4.5), ROSE, sd=None, sw=1.2)
    p.stroke('M%s 20 L%s 76' % (f(cx - 12), f(cx - 18)), WHITE, 5, op=0.6)
    p.stroke('M%s 80 L%s 120' % (f(cx + 20), f(cx + 20)), line_of(GOLD), 1.4)
    p.shape(C(cx + 20, 124, 4), GOLD, sd=None, sw=1.2)


@item('light', 'table_lamp', 110, 160, scale=0.85)
def table_lamp(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 40, 50, op=0.55)
    p.ground(cx, h - 6, 34, 5)
    p.shape(R(cx - 3, 60, 6, 30, 3), GOLD, sd=None, sw=1.4)
    base = P('M%s 88 C%s 86 %s 110 %s 130 C%s 150 %s %s %s %s C%s %s %s 150 %s 130 C%s 110 %s 86 %s 88Z' % (
        f(cx - 12), f(cx - 36), f(cx - 40), f(cx - 34), f(cx - 28), f(cx - 16), f(h - 10), f(cx), f(h - 10),
        f(cx + 16), f(h - 10), f(cx + 28), f(cx + 34), f(cx + 40), f(cx + 36), f(cx + 12)))
    p.shape(base, SKY, sd=(5, 4), sw=2)
    p.shape(heart(cx, 120, 11), WHITE, sd=None, sw=0)
    p.shape(R(cx - 18, h - 12, 36, 8, 3), tone(SKY, -0.05), sd=None, sw=1.6)
    # pleated drum shade with a scalloped trim
    sh = rpoly([(24, 6), (w - 24, 6), (w - 6, 62), (6, 62)], 0.08)
    p.shape(sh, CREAM, sd=(5, 3), sw=2)
    for i in range(1, 8):
        t = i / 8
        p.stroke('M%s 8 L%s 60' % (f(24 + (w - 48) * t), f(6 + (w - 12) * t)), line_of(CREAM), 1.2, op=0.45)
    d = 'M6 60'
    for i in range(7):
        d += ' a%s 7 0 0 0 %s 0' % (f((w - 12) / 14), f((w - 12) / 7))
    p.shape(P(d + 'Z'), MINT, sd=None, sw=1.5)
    p.stroke('M28 14 L16 54', WHITE, 5, op=0.7)


@item('light', 'chandelier', 270, 230)
def chandelier(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 140, 120, op=0.45)
    p.stroke('M%s 0 L%s 54' % (f(cx), f(cx)), line_of(GOLD), 3)
    for i in range(4):
        p.raw('<%s fill="none" stroke="%s" stroke-width="2.5"/>' % (E(cx, 10 + i * 12, 4, 6), line_of(GOLD)))
    p.shape(C(cx, 60, 10), GOLD, sd=(2, 2), sw=1.6)
    # arms
    for x in (30, 80, w - 80, w - 30):
        p.stroke('M%s 130 Q%s %s %s 120' % (f(cx), f((cx + x) / 2), f(190), f(x)), line_of(GOLD), 7)
        p.stroke('M%s 130 Q%s %s %s 120' % (f(cx), f((cx + x) / 2), f(190), f(x)), GOLD, 4)
    p.shape(P('M%s 60 C%s 80 %s 120 %s 160 C%s 190 %s 190 %s 160 C%s 120 %s 80 %s 60Z' % (
        f(cx), f(cx - 10), f(cx - 24), f(cx - 20), f(cx - 14), f(cx + 14), f(cx + 20), f(cx + 24), f(cx + 10),
        f(cx))), GOLD, sd=(3, 3), sw=1.8)
    for x in (30, 80, w - 80, w - 30):
        p.shape(E(x, 120, 16, 6), GOLD, sd=(0, 2), sw=1.6)
        p.shape(R(x - 6, 84, 12, 36, 3), WHITE, sd=(2, 0), sw=1.4, line='#D6C9AE')
        p.shape(P('M%s 84 C%s 74 %s 70 %s 60 C%s 70 %s 74 %s 84Z' % (
            f(x - 6), f(x - 8), f(x - 2), f(x), f(x + 2), f(x + 8), f(x + 6))), FIRE, sd=None, sw=1.4)
        p.flat(E(x, 78, 2.5, 5), GOLD)
    # crystal drops
    for x in (55, cx - 30, cx + 30, w - 55):
        y = 168 if x in (55, w - 55) else 176
        p.stroke('M%s %s l0 %s' % (f(x), f(y - 24), f(18)), line_of(GREY), 1.2)
        p.shape(P('M%s %s l6 10 l-6 12 l-6 -12Z' % (f(x), f(y - 6))), SKY, sd=None, sw=1.2)
    p.shape(P('M%s 188 l7 12 l-7 14 l-7 -14Z' % f(cx)), PINK, sd=None, sw=1.2)


@item('light', 'pendant_lamp', 150, 300)
def pendant_lamp(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, h - 58, 58, op=0.6)
    p.stroke('M%s 0 L%s %s' % (f(cx), f(cx), f(h - 120)), line_of(GREY), 2.5)
    p.shape(R(cx - 10, h - 132, 20, 20, 5), GREY, sd=(2, 2), sw=1.6)
    dome = P('M8 %s C8 %s %s %s %s %s C%s %s %s %s %s %s Z' % (
        f(h - 40), f(h - 100), f(cx - 30), f(h - 118), f(cx), f(h - 118), f(cx + 30), f(h - 118), f(w - 8),
        f(h - 100), f(w - 8), f(h - 40)))
    p.shape(dome, TEAL, sd=(6, 4), sw=2)
    p.shape(R(4, h - 46, w - 8, 12, 6), tone(TEAL, -0.03), sd=(0, 3), sw=1.8)
    p.shape(P('M%s %s a18 16 0 0 0 36 0Z' % (f(cx - 18), f(h - 34))), BUTTER, sd=(0, 3), sw=1.6)
    p.stroke('M26 %s Q30 %s %s %s' % (f(h - 56), f(h - 92), f(cx - 16), f(h - 104)), WHITE, 5, op=0.6)
    for i in range(4):
        p.flat(C(40 + i * 24, h - 68 - (6 if i in (1, 2) else 0), 5), WHITE, op=0.9)


@item('light', 'fairy_lights', 530, 140)
def fairy_lights(p):
    w, h = p.w, p.h
    pts = [(10, 16), (w / 2, 16), (w - 10, 16)]
    d = 'M10 16 Q%s 110 %s 16 Q%s 110 %s 16' % (f(w / 4), f(w / 2), f(3 * w / 4), f(w - 10))
    p.stroke(d, '#9DBF95', 3.5)
    cols = [ROSE, GOLD, SKY, MINT, LILAC, CORAL]
    k = 0
    for seg in range(2):
        x0 = 10 + seg * (w / 2 - 10)
        x1 = x0 + w / 2 - 10
        for i in range(1, 8):
            t = i / 8
            # point on the quadratic swag
            qx = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * ((x0 + x1) / 2) + t * t * x1
            qy = (1 - t) ** 2 * 16 + 2 * (1 - t) * t * 110 + t * t * 16
            col = cols[k % len(cols)]
            p.glow(qx, qy + 18, 28, col=col, op=0.65)
            p.shape(R(qx - 6, qy - 3, 12, 10, 3), GREY, sd=None, sw=1.4)
            p.shape(E(qx, qy + 18, 10, 14), col, sd=(3, 3), sw=1.6)
            p.hi(E(qx - 3, qy + 13, 2.5, 5), 0.8)
            k += 1
    for x in (10, w / 2, w - 10):
        p.shape(C(x, 16, 6), WOODL, sd=None, sw=1.6)


@item('light', 'candles', 140, 130)
def candles(p):
    w, h = p.w, p.h
    for cx, top, col in ((36, 52, PINK), (70, 26, CREAM), (104, 62, SKY)):
        p.glow(cx, top - 12, 22, op=0.6)
    p.ground(w / 2, h - 8, 62, 6)
    for cx, top, col in ((36, 52, PINK), (70, 26, CREAM), (104, 62, SKY)):
        p.shape(R(cx - 15, top, 30, h - 20 - top, 6), col, sd=(4, 0), sw=1.8)
        p.shape(P('M%s %s l30 0 l0 6 q-3 8 -6 0 q-5 14 -10 0 q-4 6 -8 0 q-3 10 -6 0Z' % (f(cx - 15), f(top))),
                tone(col, 0.03), sd=None, sw=1.2)
        p.stroke('M%s %s l0 -6' % (f(cx), f(top)), INK, 2)
        p.shape(P('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % (
            f(cx), f(top - 4), f(cx - 8), f(top - 10), f(cx - 4), f(top - 18), f(cx), f(top - 26),
            f(cx + 4), f(top - 18), f(cx + 8), f(top - 10), f(cx), f(top - 4))), FIRE, sd=None, sw=1.2)
        p.flat(E(cx, top - 10, 2.5, 5), GOLD)
    p.shape(E(w / 2, h - 16, w / 2 - 6, 10), GREY, sd=(0, 3), sw=1.8)


@item('light', 'wall_sconce', 100, 150)
def wall_sconce(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 50, 46, op=0.55)
    # wall plate behind, a curled arm coming forward, the cup that holds the glass
    p.shape(R(cx - 17, 52, 34, 92, 17), WOODL, sd=(3, 4), sw=1.8)
    p.shape(C(cx, 118, 7), GOLD, sd=(1, 2), sw=1.4)
    arm = 'M%s 118 C%s 124 %s 100 %s 96 C%s 92 %s 84 %s 72' % (
        f(cx), f(cx - 30), f(cx - 30), f(cx - 16), f(cx - 4), f(cx), f(cx))
    p.stroke(arm, line_of(GOLD), 7)
    p.stroke(arm, GOLD, 4)
    p.shape(E(cx, 70, 12, 5), GOLD, sd=(0, 2), sw=1.4)
    tulip = P('M%s 64 C%s 64 %s 30 %s 14 L%s 24 L%s 8 L%s 24 L%s 8 L%s 24 L%s 14 C%s 30 %s 64 %s 64Z' % (
        f(cx - 8), f(cx - 30), f(cx - 34), f(cx - 32), f(cx - 18), f(cx - 8), f(cx), f(cx + 8), f(cx + 18),
        f(cx + 32), f(cx + 34), f(cx + 30), f(cx + 8)))
    p.shape(tulip, PEACH, sd=(4, 3), sw=1.8)
    p.hi(E(cx - 14, 36, 4, 12), 0.6)


@item('light', 'lava_lamp', 90, 200, scale=0.75)
def lava_lamp(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 100, 56, col='#FFD9E4', op=0.6)
    p.ground(cx, h - 6, 34, 5)
    glass = P('M%s 150 L%s 36 Q%s 26 %s 26 Q%s 26 %s 36 L%s 150Z' % (
        f(cx - 26), f(cx - 12), f(cx - 11), f(cx), f(cx + 11), f(cx + 12), f(cx + 26)))
    p.shape(glass, PINK, sd=(4, 0), sw=1.8)
    p.begin_clip(glass)
    for bx, by, rx, ry in ((cx - 4, 54, 8, 11), (cx + 6, 86, 10, 9), (cx - 8, 116, 11, 12), (cx + 4, 146, 22, 10),
                           (cx + 2, 36, 5, 5)):
        p.shape(E(bx, by, rx, ry), CORAL, sd=(2, 2), sw=1.4)
    p.end()
    p.hi(P('M%s 140 L%s 44 l4 0 L%s 140Z' % (f(cx - 18), f(cx - 8), f(cx - 12))), 0.6)
    # metal cap and cone base
    p.shape(P('M%s 30 L%s 6 Q%s 2 %s 6 L%s 30Z' % (f(cx - 13), f(cx - 7), f(cx), f(cx + 7), f(cx + 13))),
            LILAC, sd=(3, 0), sw=1.8)
    p.shape(P('M%s 148 L%s 148 L%s %s Q%s %s %s %s Z' % (
        f(cx - 28), f(cx + 28), f(cx + 40), f(h - 12), f(cx), f(h - 4), f(cx - 40), f(h - 12))), LILAC,
        sd=(5, 3), sw=2)
    p.shape(R(cx - 30, 146, 60, 8, 4), tone(LILAC, -0.03), sd=None, sw=1.6)
    for k in range(3):
        p.shape(star(cx - 16 + k * 16, 172, 5), WHITE, sd=None, sw=0)


@item('light', 'lantern', 100, 180)
def lantern(p):
    w, h = p.w, p.h
    cx = w / 2
    p.glow(cx, 110, 50, op=0.6)
    p.ground(cx, h - 6, 38, 5)
    p.raw('<%s fill="none" stroke="%s" stroke-width="4"/>' % (C(cx, 16, 10), line_of(GREY)))
    p.shape(P('M%s 36 L%s 36 L%s 56 L%s 56Z' % (f(cx - 14), f(cx + 14), f(cx + 36), f(cx - 36))), MINT,
            sd=(0, 4), sw=1.8)
    p.shape(R(cx - 16, 26, 32, 12, 5), MINT, sd=None, sw=1.6)
    p.shape(R(cx - 32, 56, 64, 96, 6), GLASS, sd=None, sw=1.6, line=line_of(MINT))
    # candle inside
    p.shape(R(cx - 9, 104, 18, 44, 4), CREAM, sd=(3, 0), sw=1.5)
    p.shape(P('M%s 100 C%s 94 %s 86 %s 78 C%s 86 %s 94 %s 100Z' % (
        f(cx), f(cx - 7), f(cx - 4), f(cx), f(cx + 4), f(cx + 7), f(cx))), FIRE, sd=None, sw=1.2)
    p.flat(E(cx, 94, 2, 4), GOLD)
    for x in (cx - 32, cx + 28):
        p.shape(R(x, 56, 4, 96), MINT, sd=None, sw=1.2)
    p.hi(P('M%s 64 l10 0 l-10 30Z' % f(cx - 26)), 0.7)
    p.shape(R(cx - 38, 150, 76, 16, 5), MINT, sd=(0, 4), sw=1.8)


# ---------------------------------------------------------------- decorations

def pot(p, cx, top, tw, bw, hgt, col):
    p.shape(P('M%s %s L%s %s L%s %s Q%s %s %s %s Z' % (
        f(cx - tw / 2), f(top), f(cx + tw / 2), f(top), f(cx + bw / 2), f(top + hgt), f(cx), f(top + hgt + 4),
        f(cx - bw / 2), f(top + hgt))), col, sd=(5, 2), sw=2)
    p.shape(R(cx - tw / 2 - 4, top - 4, tw + 8, 14, 5), tone(col, -0.02), sd=(0, 3), sw=1.8)


def leaf(p, x, y, angle, size, col):
    """A broad rounded leaf whose base sits at (x, y), pointing along angle (degrees, 0 = up)."""
    s = size
    p.group('translate(%s %s) rotate(%s)' % (f(x), f(y), f(angle)))
    d = 'M0 0 C%s %s %s %s 0 %s C%s %s %s %s 0 0Z' % (
        f(-s * 0.75), f(-s * 0.1), f(-s * 0.85), f(-s * 0.95), f(-s * 1.25), f(s * 0.85), f(-s * 0.95),
        f(s * 0.75), f(-s * 0.1))
    p.shape(P(d), col, sd=(3, 3), sw=1.8)
    p.stroke('M0 -2 Q%s %s 0 %s' % (f(s * 0.06), f(-s * 0.6), f(-s * 1.15)), line_of(col), 1.6, op=0.7)
    for t in (0.35, 0.6, 0.85):
        yv = -s * t
        p.stroke('M0 %s q%s %s %s %s M0 %s q%s %s %s %s' % (
            f(yv), f(-s * 0.2), f(-s * 0.05), f(-s * 0.42), f(-s * 0.2),
            f(yv), f(s * 0.2), f(-s * 0.05), f(s * 0.42), f(-s * 0.2)), line_of(col), 1.3, op=0.5)
    p.end()


@item('deron', 'plant', 220, 270)
def plant(p):
    w, h = p.w, p.h
    cx, oy = w / 2, 20
    p.ground(cx, h - 6, 50, 6)
    sprigs = [(-52, 58, -56, 40, SAGE), (52, 54, 56, 40, LEAF), (-22, 22, -20, 44, LEAF), (22, 18, 18, 46, SAGE),
              (-44, 102, -84, 34, LEAF), (46, 104, 84, 34, SAGE), (0, 42, 0, 40, LEAF)]
    for dx, ty, ang, sz, col in sprigs:
        p.stroke('M%s %s Q%s %s %s %s' % (f(cx), f(168 + oy), f(cx + dx * 0.2), f(ty + 60 + oy), f(cx + dx),
                                          f(ty + 40 + oy)), '#94C79A', 4)
    for dx, ty, ang, sz, col in sprigs:
        leaf(p, cx + dx, ty + 40 + oy, ang, sz, col)
    pot(p, cx, 164 + oy, 84, 64, 72, CORAL)
    p.flat(R(cx - 34, 196 + oy, 68, 8), WHITE, op=0.5)


@item('deron', 'flower_vase', 110, 170)
def flower_vase(p):
    w, h = p.w, p.h
    cx = w / 2
    p.ground(cx, h - 6, 30, 4)
    stems = [(-30, 20, ROSE), (0, 4, GOLD), (28, 16, LILAC), (-14, 40, CORAL), (16, 44, PINK)]
    for dx, ty, col in stems:
        p.stroke('M%s 100 Q%s %s %s %s' % (f(cx), f(cx + dx * 0.3), f(ty + 40), f(cx + dx), f(ty + 16)),
                 '#9DCB9F', 3)
    p.shape(E(cx - 18, 72, 10, 5), LEAF, sd=None, sw=1.2)
    p.shape(E(cx + 18, 66, 10, 5), LEAF, sd=None, sw=1.2)
    for dx, ty, col in stems:
        x = cx + dx
        tulip = P('M%s %s C%s %s %s %s %s %s L%s %s L%s %s L%s %s L%s %s C%s %s %s %s %s %s Z' % (
            f(x), f(ty + 30), f(x - 14), f(ty + 30), f(x - 14), f(ty + 14), f(x - 12), f(ty + 4), f(x - 6),
            f(ty + 10), f(x), f(ty), f(x + 6), f(ty + 10), f(x + 12), f(ty + 4), f(x + 14), f(ty + 14),
            f(x + 14), f(ty + 30), f(x), f(ty + 30)))
        p.shape(tulip, col, sd=(3, 3), sw=1.5)
    vase = P('M%s 96 L%s 96 C%s 110 %s 120 %s 140 C%s %s %s %s %s %s C%s %s %s %s %s 140 C%s 120 %s 110 %s 96Z' % (
        f(cx - 14), f(cx + 14), f(cx + 12), f(cx + 34), f(cx + 32), f(cx + 30), f(h - 10), f(cx + 16), f(h - 8),
        f(cx), f(h - 8), f(cx - 16), f(h - 8), f(cx - 30), f(h - 10), f(cx - 32), f(cx - 34), f(cx - 12), f(cx - 14)))
    p.shape(vase, SKY, sd=(5, 4), sw=2)
    p.flat(R(cx - 32, 132, 64, 8), WHITE, op=0.7)
    p.hi(E(cx - 18, 128, 4, 9), 0.5)


@item('deron', 'picture', 210, 160)
def picture(p):
    w, h = p.w, p.h
    p.shape(R(4, 4, w - 8, h - 8, 8), GOLD, sd=(4, 5), sw=2.2)
    p.shape(R(18, 18, w - 36, h - 36, 4), SKY, sd=None, sw=1.6)
    p.begin_clip(R(18, 18, w - 36, h - 36, 4))
    p.flat(C(150, 48, 16), WHITE)
    p.flat(C(150, 48, 12), GOLD)
    p.flat(cloud(64, 44, 50, 20), WHITE)
    p.shape(P('M0 110 Q50 70 110 100 Q150 80 220 100 L220 160 L0 160Z'), LEAF, sd=None, sw=1.4)
    p.shape(P('M0 124 Q80 100 220 126 L220 160 L0 160Z'), SAGE, sd=None, sw=1.4)
    # little house on the hill
    p.shape(R(64, 80, 36, 28, 2), CREAM, sd=None, sw=1.4)
    p.shape(poly([(60, 82), (82, 62), (104, 82)]), CORAL, sd=None, sw=1.4)
    p.flat(R(78, 92, 9, 16), ROSE)
    p.flat(C(130, 116, 5), ROSE)
    p.flat(C(150, 122, 5), WHITE)
    p.flat(C(40, 126, 5), GOLD)
    p.end()
    p.raw('<%s fill="none" stroke="%s" stroke-width="1.6"/>' % (R(18, 18, w - 36, h - 36, 4), line_of(SKY)))


@item('deron', 'cuckoo_clock', 140, 240)
def cuckoo_clock(p):
    w, h = p.w, p.h
    cx = w / 2
    # chains and pine cones
    for x, y in ((cx - 18, h - 40), (cx + 18, h - 60)):
        p.stroke('M%s 150 L%s %s' % (f(x), f(x), f(y)), line_of(GOLD), 2, dash='4 3')
        p.shape(E(x, y + 16, 9, 18), WOODD, sd=(2, 2), sw=1.5)
        for k in range(3):
            p.stroke('M%s %s q6 4 12 0' % (f(x - 6), f(y + 8 + k * 8)), line_of(WOODD), 1.2)
    p.stroke('M%s 150 L%s 200' % (f(cx), f(cx)), line_of(GOLD), 2.5)
    p.shape(C(cx, 204, 10), GOLD, sd=(2, 2), sw=1.6)
    p.shape(R(20, 50, w - 40, 104, 8), WOOD, sd=(5, 5), sw=2)
    p.shape(P('M4 60 L%s 8 L%s 60 Q%s 66 %s 58 L%s 24 L14 58 Q8 66 4 60Z' % (
        f(cx), f(w - 4), f(w - 8), f(w - 14), f(cx))), CORAL, sd=(0, 4), sw=2)
    p.shape(heart(cx, 40, 8), WHITE, sd=None, sw=0)
    # little bird door
    p.shape(R(cx - 12, 48, 24, 22, 10), tone(WOOD, -0.08), sd=None, sw=1.4)
    p.shape(C(cx, 58, 7), GOLD, sd=None, sw=1.2)
    p.flat(C(cx + 2, 56, 1.6), INK)
    p.flat(poly([(cx + 6, 57), (cx + 12, 59), (cx + 6, 61)]), CORAL)
    p.shape(C(cx, 110, 32), CREAM, sd=(3, 3), sw=1.8)
    for a in range(12):
        r = math.radians(a * 30)
        p.flat(C(cx + 25 * math.cos(r), 110 + 25 * math.sin(r), 2.4 if a % 3 else 3.6), line_of(WOOD))
    p.stroke('M%s 110 L%s 92 M%s 110 L%s 118' % (f(cx), f(cx), f(cx), f(cx + 14)), INK, 3)
    p.flat(C(cx, 110, 3.5), INK)
    for x in (28, w - 28):
        p.shape(E(x, 156, 10, 6), LEAF, sd=None, sw=1.2)


@item('deron', 'aquarium', 240, 180)
def aquarium(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 6, 114, 7)
    p.shape(R(10, 20, w - 20, h - 44, 8), GLASS, sd=None, sw=2, line='#A9CBE0')
    p.begin_clip(R(10, 20, w - 20, h - 44, 8))
    p.flat(R(10, 34, w - 20, h - 58), '#CDE9F7')
    # pebbles and weed
    for i in range(18):
        p.shape(E(16 + i * 12.5, h - 30 - (i % 2) * 3, 8, 5), [PEACH, LILAC, BUTTER][i % 3], sd=None, sw=1)
    for x, hh in ((40, 90), (56, 64), (196, 80)):
        p.stroke('M%s %s q-12 -%s 0 -%s q12 -%s 0 -%s' % (f(x), f(h - 32), f(hh * 0.25), f(hh * 0.5),
                                                      f(hh * 0.25), f(hh * 0.5)), '#A3D5A6', 6)
    # castle
    p.shape(R(140, 92, 34, 52, 2), LILAC, sd=(2, 0), sw=1.4)
    p.shape(poly([(136, 94), (157, 72), (178, 94)]), ROSE, sd=None, sw=1.4)
    p.flat(R(151, 118, 12, 26), tone(LILAC, -0.15))
    # fish
    for fx, fy, col, s in ((80, 70, CORAL, 1), (150, 58, GOLD, -1), (110, 112, ROSE, 1)):
        p.shape(E(fx, fy, 16, 10), col, sd=(1, 2), sw=1.5)
        p.shape(poly([(fx - s * 14, fy), (fx - s * 26, fy - 9), (fx - s * 26, fy + 9)]), col, sd=None, sw=1.5)
        p.flat(C(fx + s * 8, fy - 2, 2.2), INK)
    for bx, by, r in ((92, 52, 4), (96, 40, 3), (90, 30, 2.5), (168, 46, 3)):
        p.raw('<%s fill="#FFFFFF" fill-opacity="0.6" stroke="#A9CBE0" stroke-width="1.2"/>' % C(bx, by, r))
    p.hi(P('M18 40 l14 0 l-14 40Z'), 0.6)
    p.end()
    p.stroke('M12 34 L%s 34' % f(w - 12), '#A9CBE0', 1.6)
    p.shape(R(4, 12, w - 8, 14, 5), MINT, sd=(0, 3), sw=1.8)
    p.shape(R(4, h - 28, w - 8, 20, 6), MINT, sd=(0, 4), sw=1.8)


@item('deron', 'puppy_basket', 190, 150)
def puppy_basket(p):
    w, h = p.w, p.h
    cx = w / 2
    p.ground(cx, h - 8, 88, 8)
    # back rim of the basket and the cushion in it
    p.shape(E(cx, 70, 84, 26), WOOD, sd=(0, -4), sw=2)
    p.shape(E(cx, 74, 72, 20), ROSE, sd=(0, 4), sw=1.8)
    # puppy: ears, head, paws
    col = CREAM
    p.shape(P('M%s 40 C%s 30 %s 70 %s 86 C%s 84 %s 66 %s 50Z' % (
        f(cx - 26), f(cx - 50), f(cx - 52), f(cx - 38), f(cx - 30), f(cx - 28), f(cx - 24))), PEACH, sd=(2, 3), sw=1.8)
    p.shape(P('M%s 40 C%s 30 %s 70 %s 86 C%s 84 %s 66 %s 50Z' % (
        f(cx + 26), f(cx + 50), f(cx + 52), f(cx + 38), f(cx + 30), f(cx + 28), f(cx + 24))), PEACH, sd=(2, 3), sw=1.8)
    p.shape(E(cx, 58, 34, 30), col, sd=(3, 4), sw=2)
    p.shape(E(cx + 14, 48, 12, 10), PEACH, sd=None, sw=0)
    p.shape(E(cx, 72, 16, 11), WHITE, sd=None, sw=1.4, line=line_of(col))
    p.flat(E(cx, 66, 6, 4.5), INK)
    p.stroke('M%s 70 l0 4 q-4 4 -8 1 M%s 74 q4 4 8 1' % (f(cx), f(cx)), INK, 1.6)
    p.flat(P('M%s 79 q4 8 8 0Z' % f(cx - 4)), ROSE)
    p.flat(C(cx - 12, 52, 3.6), INK)
    p.flat(C(cx + 12, 52, 3.6), INK)
    p.flat(C(cx - 11, 51, 1.2), WHITE)
    p.flat(C(cx + 13, 51, 1.2), WHITE)
    p.flat(C(cx - 22, 66, 5), ROSE, op=0.5)
    p.flat(C(cx + 22, 66, 5), ROSE, op=0.5)
    # the basket front, woven
    front = P('M%s 70 Q%s 74 %s 70 L%s %s Q%s %s %s %s Z' % (
        f(cx - 86), f(cx), f(cx + 86), f(cx + 72), f(h - 16), f(cx), f(h - 2), f(cx - 72), f(h - 16)))
    p.shape(front, WOOD, sd=(5, 5), sw=2)
    p.begin_clip(front)
    for i in range(14):
        x = cx - 90 + i * 14
        p.stroke('M%s 60 L%s %s' % (f(x), f(x + (x - cx) * -0.12), f(h)), line_of(WOOD), 1.3, op=0.4)
    for y in (92, 110, 126):
        p.stroke('M0 %s Q%s %s %s %s' % (f(y), f(cx), f(y + 8), f(w), f(y)), line_of(WOOD), 1.3, op=0.4)
    p.end()
    p.shape(P('M%s 70 Q%s 82 %s 70' % (f(cx - 86), f(cx), f(cx + 86)) + ' L%s 78 Q%s 90 %s 78Z' % (
        f(cx + 84), f(cx), f(cx - 84))), WOODD, sd=(0, 3), sw=1.8)
    for x in (cx - 20, cx + 20):
        p.shape(E(x, 74, 12, 8), col, sd=(0, 2), sw=1.6)
        p.stroke('M%s 76 l0 5 M%s 76 l0 5' % (f(x - 3), f(x + 3)), line_of(col), 1.2)
    p.shape(heart(cx, 104, 10), ROSE, sd=(1, 2), sw=1.4)


@item('deron', 'cushions', 170, 120, scale=0.8)
def cushions(p):
    w, h = p.w, p.h
    p.ground(w / 2, h - 8, 78, 6)
    sq = P('M14 20 Q50 30 86 16 Q80 56 90 96 Q52 86 14 100 Q22 60 14 20Z')
    p.shape(sq, MINT, sd=(4, 5), sw=2)
    p.stroke('M20 26 Q52 36 82 24 Q76 58 84 92 Q52 82 20 94 Q28 60 20 26Z', line_of(MINT), 1.3, op=0.5,
             dash='4 3')
    for x, y in ((14, 20), (86, 16), (90, 96), (14, 100)):
        p.shape(C(x, y, 5), GOLD, sd=None, sw=1.2)
    p.shape(star(50, 58, 16), WHITE, sd=None, sw=0)
    p.shape(heart(122, 64, 42), ROSE, sd=(4, 5), sw=2)
    p.stroke(heart(122, 64, 34)[8:-1], line_of(ROSE), 1.3, op=0.5, dash='4 3')


@item('deron', 'dollhouse', 230, 250)
def dollhouse(p):
    w, h = p.w, p.h
    cx = w / 2
    p.ground(cx, h - 6, 104, 7)
    p.shape(R(w - 70, 20, 24, 50, 4), CORAL, sd=(3, 0), sw=1.8)
    p.shape(R(20, 80, w - 40, h - 96, 6), PINK, sd=(5, 5), sw=2.2)
    p.shape(rpoly([(4, 92), (cx, 10), (w - 4, 92)], 0.12), CORAL, sd=(0, 6), sw=2.2)
    p.shape(C(cx, 60, 16), GLASS, sd=None, sw=1.8, line=line_of(CORAL))
    p.shape(heart(cx, 60, 8), ROSE, sd=None, sw=0)
    # four little rooms
    rooms = [(32, 96, SKY), (cx + 4, 96, BUTTER), (32, 170, MINT), (cx + 4, 170, LILAC)]
    rw, rh = cx - 36, 66
    for x, y, col in rooms:
        p.shape(R(x, y, rw, rh, 3), col, sd=(-4, -4), sw=1.6)
        p.flat(R(x, y + rh - 10, rw, 10), tone(WOOD, 0.02))
    # bed
    x, y = rooms[0][:2]
    p.shape(R(x + 10, y + 34, 54, 18, 4), WHITE, sd=(2, 2), sw=1.3, line=line_of(SKY))
    p.shape(R(x + 10, y + 34, 20, 10, 3), ROSE, sd=None, sw=1.2)
    p.shape(R(x + 6, y + 26, 6, 30, 2), WOOD, sd=None, sw=1.2)
    p.flat(star(x + 70, y + 16, 6), GOLD)
    # table with a cake
    x, y = rooms[1][:2]
    p.shape(R(x + 18, y + 38, 50, 6, 2), WOOD, sd=None, sw=1.2)
    p.shape(R(x + 24, y + 44, 4, 12), WOOD, sd=None, sw=1)
    p.shape(R(x + 58, y + 44, 4, 12), WOOD, sd=None, sw=1)
    p.shape(R(x + 32, y + 26, 22, 12, 3), PINK, sd=None, sw=1.2)
    p.flat(R(x + 42, y + 18, 2, 8), ROSE)
    p.shape(R(x + 20, y + 8, 20, 14, 2), WHITE, sd=None, sw=1.2, line=line_of(BUTTER))
    # sofa
    x, y = rooms[2][:2]
    p.shape(R(x + 12, y + 26, 60, 20, 6), ROSE, sd=(2, 2), sw=1.3)
    p.shape(R(x + 8, y + 36, 68, 18, 6), ROSE, sd=(2, 2), sw=1.3)
    p.shape(R(x + 62, y + 8, 18, 14, 2), GOLD, sd=None, sw=1.2)
    # bath with bubbles
    x, y = rooms[3][:2]
    p.shape(P('M%s %s l60 0 q0 20 -14 20 l-32 0 q-14 0 -14 -20Z' % (f(x + 12), f(y + 32))), WHITE, sd=(2, 2), sw=1.3,
            line=line_of(LILAC))
    for bx, by in ((24, 26), (34, 22), (46, 26), (58, 22)):
        p.raw('<%s fill="#FFFFFF" stroke="%s" stroke-width="1.2"/>' % (C(x + bx, y + by, 5), line_of(SKY)))
    p.shape(R(cx - 2, 96, 4, 140), PINK, sd=None, sw=1.2)
    p.shape(R(28, 164, w - 56, 6), PINK, sd=None, sw=1.2)
    p.shape(R(12, h - 18, w - 24, 12, 5), WOOD, sd=(0, 3), sw=1.8)


@item('deron', 'guitar', 120, 290, scale=0.8)
def guitar(p):
    w, h = p.w, p.h
    cx = w / 2
    p.ground(cx, h - 6, 44, 5)
    body = P('M%s 130 C%s 128 %s 150 %s 176 C%s 196 %s 206 %s 236 C%s 270 %s %s %s %s C%s %s %s 270 %s 236 '
             'C%s 206 %s 196 %s 176 C%s 150 %s 128 %s 130Z' % (
                 f(cx), f(cx - 34), f(cx - 40), f(cx - 28), f(cx - 22), f(cx - 52), f(cx - 50), f(cx - 48),
                 f(cx - 30), f(h - 10), f(cx), f(h - 10), f(cx + 30), f(h - 10), f(cx + 48), f(cx + 50),
                 f(cx + 52), f(cx + 22), f(cx + 28), f(cx + 40), f(cx + 34), f(cx)))
    p.shape(body, GOLD, sd=(6, 5), sw=2.2)
    p.shape(C(cx, 200, 16), '#B89A7A', sd=None, sw=1.8, line=line_of(GOLD))
    p.raw('<%s fill="none" stroke="%s" stroke-width="3"/>' % (C(cx, 200, 21), CORAL))
    p.shape(R(cx - 18, 240, 36, 10, 4), WOOD, sd=(0, 2), sw=1.6)
    # neck, head and pegs
    p.shape(R(cx - 7, 26, 14, 170, 4), WOOD, sd=(3, 0), sw=1.8)
    for i in range(7):
        p.stroke('M%s %s l14 0' % (f(cx - 7), f(50 + i * 17)), line_of(WOOD), 1.5)
    p.shape(rpoly([(cx - 12, 4), (cx + 12, 4), (cx + 10, 34), (cx - 10, 34)], 0.25), WOODD, sd=(2, 2), sw=1.8)
    for y in (12, 24):
        p.shape(C(cx - 17, y, 4), WHITE, sd=None, sw=1.3, line=line_of(GREY))
        p.shape(C(cx + 17, y, 4), WHITE, sd=None, sw=1.3, line=line_of(GREY))
    for dx in (-4.5, -1.5, 1.5, 4.5):
        p.stroke('M%s 32 L%s 244' % (f(cx + dx), f(cx + dx * 1.6)), '#FFFFFF', 1.1, op=0.9)
    # a flower sticker
    for k in range(5):
        a = math.radians(k * 72)
        p.flat(C(cx + 28 + 7 * math.cos(a), 236 + 7 * math.sin(a), 5.5), PINK)
    p.flat(C(cx + 28, 236, 4), WHITE)


@item('deron', 'globe', 140, 200, scale=0.78)
def globe(p):
    w, h = p.w, p.h
    cx, cy, r = w / 2 - 4, 84, 54
    p.ground(w / 2, h - 6, 46, 6)
    p.shape(P('M%s %s L%s %s L%s %s L%s %s Z' % (f(w / 2 - 8), f(136), f(w / 2 + 8), f(136), f(w / 2 + 5), f(h - 24),
                                                f(w / 2 - 5), f(h - 24))), WOOD, sd=(2, 0), sw=1.6)
    p.shape(E(w / 2, h - 16, 40, 11), WOOD, sd=(0, 4), sw=2)
    p.shape(C(cx, cy, r), SKY, sd=(8, 8), sw=2)
    p.begin_clip(C(cx, cy, r))
    for d in ('M40 40 C56 30 76 36 72 54 C70 66 54 64 50 80 C46 92 30 84 28 68 C26 56 30 46 40 40Z',
              'M84 70 C98 64 112 74 108 90 C104 108 90 124 80 118 C72 110 80 98 76 88 C74 80 76 74 84 70Z',
              'M62 112 C70 108 78 114 74 122 C70 128 60 126 62 112Z',
              'M86 36 C92 32 104 36 106 46 C100 48 92 46 86 36Z'):
        p.shape(P(d), LEAF, sd=(2, 2), sw=1.4)
    p.raw('<%s fill="none" stroke="%s" stroke-width="1.2" opacity="0.5"/>' % (E(cx, cy, r * 0.45, r), line_of(SKY)))
    p.raw('<%s fill="none" stroke="%s" stroke-width="1.2" opacity="0.5"/>' % (E(cx, cy, r, r * 0.32), line_of(SKY)))
    p.end()
    p.hi(E(cx - 22, cy - 24, 12, 8), 0.6)
    # the meridian ring holding it
    p.raw('<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
          % (f(cx - 10), f(cy - r - 8), f(r + 8), f(r + 8), f(cx + 14), f(cy + r + 6), line_of(GOLD)))
    p.raw('<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
          % (f(cx - 10), f(cy - r - 8), f(r + 8), f(r + 8), f(cx + 14), f(cy + r + 6), GOLD))
    p.shape(C(cx - 4, cy - r - 6, 5), GOLD, sd=None, sw=1.4)
