#!/usr/bin/env python3
"""Draws the question the settings corner's forget button asks, and writes assets/library/forget_ask.json.

Run from anywhere: python3 tools/art/forget_ask_art.py
The view covers the stage (1280 x 768, origin top left) as the leave panel does: a dimmed game, a
cream card, and on it what would be gone: a small room and a ticked form dropping into the forget
button's bin, with one short line of text (`txt`, filled in by the game) beneath. The answer "yes"
is the bin, the answer "no" a heart kept safe.
"""
from panel_kit import (BROWN, CREAM, CREAM_DARK, ROSE, ROSE_DARK, ROSE_SHADE, question_card, round_button, svg_writer,
                       text, write_library)

MINT = '#7FD3A0'
MINT_DARK = '#3F8F60'
MINT_SHADE = '#62BD86'
DARK = '#3A2A4A'
svg = svg_writer('forget_ask')

CARD_X, CARD_Y, CARD_W, CARD_H = 260, 100, 760, 570


def bin_shape(scale):
    return ('<g transform="scale(%g)">\n'
            '<path d="M-17,-10 L17,-10 L13,27 Q12,31 8,31 L-8,31 Q-12,31 -13,27 Z" fill="%s" stroke="%s" '
            'stroke-width="3.5" stroke-linejoin="round"/>\n'
            '<path d="M-6,-3 L-5,24 M0,-3 L0,24 M6,-3 L5,24" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n'
            '<g transform="rotate(-14 -20 -16)"><rect x="-22" y="-22" width="44" height="8" rx="4" fill="%s" '
            'stroke="%s" stroke-width="3.5"/>\n<rect x="-6" y="-28" width="12" height="7" rx="3" fill="%s" stroke="%s" '
            'stroke-width="3"/></g>\n</g>\n' % (scale, CREAM, ROSE_DARK, ROSE_DARK, CREAM, ROSE_DARK, CREAM, ROSE_DARK))


def gone():
    """A small room and a ticked form falling into a big bin: the rooms and the answers."""
    room = ('<g transform="translate(548,176) rotate(-12)">\n'
            '<rect x="-46" y="-34" width="92" height="68" rx="10" fill="#E6DDF7" stroke="#B9A9DA" stroke-width="4"/>\n'
            '<path d="M-44 12 L44 12 L44 24 Q44 32 36 32 L-36 32 Q-44 32 -44 24 Z" fill="#F6E3C8"/>\n'
            '<rect x="-6" y="-4" width="38" height="16" rx="4" fill="#8EA9F2" stroke="#5A6FB0" stroke-width="3"/>\n'
            '<rect x="-14" y="-24" width="22" height="18" rx="3" fill="#CDEBFA" stroke="#8FC3E0" stroke-width="3"/>\n'
            '</g>\n')
    form = ('<g transform="translate(728,170) rotate(10)">\n'
            '<rect x="-34" y="-42" width="68" height="84" rx="8" fill="#FFFFFF" stroke="%s" stroke-width="4"/>\n'
            '<path d="M-20 -22 L20 -22 M-20 -6 L20 -6 M-20 10 L6 10" stroke="%s" stroke-width="5" stroke-linecap="round"/>\n'
            '<circle cx="18" cy="26" r="13" fill="%s" stroke="%s" stroke-width="3"/>\n'
            '<path d="M12 26 L16 30 L24 21" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n</g>\n' % (CREAM_DARK, CREAM_DARK, MINT, MINT_DARK))
    bin_art = ('<g transform="translate(640,322)">\n<circle cx="0" cy="8" r="92" fill="%s"/>\n'
               '<circle cx="0" cy="0" r="92" fill="%s" stroke="%s" stroke-width="5"/>\n%s</g>\n'
               % (ROSE_SHADE, ROSE, ROSE_DARK, bin_shape(2.3)))
    return bin_art + room + form


heart = ('<path d="M-30 -8 C-30 -30 0 -30 0 -10 C0 -30 30 -30 30 -8 C30 16 0 30 0 38 C0 30 -30 16 -30 -8 Z" '
         'fill="#F27FC2" stroke="#B0467F" stroke-width="4" stroke-linejoin="round"/>\n')
card_art = svg('card.svg', 0, 0, 1280, 768, question_card(CARD_X, CARD_Y, CARD_W, CARD_H) + gone())
yes_art = round_button(svg, 'yes.svg', 62, ROSE, ROSE_DARK, ROSE_SHADE, bin_shape(1.5))
no_art = round_button(svg, 'no.svg', 62, MINT, MINT_DARK, MINT_SHADE, heart)

symbols = {
    'ForgetAskYes': {'children': [{'svg': yes_art}]},
    'ForgetAskNo': {'children': [{'svg': no_art}]},
    'ForgetAsk': {'children': [
        {'rect': [0, 0, 1280, 768], 'fill': DARK, 'fillAlpha': 0.6},
        {'svg': card_art},
        text(300, 430, 680, 84, 28, '', color=BROWN, align='center', name='txt', multiline=True, wordWrap=True),
        {'name': 'yes', 'symbol': 'ForgetAskYes', 'x': 520, 'y': 585},
        {'name': 'no', 'symbol': 'ForgetAskNo', 'x': 760, 'y': 585}]},
}
write_library('forget_ask.json', symbols)
