#!/usr/bin/env python3
"""Draws the privacy policy screen, the settings-corner widget and the notice bar, and writes
assets/library/privacy_screen.json.

Run from anywhere: python3 tools/art/privacy_screen_art.py
McPolicy is drawn around its centre (the game puts it at the stage's centre): the text scrolls
between y -340 (top) and its lowest position, the thumb travels from y -260 to 295 on the track at
the right, and the close button sits in the top right corner. The settings corner's menu has two
frames per corner k (2k - 1: the privacy and forget buttons, 2k: with the consent-settings button); each
button place is one object over its corner's two frames, so a button put into it stays when the
menu goes on to the second.
"""
from panel_kit import (BROWN, CREAM, CREAM_DARK, CREAM_SHADE, HONEY, HONEY_DARK, ROSE, ROSE_DARK, ROSE_SHADE,
                       svg_writer, text, write_library)

PAPER = '#FFFDF8'
HONEY_SHADE = '#E2AC3C'
BLUE = '#8FCDF2'
BLUE_DARK = '#4E8DB5'
MINT = '#9EDDB5'
MINT_DARK = '#4F9C6E'
MINT_SHADE = '#84C99D'
svg = svg_writer('privacy_screen')


def shield(x, y, s):
    return ('<path transform="translate(%g,%g) scale(%g)" d="M0,-30 L24,-20 L22,6 Q18,24 0,32 Q-18,24 -22,6 L-24,-20 Z" '
            'fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>\n'
            '<circle cx="%g" cy="%g" r="%g" fill="%s"/>\n' % (x, y, s, BLUE, BLUE_DARK, x, y - 2 * s, 6 * s, CREAM))


symbols = {}

# --- the policy screen ---------------------------------------------------------------------------------
bg = svg('policy_bg.svg', -660, -400, 1320, 800,
         '<rect x="-660" y="-400" width="1320" height="800" fill="%s"/>\n' % CREAM
         + ''.join('<circle cx="%d" cy="%d" r="5" fill="%s"/>\n' % (x, y, CREAM_SHADE)
                   for x in range(-640, 641, 80) for y in (-372, 372))
         + '<rect x="-604" y="-356" width="1164" height="760" rx="36" fill="%s"/>\n' % CREAM_SHADE
         + '<rect x="-604" y="-364" width="1164" height="760" rx="36" fill="%s" stroke="%s" stroke-width="4"/>\n'
         % (PAPER, CREAM_DARK))
header = svg('policy_header.svg', -660, -400, 1320, 60,
             '<rect x="-660" y="-400" width="1320" height="50" fill="%s"/>\n' % HONEY
             + '<rect x="-660" y="-352" width="1320" height="6" fill="%s"/>\n' % HONEY_SHADE
             + ''.join('<circle cx="%d" cy="-375" r="4" fill="%s"/>\n' % (x, CREAM) for x in range(-300, 301, 40))
             + shield(-605, -366, 0.42))
track = svg('policy_track.svg', -24, -300, 48, 630,
            '<rect x="-14" y="-296" width="28" height="622" rx="14" fill="%s" stroke="%s" stroke-width="3"/>\n'
            % (CREAM_SHADE, CREAM_DARK))
thumb = svg('policy_thumb.svg', -22, -40, 44, 80,
            '<rect x="-18" y="-32" width="36" height="70" rx="18" fill="%s"/>\n'
            '<rect x="-18" y="-36" width="36" height="70" rx="18" fill="%s" stroke="%s" stroke-width="3"/>\n'
            '<path d="M-8,-10 h16 M-8,0 h16 M-8,10 h16" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n'
            % (HONEY_SHADE, HONEY, HONEY_DARK, HONEY_DARK))
close = svg('policy_close.svg', -44, -44, 88, 96,
            '<circle cx="0" cy="6" r="38" fill="%s"/>\n'
            '<circle cx="0" cy="0" r="38" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '<path d="M-14,-14 L14,14 M14,-14 L-14,14" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>\n'
            % (ROSE_SHADE, ROSE, ROSE_DARK))
symbols['McPolicyThumb'] = {'children': [{'svg': thumb}]}
symbols['McPolicyClose'] = {'children': [{'svg': close}]}
symbols['McPolicy'] = {'children': [
    {'svg': bg},
    text(-560, -340, 1090, 700, 26, name='txt', bold=False, multiline=True, wordWrap=True, html=True),
    {'svg': header},
    text(-575, -385, 800, 36, 24, 'Privacy Policy', color=BROWN),
    {'svg': track, 'x': 598},
    {'name': 'btnScroll', 'symbol': 'McPolicyThumb', 'x': 598, 'y': -260},
    {'name': 'btnClose', 'symbol': 'McPolicyClose', 'x': 592, 'y': -342}]}

# --- the settings-corner widget --------------------------------------------------------------------------
teeth = ''.join('<rect x="-8" y="-40" width="16" height="18" rx="4" fill="%s" stroke="%s" stroke-width="3" '
                'transform="rotate(%d)"/>\n' % (CREAM, HONEY_DARK, a) for a in range(0, 360, 45))


def toggle(name, fill, outline):
    return svg(name, -50, -50, 100, 100,
               '<circle cx="0" cy="4" r="44" fill="%s"/>\n<circle cx="0" cy="0" r="44" fill="%s" stroke="%s" '
               'stroke-width="4"/>\n%s<circle cx="0" cy="0" r="18" fill="%s" stroke="%s" stroke-width="3"/>\n'
               % (HONEY_SHADE, fill, outline, teeth, CREAM, HONEY_DARK))


symbols['BtnConfigToggle'] = {'frames': 2, 'children': [
    {'svg': toggle('toggle_closed.svg', HONEY, HONEY_DARK), 'frames': 1},
    {'svg': toggle('toggle_open.svg', MINT, MINT_DARK), 'frames': 2}]}
placeholder = svg('place.svg', -50, -50, 100, 100,
                  '<circle cx="0" cy="0" r="44" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="6 8"/>\n'
                  % CREAM_DARK)
symbols['BtnConfigPlace'] = {'children': [{'svg': placeholder}]}

# A soft tab behind the buttons: two buttons long on frame 2k - 1 (privacy, forget), three on 2k.
menu_kids = []
for k in range(1, 5):
    sx = 1 if k in (1, 4) else -1
    sy = 1 if k in (1, 2) else -1
    for frame, n in ((2 * k - 1, 2), (2 * k, 3)):
        length = 150 + 115 * (n - 1)
        x0 = 0 if sx > 0 else -length - 10
        tab = svg('menu_tab_%d.svg' % frame, min(x0 + 5 * sx, x0 + 5 * sx) - 4, sy * 70 - 66, length + 8, 132,
                  '<rect x="%g" y="%g" width="%g" height="124" rx="62" fill="%s" fill-opacity="0.92" stroke="%s" '
                  'stroke-width="4"/>\n' % (x0 + 5 * sx, sy * 70 - 62, length, CREAM, CREAM_DARK))
        menu_kids.append({'svg': tab, 'frames': frame})
    menu_kids.append({'name': 'btnPrv', 'symbol': 'BtnConfigPlace', 'frames': [2 * k - 1, 2 * k],
                      'x': sx * 75, 'y': sy * 70})
    menu_kids.append({'name': 'btnFgt', 'symbol': 'BtnConfigPlace', 'frames': [2 * k - 1, 2 * k],
                      'x': sx * 190, 'y': sy * 70})
    menu_kids.append({'name': 'btnCns', 'symbol': 'BtnConfigPlace', 'frames': [2 * k - 1, 2 * k],
                      'x': sx * 305, 'y': sy * 70})
# The places come after the tabs in the list but must lie over every tab: tabs first, then places.
menu_kids.sort(key=lambda c: 'name' in c)
symbols['BtnConfigMenu'] = {'frames': 8, 'children': menu_kids}
symbols['BtnConfig'] = {'children': [
    {'name': 'menu', 'symbol': 'BtnConfigMenu'},
    {'name': 'btnConfig', 'symbol': 'BtnConfigToggle'}]}
symbols['BtnConfigMc'] = {'children': [{'name': 'btn', 'symbol': 'BtnConfig'}]}

# --- the notice bar -----------------------------------------------------------------------------------------
bar_bg = svg('bar_bg.svg', -640, 0, 1280, 200,
             '<rect x="-640" y="0" width="1280" height="200" fill="%s"/>\n'
             '<rect x="-640" y="0" width="1280" height="8" fill="%s"/>\n' % (CREAM, HONEY))
ok = svg('bar_ok.svg', -90, -36, 180, 80,
         '<rect x="-86" y="-28" width="172" height="64" rx="32" fill="%s"/>\n'
         '<rect x="-86" y="-34" width="172" height="64" rx="32" fill="%s" stroke="%s" stroke-width="4"/>\n'
         % (MINT_SHADE, MINT, MINT_DARK))
symbols['McBarOkLabel'] = {'children': [text(-80, -24, 160, 48, 28, 'Okay', color='#FFFFFF', align='center',
                                             name='txt')]}
symbols['McBarOk'] = {'children': [{'svg': ok}, {'name': 'txt', 'symbol': 'McBarOkLabel'}]}
symbols['McBarLink'] = {'children': [{'rect': [0, 0, 220, 48], 'fill': '#FFFFFF', 'fillAlpha': 0.01}]}
symbols['McPrivacyBottomBar'] = {'children': [
    {'name': 'bg', 'svg': bar_bg},
    text(-600, 0, 900, 200, 48, name='txt', bold=False, multiline=True, wordWrap=True, html=True),
    {'name': 'btnOk', 'symbol': 'McBarOk', 'x': 470, 'y': 100},
    {'name': 'link', 'symbol': 'McBarLink'}]}

write_library('privacy_screen.json', symbols)
