#!/usr/bin/env python3
"""Draws the question the reset button asks, and writes assets/library/reset_ask.json.

Run from anywhere: python3 tools/art/reset_ask_art.py
The view covers the stage (1280 x 768, origin top left) as the leave panel does: a dimmed game, a
cream card, and above the answers the reset button's own circular arrows with a question mark. It
asks in pictures only: the answer "yes" shows the room emptied (bare walls and floor, a puff of
dust), the answer "no" the room kept (its bed, lamp, plant and a heart).
"""
from panel_kit import (CREAM_DARK, HONEY, ROSE, ROSE_DARK, ROSE_SHADE, question_card, round_button, svg_writer,
                       write_library)
MINT = '#7FD3A0'
MINT_DARK = '#3F8F60'
MINT_SHADE = '#62BD86'
DARK = '#3A2A4A'
CORAL = '#FF8F84'
CORAL_DARK = '#9B524E'
WALL = '#E6DDF7'
WALL_DARK = '#B9A9DA'
FLOOR = '#F6E3C8'
FLOOR_DARK = '#D3B58C'
svg = svg_writer('reset_ask')

CARD_X, CARD_Y, CARD_W, CARD_H = 280, 140, 720, 470


def question():
    """The reset button's two chasing arrows in a coral disc, and a question mark beside them."""
    arrows = ''
    for a0, a1, tip in ((200, 330, (26, -5, 37, -22, 14, -13)), (20, 150, (-26, 5, -37, 22, -14, 13))):
        import math
        r = 24
        x0, y0 = r * math.cos(math.radians(a0)), r * math.sin(math.radians(a0))
        x1, y1 = r * math.cos(math.radians(a1)), r * math.sin(math.radians(a1))
        d = 'M%.2f %.2f A%d %d 0 0 1 %.2f %.2f' % (x0, y0, r, r, x1, y1)
        arrows += ('<path d="%s" fill="none" stroke="%s" stroke-width="17" stroke-linecap="round"/>\n'
                   '<path d="%s" fill="none" stroke="#FFFBF0" stroke-width="10" stroke-linecap="round"/>\n'
                   % (d, CORAL_DARK, d))
        arrows += ('<path d="M%g %g L%g %g L%g %g Z" fill="#FFFBF0" stroke="%s" stroke-width="3" stroke-linejoin="round"/>\n'
                   % (tip[0], tip[1], tip[2], tip[3], tip[4], tip[5], CORAL_DARK))
    return ('<g transform="translate(640,240)">\n'
            '<circle cx="0" cy="7" r="62" fill="%s"/>\n'
            '<circle cx="0" cy="0" r="62" fill="%s" stroke="%s" stroke-width="5"/>\n'
            '<ellipse cx="-20" cy="-36" rx="24" ry="9" fill="#FFFFFF" fill-opacity="0.4"/>\n%s</g>\n'
            '<g transform="translate(748,214)">\n'
            '<circle cx="0" cy="0" r="34" fill="#FFFFFF" stroke="%s" stroke-width="4"/>\n'
            '<path d="M-11 -8 Q-11 -21 0 -21 Q12 -21 12 -9 Q12 -1 3 3 Q0 5 0 10" fill="none" stroke="%s" '
            'stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n'
            '<circle cx="0" cy="21" r="5" fill="%s"/>\n</g>\n'
            % ('#D6756F', CORAL, CORAL_DARK, arrows, CREAM_DARK, '#8A5A44', '#8A5A44'))


def mini_room(furnished):
    """A small room, 128 x 96 centred on the origin: walls and floor, and its furniture when kept."""
    s = ('<rect x="-64" y="-48" width="128" height="96" rx="14" fill="%s" stroke="%s" stroke-width="4"/>\n'
         '<path d="M-62 18 L62 18 L62 34 Q62 46 50 46 L-50 46 Q-62 46 -62 34 Z" fill="%s"/>\n'
         '<path d="M-62 18 L62 18" stroke="%s" stroke-width="3"/>\n'
         '<rect x="-64" y="-48" width="128" height="96" rx="14" fill="none" stroke="%s" stroke-width="4"/>\n'
         % (WALL, WALL_DARK, FLOOR, FLOOR_DARK, '#FFFFFF'))
    # the window, in both
    s += ('<rect x="-18" y="-36" width="36" height="30" rx="4" fill="#CDEBFA" stroke="#8FC3E0" stroke-width="3"/>\n'
          '<path d="M0 -36 L0 -6 M-18 -21 L18 -21" stroke="#8FC3E0" stroke-width="2.5"/>\n')
    if furnished:
        s += ('<rect x="-8" y="0" width="54" height="22" rx="5" fill="#8EA9F2" stroke="#5A6FB0" stroke-width="3"/>\n'
              '<rect x="-12" y="-12" width="10" height="38" rx="4" fill="#E2B07E" stroke="#A8794C" stroke-width="3"/>\n'
              '<rect x="-4" y="-4" width="16" height="10" rx="4" fill="#FFFFFF" stroke="#B9A9DA" stroke-width="2"/>\n'
              '<path d="M-48 -2 L-36 -2 L-40 -14 L-44 -14 Z" fill="#FFD866" stroke="#B9862A" stroke-width="2.5" stroke-linejoin="round"/>\n'
              '<path d="M-42 -2 L-42 20 M-48 20 L-36 20" stroke="#A8794C" stroke-width="3" stroke-linecap="round"/>\n'
              '<path d="M52 26 L44 26 L42 12 L54 12 Z" fill="#FF8F84" stroke="#9B524E" stroke-width="2.5" stroke-linejoin="round"/>\n'
              '<path d="M48 12 Q40 0 44 -8 M48 12 Q50 -2 56 -6" fill="none" stroke="#4FA05F" stroke-width="4" stroke-linecap="round"/>\n'
              '<path d="M36 -40 C36 -46 44 -46 44 -40 C44 -46 52 -46 52 -40 C52 -33 44 -29 44 -26 C44 -29 36 -33 36 -40 Z" '
              'fill="#F27FC2" stroke="#B0467F" stroke-width="2"/>\n')
    else:
        # a puff of dust where the furniture was, and a few sparkles: all clean
        s += ('<path d="M-30 30 Q-36 22 -28 18 Q-26 8 -14 12 Q-6 4 4 12 Q16 8 18 20 Q28 22 22 32 Z" fill="#FFFFFF" '
              'fill-opacity="0.9" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>\n' % WALL_DARK)
        for x, y, r in ((-44, -30, 6), (40, -26, 7), (44, 4, 5)):
            s += ('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Q%g %g %g %g Z" fill="%s"/>\n'
                  % (x, y - r, x, y, x + r, y, x, y, x, y + r, x, y, x - r, y, x, y, x, y - r, HONEY))
    return s


def badge(kind):
    """A small mark on the answer's picture: the chasing arrows (emptied) or a tick (kept)."""
    if kind == 'yes':
        return ('<g transform="translate(58,50)">\n<circle r="22" fill="%s" stroke="%s" stroke-width="4"/>\n'
                '<path d="M-10 -2 A11 11 0 0 1 9 -6 M10 2 A11 11 0 0 1 -9 6" fill="none" stroke="#FFFBF0" '
                'stroke-width="5" stroke-linecap="round"/>\n'
                '<path d="M5 -13 L13 -4 L3 -2 Z M-5 13 L-13 4 L-3 2 Z" fill="#FFFBF0"/>\n</g>\n' % (CORAL, CORAL_DARK))
    return ('<g transform="translate(58,50)">\n<circle r="22" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '<path d="M-10 0 L-3 8 L11 -8" fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" '
            'stroke-linejoin="round"/>\n</g>\n' % (MINT, MINT_DARK))


card_art = svg('card.svg', 0, 0, 1280, 768, question_card(CARD_X, CARD_Y, CARD_W, CARD_H) + question())
yes_art = round_button(svg, 'yes.svg', 96, ROSE, ROSE_DARK, ROSE_SHADE,
                       '<g transform="translate(0,-6) scale(1.15)">\n%s</g>\n%s' % (mini_room(False), badge('yes')))
no_art = round_button(svg, 'no.svg', 96, MINT, MINT_DARK, MINT_SHADE,
                      '<g transform="translate(0,-6) scale(1.15)">\n%s</g>\n%s' % (mini_room(True), badge('no')))

symbols = {
    'ResetAskYes': {'children': [{'svg': yes_art}]},
    'ResetAskNo': {'children': [{'svg': no_art}]},
    'ResetAsk': {'children': [
        {'rect': [0, 0, 1280, 768], 'fill': DARK, 'fillAlpha': 0.6},
        {'svg': card_art},
        {'name': 'yes', 'symbol': 'ResetAskYes', 'x': 480, 'y': 448},
        {'name': 'no', 'symbol': 'ResetAskNo', 'x': 800, 'y': 448}]},
}

write_library('reset_ask.json', symbols)
