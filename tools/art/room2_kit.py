"""Drawing kit for the living-room artwork: colours, shaded shapes and SVG documents.

Every shape is drawn the house way: a pale base colour, one soft shadow tone on its lower right
(the base shape shifted up-left, clipped to the shape, over the shadow tone), and a thin outline in a
darker tone of the shape's own colour. Pieces are drawn in a top-left coordinate system (0..w, 0..h)
and the document shifts them so that the item is centred on its origin.
"""
import colorsys
import math


def _rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))


def _hex(r, g, b):
    return '#%02X%02X%02X' % tuple(max(0, min(255, round(v * 255))) for v in (r, g, b))


def tone(c, dl=0.0, ds=0.0):
    """The colour with its lightness moved by dl and its saturation scaled by (1 + ds)."""
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    l = max(0.0, min(1.0, l + dl))
    s = max(0.0, min(1.0, s * (1 + ds)))
    return _hex(*colorsys.hls_to_rgb(h, l, s))


def line_of(c):
    """Outline tone: clearly darker, same hue, moderately more saturated so it stays soft, not garish."""
    h, s, v = colorsys.rgb_to_hsv(*_rgb(c))
    s2 = min(0.62, s * 1.5 + 0.16) if s > 0.01 else 0.03
    return _hex(*colorsys.hsv_to_rgb(h, s2, v * 0.70))


def shade_of(c):
    """Shadow tone for volume: a little darker and warmer-saturated."""
    h, l, s = colorsys.rgb_to_hls(*_rgb(c))
    return _hex(*colorsys.hls_to_rgb(h, l - 0.075 if l > 0.3 else l * 0.8, min(1.0, s * 1.05)))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex(*(x + (y - x) * t for x, y in zip(ra, rb)))


def f(v):
    """Compact number for SVG attributes."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ('%.2f' % v).rstrip('0').rstrip('.')


# ---- shape constructors: each returns the element without paint ----

def R(x, y, w, h, r=0):
    r = min(r, w / 2, h / 2)
    return 'rect x="%s" y="%s" width="%s" height="%s" rx="%s"' % (f(x), f(y), f(w), f(h), f(r))


def E(cx, cy, rx, ry):
    return 'ellipse cx="%s" cy="%s" rx="%s" ry="%s"' % (f(cx), f(cy), f(rx), f(ry))


def C(cx, cy, r):
    return 'circle cx="%s" cy="%s" r="%s"' % (f(cx), f(cy), f(r))


def P(d):
    return 'path d="%s"' % d


def poly(pts):
    return 'polygon points="%s"' % ' '.join('%s,%s' % (f(x), f(y)) for x, y in pts)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, ro, ri=None, n=5, rot=-90):
    """A star with slightly rounded points (quadratic corners)."""
    ri = ro * 0.48 if ri is None else ri
    pts = star_pts(cx, cy, ro, ri, n, rot)
    return P(rounded_poly_d(pts, 0.18))


def rounded_poly_d(pts, k=0.2):
    """Closed path through pts with each corner softened by k of the adjacent edges."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * k, p1[1] + (p0[1] - p1[1]) * k)
        b = (p1[0] + (p2[0] - p1[0]) * k, p1[1] + (p2[1] - p1[1]) * k)
        d.append(('M' if i == 0 else 'L') + '%s %s' % (f(a[0]), f(a[1])))
        d.append('Q%s %s %s %s' % (f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return ' '.join(d) + 'Z'


def rpoly(pts, k=0.2):
    return P(rounded_poly_d(pts, k))


def heart(cx, cy, s):
    """Heart of width about 2s, centred at (cx, cy)."""
    d = ('M{0} {1} C{2} {3} {4} {5} {4} {6} C{4} {7} {8} {9} {0} {10} '
         'C{11} {9} {12} {7} {12} {6} C{12} {5} {13} {3} {0} {1}Z').format(
        f(cx), f(cy + s * 0.95), f(cx - s * 0.3), f(cy + s * 0.7), f(cx - s), f(cy + s * 0.2),
        f(cy - s * 0.25), f(cy - s * 0.75), f(cx - s * 0.35), f(cy - s * 0.85), f(cy - s * 0.45),
        f(cx + s * 0.35), f(cx + s), f(cx + s * 0.3))
    return P(d)


def cloud(cx, cy, w, h):
    """A puffy cloud path of about w by h."""
    x0, y0 = cx - w / 2, cy + h / 2
    d = 'M%s %s ' % (f(x0 + h * 0.3), f(y0))
    d += 'A%s %s 0 0 1 %s %s ' % (f(h * 0.3), f(h * 0.3), f(x0 + h * 0.25), f(y0 - h * 0.58))
    d += 'A%s %s 0 0 1 %s %s ' % (f(w * 0.2), f(h * 0.45), f(cx - w * 0.05), f(cy - h * 0.42))
    d += 'A%s %s 0 0 1 %s %s ' % (f(w * 0.2), f(h * 0.4), f(cx + w * 0.32), f(y0 - h * 0.55))
    d += 'A%s %s 0 0 1 %s %s Z' % (f(h * 0.28), f(h * 0.28), f(cx + w / 2 - h * 0.28), f(y0))
    return P(d)


class Pic:
    """One SVG document of w by h, drawn in top-left coordinates and centred on its origin
    (or kept at the top-left when centred is False)."""

    # room around the nominal size so outlines and soft glows at the edges are not cut off
    PAD = 4

    def __init__(self, key, w, h, centred=True):
        self.key, self.w, self.h, self.centred = key, w, h, centred
        self.pad = self.PAD if centred else 0
        self.scale = 1.0      # drawn at w by h, shown at scale times that in the room
        self.defs, self.body, self.n = [], [], 0

    def size(self):
        return self.w * self.scale, self.h * self.scale

    def uid(self, kind):
        self.n += 1
        return '%s_%s%d' % (self.key, kind, self.n)

    def raw(self, s):
        self.body.append(s)

    def shape(self, el, col, sd=(5, 6), sw=2.0, line=None, op=None, shadow=None):
        """A filled shape with its shadow tone offset by sd (None: flat) and its outline (sw 0: none)."""
        o = ' opacity="%s"' % f(op) if op is not None else ''
        if sd is None or (sd[0] == 0 and sd[1] == 0):
            self.body.append('<%s fill="%s"%s/>' % (el, col, o))
        else:
            cid = self.uid('c')
            self.defs.append('<clipPath id="%s"><%s/></clipPath>' % (cid, el))
            g = '<g%s>' % o
            g += '<%s fill="%s"/>' % (el, shadow or shade_of(col))
            g += '<g clip-path="url(#%s)"><g transform="translate(%s %s)"><%s fill="%s"/></g></g>' % (
                cid, f(-sd[0]), f(-sd[1]), el, col)
            g += '</g>'
            self.body.append(g)
        if sw:
            self.body.append('<%s fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"%s/>' % (
                el, line or line_of(col), f(sw), o))

    def flat(self, el, col, op=None):
        self.shape(el, col, sd=None, sw=0, op=op)

    def hi(self, el, op=0.55):
        """A soft white highlight."""
        self.body.append('<%s fill="#FFFFFF" opacity="%s"/>' % (el, f(op)))

    def stroke(self, d, col, sw=2.0, op=None, cap='round', dash=None):
        o = ' opacity="%s"' % f(op) if op is not None else ''
        da = ' stroke-dasharray="%s"' % dash if dash else ''
        self.body.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                         'stroke-linejoin="round"%s%s/>' % (d, col, f(sw), cap, o, da))

    def ground(self, cx, cy, rx, ry, op=0.10):
        """Soft contact shadow on the floor."""
        gid = self.uid('g')
        self.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="#6B5A5A" stop-opacity="%s"/>'
                         '<stop offset="0.7" stop-color="#6B5A5A" stop-opacity="%s"/>'
                         '<stop offset="1" stop-color="#6B5A5A" stop-opacity="0"/></radialGradient>'
                         % (gid, f(op * 1.6), f(op)))
        self.body.append('<%s fill="url(#%s)"/>' % (E(cx, cy, rx, ry), gid))

    def glow(self, cx, cy, r, col='#FFF3B0', op=0.55):
        gid = self.uid('l')
        self.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                         '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
                         % (gid, col, f(op), col))
        self.body.append('<%s fill="url(#%s)"/>' % (C(cx, cy, r), gid))

    def begin_clip(self, el):
        cid = self.uid('k')
        self.defs.append('<clipPath id="%s"><%s/></clipPath>' % (cid, el))
        self.body.append('<g clip-path="url(#%s)">' % cid)

    def end(self):
        self.body.append('</g>')

    def group(self, transform):
        self.body.append('<g transform="%s">' % transform)

    def inner(self):
        """The document's content as one group in the item's own (origin) coordinates."""
        t = 'translate(%s %s)' % (f(-self.w / 2), f(-self.h / 2)) if self.centred else ''
        if self.scale != 1:
            t = 'scale(%s) %s' % (f(self.scale), t)
        s = ''
        if self.defs:
            s += '<defs>' + ''.join(self.defs) + '</defs>'
        s += '<g%s>' % (' transform="%s"' % t if t else '') + ''.join(self.body) + '</g>'
        return s

    def viewbox(self):
        if self.centred:
            q = self.pad
            w, h = self.size()
            return (-w / 2 - q, -h / 2 - q, w + 2 * q, h + 2 * q)
        return (0, 0, self.w, self.h)

    def svg(self):
        vb = self.viewbox()
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">\n%s\n</svg>\n'
                % (f(vb[2]), f(vb[3]), f(vb[0]), f(vb[1]), f(vb[2]), f(vb[3]), self.inner()))
