"""The empty living room behind the items: a warm apricot wall and a honey wooden floor.

Kept a little deeper in tone than the pale items so that they stand out, and calm: no furniture,
only a cornice, a faint stripe, the skirting and the floor boards.
"""
from room2_kit import Pic, R, E, C, f, line_of, tone

W, H = 1280, 768
FLOOR_Y = 480          # top of the floor; the wall runs from 0 to here
WALL = '#F8DCC8'
WALL_STRIPE = '#F5D2BC'
CORNICE = '#FFF3E6'
SKIRT = '#FFF3E6'
FLOOR = '#EBCBA8'
FLOOR_FAR = '#F1D7B9'


def background():
    p = Pic('back', W, H, centred=False)
    # wall, lighter towards the top
    gid = p.uid('w')
    p.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, tone(WALL, 0.02), tone(WALL, -0.015)))
    p.raw('<rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>' % (W, FLOOR_Y, gid))
    for i in range(0, W, 80):
        p.flat(R(i + 40, 0, 40, FLOOR_Y), WALL_STRIPE, op=0.55)
    # tiny hearts and dots between the stripes, very faint
    for j, y in enumerate(range(90, FLOOR_Y - 60, 70)):
        for i in range(16):
            x = i * 80 + 20
            if (i + j) % 2 == 0:
                p.flat(C(x, y, 3), '#FFFFFF', op=0.5)
            else:
                p.flat(C(x, y, 2), tone(WALL, -0.06), op=0.5)
    # warm light falling on the wall from the left
    lid = p.uid('s')
    p.defs.append('<radialGradient id="%s" cx="0.3" cy="0.35" r="0.55"><stop offset="0" stop-color="#FFF6E8" '
                  'stop-opacity="0.55"/><stop offset="1" stop-color="#FFF6E8" stop-opacity="0"/></radialGradient>' % lid)
    p.raw('<rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>' % (W, FLOOR_Y, lid))
    # cornice
    p.shape(R(-4, 0, W + 8, 26), CORNICE, sd=(0, 5), sw=2)
    p.shape(R(-4, 26, W + 8, 8), tone(CORNICE, -0.04), sd=None, sw=1.6)
    # floor boards in perspective
    fid = p.uid('f')
    p.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                  '<stop offset="1" stop-color="%s"/></linearGradient>' % (fid, FLOOR_FAR, FLOOR))
    p.raw('<rect x="0" y="%d" width="%d" height="%d" fill="url(#%s)"/>' % (FLOOR_Y, W, H - FLOOR_Y, fid))
    vx, vy = 640, -1400
    grain = line_of(FLOOR)
    for i in range(-20, 21):
        xb = 640 + i * 110
        xt = vx + (xb - vx) * (FLOOR_Y - vy) / (H - vy)
        p.stroke('M%s %s L%s %s' % (f(xt), f(FLOOR_Y), f(xb), f(H)), grain, 1.6, op=0.45)
    # staggered joints between board ends
    def bx(i, y):
        xb = 640 + i * 110
        return vx + (xb - vx) * (y - vy) / (H - vy)
    rows = [FLOOR_Y, 522, 574, 636, 706]
    for r in range(1, len(rows)):
        y = rows[r]
        for i in range(-20, 20):
            if (i * 2 + r) % 3:
                continue
            p.stroke('M%s %s L%s %s' % (f(bx(i, y)), f(y), f(bx(i + 1, y)), f(y)), grain, 1.5, op=0.4)
    # soft sun patch on the floor from a window out of sight
    sun = p.uid('p')
    p.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#FFF6E6" '
                  'stop-opacity="0.5"/><stop offset="1" stop-color="#FFF6E6" stop-opacity="0"/></radialGradient>' % sun)
    p.raw('<%s fill="url(#%s)"/>' % (E(330, 640, 260, 90), sun))
    # a soft shade where the floor meets the wall
    sid = p.uid('b')
    p.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#B48C6E" '
                  'stop-opacity="0.22"/><stop offset="1" stop-color="#B48C6E" stop-opacity="0"/></linearGradient>' % sid)
    p.raw('<rect x="0" y="%d" width="%d" height="36" fill="url(#%s)"/>' % (FLOOR_Y, W, sid))
    # skirting board
    p.shape(R(-4, FLOOR_Y - 26, W + 8, 28), SKIRT, sd=(0, 6), sw=2)
    p.stroke('M0 %s L%s %s' % (f(FLOOR_Y - 18), f(W), f(FLOOR_Y - 18)), line_of(SKIRT), 1.2, op=0.5)
    # gentle vignette at the corners
    vid = p.uid('v')
    p.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.75"><stop offset="0.6" stop-color="#9C6F58" '
                  'stop-opacity="0"/><stop offset="1" stop-color="#9C6F58" stop-opacity="0.18"/></radialGradient>' % vid)
    p.raw('<rect x="0" y="0" width="%d" height="%d" fill="url(#%s)"/>' % (W, H, vid))
    return p
