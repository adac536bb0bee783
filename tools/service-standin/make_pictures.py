#!/usr/bin/env python3
"""Draws the stand-in's sample promotion pictures: game icons, interstitial creatives and the banner
backgrounds, as SVG turned into PNG by rsvg-convert (librsvg2-bin, in scripts/setup).

    tools/service-standin/make_pictures.py [FOLDER]   # default: rewrites data/promo/images/uploads/

Flat pastel shapes with a thin darker outline of their own colour, like the game's art. The games are
invented sample games of the maker; the pictures only need to be recognisable and of the sizes the
promotion screens ask for (icons 192 x 192, creatives per screen ratio, banner backgrounds 780 x 300
and 300 x 780).
"""
import math
import os
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "promo", "images", "uploads")


def dark(colour, f=0.72):
    """The outline tone of a fill colour."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * f), int(g * f), int(b * f))


def fill(colour, width=3):
    return f'fill="{colour}" stroke="{dark(colour)}" stroke-width="{width}" stroke-linejoin="round"'


# ---- pieces, drawn around (0, 0) at a size of about 100 units, placed with a transform ------------

def fish(colour="#ffa552"):
    return (f'<path d="M38 0 L70 -26 L66 0 L70 26 Z" {fill(colour)}/>'
            f'<ellipse cx="0" cy="0" rx="48" ry="32" {fill(colour)}/>'
            f'<path d="M-6 -30 Q8 -50 24 -28" {fill(colour)}/>'
            '<circle cx="-24" cy="-6" r="7" fill="#2f2d45"/><circle cx="-26" cy="-8" r="2" fill="#fff"/>'
            f'<path d="M-40 12 Q-32 18 -24 12" fill="none" stroke="{dark(colour)}" stroke-width="3"/>')


def turtle():
    shell, skin = "#8fcf86", "#b9e39a"
    return (f'<ellipse cx="-50" cy="6" rx="16" ry="13" {fill(skin)}/>'
            f'<ellipse cx="-26" cy="26" rx="10" ry="8" {fill(skin)}/><ellipse cx="26" cy="26" rx="10" ry="8" {fill(skin)}/>'
            f'<path d="M-40 16 Q0 -48 40 16 Z" {fill(shell)}/>'
            f'<path d="M-20 0 L0 -14 L20 0 L10 14 L-10 14 Z" fill="none" stroke="{dark(shell)}" stroke-width="3"/>'
            '<circle cx="-54" cy="2" r="3.5" fill="#2f2d45"/>')


def bubbles(points):
    return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.55" '
                   f'stroke="#ffffff" stroke-width="2"/>' for x, y, r in points)


def seaweed(height, colour="#6cc08b"):
    return (f'<path d="M0 0 Q-14 {-height * 0.25} 0 {-height * 0.5} Q14 {-height * 0.75} 0 {-height} '
            f'Q22 {-height * 0.75} 10 {-height * 0.5} Q-2 {-height * 0.25} 12 0 Z" {fill(colour)}/>')


def sun():
    return (f'<circle cx="0" cy="0" r="34" {fill("#ffcf56")}/>'
            + "".join(f'<rect x="-4" y="-56" width="8" height="14" rx="4" fill="#ffcf56" '
                      f'transform="rotate({a})"/>' for a in range(0, 360, 45)))


def barn():
    red = "#f07a6a"
    return (f'<rect x="-40" y="-40" width="80" height="56" rx="4" {fill(red)}/>'
            f'<path d="M-50 -36 L0 -74 L50 -36 Z" {fill("#c9655a")}/>'
            f'<rect x="-14" y="-14" width="28" height="30" rx="3" {fill("#fff1d6")}/>'
            f'<path d="M-14 -14 L14 16 M14 -14 L-14 16" stroke="{dark(red)}" stroke-width="3"/>')


def sheep():
    wool = "#ffffff"
    puffs = "".join(f'<circle cx="{x}" cy="{y}" r="14" {fill(wool, 2.5)}/>'
                    for x, y in ((-18, -4), (0, -12), (18, -4), (-8, 6), (10, 6)))
    return (f'<rect x="-16" y="10" width="7" height="18" rx="3" fill="#5b5670"/>'
            f'<rect x="9" y="10" width="7" height="18" rx="3" fill="#5b5670"/>' + puffs +
            f'<ellipse cx="-30" cy="-6" rx="11" ry="9" fill="#5b5670"/><circle cx="-33" cy="-8" r="2.5" fill="#fff"/>')


def cupcake():
    pink = "#f6a5c0"
    return (f'<path d="M-34 0 L34 0 L24 44 L-24 44 Z" {fill(pink)}/>'
            + "".join(f'<path d="M{x} 2 L{x * 0.72} 42" stroke="{dark(pink)}" stroke-width="3"/>' for x in (-16, 0, 16))
            + f'<path d="M-40 2 Q-44 -22 -18 -24 Q-12 -46 8 -38 Q30 -44 34 -22 Q48 -16 40 2 Z" {fill("#fff8ee")}/>'
            + f'<circle cx="4" cy="-44" r="9" {fill("#e8505b")}/>'
            + "".join(f'<rect x="{x}" y="{y}" width="8" height="3" rx="1.5" fill="{c}" transform="rotate({a} {x} {y})"/>'
                      for x, y, c, a in ((-20, -14, "#7cc6f2", 30), (10, -20, "#ffcf56", -20), (22, -8, "#8fcf86", 60))))


def dino():
    green = "#7fcf7a"
    return (f'<path d="M20 10 Q60 14 70 -2 Q58 30 20 30 Z" {fill(green)}/>'
            + "".join(f'<path d="M{x - 9} {y} L{x} {y - 16} L{x + 9} {y} Z" {fill("#f4a259")}/>'
                      for x, y in ((-14, -26), (4, -30), (22, -24)))
            + f'<ellipse cx="4" cy="6" rx="38" ry="30" {fill(green)}/>'
            + f'<path d="M-24 -6 Q-34 -40 -44 -46 L-30 -56 Q-14 -40 -10 -10 Z" {fill(green)}/>'
            + f'<ellipse cx="-44" cy="-52" rx="20" ry="14" {fill(green)}/>'
            + '<circle cx="-50" cy="-56" r="3.5" fill="#2f2d45"/>'
            + f'<path d="M-48 -66 L-36 -96 L-26 -64 Z" {fill("#b38cf0")}/>'
            + '<circle cx="-36" cy="-97" r="5" fill="#ffcf56"/>'
            + f'<rect x="-18" y="28" width="12" height="18" rx="5" {fill(green)}/>'
            + f'<rect x="12" y="28" width="12" height="18" rx="5" {fill(green)}/>')


def train():
    return (f'<rect x="-46" y="-20" width="52" height="34" rx="8" {fill("#6f98e6")}/>'
            f'<rect x="6" y="-36" width="40" height="50" rx="8" {fill("#f07a6a")}/>'
            f'<rect x="14" y="-28" width="24" height="16" rx="4" {fill("#fff8ee")}/>'
            f'<rect x="-38" y="-34" width="12" height="16" rx="3" {fill("#5b5670")}/>'
            + "".join(f'<circle cx="{x}" cy="18" r="10" {fill("#5b5670")}/>' for x in (-30, -6, 28)))


def rainbow():
    colours = ("#f07a6a", "#ffa552", "#ffcf56", "#8fcf86", "#7cc6f2", "#b38cf0")
    return "".join(f'<path d="M{-r} 0 A{r} {r} 0 0 1 {r} 0" fill="none" stroke="{c}" stroke-width="9"/>'
                   for r, c in zip(range(70, 14, -10), colours))


def bear(colour="#d9a373"):
    return (f'<circle cx="-30" cy="-30" r="14" {fill(colour)}/><circle cx="30" cy="-30" r="14" {fill(colour)}/>'
            f'<circle cx="0" cy="0" r="42" {fill(colour)}/>'
            f'<ellipse cx="0" cy="14" rx="18" ry="13" {fill("#f3d9b8")}/>'
            '<ellipse cx="0" cy="8" rx="6" ry="4.5" fill="#2f2d45"/>'
            '<circle cx="-15" cy="-8" r="5" fill="#2f2d45"/><circle cx="15" cy="-8" r="5" fill="#2f2d45"/>'
            f'<path d="M-6 20 Q0 25 6 20" fill="none" stroke="{dark(colour)}" stroke-width="3"/>')


def star(colour="#ffcf56", r=40):
    import math
    points = " ".join(f"{(r if i % 2 == 0 else r * 0.45) * math.sin(i * math.pi / 5):.1f},"
                      f"{-(r if i % 2 == 0 else r * 0.45) * math.cos(i * math.pi / 5):.1f}" for i in range(10))
    return f'<polygon points="{points}" {fill(colour)}/>'


def brush():
    return (f'<rect x="-6" y="-50" width="12" height="62" rx="6" {fill("#b38cf0")}/>'
            f'<rect x="-8" y="10" width="16" height="10" rx="2" {fill("#c9c4d6")}/>'
            f'<path d="M-8 20 Q0 50 8 20 Z" {fill("#f07a6a")}/>')


def flower(petal="#f6a5c0"):
    petals = "".join(f'<ellipse cx="0" cy="-20" rx="12" ry="18" {fill(petal)} transform="rotate({a})"/>'
                     for a in range(0, 360, 60))
    return (f'<path d="M0 20 Q-6 50 0 80" fill="none" stroke="#6cc08b" stroke-width="7"/>'
            f'<ellipse cx="-16" cy="56" rx="14" ry="7" {fill("#8fcf86")} transform="rotate(-25 -16 56)"/>'
            + petals + f'<circle cx="0" cy="0" r="12" {fill("#ffcf56")}/>')


def heart_cross():
    red = "#f07a6a"
    return (f'<path d="M0 36 C-60 -4 -36 -52 0 -24 C36 -52 60 -4 0 36 Z" {fill(red)}/>'
            '<rect x="-7" y="-22" width="14" height="40" rx="3" fill="#ffffff"/>'
            '<rect x="-20" y="-9" width="40" height="14" rx="3" fill="#ffffff"/>')


def puppy(colour="#f4c27a"):
    ear = "#b07c4a"
    return (f'<ellipse cx="-36" cy="-6" rx="14" ry="28" {fill(ear)} transform="rotate(18 -36 -6)"/>'
            f'<ellipse cx="36" cy="-6" rx="14" ry="28" {fill(ear)} transform="rotate(-18 36 -6)"/>'
            f'<circle cx="0" cy="0" r="38" {fill(colour)}/>'
            f'<ellipse cx="0" cy="16" rx="16" ry="12" {fill("#fff1d6")}/>'
            '<ellipse cx="0" cy="10" rx="7" ry="5" fill="#2f2d45"/>'
            '<circle cx="-14" cy="-8" r="5" fill="#2f2d45"/><circle cx="14" cy="-8" r="5" fill="#2f2d45"/>'
            f'<path d="M-2 24 Q0 34 6 30" {fill("#f07a6a", 2)}/>')


def rocket():
    body = "#e9eef7"
    return (f'<path d="M-16 30 L-34 48 L-30 16 Z" {fill("#f07a6a")}/><path d="M16 30 L34 48 L30 16 Z" {fill("#f07a6a")}/>'
            f'<path d="M-10 40 Q0 70 10 40 Z" {fill("#ffa552")}/>'
            f'<path d="M0 -62 Q32 -30 20 40 L-20 40 Q-32 -30 0 -62 Z" {fill(body)}/>'
            f'<circle cx="0" cy="-10" r="12" {fill("#7cc6f2")}/>')


def treehouse():
    return (f'<rect x="-10" y="10" width="20" height="70" rx="4" {fill("#b07c4a")}/>'
            f'<circle cx="-34" cy="-10" r="30" {fill("#8fcf86")}/><circle cx="34" cy="-10" r="30" {fill("#8fcf86")}/>'
            f'<circle cx="0" cy="-34" r="34" {fill("#8fcf86")}/>'
            f'<rect x="-24" y="-8" width="48" height="34" rx="3" {fill("#f4c27a")}/>'
            f'<path d="M-32 -6 L0 -32 L32 -6 Z" {fill("#f07a6a")}/>'
            f'<rect x="-8" y="4" width="16" height="22" rx="2" {fill("#fff1d6")}/>')


def hill(width, height, colour="#8fcf86"):
    return f'<path d="M{-width / 2} 0 Q0 {-height * 2} {width / 2} 0 Z" {fill(colour)}/>'


def at(x, y, s, body):
    return f'<g transform="translate({x:.1f} {y:.1f}) scale({s:.3f})">{body}</g>'


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'{body}</svg>')


# ---- pictures --------------------------------------------------------------------------------------

def icon(bg, body):
    """A rounded tile; the drawing is clipped to it."""
    return svg(192, 192, '<defs><clipPath id="tile"><rect x="4" y="4" width="184" height="184" rx="36"/></clipPath>'
                         f'</defs><rect x="4" y="4" width="184" height="184" rx="36" fill="{bg}"/>'
                         f'<g clip-path="url(#tile)">{body}</g>'
                         f'<rect x="4" y="4" width="184" height="184" rx="36" fill="none" stroke="{dark(bg)}" '
                         'stroke-width="4"/>')


ICONS = {
    "icon-sunny-farm.png": icon("#fff4d6", at(134, 58, 0.8, sun()) + at(96, 188, 1, hill(190, 62))
                                + at(84, 142, 0.62, barn())),
    "icon-little-bakery.png": icon("#fde7ef", at(96, 94, 1.45, cupcake())),
    "icon-ocean-pals.png": icon("#cdebff", at(90, 100, 1.15, fish()) + bubbles(((150, 46, 9), (168, 66, 6), (40, 44, 7)))),
    "icon-dino-dress-up.png": icon("#e4f6dc", at(104, 124, 1.15, dino())),
    "icon-rainbow-train.png": icon("#ede6ff", at(96, 104, 1.15, rainbow()) + at(96, 138, 0.95, train())),
    "icon-bubble-bath-bears.png": icon("#d8f1ff", at(96, 108, 1.3, bear())
                                       + bubbles(((40, 150, 16), (150, 150, 14), (160, 44, 10), (34, 54, 8)))),
    "icon-star-painter.png": icon("#fff0f6", at(82, 90, 1.3, star()) + at(138, 118, 1, brush())
                                  + at(150, 44, 0.3, star("#7cc6f2"))),
    "icon-garden-helpers.png": icon("#eaf8e0", at(96, 78, 1.35, flower()) + at(96, 196, 1, hill(200, 30, "#b07c4a"))),
    "icon-tiny-animal-clinic.png": icon("#fde9e6", at(96, 100, 1.45, heart_cross())),
    "icon-puppy-playground.png": icon("#fff6dd", at(96, 100, 1.45, puppy())),
    "icon-rocket-builders.png": icon("#e3e6ff", at(96, 92, 1.3, rocket()) + at(40, 44, 0.25, star())
                                     + at(150, 150, 0.2, star()) + at(156, 52, 0.15, star())),
    "icon-cosy-treehouse.png": icon("#e6f4ff", at(96, 104, 1.2, treehouse())),
}


def title_text(x, y, size, text, colour):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans" font-weight="bold" font-size="{size}" '
            f'text-anchor="middle" fill="{colour}" stroke="#ffffff" stroke-width="{size / 9:.1f}" '
            f'paint-order="stroke">{text}</text>')


def play_button(x, y, s):
    return at(x, y, s, f'<rect x="-80" y="-30" width="160" height="60" rx="30" {fill("#ffa552", 4)}/>'
                       '<path d="M-12 -16 L18 0 L-12 16 Z" fill="#ffffff"/>')


def ocean_creative(w, h):
    s = h / 540
    sand = f'<path d="M0 {h} L0 {h - 60 * s} Q{w / 2} {h - 110 * s} {w} {h - 60 * s} L{w} {h} Z" {fill("#f6dfa6")}/>'
    body = (f'<defs><linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#cdebff"/>'
            f'<stop offset="1" stop-color="#7cc6f2"/></linearGradient></defs>'
            f'<rect width="{w}" height="{h}" fill="url(#sea)"/>' + sand
            + at(w * 0.05, h - 70 * s, 1.3 * s, seaweed(120)) + at(w * 0.9, h - 66 * s, 1.1 * s, seaweed(100, "#8fcf86"))
            + at(w * 0.58, h * 0.5, 2.1 * s, fish()) + at(w * 0.24, h * 0.66, 1.6 * s, turtle())
            + bubbles(((w * 0.74, h * 0.28, 14 * s), (w * 0.79, h * 0.2, 9 * s), (w * 0.33, h * 0.36, 11 * s)))
            + title_text(w / 2, 80 * s, 56 * s, "Ocean Puzzle Pals", "#2f6fb0") + play_button(w / 2, h - 44 * s, s))
    return svg(w, h, body)


def farm_creative(w, h):
    s = h / 540
    body = (f'<rect width="{w}" height="{h}" fill="#dff3ff"/>' + at(w * 0.88, 160 * s, 1.0 * s, sun())
            + at(w * 0.3, h + 10 * s, 1, hill(w * 0.9, 150 * s, "#a6dc8e"))
            + at(w * 0.75, h + 10 * s, 1, hill(w * 0.8, 120 * s))
            + at(w * 0.7, h - 120 * s, 1.5 * s, barn()) + at(w * 0.34, h - 110 * s, 1.4 * s, sheep())
            + at(w * 0.15, h - 70 * s, 1.0 * s, sheep())
            + title_text(w / 2, 80 * s, 56 * s, "Sunny Farm Friends", "#c9655a") + play_button(w / 2, h - 44 * s, s))
    return svg(w, h, body)


def banner_background(w, h):
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="10" fill="#ffffff" fill-opacity="0.45"/>'
                   for x in range(30, w, 60) for y in range(30, h, 60) if (x // 60 + y // 60) % 2 == 0)
    horizontal = w > h
    return svg(w, h, f'<defs><linearGradient id="bg" x1="0" y1="0" x2="{1 if horizontal else 0}" '
                     f'y2="{0 if horizontal else 1}"><stop offset="0" stop-color="#ffe9a8"/>'
                     f'<stop offset="1" stop-color="#ffc9d6"/></linearGradient></defs>'
                     f'<rect x="3" y="3" width="{w - 6}" height="{h - 6}" rx="28" fill="url(#bg)" '
                     f'stroke="{dark("#ffc9d6")}" stroke-width="6"/>{dots}')


def deco_star(size):
    pts = " ".join(f"{size / 2 + (0.46 if i % 2 == 0 else 0.2) * size * math.cos(-math.pi / 2 + i * math.pi / 5):.1f},"
                   f"{size / 2 + (0.46 if i % 2 == 0 else 0.2) * size * math.sin(-math.pi / 2 + i * math.pi / 5):.1f}"
                   for i in range(10))
    return svg(size, size, f'<polygon points="{pts}" {fill("#ffd166", 4)}/>'
                           f'<circle cx="{size * 0.42}" cy="{size * 0.48}" r="{size * 0.035}" fill="#2f2d45"/>'
                           f'<circle cx="{size * 0.58}" cy="{size * 0.48}" r="{size * 0.035}" fill="#2f2d45"/>'
                           f'<path d="M{size * 0.42} {size * 0.58} Q{size / 2} {size * 0.65} {size * 0.58} {size * 0.58}" '
                           f'fill="none" stroke="#2f2d45" stroke-width="3" stroke-linecap="round"/>')


def deco_balloon(w, h):
    return svg(w, h, f'<path d="M{w / 2} {h * 0.62} Q{w * 0.45} {h * 0.8} {w / 2} {h - 4}" fill="none" '
                     f'stroke="#8a6fb0" stroke-width="3"/><ellipse cx="{w / 2}" cy="{h * 0.32}" rx="{w * 0.42}" '
                     f'ry="{h * 0.3}" {fill("#f27d93", 4)}/><ellipse cx="{w * 0.38}" cy="{h * 0.22}" '
                     f'rx="{w * 0.08}" ry="{h * 0.06}" fill="#ffffff" fill-opacity="0.6"/>')


# Pictures with see-through parts, drawn without a background.
SEE_THROUGH = {
    "deco-star.png": deco_star(120),
    "deco-balloon.png": deco_balloon(90, 160),
}

PICTURES = dict(ICONS)
PICTURES.update({
    "creative-ocean-pals-100.png": ocean_creative(800, 600),
    "creative-ocean-pals-133.png": ocean_creative(960, 640),
    "creative-ocean-pals-177.png": ocean_creative(960, 540),
    "creative-sunny-farm-133.png": farm_creative(960, 640),
    "creative-sunny-farm-177.png": farm_creative(960, 540),
    "banner-bg-h.png": banner_background(780, 300),
    "banner-bg-v.png": banner_background(300, 780),
})
PICTURES.update(SEE_THROUGH)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else OUT
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in sorted(PICTURES.items()):
            source = os.path.join(tmp, name + ".svg")
            with open(source, "w", encoding="utf-8") as f:
                f.write(text)
            background = [] if name in SEE_THROUGH else ["--background-color=#ffffff"]
            subprocess.run(["rsvg-convert", *background, "-o", os.path.join(out, name), source], check=True)
            print("wrote", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
