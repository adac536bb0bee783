"""Thumbnails of wall and floor drawings.

A wall or a floor shrunk whole into a thumbnail's box is a thin pale strip: the drawings are pale so
that the colour bar's colourise keeps their light and shade, and a pattern 1280 units wide keeps
none of its motifs at a seventeenth of its size. A swatch is a square cut of the drawing instead, at a
size where its stripes, stars, clouds or planks can be told apart, with its colours deepened to the
strength of the other thumbnails and a rounded outline.
"""
import colorsys
import re

SIDE = 68       # the swatch, in stage units: inside the 76-unit box of a thumbnail
RADIUS = 14
OUTLINE = '#B9808F'  # a deeper tone of the house bar's tiles


def deepen(colour):
    """A pale drawing colour at the strength of the item thumbnails: more saturated, a little darker.
    White and the greys keep their lightness, so the white parts of a pattern stay white."""
    r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    if s < 0.04 or l > 0.985:
        return colour.upper()
    s = min(1.0, s * 1.35 + 0.15)
    l = max(0.0, l - (0.13 if l > 0.8 else 0.06))
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return '#%02X%02X%02X' % (round(r * 255), round(g * 255), round(b * 255))


def swatch(svg_text, cx, cy, size):
    """The square of `size` drawing units centred on (cx, cy) of an item's SVG, as a swatch document."""
    start = svg_text.index('>', svg_text.index('<svg')) + 1
    body = svg_text[start:svg_text.rindex('</svg>')]
    body = re.sub(r'#[0-9A-Fa-f]{6}\b', lambda m: deepen(m.group(0)), body)
    # ids of the drawing's clip paths and gradients stay apart from the swatch's own
    body = body.replace('id="', 'id="d').replace('url(#', 'url(#d')
    s = SIDE / size
    h = SIDE / 2
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%g %g %d %d">\n'
            '<defs><clipPath id="sw"><rect x="%g" y="%g" width="%d" height="%d" rx="%d"/></clipPath></defs>\n'
            '<g clip-path="url(#sw)"><g transform="scale(%.5f) translate(%g %g)">%s</g></g>\n'
            '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="2.5"/>\n'
            '</svg>\n' % (SIDE, SIDE, -h, -h, SIDE, SIDE, -h, -h, SIDE, SIDE, RADIUS, s, -cx, -cy, body,
                          -h + 1.25, -h + 1.25, SIDE - 2.5, SIDE - 2.5, RADIUS - 1, OUTLINE))
