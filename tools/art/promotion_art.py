#!/usr/bin/env python3
"""Artwork of the promotion surfaces: the more-games screen (skin, row, buttons, loading circle), the
five built-in interstitial pictures (frames and close buttons of the ratio classes 150 and 177, a
default advertisement), the carousel banner with its bee, twinkles and icon sparkle, and the banner
placeholder's button. Writes SVG into assets/art/promotion/ and turns the built-in pictures into PNG
with rsvg-convert (librsvg2-bin, in scripts/setup).

    tools/art/promotion_art.py

House style as in ui_svg.py: flat rounded shapes, a thin outline in a darker tone of their own
colour and one soft shadow tone.
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_svg import darker, shade, light  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "promotion")

SKY, CREAM, BERRY, MINT, SUN, LILAC = "#BFE6F7", "#FFF6E6", "#F27D93", "#7FD39A", "#FFD166", "#BC9DEB"


def svg(name, x, y, w, h, body):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" '
            f'viewBox="{x} {y} {w} {h}">{body}</svg>\n')
    with open(os.path.join(OUT, name), "w") as f:
        f.write(text)
    return os.path.join(OUT, name)


def png(svg_path, w, h):
    out = svg_path[:-4] + ".png"
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", out, svg_path], check=True)


def shape(kind, colour, lip=6, sw=3, **a):
    """A filled shape with its shadow lip along the lower edge and its outline."""
    attrs = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in a.items())
    low = dict(a)
    if "height" in low:
        low["height"] = low["height"] - lip
    elif "ry" in low:
        low["ry"] = low["ry"] - lip / 2
    elif "r" in low:
        low = {"cx": a["cx"], "cy": a["cy"] - lip / 2, "rx": a["r"], "ry": a["r"] - lip / 2}
    low_kind = "ellipse" if "r" in a else kind
    low_attrs = " ".join(f'{k.replace("_", "-")}="{v}"' for k, v in low.items())
    return (f'<{kind} {attrs} fill="{shade(colour)}"/>'
            f'<{low_kind} {low_attrs} fill="{colour}"/>'
            f'<{kind} {attrs} fill="none" stroke="{darker(colour)}" stroke-width="{sw}" stroke-linejoin="round"/>')


def star(cx, cy, r, colour=SUN, width=2.5):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.48
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{colour}" stroke="{darker(colour)}" '
            f'stroke-width="{width}" stroke-linejoin="round"/>')


def arrow(direction, colour, size=84):
    """A round button with a fat chevron pointing up, down, left or right."""
    r = size / 2 - 3
    rot = {"up": 0, "down": 180, "left": -90, "right": 90}[direction]
    return (shape("circle", colour, lip=6, cx=0, cy=0, r=r) +
            f'<g transform="rotate({rot})"><path d="M-{r * 0.42:.1f} {r * 0.18:.1f} L0 -{r * 0.26:.1f} '
            f'L{r * 0.42:.1f} {r * 0.18:.1f}" fill="none" stroke="#FFFFFF" stroke-width="{r * 0.24:.1f}" '
            f'stroke-linecap="round" stroke-linejoin="round"/></g>')


def more_games_art():
    # The skin's backdrop: a sky with soft hills and clouds, 1280 x 960.
    clouds = "".join(
        f'<g transform="translate({x},{y}) scale({s})"><ellipse cx="0" cy="0" rx="70" ry="30" fill="#FFFFFF"/>'
        f'<ellipse cx="-40" cy="8" rx="40" ry="22" fill="#FFFFFF"/><ellipse cx="44" cy="10" rx="44" ry="22" '
        f'fill="#FFFFFF"/></g>' for x, y, s in [(120, 260, 1.0), (1150, 420, 0.8), (90, 720, 0.7), (1180, 820, 1.1)])
    hills = (f'<path d="M0 900 Q320 800 640 880 T1280 860 L1280 960 L0 960 Z" fill="{MINT}" '
             f'stroke="{darker(MINT)}" stroke-width="3"/>'
             f'<path d="M0 940 Q400 880 800 930 T1280 920 L1280 960 L0 960 Z" fill="{shade(MINT)}"/>')
    svg("skin_back.svg", 0, 0, 1280, 960, f'<rect x="0" y="0" width="1280" height="960" fill="{SKY}"/>'
        + clouds + hills)
    # The header band, 1280 x 104 with its scalloped lower edge: it ends above the first row (at y
    # 116, its "new" badge at 112), so the list opens with every row whole.
    scallops = "".join(f'<circle cx="{x}" cy="84" r="18" fill="{BERRY}"/>' for x in range(0, 1300, 36))
    svg("head.svg", 0, 0, 1280, 104,
        f'<rect x="0" y="0" width="1280" height="84" fill="{BERRY}"/>{scallops}'
        f'<rect x="0" y="0" width="1280" height="78" fill="{light(BERRY, 0.12)}"/>'
        + star(60, 46, 24))
    svg("btn_close.svg", -48, -48, 96, 96, shape("circle", "#FF8F84", cx=0, cy=0, r=42) +
        '<path d="M-15 -15 L15 15 M15 -15 L-15 15" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round"/>')
    svg("btn_up.svg", -44, -44, 88, 88, arrow("up", LILAC, 88))
    svg("btn_down.svg", -44, -44, 88, 88, arrow("down", LILAC, 88))
    # A row: a cream card 1000 x 116, the install pill, the "new" ribbon and the icon placeholder.
    svg("row_card.svg", 0, 0, 1000, 128,
        shape("rect", CREAM, lip=7, x=2, y=6, width=996, height=116, rx=30))
    svg("install.svg", 0, 0, 210, 76, shape("rect", MINT, lip=7, x=2, y=2, width=206, height=72, rx=36))
    svg("badge.svg", 0, 0, 120, 44, shape("rect", SUN, lip=4, sw=2.5, x=2, y=2, width=116, height=40, rx=20)
        + star(20, 22, 11, colour="#FFFFFF", width=1.5))
    svg("skeleton.svg", 0, 0, 104, 104, f'<rect x="2" y="2" width="100" height="100" rx="24" fill="#E9E3F3" '
        f'stroke="#CFC5E0" stroke-width="3"/>')
    dots = "".join(f'<circle cx="{22 * math.cos(a):.1f}" cy="{22 * math.sin(a):.1f}" r="{3 + 3 * i / 7:.1f}" '
                   f'fill="{LILAC}" fill-opacity="{0.3 + 0.7 * i / 7:.2f}"/>'
                   for i, a in enumerate([math.pi * 2 * k / 8 for k in range(8)]))
    svg("loading.svg", -30, -30, 60, 60, dots)


def interstitial_art():
    def frame(name, w, h, colour):
        t = 16
        corners = "".join(star(x, y, 20) for x, y in [(t, t), (w - t, t), (t, h - t), (w - t, h - t)])
        body = (f'<rect x="{t / 2}" y="{t / 2}" width="{w - t}" height="{h - t}" rx="28" fill="none" '
                f'stroke="{darker(colour)}" stroke-width="{t + 4}"/>'
                f'<rect x="{t / 2}" y="{t / 2}" width="{w - t}" height="{h - t}" rx="28" fill="none" '
                f'stroke="{colour}" stroke-width="{t}"/>'
                f'<rect x="{t / 2}" y="{t / 2 + 3}" width="{w - t}" height="{h - t}" rx="28" fill="none" '
                f'stroke="{light(colour, 0.45)}" stroke-width="3"/>' + corners)
        png(svg(name + ".svg", 0, 0, w, h, body), w, h)

    frame("frame_default_150", 1024, 683, SUN)
    frame("frame_default_177", 1024, 576, SUN)
    for name, size in [("close_default_150", 96), ("close_default_177", 84)]:
        r = size / 2 - 4
        body = (shape("circle", "#FF8F84", lip=size / 14, cx=0, cy=0, r=r) +
                f'<path d="M-{r * 0.36:.1f} -{r * 0.36:.1f} L{r * 0.36:.1f} {r * 0.36:.1f} M{r * 0.36:.1f} '
                f'-{r * 0.36:.1f} L-{r * 0.36:.1f} {r * 0.36:.1f}" stroke="#FFFFFF" stroke-width="{r * 0.26:.1f}" '
                f'stroke-linecap="round"/>')
        png(svg(name + ".svg", -size / 2, -size / 2, size, size, body), size, size)
    # The default advertisement: a sunny meadow with a house and a rainbow, for when a set names none.
    w, h = 1020, 764
    rainbow = "".join(f'<path d="M{210 + i * 22} 560 A{300 - i * 22} {300 - i * 22} 0 0 1 {810 - i * 22} 560" '
                      f'fill="none" stroke="{c}" stroke-width="22"/>'
                      for i, c in enumerate(["#F27D93", "#FFB26B", "#FFD166", "#7FD39A", "#7CC6F2", "#BC9DEB"]))
    house = (shape("rect", "#FFB26B", x=420, y=430, width=180, height=150, rx=10) +
             f'<path d="M400 440 L510 350 L620 440 Z" fill="{BERRY}" stroke="{darker(BERRY)}" stroke-width="3" '
             f'stroke-linejoin="round"/>' + shape("rect", "#8A6FB0", x=490, y=500, width=44, height=80, rx=8))
    body = (f'<rect x="0" y="0" width="{w}" height="{h}" fill="{SKY}"/>' + rainbow +
            f'<path d="M0 560 Q260 500 510 560 T1020 540 L1020 764 L0 764 Z" fill="{MINT}" '
            f'stroke="{darker(MINT)}" stroke-width="3"/>' + house + star(140, 140, 40) + star(880, 170, 32) +
            f'<circle cx="880" cy="120" r="0" fill="none"/>')
    png(svg("ads_default.svg", 0, 0, w, h, body), w, h)


def banner_art():
    # The carousel: a card 290 x 240 with its origin at the top centre.
    svg("carousel_card.svg", -145, 0, 290, 240,
        shape("rect", CREAM, lip=8, x=-141, y=4, width=282, height=232, rx=34) +
        f'<rect x="-122" y="6" width="244" height="34" rx="17" fill="{BERRY}"/>')
    svg("carousel_arrow_left.svg", -26, -26, 52, 52, arrow("left", LILAC, 52))
    svg("carousel_arrow_right.svg", -26, -26, 52, 52, arrow("right", LILAC, 52))
    bee = (f'<ellipse cx="-6" cy="-14" rx="10" ry="13" fill="#FFFFFF" opacity="0.85" stroke="#9CC9E0" stroke-width="2"/>'
           f'<ellipse cx="8" cy="-14" rx="10" ry="13" fill="#FFFFFF" opacity="0.85" stroke="#9CC9E0" stroke-width="2"/>'
           + shape("ellipse", SUN, lip=3, sw=2.5, cx=0, cy=0, rx=18, ry=13) +
           f'<path d="M-5 -12 L-5 12 M5 -12 L5 12" stroke="#5A4632" stroke-width="4"/>'
           f'<circle cx="13" cy="-3" r="2.5" fill="#2F2D45"/>')
    svg("bee.svg", -24, -30, 48, 48, bee)
    svg("twinkle.svg", -14, -14, 28, 28, star(0, 0, 12, colour="#FFFFFF", width=1.5))
    svg("sparkle.svg", -90, -90, 180, 180, "".join(
        star(70 * math.cos(a), 70 * math.sin(a), 12, colour=SUN, width=1.5)
        for a in [k * math.pi / 4 for k in range(8)]))
    # The placeholder's button: a soft dashed panel with a grid of four game tiles.
    tiles = "".join(shape("rect", c, lip=4, sw=2.5, x=x, y=y, width=44, height=44, rx=12)
                    for c, x, y in [(BERRY, 318, 98), (MINT, 370, 98), (SUN, 318, 150), (LILAC, 370, 150)])
    svg("placeholder.svg", 0, 0, 780, 300,
        f'<rect x="4" y="4" width="772" height="292" rx="40" fill="{light(SKY, 0.4)}" stroke="{darker(SKY)}" '
        f'stroke-width="4" stroke-dasharray="18 12"/>' + tiles)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    more_games_art()
    interstitial_art()
    banner_art()
