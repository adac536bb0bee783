"""Small drawing kit for the room 1 artwork: SVG documents built from flat parts.

Every part is a filled shape with a thin outline in a darker tone of its own colour and one soft
shadow tone: the shape is filled with the shadow tone, then its base colour is painted again shifted
up and left inside the shape's own clip, so the shadow shows as a crescent on the lower right side.
Only plain SVG 1.1 is written (shapes, paths, clip paths, transforms, opacity), which librsvg draws.
"""

import colorsys
import math


def _rgb(hexcol):
    h = hexcol.lstrip('#')
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def _hex(rgb):
    return '#%02X%02X%02X' % tuple(max(0, min(255, round(c * 255))) for c in rgb)


def mix(a, b, t):
    """Blend colour a towards colour b by t (0..1)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def outline_of(col):
    """The outline tone: the same hue, much darker and a little more saturated."""
    r, g, b = _rgb(col)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    if s < 0.08:  # near-white and greys: a soft warm grey outline
        return mix(col, '#6E625C', 0.55)
    return _hex(colorsys.hls_to_rgb(h, max(0.0, l * 0.62), min(1.0, s * 0.55 + 0.12)))


def shade_of(col):
    """The one shadow tone of a shape: a quarter of the way to its outline."""
    return mix(col, outline_of(col), 0.26)


def fmt(v):
    if isinstance(v, float):
        s = ('%.2f' % v).rstrip('0').rstrip('.')
        return '0' if s == '-0' else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip('_').replace('_', '-'), fmt(v)))
    return ' '.join(out)


class El:
    """One shape element, kept as tag plus geometry so it can be repeated with other paint."""

    def __init__(self, tag, **geom):
        self.tag = tag
        self.geom = geom

    def svg(self, **paint):
        return '<%s %s/>' % (self.tag, attrs(**self.geom, **paint))


def rect(x, y, w, h, r=0):
    return El('rect', x=x, y=y, width=w, height=h, rx=r if r else None)


def crect(cx, cy, w, h, r=0):
    return rect(cx - w / 2, cy - h / 2, w, h, r)


def ellipse(cx, cy, rx, ry):
    return El('ellipse', cx=cx, cy=cy, rx=rx, ry=ry)


def circle(cx, cy, r):
    return El('circle', cx=cx, cy=cy, r=r)


def path(d):
    return El('path', d=d)


def poly(points):
    return El('polygon', points=' '.join('%s,%s' % (fmt(float(x)), fmt(float(y))) for x, y in points))


def star_points(cx, cy, r, inner=0.48, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def star(cx, cy, r, inner=0.48, n=5, rot=-90):
    return poly(star_points(cx, cy, r, inner, n, rot))


def round_star(cx, cy, r, inner=0.5, n=5, rot=-90):
    """A star with softly rounded tips (quadratic curves through the tips)."""
    pts = star_points(cx, cy, r, inner, n, rot)
    m = len(pts)
    d = []
    for i in range(m):
        p = pts[i]
        prev = pts[i - 1]
        nxt = pts[(i + 1) % m]
        if i % 2 == 0:  # tip: cut it with a curve
            a = (p[0] + (prev[0] - p[0]) * 0.18, p[1] + (prev[1] - p[1]) * 0.18)
            b = (p[0] + (nxt[0] - p[0]) * 0.18, p[1] + (nxt[1] - p[1]) * 0.18)
            d.append(('L' if d else 'M') + '%s %s' % (fmt(a[0]), fmt(a[1])))
            d.append('Q%s %s %s %s' % (fmt(p[0]), fmt(p[1]), fmt(b[0]), fmt(b[1])))
        else:
            d.append('L%s %s' % (fmt(p[0]), fmt(p[1])))
    return path(''.join(d) + 'Z')


def heart(cx, cy, s):
    """A heart about 2s wide, its centre at (cx, cy)."""
    f = lambda v: fmt(float(v))
    return path('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ' % (
        f(cx), f(cy + s), f(cx - 1.25 * s), f(cy + 0.1 * s), f(cx - 0.95 * s), f(cy - 1.05 * s),
        f(cx), f(cy - 0.45 * s), f(cx + 0.95 * s), f(cy - 1.05 * s), f(cx + 1.25 * s), f(cy + 0.1 * s),
        f(cx), f(cy + s)))


def cloud(cx, cy, w, h):
    """A flat-bottomed cloud of four bumps, w by h, centred on (cx, cy)."""
    x0, x1 = cx - w / 2, cx + w / 2
    yb = cy + h / 2
    r_end = h * 0.30
    pts = [(x0 + r_end, yb), (x0 + w * 0.16, yb - h * 0.62), (x0 + w * 0.42, yb - h),
           (x0 + w * 0.72, yb - h * 0.74), (x1 - r_end, yb)]
    d = 'M%s %s' % (fmt(float(pts[0][0])), fmt(float(pts[0][1])))
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        chord = math.hypot(bx - ax, by - ay)
        r = chord * 0.52
        d += 'A%s %s 0 0 1 %s %s' % (fmt(r), fmt(r), fmt(float(bx)), fmt(float(by)))
    return path(d + 'Z')


class Doc:
    """One SVG document of w by h units, centred on its origin unless topleft is given."""

    def __init__(self, w, h, topleft=False, sw=2.5):
        self.w, self.h = w, h
        self.ox, self.oy = (0, 0) if topleft else (-w / 2, -h / 2)
        self.defs = []
        self.body = []
        self.sw = sw
        self._ids = 0
        self.scale = 1.0

    def scaled(self, s):
        """Draw the whole item at s times the size it was drawn at (outlines included)."""
        self.scale = s
        return self

    def nudge(self, dx, dy):
        """Move everything drawn so far by (dx, dy), to centre an item that was drawn off-centre."""
        self.body = ['<g transform="translate(%s %s)">' % (fmt(float(dx)), fmt(float(dy)))] + self.body + ['</g>']
        return self

    @property
    def size(self):
        return self.w * self.scale, self.h * self.scale

    def _id(self, stem):
        self._ids += 1
        return '%s%d' % (stem, self._ids)

    def raw(self, s):
        self.body.append(s)

    def group(self, transform=None, opacity=None):
        doc = self

        class _G:
            def __enter__(self):
                doc.body.append('<g %s>' % attrs(transform=transform, opacity=opacity))

            def __exit__(self, *a):
                doc.body.append('</g>')
        return _G()

    def part(self, el, col, sh=(4, 4), sw=None, line=None, shade=None, opacity=None, transform=None):
        """A shape of colour col with its outline and its shadow crescent (sh = offset of the light)."""
        sw = self.sw if sw is None else sw
        line = outline_of(col) if line is None else line
        out = []
        if transform or opacity is not None:
            out.append('<g %s>' % attrs(transform=transform, opacity=opacity))
        if sh and (sh[0] or sh[1]):
            cid = self._id('c')
            self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, el.svg()))
            out.append(el.svg(fill=shade or shade_of(col)))
            out.append('<g clip-path="url(#%s)">%s</g>' % (
                cid, el.svg(fill=col, transform='translate(%s %s)' % (fmt(float(-sh[0])), fmt(float(-sh[1]))))))
        else:
            out.append(el.svg(fill=col))
        if sw > 0:
            out.append(el.svg(fill='none', stroke=line, stroke_width=sw, stroke_linejoin='round'))
        if transform or opacity is not None:
            out.append('</g>')
        self.body.append(''.join(out))

    def flat(self, el, col, opacity=None, transform=None):
        """A shape in one colour, no outline, no shadow (patterns, glints, soft shadows)."""
        self.body.append(el.svg(fill=col, opacity=opacity, transform=transform))

    def line(self, d, col, sw=None, opacity=None, cap='round'):
        sw = self.sw if sw is None else sw
        self.body.append('<path %s/>' % attrs(d=d, fill='none', stroke=col, stroke_width=sw,
                                               stroke_linecap=cap, stroke_linejoin='round', opacity=opacity))

    def ground_shadow(self, cx, cy, rx, ry, opacity=0.10):
        """The soft oval under a standing item, in a neutral warm grey."""
        self.flat(ellipse(cx, cy, rx, ry), '#7A6A62', opacity=opacity)

    def face(self, cx, cy, s, sleepy=False, col='#6B5550', cheeks='#FFB8C6'):
        """A small friendly face: two eyes, a smile and pink cheeks, s is about its width."""
        e = s * 0.22
        if sleepy:
            for sx in (-1, 1):
                x = cx + sx * e
                self.line('M%s %s Q%s %s %s %s' % (fmt(x - s * 0.09), fmt(cy), fmt(x), fmt(cy + s * 0.08),
                                                   fmt(x + s * 0.09), fmt(cy)), col, sw=max(1.5, s * 0.035))
        else:
            for sx in (-1, 1):
                self.flat(ellipse(cx + sx * e, cy, s * 0.05, s * 0.065), col)
                self.flat(circle(cx + sx * e + s * 0.015, cy - s * 0.025, s * 0.018), '#FFFFFF')
        for sx in (-1, 1):
            self.flat(ellipse(cx + sx * s * 0.36, cy + s * 0.12, s * 0.09, s * 0.055), cheeks, opacity=0.8)
        self.line('M%s %s Q%s %s %s %s' % (fmt(cx - s * 0.1), fmt(cy + s * 0.12), fmt(cx), fmt(cy + s * 0.22),
                                           fmt(cx + s * 0.1), fmt(cy + s * 0.12)), col, sw=max(1.5, s * 0.035))

    def svg(self):
        k = self.scale
        w, h = self.size
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">'
                % (fmt(float(w)), fmt(float(h)), fmt(float(self.ox * k)), fmt(float(self.oy * k)), fmt(float(w)),
                   fmt(float(h))))
        defs = '<defs>%s</defs>' % ''.join(self.defs) if self.defs else ''
        body = '\n'.join(self.body)
        if k != 1:
            body = '<g transform="scale(%s)">\n%s\n</g>' % (fmt(float(k)), body)
        return head + '\n' + defs + '\n' + body + '\n</svg>\n'
