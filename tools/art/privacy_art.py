#!/usr/bin/env python3
"""Draws the consent popups' artwork and writes assets/library/privacy.json.

Run from anywhere: python3 tools/art/privacy_art.py
The pictures (Bmp*) are drawn as SVG too and rendered to PNG with rsvg-convert.
House style: flat rounded shapes, a thin outline in a darker tone of each shape's colour and one
soft shadow tone along the lower edge.
"""
import json
import os
import subprocess

ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'assets')
HERE = os.path.join(ASSETS, 'art', 'privacy')

HONEY = '#F6C453'
HONEY_DARK = '#B9862A'
HONEY_SHADE = '#E2AC3C'
CREAM = '#FFF7E6'
CREAM_DARK = '#D9B98A'
CREAM_SHADE = '#F1E2C4'
BLUE = '#8FCDF2'
BLUE_DARK = '#4E8DB5'
BLUE_SHADE = '#78B8E0'
BROWN = '#6B4226'
ROSE = '#F49AA6'
ROSE_DARK = '#B85C6B'
MINT = '#9EDDB5'
MINT_DARK = '#4F9C6E'
DARK = '#3A2A4A'


def svg(name, x, y, w, h, body):
    path = os.path.join(HERE, name)
    with open(path, 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="%g %g %g %g">\n'
                % (w, h, x, y, w, h))
        f.write(body)
        f.write('</svg>\n')
    return 'art/privacy/' + name


def panel(x, y, w, h, r, fill, outline, shadow, lip=10):
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n'
            '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>\n'
            '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="none" stroke="%s" stroke-width="4"/>\n'
            % (x, y, w, h, r, shadow, x, y, w, h - lip, r, fill, x + 2, y + 2, w - 4, h - 4, r - 2, outline))


def key_art(name, fill, outline, shade, size=100):
    s = size / 2
    return svg(name, -s, -s, size, size, panel(-s + 2, -s + 2, size - 4, size - 4, 24, fill, outline, shade, 8))


def png(svg_rel, name, w, h):
    out = os.path.join(HERE, name)
    subprocess.run(['rsvg-convert', '-w', str(w), '-h', str(h), '-o', out, os.path.join(ASSETS, svg_rel)], check=True)
    return 'art/privacy/' + name


def text(name, x, y, w, h, size, color=BROWN, align='center', value='', multiline=False):
    t = {'width': w, 'height': h, 'text': value, 'font': '_sans', 'size': size, 'color': color,
         'bold': True, 'align': align}
    if multiline:
        t['multiline'] = True
    return {'name': name, 'x': x, 'y': y, 'text': t}


symbols = {}
bitmaps = {}

# --- the cover behind a shown popup: a soft dim over the whole game ---------------------------------
symbols['McBgCover'] = {'base': 'MovieClip', 'children': [
    {'rect': [-1400, -900, 2800, 1800], 'fill': DARK, 'fillAlpha': 0.62}]}

# --- the two menu buttons of the settings corner -----------------------------------------------------
shield = svg('btn_privacy.svg', -50, -50, 100, 100,
             '<circle cx="0" cy="4" r="44" fill="%s"/>\n<circle cx="0" cy="0" r="44" fill="%s" stroke="%s" stroke-width="4"/>\n'
             '<path d="M0,-30 L24,-20 L22,6 Q18,24 0,32 Q-18,24 -22,6 L-24,-20 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
             '<circle cx="0" cy="-4" r="7" fill="%s"/>\n<rect x="-3.5" y="-2" width="7" height="16" rx="3" fill="%s"/>\n'
             % (BLUE_SHADE, BLUE, BLUE_DARK, CREAM, CREAM_DARK, BLUE_DARK, BLUE_DARK))
teeth = ''.join('<rect x="-7" y="-34" width="14" height="16" rx="4" fill="%s" stroke="%s" stroke-width="3" transform="rotate(%d)"/>\n'
                % (CREAM, HONEY_DARK, a) for a in range(0, 360, 45))
gear = svg('btn_consent.svg', -50, -50, 100, 100,
           '<circle cx="0" cy="4" r="44" fill="%s"/>\n<circle cx="0" cy="0" r="44" fill="%s" stroke="%s" stroke-width="4"/>\n%s'
           '<circle cx="0" cy="0" r="21" fill="%s" stroke="%s" stroke-width="3"/>\n<circle cx="0" cy="0" r="8" fill="%s"/>\n'
           % (HONEY_SHADE, HONEY, HONEY_DARK, teeth, CREAM, HONEY_DARK, HONEY))
# A bin with its lid lifted: what the grown-ups' "forget everything" button does, read at a glance.
ROSE_SHADE = '#E4828F'
bin_art = svg('btn_forget.svg', -50, -50, 100, 100,
              '<circle cx="0" cy="4" r="44" fill="%s"/>\n<circle cx="0" cy="0" r="44" fill="%s" stroke="%s" stroke-width="4"/>\n'
              '<path d="M-17,-10 L17,-10 L13,27 Q12,31 8,31 L-8,31 Q-12,31 -13,27 Z" fill="%s" stroke="%s" stroke-width="3.5" '
              'stroke-linejoin="round"/>\n'
              '<path d="M-6,-3 L-5,24 M0,-3 L0,24 M6,-3 L5,24" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n'
              '<g transform="rotate(-14 -20 -16)"><rect x="-22" y="-22" width="44" height="8" rx="4" fill="%s" stroke="%s" '
              'stroke-width="3.5"/>\n<rect x="-6" y="-28" width="12" height="7" rx="3" fill="%s" stroke="%s" stroke-width="3"/></g>\n'
              % (ROSE_SHADE, ROSE, ROSE_DARK, CREAM, ROSE_DARK, ROSE_DARK, CREAM, ROSE_DARK, CREAM, ROSE_DARK))
symbols['BtnMainPrivacy'] = {'children': [{'svg': shield}]}
symbols['BtnMainConsent'] = {'children': [{'svg': gear}]}
symbols['BtnMainForget'] = {'children': [{'svg': bin_art}]}

# --- pictures ---------------------------------------------------------------------------------------
dark = svg('bmp_bg_dark.svg', 0, 0, 100, 100, '<rect x="0" y="0" width="100" height="100" rx="18" fill="%s"/>\n' % DARK)
bitmaps['BmpBgDark'] = png(dark, 'bmp_bg_dark.png', 100, 100)
honey_bg = svg('bmp_bg_honey.svg', 0, 0, 940, 600, panel(4, 4, 932, 592, 48, CREAM, HONEY_DARK, CREAM_SHADE, 14)
               + '<rect x="24" y="24" width="892" height="540" rx="34" fill="none" stroke="%s" stroke-width="6" stroke-dasharray="2 18" stroke-linecap="round"/>\n' % HONEY)
bitmaps['BmpBgHoney'] = png(honey_bg, 'bmp_bg_honey.png', 940, 600)
honey_btn = svg('bmp_btn_honey.svg', 0, 0, 320, 100, panel(3, 3, 314, 94, 44, HONEY, HONEY_DARK, HONEY_SHADE, 12)
                + '<rect x="26" y="14" width="150" height="14" rx="7" fill="#FFFFFF" fill-opacity="0.45"/>\n')
bitmaps['BmpBtnHoney'] = png(honey_btn, 'bmp_btn_honey.png', 320, 100)


def flag(name, up, fill, outline):
    tip = -30 if up else 30
    body = ('<rect x="14" y="8" width="8" height="84" rx="4" fill="%s"/>\n'
            '<path d="M22,%d L104,%d L84,%d L104,%d L22,%d Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
            '<circle cx="18" cy="8" r="7" fill="%s"/>\n'
            % (BROWN, 14 if up else 40, 14 if up else 40, 32 if up else 58, 50 if up else 76, 50 if up else 76,
               fill, outline, HONEY))
    del tip
    return png(svg(name + '.svg', 0, 0, 120, 96, body), name + '.png', 120, 96)


bitmaps['BmpFlagUp'] = flag('bmp_flag_up', True, MINT, MINT_DARK)
bitmaps['BmpFlagDown'] = flag('bmp_flag_down', False, ROSE, ROSE_DARK)

vec_honey = svg('vec_bg_honey.svg', -470, -300, 940, 600, panel(-466, -296, 932, 592, 48, HONEY, HONEY_DARK, HONEY_SHADE, 14)
                + '<rect x="-440" y="-270" width="880" height="524" rx="34" fill="%s"/>\n' % CREAM)
vec_blue = svg('vec_bg_blue.svg', -470, -300, 940, 600, panel(-466, -296, 932, 592, 48, BLUE, BLUE_DARK, BLUE_SHADE, 14)
               + '<rect x="-440" y="-270" width="880" height="524" rx="34" fill="%s"/>\n' % CREAM
               + ''.join('<circle cx="%d" cy="-283" r="5" fill="%s"/>\n' % (x, CREAM) for x in range(-400, 401, 80)))
symbols['VecBgHoney'] = {'children': [{'svg': vec_honey}]}
symbols['VecBgBlue'] = {'children': [{'svg': vec_blue}]}

# --- keys with labels --------------------------------------------------------------------------------
key = key_art('key.svg', CREAM, CREAM_DARK, CREAM_SHADE)
key_back = key_art('key_back.svg', ROSE, ROSE_DARK, '#E4828F')
key_answer = svg('key_answer.svg', -64, -48, 128, 96, panel(-62, -46, 124, 92, 28, BLUE, BLUE_DARK, BLUE_SHADE, 10))
# A dark display, so that the light grey digits of the age pickers (and their red) read clearly.
display = svg('display.svg', -150, -45, 300, 90, panel(-148, -43, 296, 86, 30, DARK, '#241A2E', '#52405F', 8))
symbols['PvKey'] = {'children': [{'svg': key}, text('txt', -50, -34, 100, 64, 46)]}
symbols['PvKeyBack'] = {'children': [{'svg': key_back}, text('txt', -50, -34, 100, 64, 46, color='#FFFFFF')]}
symbols['PvKeyAnswer'] = {'children': [{'svg': key_answer}, text('txt', -64, -34, 128, 64, 46)]}

# Keypad: 1 2 3 / 4 5 6 / 7 8 9 / <- 0, under the display.
kids = [{'svg': display, 'y': -215}, text('txt_age', -150, -250, 300, 70, 56, color='#CBCBCB')]
pos = {1: (-110, -95), 2: (0, -95), 3: (110, -95), 4: (-110, 15), 5: (0, 15), 6: (110, 15),
       7: (-110, 125), 8: (0, 125), 9: (110, 125), 0: (0, 235)}
for n in range(10):
    kids.append({'name': 'b%d' % n, 'symbol': 'PvKey', 'x': pos[n][0], 'y': pos[n][1]})
kids.append({'name': 'bb', 'symbol': 'PvKeyBack', 'x': 110, 'y': 235})
symbols['McAge9'] = {'children': kids}

# Preset ages: 0 to 17 and 18+ ascending in rows of five, then the clear key. b<n> shows 19 - n.
kids = [{'svg': display, 'y': -235}, text('txt_age', -150, -270, 300, 70, 56, color='#CBCBCB')]
for age in range(0, 20):
    n = 19 - age
    row, col = divmod(age, 5)
    kids.append({'name': 'b%d' % n, 'symbol': 'PvKey', 'x': -220 + col * 110, 'y': -120 + row * 108})
kids.append({'name': 'bb', 'symbol': 'PvKeyBack', 'x': 230, 'y': -235})
symbols['McAge20'] = {'children': kids}

# Year wheel: three lines between an up and a down arrow.
wheel = svg('wheel.svg', -150, -120, 300, 240,
            panel(-146, -116, 292, 232, 40, '#FFFFFF', CREAM_DARK, CREAM_SHADE, 10)
            + '<rect x="-130" y="-26" width="260" height="52" rx="16" fill="%s" fill-opacity="0.55"/>\n' % HONEY)
arrow_up = svg('arrow_up.svg', -48, -48, 96, 96, panel(-46, -46, 92, 92, 46, HONEY, HONEY_DARK, HONEY_SHADE, 8)
               + '<path d="M-22,12 L0,-14 L22,12" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>\n' % BROWN)
arrow_down = svg('arrow_down.svg', -48, -48, 96, 96, panel(-46, -46, 92, 92, 46, HONEY, HONEY_DARK, HONEY_SHADE, 8)
                 + '<path d="M-22,-10 L0,16 L22,-10" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>\n' % BROWN)
symbols['PvArrowUp'] = {'children': [{'svg': arrow_up}]}
symbols['PvArrowDown'] = {'children': [{'svg': arrow_down}]}
symbols['McScroll'] = {'children': [
    {'svg': wheel},
    text('txt', -140, -80, 280, 190, 44, multiline=True),
    {'name': 'btnUp', 'symbol': 'PvArrowUp', 'y': -180},
    {'name': 'btnDown', 'symbol': 'PvArrowDown', 'y': 180}]}

# Parents' task: the sum, the answer line, the message after a wrong answer and six answers.
kids = [{'svg': svg('task_board.svg', -230, -70, 460, 140,
                    panel(-226, -66, 452, 132, 36, '#FFFFFF', CREAM_DARK, CREAM_SHADE, 10)), 'y': -150},
        text('txt_task', -220, -225, 440, 76, 60),
        text('txt_X', -220, -150, 440, 60, 44, color=BLUE_DARK),
        text('txt_wrong', -260, -62, 520, 50, 34, color=ROSE_DARK, value='Not quite \u2013 try another one!')]
for i in range(6):
    row, col = divmod(i, 3)
    kids.append({'name': 'b%d' % i, 'symbol': 'PvKeyAnswer', 'x': -150 + col * 150, 'y': 40 + row * 112})
symbols['McParentsTask'] = {'children': kids}

manifest = {'symbols': symbols, 'bitmaps': bitmaps}
with open(os.path.join(ASSETS, 'library', 'privacy.json'), 'w') as f:
    json.dump(manifest, f, indent=1, ensure_ascii=False)
    f.write('\n')
print('wrote', len(symbols), 'symbols and', len(bitmaps), 'pictures')
