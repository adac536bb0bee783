"""Small SVG toolkit for the UI artwork.

House style: flat rounded shapes, each with a thin outline in a darker tone of its own colour and one
soft shadow tone (a lip along the lower edge). Everything here writes plain SVG 1.1 that librsvg draws
without filters.
"""

import math
import os


def rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return '#%02X%02X%02X' % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return hexc(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def darker(c, f=0.38):
    """Outline tone: the colour itself, darker and a little warmer."""
    r, g, b = rgb(c)
    k = 1.0 - f
    return hexc((r * k * 0.98, g * k * 0.92, b * k * 0.95))


def shade(c, f=0.16):
    """The one shadow tone of a shape."""
    r, g, b = rgb(c)
    k = 1.0 - f
    return hexc((r * k, g * k * 0.97, b * k * 1.0))


def light(c, f=0.5):
    return mix(c, '#FFFFFF', f)


def f2(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s == '-0' else s


class Doc:
    """One SVG document whose user-space origin is the symbol origin."""

    def __init__(self, name, x, y, w, h):
        self.name = name
        self.x, self.y, self.w, self.h = x, y, w, h
        self.defs = []
        self.body = []
        self._n = 0

    def uid(self, kind='c'):
        self._n += 1
        return '%s_%s%d' % (self.name, kind, self._n)

    def add(self, s):
        self.body.append(s)

    def defn(self, s):
        self.defs.append(s)

    # -- primitives -------------------------------------------------------------------------------
    def shape(self, geom, color, lip=None, outline=None, sw=2.5, shadow=None, extra=''):
        """A filled shape with its shadow lip and outline.

        geom is an element without fill/stroke, e.g. '<rect x="0" y="0" width="10" height="10"/>'.
        lip is the shadow offset (dx, dy): the lower part of the shape shows the shadow tone.
        """
        out = outline or darker(color)
        sh = shadow or shade(color)
        g = geom.rstrip('/>').rstrip()
        parts = []
        if lip and (lip[0] or lip[1]):
            cid = self.uid('clip')
            self.defn('<clipPath id="%s">%s/></clipPath>' % (cid, g))
            parts.append('%s fill="%s"/>' % (g, sh))
            parts.append('<g clip-path="url(#%s)"><g transform="translate(%s,%s)">%s fill="%s"/></g></g>'
                         % (cid, f2(-lip[0]), f2(-lip[1]), g, color))
        else:
            parts.append('%s fill="%s"/>' % (g, color))
        if sw:
            parts.append('%s fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                         % (g, out, f2(sw)))
        s = ''.join(parts)
        if extra:
            s = '<g %s>%s</g>' % (extra, s)
        self.add(s)
        return s

    def rrect(self, x, y, w, h, r, color, lip=(0, 6), **kw):
        return self.shape('<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>'
                          % (f2(x), f2(y), f2(w), f2(h), f2(r)), color, lip=lip, **kw)

    def circle(self, cx, cy, r, color, lip=(0, 5), **kw):
        return self.shape('<circle cx="%s" cy="%s" r="%s"/>' % (f2(cx), f2(cy), f2(r)), color, lip=lip, **kw)

    def ellipse(self, cx, cy, rx, ry, color, lip=(0, 5), **kw):
        return self.shape('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f2(cx), f2(cy), f2(rx), f2(ry)),
                          color, lip=lip, **kw)

    def path(self, d, color, lip=(0, 4), **kw):
        return self.shape('<path d="%s"/>' % d, color, lip=lip, **kw)

    def stroke(self, d, color, w, lip=3, outline=None, ow=2.5, cap='round', extra=''):
        """A thick rounded stroke drawn as a shape: outline, shadow lip, body."""
        out = outline or darker(color)
        sh = shade(color)
        common = 'fill="none" stroke-linecap="%s" stroke-linejoin="round"' % cap
        s = ''
        if lip:
            s += '<path d="%s" %s stroke="%s" stroke-width="%s" transform="translate(0,%s)"/>' % (
                d, common, out, f2(w + 2 * ow), f2(lip))
        s += '<path d="%s" %s stroke="%s" stroke-width="%s"/>' % (d, common, out, f2(w + 2 * ow))
        if lip:
            s += '<path d="%s" %s stroke="%s" stroke-width="%s" transform="translate(0,%s)"/>' % (
                d, common, sh, f2(w), f2(lip))
        s += '<path d="%s" %s stroke="%s" stroke-width="%s"/>' % (d, common, color, f2(w))
        if extra:
            s = '<g %s>%s</g>' % (extra, s)
        self.add(s)
        return s

    def blob(self, circles, color, lip=4, sw=2.5, outline=None):
        """Overlapping circles (clouds, puffs) merged into one outlined shape."""
        out = outline or darker(color)
        cs = ''.join('<circle cx="%s" cy="%s" r="%s"/>' % (f2(x), f2(y), f2(r)) for x, y, r in circles)
        cid = self.uid('blob')
        self.defn('<clipPath id="%s">%s</clipPath>' % (cid, cs))
        s = '<g fill="%s" stroke="%s" stroke-width="%s">%s</g>' % (out, out, f2(2 * sw), cs)
        s += '<g fill="%s">%s</g>' % (shade(color), cs)
        s += '<g clip-path="url(#%s)"><g fill="%s" transform="translate(0,%s)">%s</g></g>' % (
            cid, color, f2(-lip), cs)
        self.add(s)
        return s

    def raw(self, s):
        self.add(s)

    def group(self, inner, transform=None, opacity=None, gid=None):
        attrs = ''
        if gid:
            attrs += ' id="%s"' % gid
        if transform:
            attrs += ' transform="%s"' % transform
        if opacity is not None:
            attrs += ' opacity="%s"' % f2(opacity)
        return '<g%s>%s</g>' % (attrs, inner)

    def capture(self):
        """Start collecting into a fresh list; returns a function that ends it and gives the markup."""
        saved = self.body
        self.body = []

        def done():
            s = ''.join(self.body)
            self.body = saved
            return s
        return done

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="%s" height="%s" '
                'viewBox="%s %s %s %s">' % (f2(self.w), f2(self.h), f2(self.x), f2(self.y),
                                           f2(self.w), f2(self.h)))
        defs = '<defs>%s</defs>' % ''.join(self.defs) if self.defs else ''
        return head + defs + '\n'.join(self.body) + '</svg>\n'

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(self.text())


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return 'M' + ' L'.join('%s %s' % (f2(x), f2(y)) for x, y in pts) + ' Z'


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90):
    """A soft star: quadratic curves through the inner points."""
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = 'M%s %s' % (f2((pts[0][0] + pts[1][0]) / 2), f2((pts[0][1] + pts[1][1]) / 2))
    for i in range(1, 2 * n + 1):
        p = pts[i % (2 * n)]
        q = pts[(i + 1) % (2 * n)]
        if i % 2 == 1:
            d += ' L%s %s' % (f2(p[0]), f2(p[1]))
        else:
            d += ' Q%s %s %s %s' % (f2(p[0]), f2(p[1]), f2((p[0] + q[0]) / 2), f2((p[1] + q[1]) / 2))
    return d + ' Z'


def heart_path(cx, cy, s):
    return ('M{0} {1} C{2} {3} {4} {5} {0} {6} C{7} {5} {8} {3} {0} {1} Z'.format(
        f2(cx), f2(cy + s * 0.9), f2(cx - s * 1.3), f2(cy + s * 0.1), f2(cx - s * 0.6), f2(cy - s * 0.9),
        f2(cy - s * 0.25), f2(cx + s * 0.6), f2(cx + s * 1.3)))
