"""Button bodies and the pictograms on them.

Every icon is drawn centred on (0, 0) inside a box of about 52 x 52 units; the button scales it.
Icons are cream with an outline in the button's own dark tone, so they read on any body colour.
"""

import math
from ui_svg import darker, shade, light, mix, f2, star_path, rounded_star_path, heart_path

CREAM = '#FFFBF0'

# warm pastel palette shared by the whole UI
PAL = {
    'coral': '#FF8F84', 'orange': '#FFB469', 'yellow': '#FFD866', 'lime': '#C4E27A', 'mint': '#8FDBA9',
    'green': '#7FCB78', 'teal': '#6DCBC3', 'sky': '#84CBF2', 'blue': '#8EA9F2', 'lavender': '#BC9DEB',
    'pink': '#F7A4C6', 'cream': '#FFF4E0', 'peach': '#FFD3B4', 'brown': '#C08A62', 'wood': '#E2B07E',
    'berry': '#E9738F', 'plum': '#9C7BD6',
}


def body_round(doc, r, color):
    doc.circle(0, 0, r, color, lip=(0, max(4, r * 0.12)), sw=3)
    # a soft highlight arc keeps the flat shape lively
    doc.raw('<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" '
            'stroke-width="%s" stroke-linecap="round"/>' % (
                f2(-r * 0.62), f2(-r * 0.38), f2(r * 0.72), f2(r * 0.72), f2(-r * 0.12), f2(-r * 0.7),
                f2(max(3, r * 0.1))))


def body_square(doc, s, color, radius=None):
    h = s / 2.0
    rr = radius if radius is not None else s * 0.28
    doc.rrect(-h, -h, s, s, rr, color, lip=(0, max(4, s * 0.09)), sw=3)
    doc.raw('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" '
            'stroke-width="%s" stroke-linecap="round"/>' % (
                f2(-h + s * 0.16), f2(-h + s * 0.36), f2(-h + s * 0.16), f2(-h + s * 0.16),
                f2(-h + s * 0.38), f2(-h + s * 0.15), f2(max(3, s * 0.07))))


# ---------------------------------------------------------------------------------------------------
# pictograms (oc: outline colour of the button)

def ic_play(doc, oc):
    doc.path('M-13 -22 Q-15 -24 -12 -23 L22 -3 Q26 0 22 3 L-12 23 Q-15 24 -13 22 Z', CREAM, outline=oc,
             sw=3, lip=(0, 3))


def ic_arrow_left(doc, oc):
    doc.path('M-24 0 L-3 -20 L-3 -9 L21 -9 Q24 -9 24 -6 L24 6 Q24 9 21 9 L-3 9 L-3 20 Z', CREAM,
             outline=oc, sw=3, lip=(0, 3))


def ic_arrow_back_curve(doc, oc):
    doc.stroke('M20 18 L20 4 Q20 -8 6 -8 L-12 -8', CREAM, 9, outline=oc, ow=2.5, lip=2)
    doc.path('M-24 -8 L-9 -22 L-9 6 Z', CREAM, outline=oc, sw=2.5, lip=(0, 2))


def ic_undo(doc, oc):
    """A curved arrow turning back to the left: take the last step back."""
    doc.stroke('M-9 -9 L5 -9 A12 12 0 0 1 5 15 L-6 15', CREAM, 8.5, outline=oc, ow=2.5, lip=2)
    doc.path(arrow_head(-24, -9, 180, 16, 0.72), CREAM, outline=oc, sw=2.5, lip=(0, 2))


def ic_games(doc, oc):
    cols = ['#FF8F84', '#FFD866', '#8FDBA9', '#84CBF2']
    k = 0
    for j in (-1, 1):
        for i in (-1, 1):
            x, y = i * 11.5 - 9.5, j * 11.5 - 9.5
            doc.rrect(x, y, 19, 19, 6, cols[k], lip=(0, 3), sw=2.2)
            k += 1
    doc.path(star_path(0, 0, 8, 3.6, 4, -90), CREAM, outline=oc, sw=1.6, lip=None)


def ic_camera(doc, oc):
    doc.rrect(-9, -19, 18, 10, 3, CREAM, lip=None, outline=oc, sw=2.5)
    doc.rrect(-24, -13, 48, 32, 8, CREAM, lip=(0, 3), outline=oc, sw=3)
    doc.circle(0, 3, 11.5, '#84CBF2', lip=(0, 2.5), sw=2.5, outline=oc)
    doc.circle(-3.5, -0.5, 3.5, '#FFFFFF', lip=None, sw=0)
    doc.circle(17, -7, 2.6, '#FF8F84', lip=None, sw=1.4)


def ic_eye(doc, oc):
    doc.path('M-25 0 Q0 -26 25 0 Q0 26 -25 0 Z', CREAM, outline=oc, sw=3, lip=(0, 3))
    doc.circle(0, 0, 10, '#84CBF2', lip=(0, 2), outline=oc)
    doc.circle(0, 0, 4.5, '#4A4060', lip=None, sw=0)


def arc_pts(r, a0, a1):
    x0, y0 = r * math.cos(math.radians(a0)), r * math.sin(math.radians(a0))
    x1, y1 = r * math.cos(math.radians(a1)), r * math.sin(math.radians(a1))
    return x0, y0, x1, y1


def arrow_head(cx, cy, ang, size, spread=0.7):
    """Triangle with its tip at (cx, cy) pointing along ang (degrees)."""
    a = math.radians(ang)
    bx, by = cx - size * math.cos(a), cy - size * math.sin(a)
    px, py = -math.sin(a) * size * spread, math.cos(a) * size * spread
    return 'M%s %s L%s %s L%s %s Z' % (f2(cx), f2(cy), f2(bx + px), f2(by + py), f2(bx - px), f2(by - py))


def ic_rotate(doc, oc, clockwise=True):
    """A nearly closed circular arrow whose head sits at the top; mirrored for the other way."""
    r = 17
    end = -100
    start = end - 280
    x0, y0, x1, y1 = arc_pts(r, start, end)
    inner = doc.capture()
    doc.stroke('M%s %s A%s %s 0 1 1 %s %s' % (f2(x0), f2(y0), r, r, f2(x1), f2(y1)), CREAM, 8,
               outline=oc, lip=2)
    tip = end + 96
    doc.path(arrow_head(x1 + 10 * math.cos(math.radians(tip)), y1 + 10 * math.sin(math.radians(tip)), tip, 16, 0.6),
             CREAM, outline=oc, sw=2.5, lip=(0, 2))
    doc.circle(0, 0, 5, '#FFD866', lip=None, outline=oc, sw=2)
    s = inner()
    doc.raw(s if clockwise else '<g transform="scale(-1,1)">%s</g>' % s)


def ic_refresh(doc, oc):
    """Two chasing arrows: start again."""
    r = 17
    for a0, a1 in ((200, 330), (20, 150)):
        x0, y0, x1, y1 = arc_pts(r, a0, a1)
        doc.stroke('M%s %s A%s %s 0 0 1 %s %s' % (f2(x0), f2(y0), r, r, f2(x1), f2(y1)), CREAM, 7.5,
                   outline=oc, lip=2)
        tip = a1 + 90
        doc.path(arrow_head(x1 + 6 * math.cos(math.radians(tip)), y1 + 6 * math.sin(math.radians(tip)),
                            tip, 14), CREAM, outline=oc, sw=2.5, lip=(0, 2))


def ic_drop_reset(doc, oc):
    """A paint drop being wiped back to white: take the colour off."""
    drop = 'M-4 -24 C6 -11 13 -3 13 7 A17 17 0 0 1 -21 7 C-21 -3 -14 -11 -4 -24 Z'
    doc.path(drop, CREAM, outline=oc, sw=3, lip=(0, 3))
    doc.stroke('M-14 4 Q-14 -6 -7 -12', '#FFFFFF', 3.5, lip=0, ow=0)
    doc.circle(13, 13, 11, '#FFD866', lip=(0, 2), outline=oc, sw=2.5)
    doc.stroke('M18 13 A5 5 0 1 0 13 18', CREAM, 3.4, outline=oc, ow=1.6, lip=0)
    doc.path(arrow_head(19, 8.5, -90, 7), CREAM, outline=oc, sw=1.6, lip=None)


def ic_trash(doc, oc):
    doc.rrect(-16, -12, 32, 36, 6, CREAM, lip=(0, 3), outline=oc, sw=3)
    for x in (-7, 0, 7):
        doc.raw('<path d="M%s -4 L%s 16" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (x, x, oc))
    doc.rrect(-21, -20, 42, 8, 4, CREAM, lip=None, outline=oc, sw=3)
    doc.rrect(-6, -26, 12, 7, 3, CREAM, lip=None, outline=oc, sw=2.5)


def ic_layers(doc, oc, front=True):
    back_c, front_c = ('#D9CFF5', CREAM) if front else (CREAM, '#D9CFF5')
    doc.rrect(-22, -20, 26, 26, 6, back_c, lip=(0, 2), outline=oc, sw=2.5)
    doc.rrect(-12, -8, 26, 26, 6, front_c, lip=(0, 2), outline=oc, sw=2.5)
    if front:
        doc.path('M16 -24 L26 -12 L20 -12 L20 0 L12 0 L12 -12 L6 -12 Z', '#FFD866', outline=oc, sw=2.2,
                 lip=(0, 2))
    else:
        doc.path('M16 24 L26 12 L20 12 L20 0 L12 0 L12 12 L6 12 Z', '#FFD866', outline=oc, sw=2.2,
                 lip=(0, 2))


def ic_magnifier(doc, oc, plus=True):
    doc.stroke('M8 8 L21 21', CREAM, 9, outline=oc, lip=2)
    doc.circle(-4, -4, 16, CREAM, lip=(0, 3), outline=oc, sw=3)
    doc.circle(-4, -4, 10.5, '#CDEBFA', lip=None, outline=oc, sw=1.5)
    doc.raw('<path d="M-10 -4 L2 -4" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % oc)
    if plus:
        doc.raw('<path d="M-4 -10 L-4 2" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % oc)


def ic_stretch(doc, oc, horizontal=True, grow=True):
    """Arrows apart (grow) or together (shrink) along one axis, with a bar for the item."""
    t = '' if horizontal else 'rotate(90)'
    inner = doc.capture()
    if grow:
        doc.rrect(-5, -12, 10, 24, 4, '#FFD866', lip=None, outline=oc, sw=2.2)
        doc.stroke('M-10 0 L-16 0', CREAM, 6, outline=oc, lip=0, ow=2)
        doc.stroke('M10 0 L16 0', CREAM, 6, outline=oc, lip=0, ow=2)
        doc.path(arrow_head(-25, 0, 180, 12), CREAM, outline=oc, sw=2.2, lip=None)
        doc.path(arrow_head(25, 0, 0, 12), CREAM, outline=oc, sw=2.2, lip=None)
    else:
        doc.rrect(-4, -14, 8, 28, 3, '#FFD866', lip=None, outline=oc, sw=2.2)
        doc.stroke('M-24 0 L-17 0', CREAM, 6, outline=oc, lip=0, ow=2)
        doc.stroke('M24 0 L17 0', CREAM, 6, outline=oc, lip=0, ow=2)
        doc.path(arrow_head(-7, 0, 0, 12), CREAM, outline=oc, sw=2.2, lip=None)
        doc.path(arrow_head(7, 0, 180, 12), CREAM, outline=oc, sw=2.2, lip=None)
    s = inner()
    doc.raw('<g transform="%s">%s</g>' % (t, s) if t else s)


def ic_mirror(doc, oc):
    doc.path('M-4 -20 L-4 18 L-25 18 Z', '#D9CFF5', outline=oc, sw=2.5, lip=(0, 2))
    doc.path('M4 -20 L4 18 L25 18 Z', CREAM, outline=oc, sw=2.5, lip=(0, 2))
    doc.raw('<path d="M0 -26 L0 26" stroke="%s" stroke-width="2.5" stroke-dasharray="4 4" '
            'stroke-linecap="round"/>' % oc)
    doc.stroke('M-13 -25 Q0 -33 13 -25', CREAM, 3.5, outline=oc, ow=1.5, lip=0)
    doc.path(arrow_head(17, -22, 35, 8), CREAM, outline=oc, sw=1.5, lip=None)


def ic_close(doc, oc):
    doc.stroke('M-14 -14 L14 14 M14 -14 L-14 14', CREAM, 9, outline=oc, lip=2)


def ic_chevron(doc, oc, up=True):
    d = 'M-18 8 L0 -10 L18 8' if up else 'M-18 -8 L0 10 L18 -8'
    doc.stroke(d, CREAM, 10, outline=oc, lip=2)


def ic_speaker(doc, oc, on=True):
    doc.path('M-24 -9 L-13 -9 L1 -22 Q4 -24 4 -20 L4 20 Q4 24 1 22 L-13 9 L-24 9 Q-27 9 -27 6 L-27 -6 '
             'Q-27 -9 -24 -9 Z', CREAM, outline=oc, sw=3, lip=(0, 3))
    if on:
        doc.stroke('M12 -9 Q17 0 12 9', CREAM, 5, outline=oc, ow=2, lip=1.5)
        doc.stroke('M19 -16 Q28 0 19 16', CREAM, 5, outline=oc, ow=2, lip=1.5)
    else:
        doc.stroke('M12 -9 L26 7 M26 -9 L12 7', '#FF8F84', 5.5, outline=oc, ow=2, lip=1.5)


def ic_house(doc, oc, body='#FFD3B4', roof='#FF8F84'):
    doc.rrect(-17, -4, 34, 26, 4, body, lip=(0, 3), outline=darker(body), sw=2.5)
    doc.rrect(-5, 6, 10, 16, 3, '#C08A62', lip=(0, 2), sw=2)
    doc.circle(2.2, 14.5, 1.3, '#FFD866', lip=None, sw=0)
    doc.rrect(8, 0, 7, 7, 1.5, '#CDEBFA', lip=None, sw=1.6, outline=darker('#84CBF2'))
    doc.path('M-24 -1 L0 -23 L24 -1 Q26 2 22 2 L-22 2 Q-26 2 -24 -1 Z', roof, lip=(0, 3), sw=2.5)
    doc.rrect(10, -21, 7, 12, 2, '#C08A62', lip=None, sw=2)


def ic_wardrobe(doc, oc):
    c = '#E2B07E'
    doc.rrect(-19, -25, 38, 46, 6, c, lip=(0, 3), sw=2.5)
    doc.rrect(-15, -20, 14, 37, 3, light(c, 0.35), lip=None, outline=darker(c), sw=2)
    doc.rrect(1, -20, 14, 37, 3, light(c, 0.35), lip=None, outline=darker(c), sw=2)
    doc.circle(-4, -1, 2, '#FFD866', lip=None, sw=1.3)
    doc.circle(4, -1, 2, '#FFD866', lip=None, sw=1.3)
    doc.rrect(-17, 20, 6, 6, 2, darker(c, 0.2), lip=None, sw=1.6)
    doc.rrect(11, 20, 6, 6, 2, darker(c, 0.2), lip=None, sw=1.6)


def ic_chair(doc, oc):
    c = '#8FDBA9'
    w = '#E2B07E'
    doc.rrect(-15, 4, 5, 22, 2, w, lip=None, sw=2)
    doc.rrect(11, 4, 5, 22, 2, w, lip=None, sw=2)
    doc.rrect(-15, -25, 27, 24, 7, c, lip=(0, 3), sw=2.5)
    doc.rrect(-19, -3, 38, 10, 5, c, lip=(0, 3), sw=2.5)
    doc.path(heart_path(-1.5, -14, 5), '#FFFFFF', lip=None, sw=0, extra='opacity="0.7"')


def ic_window(doc, oc):
    sky = '#B5E2FA'
    doc.rrect(-20, -22, 40, 42, 5, '#FFFBF0', lip=(0, 3), sw=2.5, outline='#C9A98A')
    doc.rrect(-15, -17, 30, 32, 3, sky, lip=None, sw=1.8)
    doc.circle(7, -8, 4.5, '#FFD866', lip=None, sw=1.5)
    doc.raw('<path d="M0 -17 L0 15 M-15 -1 L15 -1" stroke="#C9A98A" stroke-width="3"/>')
    cur = '#F7A4C6'
    doc.path('M-24 -24 Q-12 -24 -10 -22 Q-14 -2 -8 22 L-24 22 Z', cur, lip=(2, 0), sw=2.2)
    doc.path('M24 -24 Q12 -24 10 -22 Q14 -2 8 22 L24 22 Z', cur, lip=(-2, 0), sw=2.2)
    doc.rrect(-27, -28, 54, 7, 3.5, '#C08A62', lip=None, sw=2)


def ic_lamp(doc, oc):
    doc.raw('<path d="M0 -20 L0 -30" stroke="#8A7560" stroke-width="2"/>')
    doc.rrect(-2.5, -2, 5, 22, 2, '#C08A62', lip=None, sw=1.8)
    doc.ellipse(0, 21, 14, 5, '#C08A62', lip=(0, 2), sw=2)
    doc.path('M-10 -22 L10 -22 Q12 -22 13 -20 L20 -3 Q21 0 18 0 L-18 0 Q-21 0 -20 -3 L-13 -20 '
             'Q-12 -22 -10 -22 Z', '#FFD866', lip=(0, 3), sw=2.5)
    doc.raw('<path d="M-11 -10 L11 -10" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="3" '
            'stroke-linecap="round"/>')


def ic_teddy(doc, oc):
    c = '#D9A071'
    doc.circle(-15, -15, 8, c, lip=(0, 2), sw=2.2)
    doc.circle(15, -15, 8, c, lip=(0, 2), sw=2.2)
    doc.circle(-15, -15, 3.5, '#F7C9A8', lip=None, sw=0)
    doc.circle(15, -15, 3.5, '#F7C9A8', lip=None, sw=0)
    doc.ellipse(0, 2, 21, 19, c, lip=(0, 3), sw=2.5)
    doc.ellipse(0, 9, 9, 7, '#F7DCC2', lip=None, sw=1.6)
    doc.ellipse(0, 5.5, 3.4, 2.5, '#5A3D32', lip=None, sw=0)
    doc.circle(-7.5, -2, 2.4, '#5A3D32', lip=None, sw=0)
    doc.circle(7.5, -2, 2.4, '#5A3D32', lip=None, sw=0)
    doc.raw('<path d="M-3 11 Q0 14 3 11" stroke="#5A3D32" stroke-width="1.6" fill="none" '
            'stroke-linecap="round"/>')
    doc.path(rounded_star_path(17, 15, 9, 4.5), '#FFD866', lip=None, sw=1.8)


def ic_rooms(doc, oc):
    """Two little houses: choose a room again."""
    doc.raw('<g transform="translate(-9,3) scale(0.62)">')
    ic_house(doc, oc, body='#C9E9F9', roof='#8EA9F2')
    doc.raw('</g><g transform="translate(10,2) scale(0.74)">')
    ic_house(doc, oc)
    doc.raw('</g>')


def ic_paint(doc, oc):
    """Brush over a little house: back to decorating."""
    doc.raw('<g transform="translate(-6,4) scale(0.78)">')
    ic_house(doc, oc)
    doc.raw('</g>')
    doc.raw('<g transform="translate(14,-10) rotate(40)">')
    doc.rrect(-3.5, -4, 7, 24, 3, '#C08A62', lip=None, sw=1.8)
    doc.rrect(-5, -10, 10, 8, 2, '#D8D8E8', lip=None, sw=1.8)
    doc.path('M-5 -10 Q-6 -20 0 -26 Q6 -20 5 -10 Z', '#F7A4C6', lip=None, sw=1.8)
    doc.raw('</g>')


ICONS = {
    'play': ic_play, 'back': ic_arrow_left, 'games': ic_games, 'camera': ic_camera, 'eye': ic_eye,
    'refresh': ic_refresh, 'dropreset': ic_drop_reset, 'trash': ic_trash,
    'tofront': lambda d, o: ic_layers(d, o, True), 'toback': lambda d, o: ic_layers(d, o, False),
    'bigger': lambda d, o: ic_magnifier(d, o, True), 'smaller': lambda d, o: ic_magnifier(d, o, False),
    'wider': lambda d, o: ic_stretch(d, o, True, True), 'narrower': lambda d, o: ic_stretch(d, o, True, False),
    'taller': lambda d, o: ic_stretch(d, o, False, True), 'shorter': lambda d, o: ic_stretch(d, o, False, False),
    'rotcw': lambda d, o: ic_rotate(d, o, True), 'rotccw': lambda d, o: ic_rotate(d, o, False),
    'mirror': ic_mirror, 'close': ic_close, 'up': lambda d, o: ic_chevron(d, o, True),
    'down': lambda d, o: ic_chevron(d, o, False), 'speakeron': lambda d, o: ic_speaker(d, o, True),
    'speakeroff': lambda d, o: ic_speaker(d, o, False), 'house': lambda d, o: ic_house(d, o),
    'wardrobe': ic_wardrobe, 'chair': ic_chair, 'window': ic_window, 'lamp': ic_lamp, 'teddy': ic_teddy,
    'rooms': ic_rooms, 'paint': ic_paint, 'backcurve': ic_arrow_back_curve, 'undo': ic_undo,
}
