#!/usr/bin/env python3
"""Draws the leave/resume overlay's two panels and writes assets/library/leave_ui.json.

Run from anywhere: python3 tools/art/leave_ui_art.py
Both panels are drawn at the overlay's design size, 800 x 480, origin top left; the game scales them
to the overlay. The promotion banner is laid over the band at (206, 300), 386 x 148, in a sky window
(`bannerPlace`); the panel's own content stands above it. Without a banner the game hides the window
and moves the content (everything but `dim`, `card` and `bannerPlace`) down to the card's middle.
The panels speak in pictures: a big play button with a tapping hand
("tap to go on"), and an open door (leave) beside a play button (stay).
"""
from panel_kit import (BROWN, CREAM, CREAM_DARK, CREAM_SHADE, HONEY, HONEY_DARK, ROSE, ROSE_DARK, ROSE_SHADE,
                       svg_writer, text, write_library)

MINT = '#7FD3A0'
MINT_DARK = '#3F8F60'
MINT_SHADE = '#62BD86'
SKY = '#BFE6FA'
DARK = '#3A2A4A'
SKIN = '#FFD9B8'
SKIN_DARK = '#C98F6A'
svg = svg_writer('leave_ui')


def card():
    """The panel's card with a dotted inner seam."""
    return ('<rect x="24" y="26" width="752" height="444" rx="44" fill="%s"/>\n'
            '<rect x="24" y="18" width="752" height="440" rx="44" fill="%s" stroke="%s" stroke-width="5"/>\n'
            '<rect x="44" y="38" width="712" height="400" rx="30" fill="none" stroke="%s" stroke-width="6" '
            'stroke-dasharray="2 18" stroke-linecap="round"/>\n' % (CREAM_SHADE, CREAM, CREAM_DARK, HONEY))


def banner_place():
    """The soft sky window the promotion banner is laid into; shown only while a banner is."""
    return ('<rect x="200" y="294" width="398" height="160" rx="26" fill="%s"/>\n'
            '<rect x="200" y="294" width="398" height="160" rx="26" fill="none" stroke="%s" stroke-width="4"/>\n'
            % (SKY, '#8FC3E0')) + stars([(236, 330), (560, 338), (300, 420), (500, 418), (400, 372)])


def stars(points):
    out = ''
    for x, y in points:
        out += ('<path d="M%g,%g l5,11 12,1 -9,8 3,12 -11,-6 -11,6 3,-12 -9,-8 12,-1 z" fill="#FFFFFF" '
                'fill-opacity="0.85"/>\n' % (x, y - 12))
    return out


def round_button(name, r, fill, outline, shade, inner):
    return svg(name, -r - 6, -r - 6, 2 * r + 12, 2 * r + 20,
               '<circle cx="0" cy="8" r="%g" fill="%s"/>\n'
               '<circle cx="0" cy="0" r="%g" fill="%s" stroke="%s" stroke-width="5"/>\n'
               '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" fill-opacity="0.35"/>\n%s'
               % (r, shade, r, fill, outline, -r * 0.35, -r * 0.55, r * 0.38, r * 0.16, inner))


def play_triangle(s, color='#FFFFFF', outline=None):
    stroke = ' stroke="%s" stroke-width="4" stroke-linejoin="round"' % outline if outline else ''
    return ('<path d="M%g,%g L%g,0 L%g,%g Z" fill="%s"%s/>\n'
            % (-s * 0.4, -s * 0.6, s * 0.65, -s * 0.4, s * 0.6, color, stroke))


def hand(x, y, rot):
    """A pointing hand, finger up-left, pressing at its fingertip (x, y)."""
    return ('<g transform="translate(%g,%g) rotate(%g)">\n'
            '<rect x="-9" y="0" width="18" height="46" rx="9" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '<rect x="-14" y="30" width="52" height="52" rx="18" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '<path d="M10,40 h18 M10,54 h20 M12,68 h16" stroke="%s" stroke-width="3" stroke-linecap="round"/>\n'
            '<rect x="-10" y="78" width="44" height="22" rx="6" fill="%s" stroke="%s" stroke-width="4"/>\n'
            '</g>\n' % (x, y, rot, SKIN, SKIN_DARK, SKIN, SKIN_DARK, SKIN_DARK, HONEY, HONEY_DARK))


def ripples(x, y):
    return ''.join('<circle cx="%g" cy="%g" r="%g" fill="none" stroke="%s" stroke-width="%g" stroke-opacity="%g"/>\n'
                   % (x, y, r, MINT_DARK, w, o) for r, w, o in [(114, 6, 0.35), (132, 5, 0.22), (150, 4, 0.12)])


def door_icon(s):
    """An open door with an arrow going out through it."""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="none" stroke="#FFFFFF" stroke-width="7"/>\n'
            '<path d="M%g,%g L%g,%g L%g,%g L%g,%g Z" fill="#FFFFFF"/>\n'
            '<circle cx="%g" cy="%g" r="4" fill="%s"/>\n'
            '<path d="M%g,0 H%g M%g,%g L%g,0 L%g,%g" fill="none" stroke="#FFFFFF" stroke-width="8" '
            'stroke-linecap="round" stroke-linejoin="round"/>\n'
            % (-s * 0.55, -s * 0.7, s * 0.7, s * 1.4,
               -s * 0.55, -s * 0.7, -s * 0.05, -s * 0.55, -s * 0.05, s * 0.85, -s * 0.55, s * 0.7,
               -s * 0.16, s * 0.12, ROSE_DARK,
               s * 0.05, s * 0.8, s * 0.55, -s * 0.25, s * 0.8, s * 0.55, s * 0.25))


backdrop = {'name': 'dim', 'rect': [-60, -40, 920, 560], 'fill': DARK, 'fillAlpha': 0.6}


def label(name, x, y, w, h, value, size, color=BROWN):
    """A line of words in a box with room around it: wider than the English for the longer
    translations, taller than the line for the scripts whose lines are taller than Latin."""
    return text(x, y, w, h, size, value, color=color, align='center', name=name)


card_art = svg('card.svg', 0, 0, 800, 480, card())
place_art = svg('banner_place.svg', 0, 0, 800, 480, banner_place())
resume_art = round_button('resume_play.svg', 100, MINT, MINT_DARK, MINT_SHADE, play_triangle(110))
resume_deco = svg('resume_deco.svg', 0, 0, 800, 480, ripples(400, 140)
                  + stars([(120, 110), (150, 220), (680, 90), (660, 215)]).replace('#FFFFFF', HONEY))
tap_hand = svg('resume_hand.svg', 0, 0, 800, 480, hand(478, 176, -58))
yes_art = round_button('leave_yes.svg', 72, ROSE, ROSE_DARK, ROSE_SHADE, door_icon(52))
no_art = round_button('leave_no.svg', 72, MINT, MINT_DARK, MINT_SHADE, play_triangle(80))

symbols = {
    'LeaveUiPlay': {'children': [{'svg': resume_art}]},
    'LeaveUiYes': {'children': [{'svg': yes_art}, label('txt', -90, 70.5, 180, 62.0, 'Yes', 34, ROSE_DARK)]},
    'LeaveUiNo': {'children': [{'svg': no_art}, label('txt', -90, 70.5, 180, 62.0, 'No', 34, MINT_DARK)]},
    'LeaveUiResume': {'children': [
        dict(backdrop), {'name': 'card', 'svg': card_art}, {'name': 'bannerPlace', 'svg': place_art},
        {'svg': resume_deco},
        {'name': 'btnPlay', 'symbol': 'LeaveUiPlay', 'x': 400, 'y': 140}, {'svg': tap_hand},
        label('txt', 100, 239, 600, 58.0, 'Tap to play again!', 32)]},
    'LeaveUiLeave': {'children': [
        dict(backdrop), {'name': 'card', 'svg': card_art}, {'name': 'bannerPlace', 'svg': place_art},
        label('txt', 80, 24.5, 640, 68.0, 'Leave the game?', 38),
        {'name': 'leaveui_yes', 'symbol': 'LeaveUiYes', 'x': 250, 'y': 160},
        {'name': 'leaveui_no', 'symbol': 'LeaveUiNo', 'x': 550, 'y': 160}]},
    'LeaveUi': {'children': [
        {'name': 'resume_ui', 'symbol': 'LeaveUiResume'},
        {'name': 'leave_ui', 'symbol': 'LeaveUiLeave'}]},
}

write_library('leave_ui.json', symbols)
