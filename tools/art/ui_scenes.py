"""The big pictures: title room, logo, backgrounds, chooser, preloader, transition curtains."""

import math
import random

from ui_svg import Doc, darker, shade, light, mix, f2, rounded_star_path, star_path, heart_path
from ui_icons import PAL, CREAM, ICONS

W, H = 1280, 768
BAR_LEN = 480
THUMB_W, THUMB_H = 400, 240     # room picture inside a chooser thumbnail (stage scaled by 0.3125)


# ---------------------------------------------------------------------------------------------------
# logo: "Cosy Rooms" in bubble letters built from thick rounded strokes

LETTERS = {
    # skeletons on a cap height of 100 (baseline y 100), x-height from y 40
    'C': ('M84 24 C70 2 26 0 12 30 C0 58 14 96 48 99 C66 100 78 92 86 78', 96),
    'o': ('M32 42 C10 42 4 60 4 71 C4 86 14 100 32 100 C50 100 60 86 60 71 C60 58 52 42 32 42 Z', 70),
    's': ('M50 50 C42 40 10 38 9 56 C8 72 50 66 51 84 C52 102 16 104 6 92', 62),
    'y': ('M6 44 L30 84 M56 44 L32 104 C28 116 18 122 6 116', 66),
    'R': ('M12 100 L12 6 L42 6 C80 6 80 56 42 56 L14 56 M40 58 L72 100', 86),
    'm': ('M8 100 L8 50 M8 66 C8 38 40 38 40 62 L40 100 M40 62 C40 38 72 38 72 62 L72 100', 86),
    ' ': ('', 34),
}
LOGO_COLOURS = ['#FF8F84', '#FFB469', '#FFD866', '#8FDBA9', None, '#84CBF2', '#BC9DEB', '#F7A4C6',
                '#FFB469', '#8FDBA9']


def logo_doc(name='logo'):
    text = 'Cosy Rooms'
    sw = 24
    total = sum(LETTERS[ch][1] for ch in text)
    scale = 0.95
    x = -total * scale / 2
    d = Doc(name, -410, -150, 820, 290)
    # cloud banner behind the letters
    puffs = [(-300, 20, 62), (-220, -10, 74), (-120, -30, 80), (0, -38, 86), (120, -30, 80),
             (220, -10, 74), (300, 22, 62), (-240, 50, 60), (-120, 56, 66), (0, 58, 68), (120, 56, 66),
             (240, 50, 60), (-350, 48, 40), (350, 50, 40)]
    d.blob(puffs, '#FFFFFF', lip=8, sw=3, outline='#E4D3EE')
    layout = []
    for i, ch in enumerate(text):
        path, adv = LETTERS[ch]
        if path:
            rot = (-6, 4, -3, 5, 0, -4, 3, -5, 4, -3)[i]
            dy = (6, -4, 2, -6, 0, 4, -5, 3, -3, 5)[i]
            layout.append((path, x, dy, rot, LOGO_COLOURS[i]))
        x += adv * scale
    for path, lx, dy, rot, col in layout:
        tr = 'translate(%s,%s) rotate(%s,40,60) scale(%s) translate(0,-62)' % (f2(lx), f2(dy - 4), rot,
                                                                               f2(scale))
        out = darker(col, 0.42)
        g = ('<path d="{p}" fill="none" stroke="{o}" stroke-width="{w2}" stroke-linecap="round" '
             'stroke-linejoin="round" transform="translate(0,6)"/>'
             '<path d="{p}" fill="none" stroke="{o}" stroke-width="{w2}" stroke-linecap="round" '
             'stroke-linejoin="round"/>'
             '<path d="{p}" fill="none" stroke="{s}" stroke-width="{w}" stroke-linecap="round" '
             'stroke-linejoin="round" transform="translate(0,5)"/>'
             '<path d="{p}" fill="none" stroke="{c}" stroke-width="{w}" stroke-linecap="round" '
             'stroke-linejoin="round"/>'
             '<path d="{p}" fill="none" stroke="#FFFFFF" stroke-opacity="0.55" stroke-width="{w3}" '
             'stroke-linecap="round" stroke-linejoin="round" stroke-dasharray="14 60" '
             'transform="translate(-3,-4)"/>').format(p=path, o=out, s=shade(col, 0.2), c=col,
                                                     w=sw, w2=sw + 7, w3=sw * 0.28)
        d.raw('<g transform="%s">%s</g>' % (tr, g))
    # sparkles and a heart
    for sx, sy, r, c in ((-372, -54, 16, '#FFD866'), (360, -70, 13, '#F7A4C6'), (-300, 96, 10, '#84CBF2'),
                         (330, 92, 11, '#FFD866')):
        d.path(rounded_star_path(sx, sy, r, r * 0.45, 4), c, lip=(0, 2), sw=2)
    d.path(heart_path(6, -70, 13), '#FF8F84', lip=(0, 3), sw=2.5)
    return d


# ---------------------------------------------------------------------------------------------------
# room pieces

def wall(d, base, stripe, y1, dots=None):
    d.raw('<rect x="0" y="0" width="%d" height="%s" fill="%s"/>' % (W, f2(y1), base))
    for i in range(0, W, 80):
        d.raw('<rect x="%d" y="0" width="40" height="%s" fill="%s"/>' % (i + 20, f2(y1), stripe))
    if dots:
        for j in range(0, int(y1), 64):
            for i in range(0, W + 80, 80):
                x = i + (40 if (j // 64) % 2 else 0)
                d.raw('<path d="%s" fill="%s"/>' % (heart_path(x, j + 30, 5), dots))


def floor(d, y0, color, plank=88):
    d.raw('<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>' % (f2(y0), W, f2(H - y0), color))
    line = darker(color, 0.12)
    rows = [y0 + 46 * k for k in range(1, 6)]
    for k, y in enumerate(rows):
        d.raw('<path d="M0 %s L%d %s" stroke="%s" stroke-width="2.5"/>' % (f2(y), W, f2(y), line))
    for k in range(6):
        ya = y0 + 46 * k
        off = (k % 2) * plank / 2
        x = off
        while x < W:
            d.raw('<path d="M%s %s L%s %s" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>' % (
                f2(x), f2(ya + 6), f2(x), f2(ya + 40), line))
            x += plank * 2.3
    # skirting board
    d.rrect(-10, y0 - 22, W + 20, 26, 6, '#FFF6EA', lip=(0, 5), sw=2.5, outline='#E3CDB6')


def bunting(d, y0, sag, n=15, colours=None):
    colours = colours or ['#FF8F84', '#FFD866', '#8FDBA9', '#84CBF2', '#BC9DEB', '#F7A4C6', '#FFB469']
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append((t * (W + 40) - 20, y0 + sag * 4 * t * (1 - t)))
    d.raw('<path d="M%s %s Q%s %s %s %s" stroke="#B7957A" stroke-width="3" fill="none"/>' % (
        f2(pts[0][0]), f2(pts[0][1]), f2(W / 2), f2(y0 + sag * 2), f2(pts[-1][0]), f2(pts[-1][1])))
    for i in range(n):
        (x0, y0_), (x1, y1_) = pts[i], pts[i + 1]
        mx, my = (x0 + x1) / 2, (y0_ + y1_) / 2
        c = colours[i % len(colours)]
        d.path('M%s %s L%s %s Q%s %s %s %s Z' % (f2(x0 + 6), f2(y0_), f2(x1 - 6), f2(y1_), f2(mx + 4),
                                                 f2(my + 40), f2(mx), f2(my + 44)), c, lip=(2, 0), sw=2)


def window(d, x, y, w, h):
    d.rrect(x - 14, y - 14, w + 28, h + 28, 16, '#FFFBF2', lip=(0, 6), sw=3, outline='#D8BFA6')
    cid = d.uid('win')
    d.defn('<clipPath id="%s"><rect x="%s" y="%s" width="%s" height="%s" rx="8"/></clipPath>' % (
        cid, f2(x), f2(y), f2(w), f2(h)))
    gid = d.uid('sky')
    d.defn('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9FD8F7"/>'
           '<stop offset="1" stop-color="#D9F1FB"/></linearGradient>' % gid)
    d.raw('<g clip-path="url(#%s)">' % cid)
    d.raw('<rect x="%s" y="%s" width="%s" height="%s" fill="url(#%s)"/>' % (f2(x), f2(y), f2(w), f2(h), gid))
    # rainbow, sun, clouds and a green hill
    for k, c in enumerate(['#FF8F84', '#FFB469', '#FFD866', '#8FDBA9', '#84CBF2', '#BC9DEB']):
        r = w * 0.62 - k * 11
        d.raw('<path d="M%s %s A%s %s 0 0 1 %s %s" stroke="%s" stroke-width="11" fill="none" '
              'opacity="0.85"/>' % (f2(x + w * 0.5 - r), f2(y + h * 0.92), f2(r), f2(r), f2(x + w * 0.5 + r),
                                    f2(y + h * 0.92), c))
    d.circle(x + w * 0.76, y + h * 0.22, 26, '#FFD866', lip=(0, 4), sw=2.5)
    d.blob([(x + w * 0.22, y + h * 0.3, 20), (x + w * 0.34, y + h * 0.26, 26), (x + w * 0.46, y + h * 0.31, 18)],
           '#FFFFFF', lip=4, outline='#CFE6F3')
    d.ellipse(x + w * 0.3, y + h + 30, w * 0.6, 90, '#A8DF8E', lip=(0, 0), sw=2.5)
    d.ellipse(x + w * 0.9, y + h + 40, w * 0.5, 80, '#8FD27E', lip=(0, 0), sw=2.5)
    d.raw('</g>')
    # frame bars
    d.rrect(x + w / 2 - 6, y - 2, 12, h + 4, 4, '#FFFBF2', lip=None, sw=2.5, outline='#D8BFA6')
    d.rrect(x - 2, y + h * 0.45 - 6, w + 4, 12, 4, '#FFFBF2', lip=None, sw=2.5, outline='#D8BFA6')
    # sill
    d.rrect(x - 30, y + h + 8, w + 60, 20, 8, '#FFFBF2', lip=(0, 5), sw=2.5, outline='#D8BFA6')


def curtain(d, x, y, w, h, color, side):
    """A gathered curtain; side -1 hangs on the left, +1 on the right."""
    tie_y = y + h * 0.55
    if side < 0:
        p = ('M{x0} {y0} L{x1} {y0} Q{x2} {ty} {x3} {ty} Q{x4} {ym} {x5} {yb} L{x0} {yb} Z')
        d.path(p.format(x0=f2(x), y0=f2(y), x1=f2(x + w), x2=f2(x + w * 0.6), ty=f2(tie_y), x3=f2(x + w * 0.35),
                        x4=f2(x + w * 0.6), ym=f2(tie_y + h * 0.25), x5=f2(x + w * 0.72), yb=f2(y + h)),
               color, lip=(4, 0), sw=2.5)
        tx = x + w * 0.35
    else:
        p = ('M{x0} {y0} L{x1} {y0} Q{x2} {ty} {x3} {ty} Q{x4} {ym} {x5} {yb} L{x0} {yb} Z')
        d.path(p.format(x0=f2(x + w), y0=f2(y), x1=f2(x), x2=f2(x + w * 0.4), ty=f2(tie_y), x3=f2(x + w * 0.65),
                        x4=f2(x + w * 0.4), ym=f2(tie_y + h * 0.25), x5=f2(x + w * 0.28), yb=f2(y + h)),
               color, lip=(-4, 0), sw=2.5)
        tx = x + w * 0.65
    for k in range(3):
        fx = x + w * (0.3 + 0.2 * k) if side < 0 else x + w * (0.5 + 0.16 * k)
        d.raw('<path d="M%s %s Q%s %s %s %s" stroke="%s" stroke-width="3" fill="none" stroke-linecap="round"/>'
              % (f2(fx), f2(y + 12), f2(fx + side * -6), f2(tie_y - 50), f2(fx + side * -10), f2(tie_y - 18),
                 shade(color, 0.14)))
    d.ellipse(tx, tie_y, 12, 9, '#FFD866', lip=(0, 2), sw=2)


def frame_picture(d, x, y, w, h, kind):
    d.rrect(x, y, w, h, 10, '#E2B07E', lip=(0, 5), sw=2.5)
    d.rrect(x + 10, y + 10, w - 20, h - 20, 6, '#FFF8EC', lip=None, sw=2, outline='#D9B99A')
    cx, cy = x + w / 2, y + h / 2
    if kind == 'heart':
        d.path(heart_path(cx, cy - 2, min(w, h) * 0.2), '#FF8F84', lip=(0, 3), sw=2.5)
    elif kind == 'flower':
        d.raw('<path d="M%s %s L%s %s" stroke="#7FCB78" stroke-width="5" stroke-linecap="round"/>' % (
            f2(cx), f2(cy), f2(cx), f2(y + h - 14)))
        d.blob([(cx + 11 * math.cos(a), cy - 6 + 11 * math.sin(a), 9) for a in
                [k * math.pi * 2 / 5 for k in range(5)]], '#F7A4C6', lip=2, sw=2)
        d.circle(cx, cy - 6, 7, '#FFD866', lip=(0, 2), sw=2)
    else:  # house drawing
        d.raw('<g transform="translate(%s,%s) scale(%s)">' % (f2(cx), f2(cy), f2(min(w, h) / 80)))
        ICONS['house'](d, '#8A5A44')
        d.raw('</g>')


def sofa(d, x, y, w, h, color):
    arm = w * 0.11
    # legs
    for lx in (x + arm * 0.6, x + w - arm * 0.6 - 16):
        d.rrect(lx, y + h - 14, 16, 26, 5, '#B9835C', lip=None, sw=2)
    # back
    d.rrect(x + arm * 0.6, y, w - arm * 1.2, h * 0.62, 40, color, lip=(0, 8), sw=3)
    # cushions on the back
    cw = (w - arm * 2 - 20) / 3
    for k, c in enumerate(('#FFD866', '#F7A4C6', '#84CBF2')):
        cx = x + arm + 10 + k * cw
        d.rrect(cx + 6, y + h * 0.16, cw - 12, h * 0.42, 26, c, lip=(0, 6), sw=2.5,
                extra='transform="rotate(%d,%s,%s)"' % ((-4, 2, 5)[k], f2(cx + cw / 2), f2(y + h * 0.4)))
    # seat
    d.rrect(x + arm * 0.7, y + h * 0.55, w - arm * 1.4, h * 0.3, 22, light(color, 0.15), lip=(0, 7), sw=3,
            outline=darker(color))
    # base
    d.rrect(x + arm * 0.5, y + h * 0.78, w - arm, h * 0.22, 16, shade(color, 0.08), lip=(0, 6), sw=3,
            outline=darker(color))
    # arms
    d.rrect(x, y + h * 0.3, arm * 1.3, h * 0.7, 30, color, lip=(0, 7), sw=3)
    d.rrect(x + w - arm * 1.3, y + h * 0.3, arm * 1.3, h * 0.7, 30, color, lip=(0, 7), sw=3)


def cat(d, x, y, s=1.0, color='#FFB469'):
    """A sleeping curled-up cat, centred at its body."""
    g = d.capture()
    d.ellipse(0, 0, 58, 30, color, lip=(0, 5), sw=2.5)
    d.stroke('M46 10 Q78 18 62 -14', color, 14, lip=3, ow=2.5)
    d.circle(-44, -10, 26, color, lip=(0, 4), sw=2.5)
    d.path('M-62 -24 L-64 -50 L-46 -32 Z', color, lip=(0, 2), sw=2.5)
    d.path('M-40 -34 L-28 -52 L-24 -28 Z', color, lip=(0, 2), sw=2.5)
    d.path('M-59 -29 L-60 -42 L-51 -33 Z', '#F7A4C6', lip=None, sw=0)
    for dx in (-54, -36):
        d.raw('<path d="M%d -10 Q%d -5 %d -10" stroke="#6A4A3A" stroke-width="2.6" fill="none" '
              'stroke-linecap="round"/>' % (dx - 5, dx, dx + 5))
    d.ellipse(-45, -1, 3.4, 2.4, '#E9738F', lip=None, sw=0)
    for k in range(3):
        d.raw('<path d="M%d -22 Q%d -8 %d 8" stroke="%s" stroke-width="5" fill="none" '
              'stroke-linecap="round"/>' % (-6 + 18 * k, 2 + 18 * k, -2 + 18 * k, shade(color, 0.12)))
    inner = g()
    d.raw('<g transform="translate(%s,%s) scale(%s)">%s</g>' % (f2(x), f2(y), f2(s), inner))
    # zzz
    for k, (zx, zy, zs) in enumerate(((-30, -70, 1.0), (-12, -96, 0.8), (4, -118, 0.65))):
        d.raw('<g transform="translate(%s,%s) scale(%s)"><path d="M-8 -8 L8 -8 L-8 8 L8 8" fill="none" '
              'stroke="#8EA9F2" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/></g>'
              % (f2(x + zx * s), f2(y + zy * s), f2(zs * s)))


def teddy(d, x, y, s=1.0):
    g = d.capture()
    c = '#D9A071'
    d.ellipse(-22, 46, 16, 12, c, lip=(0, 3), sw=2.5)
    d.ellipse(22, 46, 16, 12, c, lip=(0, 3), sw=2.5)
    d.ellipse(0, 24, 32, 34, c, lip=(0, 5), sw=2.5)
    d.ellipse(0, 28, 18, 20, '#F7DCC2', lip=None, sw=2)
    d.ellipse(-30, 14, 10, 16, c, lip=(0, 3), sw=2.5, extra='transform="rotate(30,-30,14)"')
    d.ellipse(30, 14, 10, 16, c, lip=(0, 3), sw=2.5, extra='transform="rotate(-30,30,14)"')
    inner = g()
    d.raw('<g transform="translate(%s,%s) scale(%s)">%s' % (f2(x), f2(y), f2(s), inner))
    d.raw('<g transform="translate(0,-22) scale(1.5)">')
    ICONS['teddy'](d, '#8A5A44')
    d.raw('</g></g>')


def lamp(d, x, yb, h):
    gid = d.uid('glow')
    d.defn('<radialGradient id="%s"><stop offset="0" stop-color="#FFF3B0" stop-opacity="0.8"/>'
           '<stop offset="1" stop-color="#FFF3B0" stop-opacity="0"/></radialGradient>' % gid)
    d.raw('<circle cx="%s" cy="%s" r="150" fill="url(#%s)"/>' % (f2(x), f2(yb - h + 60), gid))
    d.ellipse(x, yb, 46, 12, '#C08A62', lip=(0, 3), sw=2.5)
    d.rrect(x - 5, yb - h + 60, 10, h - 60, 4, '#C08A62', lip=None, sw=2.5)
    d.path('M{a} {t} L{b} {t} Q{c} {t} {d} {u} L{e} {bt} Q{f} {bb} {g} {bb} L{h} {bb} Q{i} {bb} {j} {bt} '
           'L{k} {u} Q{l} {t} {a} {t} Z'.format(
               a=f2(x - 34), t=f2(yb - h), b=f2(x + 34), c=f2(x + 40), d=f2(x + 42), u=f2(yb - h + 8),
               e=f2(x + 64), bt=f2(yb - h + 66), f=f2(x + 66), bb=f2(yb - h + 74), g=f2(x + 58),
               h=f2(x - 58), i=f2(x - 66), j=f2(x - 64), k=f2(x - 42), l=f2(x - 40)),
           '#FFD866', lip=(0, 8), sw=3)
    for k in range(5):
        d.circle(x - 40 + 20 * k, yb - h + 40, 4, '#FFFFFF', lip=None, sw=0, extra='opacity="0.7"')


def plant(d, x, yb, s=1.0):
    g = d.capture()
    leaf = '#7FCB78'
    for ang, ln in ((-50, 120), (-20, 150), (10, 160), (38, 130), (65, 100), (-75, 90)):
        a = math.radians(ang - 90)
        ex, ey = ln * math.cos(a), -60 + ln * math.sin(a)
        mx, my = ex * 0.5, -60 + (ey + 60) * 0.5
        px, py = -math.sin(a) * 26, math.cos(a) * 26
        d.path('M0 -50 Q%s %s %s %s Q%s %s 0 -50 Z' % (f2(mx + px), f2(my + py), f2(ex), f2(ey),
                                                       f2(mx - px), f2(my - py)),
               leaf if ang % 20 else '#95D98A', lip=(0, 3), sw=2.5)
    d.path('M-44 -56 L44 -56 L34 0 Q33 6 27 6 L-27 6 Q-33 6 -34 0 Z', '#F29E7A', lip=(0, 6), sw=3)
    d.rrect(-50, -66, 100, 18, 8, '#F7B08F', lip=(0, 4), sw=2.5)
    inner = g()
    d.raw('<g transform="translate(%s,%s) scale(%s)">%s</g>' % (f2(x), f2(yb - 6 * s), f2(s), inner))


def rug(d, cx, cy, rx, ry):
    d.ellipse(cx, cy, rx, ry, '#BC9DEB', lip=(0, 7), sw=3)
    d.ellipse(cx, cy - 3, rx * 0.8, ry * 0.72, '#D6C2F5', lip=None, sw=2, outline='#A98BDA')
    d.ellipse(cx, cy - 4, rx * 0.55, ry * 0.46, '#F7A4C6', lip=None, sw=2)
    for k in range(18):
        a = math.pi * 2 * k / 18
        d.circle(cx + rx * 0.9 * math.cos(a), cy + ry * 0.86 * math.sin(a), 4, '#FFFFFF', lip=None, sw=0,
                 extra='opacity="0.75"')


def blocks(d, x, y):
    for bx, by, c, sym in ((0, 0, '#FF8F84', 'star'), (66, 0, '#84CBF2', 'heart'), (33, -60, '#FFD866', 'dot')):
        d.rrect(x + bx, y + by, 60, 60, 10, c, lip=(0, 6), sw=2.5)
        cx, cy = x + bx + 30, y + by + 28
        if sym == 'star':
            d.path(rounded_star_path(cx, cy, 16, 7), '#FFFFFF', lip=None, sw=1.8, outline=darker(c))
        elif sym == 'heart':
            d.path(heart_path(cx, cy, 11), '#FFFFFF', lip=None, sw=1.8, outline=darker(c))
        else:
            d.circle(cx, cy, 11, '#FFFFFF', lip=None, sw=1.8, outline=darker(c))


def ball(d, x, y, r):
    d.circle(x, y, r, '#FFFFFF', lip=(0, 5), sw=2.5, outline='#D8C8D8')
    d.raw('<path d="M%s %s Q%s %s %s %s" stroke="#FF8F84" stroke-width="10" fill="none"/>' % (
        f2(x - r + 3), f2(y - 6), f2(x), f2(y + r * 0.5), f2(x + r - 3), f2(y - 6)))
    d.raw('<path d="M%s %s Q%s %s %s %s" stroke="#84CBF2" stroke-width="10" fill="none"/>' % (
        f2(x - r * 0.6), f2(y - r * 0.75), f2(x + 4), f2(y - r * 0.2), f2(x + r * 0.5), f2(y - r * 0.82)))
    d.circle(x, y, r, '#FFFFFF', lip=None, sw=2.5, outline='#C8B4C8', extra='fill-opacity="0"')


# ---------------------------------------------------------------------------------------------------

def title_doc():
    d = Doc('title', 0, 0, W, H)
    wall(d, '#FFE4CC', '#FFDCC0', 572, dots='#FFD0B0')
    bunting(d, 10, 60)
    floor(d, 572, '#EDBF8F')
    window(d, 74, 214, 230, 250)
    curtain(d, 30, 190, 110, 330, '#F7A4C6', -1)
    curtain(d, 238, 190, 110, 330, '#F7A4C6', 1)
    d.rrect(14, 180, 350, 18, 9, '#C08A62', lip=(0, 4), sw=2.5)
    frame_picture(d, 872, 232, 108, 94, 'heart')
    frame_picture(d, 994, 246, 74, 96, 'flower')
    frame_picture(d, 896, 342, 80, 66, 'house')
    lamp(d, 1152, 640, 380)
    rug(d, 640, 676, 380, 66)
    sofa(d, 380, 346, 520, 270, '#6DCBC3')
    cat(d, 486, 470, 0.82)
    teddy(d, 780, 414, 0.88)
    plant(d, 176, 660, 1.05)
    blocks(d, 880, 650)
    ball(d, 352, 690, 34)
    return d


def preload_bg_doc():
    d = Doc('preloadbg', 0, 0, W, H)
    gid = 'preloadbg_sky'
    d.defn('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#A9DCF7"/>'
           '<stop offset="0.7" stop-color="#FDF1E4"/><stop offset="1" stop-color="#FFE6D2"/></linearGradient>' % gid)
    d.raw('<rect width="%d" height="%d" fill="url(#%s)"/>' % (W, H, gid))
    for cx, cy, s in ((170, 130, 1.0), (1080, 100, 1.2), (900, 250, 0.7), (300, 330, 0.6)):
        d.blob([(cx - 50 * s, cy + 8 * s, 34 * s), (cx, cy - 10 * s, 46 * s), (cx + 52 * s, cy + 6 * s, 36 * s)],
               '#FFFFFF', lip=6 * s, outline='#D3E8F4')
    d.ellipse(250, 860, 520, 240, '#A8DF8E', lip=(0, 0), sw=3)
    d.ellipse(1060, 880, 560, 250, '#8FD27E', lip=(0, 0), sw=3)
    d.raw('<g transform="translate(1010,640) scale(2.6)">')
    ICONS['house'](d, '#8A5A44')
    d.raw('</g>')

    def hill_y(x):
        best = 9999
        for cx, cy, rx, ry in ((250, 860, 520, 240), (1060, 880, 560, 250)):
            if abs(x - cx) < rx:
                best = min(best, cy - ry * math.sqrt(1 - ((x - cx) / rx) ** 2))
        return best

    for x, c in ((90, '#FF8F84'), (200, '#FFD866'), (330, '#F7A4C6'), (860, '#F7A4C6'), (1180, '#FFD866'),
                 (760, '#FF8F84')):
        y = hill_y(x) + 24
        d.raw('<path d="M%d %s L%d %s" stroke="#6DB866" stroke-width="5" stroke-linecap="round"/>' % (
            x, f2(y - 44), x, f2(y)))
        d.blob([(x + 11 * math.cos(a), y - 50 + 11 * math.sin(a), 10) for a in
                [j * math.pi * 2 / 5 for j in range(5)]], c, lip=2, sw=2)
        d.circle(x, y - 50, 7, '#FFF4B0', lip=None, sw=1.8)
    return d


def chooser_bg_doc():
    d = Doc('chooserbg', 0, 0, W, H)
    wall(d, '#CFEFDC', '#C2E9D2', 600, dots='#B2E0C4')
    bunting(d, 6, 40, colours=['#FFD866', '#84CBF2', '#F7A4C6', '#8FDBA9', '#FFB469'])
    floor(d, 600, '#F0C89A')
    return d


def cover_doc(name, fill, opacity):
    """Covers the stage except the speaker's corner, so the speaker stays usable over the chooser."""
    d = Doc(name, 0, 0, W, H)
    d.raw('<path d="M0 0 L%d 0 L%d %d L0 %d Z M50 0 A46 46 0 1 0 50.01 0 Z" fill="%s" '
          'fill-opacity="%s" fill-rule="evenodd"/>' % (W, W, H, H, fill, opacity))
    return d


def chooser_dim_doc():
    return cover_doc('chooserdim', '#7A4A6A', '0.24')


def chooser_shade_doc():
    """The chooser over a room: a deep shade, so the room behind reads as out of play."""
    return cover_doc('choosershade', '#3E2440', '0.58')


def chooser_card_doc():
    d = Doc('choosercard', 120, 140, 1040, 540)
    c = '#FFF6E8'
    d.rrect(140, 168, 1000, 484, 48, '#FFC9A0', lip=(0, 10), sw=3)
    d.rrect(156, 184, 968, 444, 38, c, lip=None, sw=2.5, outline='#EBCDAE')
    # dotted stitching
    d.raw('<rect x="168" y="196" width="944" height="420" rx="30" fill="none" stroke="#F2C9A6" '
          'stroke-width="3" stroke-dasharray="2 10" stroke-linecap="round"/>')
    for x, y, col in ((200, 600, '#FFD866'), (1080, 226, '#F7A4C6'), (640, 600, '#84CBF2'),
                      (200, 226, '#8FDBA9')):
        d.path(rounded_star_path(x, y, 14, 6), col, lip=(0, 2), sw=2)
    return d


def badge_doc():
    d = Doc('badge', -66, -66, 132, 132)
    d.path(rounded_star_path(0, 0, 60, 46, 12, -90), '#FFD866', lip=(0, 5), sw=3)
    d.circle(0, 0, 40, '#FF8F84', lip=(0, 4), sw=3)
    d.raw('<g transform="translate(0,-2) scale(1.05)">')
    ICONS['house'](d, darker('#FF8F84', 0.45))
    d.raw('</g>')
    d.path(heart_path(22, -26, 8), '#F7A4C6', lip=(0, 2), sw=2)
    return d


def thumb_frame_doc(name, k, chosen):
    m = 34
    fw, fh = THUMB_W + 2 * m, THUMB_H + 2 * m
    d = Doc(name, -fw / 2 - 30, -fh / 2 - 30, fw + 60, fh + 80)
    color = '#FFD866' if chosen else ('#8FDBA9' if k == 1 else '#84CBF2')
    ox, oy = -THUMB_W / 2 - 16, -THUMB_H / 2 - 16
    iw, ih = THUMB_W + 32, THUMB_H + 32
    outer = ('M{x0} {y0} h{w} a18 18 0 0 1 18 18 v{h} a18 18 0 0 1 -18 18 h-{w} a18 18 0 0 1 -18 -18 '
             'v-{h} a18 18 0 0 1 18 -18 Z').format(x0=f2(ox + 18), y0=f2(oy), w=f2(iw - 36), h=f2(ih - 36))
    # reverse the hole's winding so the frame is a ring under nonzero filling as well
    hole = 'M%s %s v%s h%s v%s Z' % (f2(-THUMB_W / 2), f2(-THUMB_H / 2), f2(THUMB_H), f2(THUMB_W),
                                     f2(-THUMB_H))
    d.shape('<path d="%s %s" fill-rule="evenodd"/>' % (outer, hole), color, lip=(0, 6), sw=3)
    d.raw('<path d="%s" fill="none" stroke="%s" stroke-width="2.5"/>' % (hole, darker(color, 0.3)))
    # a tab with a number of little houses: one for room 1, two for room 2
    tx = 0
    ty = THUMB_H / 2 + 24
    d.rrect(tx - 58, ty - 26, 116, 52, 26, light(color, 0.2) if not chosen else '#FF8F84', lip=(0, 5), sw=3,
            outline=darker(color if not chosen else '#FF8F84'))
    for j in range(k):
        hx = tx + (j - (k - 1) / 2) * 40
        d.raw('<g transform="translate(%s,%s) scale(0.72)">' % (f2(hx), f2(ty)))
        ICONS['house'](d, '#8A5A44')
        d.raw('</g>')
    if chosen:
        for sx, sy, r in ((-fw / 2 + 6, -fh / 2 + 6, 20), (fw / 2 - 6, -fh / 2 + 10, 16),
                          (fw / 2 - 2, fh / 2 - 40, 13), (-fw / 2 + 2, fh / 2 - 36, 12)):
            d.path(rounded_star_path(sx, sy, r, r * 0.45, 5), '#FFFFFF', lip=(0, 2), sw=2.5,
                   outline=darker('#FFD866'))
        d.circle(fw / 2 - 30, -fh / 2 + 44, 24, '#7FCB78', lip=(0, 4), sw=3)
        d.stroke('M%s %s l8 8 l14 -16' % (f2(fw / 2 - 41), f2(-fh / 2 + 44)), '#FFFFFF', 6, lip=0, ow=0)
    return d


# a few of the room's own items make the chooser's pictures look lived in: (file suffix, x, y on stage)
THUMB_ITEMS = {
    1: [('_window_arched.svg', 330, 250), ('_wardrobe.svg', 1010, 300), ('_star_mobile.svg', 660, 120),
        ('_rug_rainbow.svg', 610, 650), ('_bedside_table.svg', 262, 560), ('_table_lamp.svg', 262, 420),
        ('_bed_single.svg', 560, 500), ('_teddy_bear.svg', 860, 640)],
    2: [('_window_big.svg', 300, 250), ('_picture.svg', 660, 220), ('_rug_round.svg', 600, 665),
        ('_floor_lamp.svg', 880, 440), ('_sofa.svg', 580, 500), ('_plant.svg', 1060, 520),
        ('_coffee_table.svg', 600, 650), ('_teddy.svg', 470, 470)],
}


def thumb_picture_symbol(back_symbol, k, room_files):
    """The room in miniature, cut to the picture's window."""
    s = THUMB_W / W
    kids = [
        {'rect': [-THUMB_W / 2, -THUMB_H / 2, THUMB_W, THUMB_H], 'fill': '#FFF6E8'},
        {'symbol': back_symbol, 'x': -THUMB_W / 2, 'y': -THUMB_H / 2, 'scaleX': s, 'scaleY': s},
    ]
    for suffix, x, y in THUMB_ITEMS[k]:
        match = [f for f in room_files if f.endswith(suffix)]
        if match:
            kids.append({'svg': match[0], 'x': round(-THUMB_W / 2 + x * s, 2), 'y': round(-THUMB_H / 2 + y * s, 2),
                         'scaleX': s, 'scaleY': s})
    return {'clip': [-THUMB_W / 2, -THUMB_H / 2, THUMB_W, THUMB_H], 'children': kids}


def thumb_symbol(scenes, picture_symbol, k):
    return {'frames': 2, 'children': [
        {'symbol': picture_symbol},
        {'svg': scenes['thumb%d_plain' % k], 'frames': 1},
        {'svg': scenes['thumb%d_chosen' % k], 'frames': 2, 'scaleX': 1.04, 'scaleY': 1.04},
    ]}


def loading_doc():
    d = Doc('loading', -90, -40, 180, 80)
    d.rrect(-84, -34, 168, 66, 33, '#FFFFFF', lip=(0, 5), sw=3, outline='#E0C7B0', shadow='#F4E6D8')
    for k, c in enumerate(('#FF8F84', '#FFD866', '#84CBF2')):
        d.circle(-44 + 44 * k, -2, 14, c, lip=(0, 3), sw=2.5)
    return d


def bar_doc():
    d = Doc('loadbar', -4, -20, BAR_LEN + 8, 40)
    d.rrect(0, -14, BAR_LEN, 28, 14, '#8FDBA9', lip=(0, 5), sw=2.5)
    d.raw('<path d="M12 -6 L%d -6" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="4" '
          'stroke-linecap="round"/>' % (BAR_LEN - 12))
    return d


def track_doc():
    d = Doc('loadtrack', -BAR_LEN / 2 - 20, -30, BAR_LEN + 40, 64)
    d.rrect(-BAR_LEN / 2 - 14, -24, BAR_LEN + 28, 48, 24, '#FFFFFF', lip=(0, 6), sw=3, outline='#D9BFA8',
            shadow='#F2E4D6')
    d.rrect(-BAR_LEN / 2 - 2, -15, BAR_LEN + 4, 30, 15, '#F4E7DA', lip=None, sw=0)
    return d


def wait_doc():
    """Frame 2 of the preloader: the logo with a little house nodding off, waiting."""
    d = Doc('wait', -420, -250, 840, 480)
    d.raw('<g transform="translate(0,-110) scale(0.9)">%s</g>' % _inner(logo_doc('waitlogo')))
    d.ellipse(0, 112, 120, 34, '#F7A4C6', lip=(0, 6), sw=3)
    d.ellipse(0, 104, 96, 20, light('#F7A4C6', 0.3), lip=None, sw=0)
    cat(d, 12, 84, 1.05)
    for k, c in enumerate(('#FF8F84', '#FFD866', '#84CBF2')):
        d.circle(-36 + 36 * k, 172, 11, c, lip=(0, 3), sw=2.5)
    return d


def show_party_doc():
    """Frame 6: bunting and confetti around the finished room."""
    d = Doc('showparty', 0, 0, W, H)
    # a picture frame round the stage: the finished room hangs like a painting
    m, r = 18, 30
    x0, y0, x1, y1 = m, m, W - m, H - m
    ring = ('M-4 -4 H{a} V{b} H-4 Z M{x0} {y0r} V{y1r} A{r} {r} 0 0 0 {x0r} {y1} H{x1r} '
            'A{r} {r} 0 0 0 {x1} {y1r} V{y0r} A{r} {r} 0 0 0 {x1r} {y0} H{x0r} A{r} {r} 0 0 0 {x0} {y0r} Z').format(
        a=W + 4, b=H + 4, x0=x0, y0=y0, x1=x1, y1=y1, r=r, x0r=x0 + r, x1r=x1 - r, y0r=y0 + r, y1r=y1 - r)
    d.shape('<path d="%s" fill-rule="evenodd"/>' % ring, '#F6C48E', lip=None, sw=3)
    for cx, cy in ((m + 4, m + 4), (W - m - 4, m + 4), (m + 4, H - m - 4), (W - m - 4, H - m - 4)):
        d.path(rounded_star_path(cx, cy, 20, 9), '#FFD866', lip=(0, 3), sw=2.5)
    bunting(d, 10, 50, n=17)
    rng = random.Random(6)
    cols = ['#FF8F84', '#FFD866', '#8FDBA9', '#84CBF2', '#BC9DEB', '#F7A4C6', '#FFB469']
    spots = [(rng.uniform(110, 1260), rng.uniform(80, 180)) for _ in range(14)]
    spots += [(rng.uniform(900, 1265), rng.uniform(180, 700)) for _ in range(6)]
    for x, y in spots:
        c = rng.choice(cols)
        kind = rng.random()
        if kind < 0.4:
            d.path(rounded_star_path(x, y, 11, 5), c, lip=(0, 2), sw=2)
        elif kind < 0.7:
            d.rrect(x - 4, y - 9, 8, 18, 3, c, lip=None, sw=1.8,
                    extra='transform="rotate(%d,%s,%s)"' % (rng.randint(-60, 60), f2(x), f2(y)))
        else:
            d.circle(x, y, 5.5, c, lip=None, sw=1.8)
    return d


def halo_doc():
    d = Doc('halo', -100, -100, 200, 200)
    d.raw('<circle r="88" fill="none" stroke="#FFFFFF" stroke-width="10"/>')
    return d


def twinkle_doc():
    d = Doc('twinkle', -24, -24, 48, 48)
    d.path('M0 -20 Q3 -3 20 0 Q3 3 0 20 Q-3 3 -20 0 Q-3 -3 0 -20 Z', '#FFF6C0', lip=None, sw=2,
           outline='#E8C25A')
    return d


def halo_symbol(scenes, n=30):
    kids = []
    for f in range(1, n + 1):
        t = (f - 1) / (n - 1)
        s = 0.9 + 0.38 * t
        kids.append({'svg': scenes['halo'], 'frames': f, 'scaleX': round(s, 3), 'scaleY': round(s, 3),
                     'alpha': round(0.7 * (1 - t), 3)})
    return {'frames': n, 'play': True, 'children': kids}


def twinkle_symbol(scenes, phase, n=28):
    kids = []
    for f in range(1, n + 1):
        t = math.sin(math.pi * ((f - 1 + phase) % n) / n)
        s = 0.35 + 0.75 * t
        kids.append({'svg': scenes['twinkle'], 'frames': f, 'scaleX': round(s, 3), 'scaleY': round(s, 3),
                     'rotation': round(20 * t, 1), 'alpha': round(0.3 + 0.7 * t, 3)})
    return {'frames': n, 'play': True, 'children': kids}


def _inner(doc):
    t = doc.text()
    i = t.index('>') + 1
    return t[i:t.rindex('</svg>')]


def curtain_doc(name, side):
    """Half of the transition's stage curtain: left half drawn on x -660..0, right on 0..660."""
    cw = 660
    x0 = -cw if side < 0 else 0
    d = Doc(name, x0 - 4, -4, cw + 8, H + 8)
    c = '#F27F96'
    d.rrect(x0, -20, cw, H + 40, 0, c, lip=(0, 0), sw=3)
    for k in range(11):
        fx = x0 + 30 + k * 60
        d.raw('<path d="M%d 0 Q%d %d %d %d" stroke="%s" stroke-width="16" fill="none" opacity="0.9"/>' % (
            fx, fx + 10, H / 2, fx, H, shade(c, 0.12)))
        d.raw('<path d="M%d 0 L%d %d" stroke="#FFFFFF" stroke-opacity="0.25" stroke-width="5"/>' % (
            fx + 18, fx + 18, H))
    d.rrect(x0, -10, cw, 70, 0, '#FFD866', lip=(0, 8), sw=3)
    for k in range(11):
        d.circle(x0 + 30 + k * 60, 62, 12, '#FFD866', lip=(0, 3), sw=2.5)
    return d


def transition_symbol(scenes):
    kids = []
    for f in range(1, 35):
        if f <= 1:
            t = 0.0
        elif f <= 14:
            t = (f - 1) / 13.0
        elif f <= 28:
            t = 1.0
        else:
            t = 1.0 - (f - 28) / 6.0
        t = 0.5 - 0.5 * math.cos(math.pi * t)  # ease in and out
        if t <= 0:
            continue
        kids.append({'svg': scenes['curtain_l'], 'frames': f, 'x': round(660 * t, 1)})
        kids.append({'svg': scenes['curtain_r'], 'frames': f, 'x': round(W - 660 * t, 1)})
    return {'frames': 34, 'children': kids}


def build(save, art):
    out = {}
    out['logo'] = save(logo_doc(), 'logo.svg')
    out['logo_small'] = out['logo']
    out['title'] = save(title_doc(), 'title.svg')
    out['preload_bg'] = save(preload_bg_doc(), 'preload_bg.svg')
    out['chooser_bg'] = save(chooser_bg_doc(), 'chooser_bg.svg')
    out['chooser_dim'] = save(chooser_dim_doc(), 'chooser_dim.svg')
    out['chooser_shade'] = save(chooser_shade_doc(), 'chooser_shade.svg')
    out['chooser_card'] = save(chooser_card_doc(), 'chooser_card.svg')
    out['badge'] = save(badge_doc(), 'chooser_badge.svg')
    for k in (1, 2):
        out['thumb%d_plain' % k] = save(thumb_frame_doc('thumb%dplain' % k, k, False), 'thumb%d_plain.svg' % k)
        out['thumb%d_chosen' % k] = save(thumb_frame_doc('thumb%dchosen' % k, k, True), 'thumb%d_chosen.svg' % k)
    out['loading'] = save(loading_doc(), 'loading.svg')
    out['bar'] = save(bar_doc(), 'loadbar.svg')
    out['track'] = save(track_doc(), 'loadtrack.svg')
    out['logo_wait'] = save(wait_doc(), 'preload_wait.svg')
    out['halo'] = save(halo_doc(), 'halo.svg')
    out['twinkle'] = save(twinkle_doc(), 'twinkle.svg')
    out['show_party'] = save(show_party_doc(), 'show_party.svg')
    out['curtain_l'] = save(curtain_doc('curtainl', -1), 'curtain_left.svg')
    out['curtain_r'] = save(curtain_doc('curtainr', 1), 'curtain_right.svg')
    return out
