#!/usr/bin/env python3
"""Builds the UI artwork (assets/art/ui/*.svg) and the two library files main.json and ui.json.

Run from anywhere: python3 tools/art/ui_build.py
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ui_svg import Doc, darker, shade, light, mix, f2, rounded_star_path, heart_path  # noqa: E402
from ui_icons import ICONS, PAL, CREAM, body_round, body_square  # noqa: E402
import ui_scenes  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
ASSETS = os.path.join(ROOT, 'assets')
ART = 'art/ui'

STAGE_W, STAGE_H = 1280, 768


def art(name):
    return '%s/%s' % (ART, name)


def save(doc, name):
    doc.save(os.path.join(ASSETS, ART, name))
    return art(name)


# ---------------------------------------------------------------------------------------------------
# buttons: symbol name -> (file, body, size, colour, icon, icon scale)
# Every button is centred on its origin.

BUTTONS = {
    # title and general
    'UiPlayBig': ('btn_play_big.svg', 'round', 164, PAL['green'], 'play', 2.3),
    'UiMoreGames': ('btn_more.svg', 'square', 96, PAL['lavender'], 'games', 1.35),
    'UiMoreGamesSmall': ('btn_more_small.svg', 'square', 66, PAL['lavender'], 'games', 0.95),
    # side panel
    'UiBack': ('btn_back.svg', 'square', 66, PAL['orange'], 'back', 0.95),
    'UiShow': ('btn_show.svg', 'square', 72, PAL['green'], 'camera', 1.02),
    'UiResetColour': ('btn_reset_colour.svg', 'square', 66, PAL['sky'], 'dropreset', 0.95),
    'UiResetRoom': ('btn_reset_room.svg', 'square', 66, PAL['coral'], 'refresh', 0.95),
    # show screen
    'UiShowMore': ('btn_show_more.svg', 'round', 104, PAL['lavender'], 'games', 1.4),
    'UiShowReplay': ('btn_show_replay.svg', 'round', 104, PAL['sky'], 'rooms', 1.45),
    'UiShowBack': ('btn_show_back.svg', 'round', 104, PAL['orange'], 'paint', 1.5),
    'UiShowCamera': ('btn_show_camera.svg', 'round', 104, PAL['pink'], 'camera', 1.4),
    # control bar
    'UiCtrlToFront': ('ctrl_up.svg', 'square', 62, PAL['plum'], 'tofront', 0.9),
    'UiCtrlToBack': ('ctrl_down.svg', 'square', 62, PAL['plum'], 'toback', 0.9),
    'UiCtrlBigger': ('ctrl_large.svg', 'square', 62, PAL['teal'], 'bigger', 0.9),
    'UiCtrlSmaller': ('ctrl_small.svg', 'square', 62, PAL['teal'], 'smaller', 0.9),
    'UiCtrlWider': ('ctrl_xlarge.svg', 'square', 62, PAL['sky'], 'wider', 0.9),
    'UiCtrlNarrower': ('ctrl_xsmall.svg', 'square', 62, PAL['sky'], 'narrower', 0.9),
    'UiCtrlTaller': ('ctrl_ylarge.svg', 'square', 62, PAL['blue'], 'taller', 0.9),
    'UiCtrlShorter': ('ctrl_ysmall.svg', 'square', 62, PAL['blue'], 'shorter', 0.9),
    'UiCtrlRotateCw': ('ctrl_rot_cw.svg', 'square', 62, PAL['orange'], 'rotcw', 0.9),
    'UiCtrlRotateCcw': ('ctrl_rot_ccw.svg', 'square', 62, PAL['orange'], 'rotccw', 0.9),
    'UiCtrlMirror': ('ctrl_turn.svg', 'square', 62, PAL['pink'], 'mirror', 0.9),
    'UiCtrlDelete': ('ctrl_delete.svg', 'square', 62, PAL['coral'], 'trash', 0.9),
    'UiCtrlUndo': ('ctrl_undo.svg', 'square', 62, PAL['mint'], 'undo', 0.9),
    # category bar sets
    'UiCatHouse': ('cat_house.svg', 'tile', 70, PAL['coral'], 'house', 1.0),
    'UiCatFurniture': ('cat_furniture.svg', 'tile', 70, PAL['orange'], 'wardrobe', 1.0),
    'UiCatChair': ('cat_chair.svg', 'tile', 70, PAL['green'], 'chair', 1.0),
    'UiCatWindow': ('cat_window.svg', 'tile', 70, PAL['sky'], 'window', 1.0),
    'UiCatLight': ('cat_light.svg', 'tile', 70, PAL['yellow'], 'lamp', 1.0),
    'UiCatDeco': ('cat_deco.svg', 'tile', 70, PAL['pink'], 'teddy', 1.0),
    'UiBarClose': ('bar_close.svg', 'round', 64, PAL['coral'], 'close', 1.0),
    'UiBarUp': ('bar_up.svg', 'round', 64, PAL['yellow'], 'up', 1.0),
    'UiBarDown': ('bar_down.svg', 'round', 64, PAL['yellow'], 'down', 1.0),
}


def draw_button(name, body, size, color, icon, scale):
    m = 6
    d = Doc(name, -size / 2 - m, -size / 2 - m, size + 2 * m, size + 2 * m)
    oc = darker(color, 0.45)
    if body == 'round':
        if size >= 140:  # the title's play button gets a soft halo to draw the eye
            d = Doc(name, -size / 2 - 22, -size / 2 - 22, size + 44, size + 44)
            d.circle(0, 0, size / 2 + 16, '#FFFFFF', lip=None, sw=0, extra='opacity="0.55"')
        body_round(d, size / 2, color)
    elif body == 'square':
        body_square(d, size, color)
    else:  # category tile: cream face with a coloured rim
        h = size / 2
        d.rrect(-h, -h, size, size, size * 0.3, color, lip=(0, 6), sw=3)
        d.rrect(-h + 6, -h + 5, size - 12, size - 15, size * 0.24, '#FFFBF0', lip=None, sw=2,
                outline=darker(color, 0.2))
        oc = darker(color, 0.45)
    d.raw('<g transform="translate(0,%s) scale(%s)">' % (f2(-2 if body != 'tile' else -3), f2(scale)))
    ICONS[icon](d, oc)
    d.raw('</g>')
    return d


def speaker_frames():
    files = []
    for on in (True, False):
        name = 'speaker_on' if on else 'speaker_off'
        size = 72
        color = PAL['yellow'] if on else '#D9CFC4'
        d = Doc(name, -size / 2 - 6, -size / 2 - 6, size + 12, size + 12)
        body_round(d, size / 2, color)
        d.raw('<g transform="translate(1,-2) scale(1.0)">')
        ICONS['speakeron' if on else 'speakeroff'](d, darker(color, 0.45))
        d.raw('</g>')
        if on:
            for x, y, s in ((24, -24, 6), (-26, 22, 4.5)):
                d.path(rounded_star_path(x, y, s, s * 0.45, 4), '#FFFFFF', lip=None, sw=1.2,
                       outline=darker(PAL['yellow']))
        files.append(save(d, name + '.svg'))
    return files


# ---------------------------------------------------------------------------------------------------
# side panel: 87 wide, full height, standing at x 1193 (its origin is its top-left corner)

PANEL_W = 87
SIDE = {
    'prevBtn': 40, 'moreBtn': 113, 'colorBar': (150, 452), 'cMc': 490, 'resetMcBtn': 558,
    'resetBtn': 630, 'showBtn': 712,
}
PALETTE = ['#FF6B6B', '#FFA24C', '#FFE066', '#A8E05F', '#4FC97A', '#3CC6C0', '#5DB8F5',
           '#6C8CF0', '#A57BEA', '#F27FC2', '#C9875A', '#FFD1DC', '#FFFFFF', '#6E6A80']
SW_W, SW_H, SW_GAP = 28, 34, 6   # palette swatches, two columns


def side_panel_art():
    d = Doc('sidepanel', 0, 0, PANEL_W + 4, STAGE_H)
    c = '#FFE9D2'
    d.shape('<path d="M22 0 L%s 0 L%s %s L22 %s Q4 %s 4 %s L4 22 Q4 0 22 0 Z"/>' % (
        PANEL_W + 4, PANEL_W + 4, STAGE_H, STAGE_H, STAGE_H, STAGE_H - 22), c, lip=(5, 0), sw=3)
    # stitched seam and dots pattern for a soft fabric look
    d.raw('<path d="M14 24 L14 %s" stroke="%s" stroke-width="2" stroke-dasharray="6 6" '
          'stroke-linecap="round" fill="none"/>' % (STAGE_H - 24, darker(c, 0.18)))
    for i in range(12):
        d.raw('<circle cx="%s" cy="%s" r="2.4" fill="%s"/>' % (f2(78 if i % 2 else 24), f2(30 + i * 64),
                                                               shade(c, 0.1)))
    return save(d, 'side_panel.svg')


def palette_art():
    """The palette picked from by pixel: origin top-left, every pixel inside the swatches opaque."""
    rows = (len(PALETTE) + 1) // 2
    w = 2 * SW_W + SW_GAP
    h = rows * SW_H + (rows - 1) * SW_GAP
    d = Doc('palette', 0, 0, w, h)
    for i, col in enumerate(PALETTE):
        x = (i % 2) * (SW_W + SW_GAP)
        y = (i // 2) * (SW_H + SW_GAP)
        # no highlight and a light outline: every pixel is picked from, so all stay close to the swatch colour
        d.rrect(x + 1, y + 1, SW_W - 2, SW_H - 2, 10, col, lip=(0, 5), sw=1.6, outline=darker(col, 0.15),
                shadow=shade(col, 0.1))
    return save(d, 'palette.svg'), w, h


def colorbar_back_art(h):
    d = Doc('colorbarback', -40, -6, 80, h + 12)
    d.rrect(-36, -2, 72, h + 4, 20, '#FFFFFF', lip=(0, 5), sw=3, outline='#E0C7B0', shadow='#F4E6D8')
    return save(d, 'colorbar_back.svg')


def indicator_art():
    ring = Doc('indicatorring', -34, -34, 68, 68)
    ring.circle(0, 0, 29, '#FFFFFF', lip=(0, 4), sw=3, outline='#E0C7B0', shadow='#F4E6D8')
    f_ring = save(ring, 'indicator_ring.svg')
    # the drop code tints: light grey with light and shade so a tint keeps its volume
    drop = Doc('indicatordrop', -24, -26, 48, 52)
    drop.path('M0 -22 C9 -10 17 -2 17 7 A17 17 0 0 1 -17 7 C-17 -2 -9 -10 0 -22 Z', '#F2F2F2',
              outline='#9A9A9A', sw=2.5, lip=(0, 4), shadow='#CFCFCF')
    drop.raw('<path d="M-9 6 Q-9 -2 -4 -8" stroke="#FFFFFF" stroke-width="4" fill="none" '
             'stroke-linecap="round"/>')
    f_drop = save(drop, 'indicator_drop.svg')
    return f_ring, f_drop


# ---------------------------------------------------------------------------------------------------
# control bar: a row of twelve buttons along the bottom of the room, and the room's undo at its end;
# it keeps to the floor between the drop zone's two corner pockets (x 136 to 1073)

CTRL_ORDER = [  # (instance name, symbol), in groups
    [('upBtn', 'UiCtrlToFront'), ('downBtn', 'UiCtrlToBack')],
    [('largeBtn', 'UiCtrlBigger'), ('smallBtn', 'UiCtrlSmaller')],
    [('xLargeBtn', 'UiCtrlWider'), ('xSmallBtn', 'UiCtrlNarrower')],
    [('yLargeBtn', 'UiCtrlTaller'), ('ySmallBtn', 'UiCtrlShorter')],
    [('rotationBtnR', 'UiCtrlRotateCcw'), ('rotationBtn', 'UiCtrlRotateCw')],
    [('turnBtn', 'UiCtrlMirror')],
    [('deleteBtn', 'UiCtrlDelete')],
    [('undoBtn', 'UiCtrlUndo')],
]
CTRL_BTN, CTRL_GAP, CTRL_GROUP_GAP, CTRL_PAD = 62, 5, 10, 10


def control_bar_layout():
    xs = []
    x = CTRL_PAD + CTRL_BTN / 2
    groups = []
    for g in CTRL_ORDER:
        g0 = x - CTRL_BTN / 2
        for i, (n, s) in enumerate(g):
            xs.append((n, s, x))
            x += CTRL_BTN + (CTRL_GAP if i < len(g) - 1 else 0)
        groups.append((g0, x - CTRL_BTN))
        x += CTRL_GROUP_GAP
    width = x - CTRL_GROUP_GAP - CTRL_BTN / 2 + CTRL_PAD
    return xs, groups, width


def control_bar_art():
    xs, groups, width = control_bar_layout()
    h = CTRL_BTN + 2 * CTRL_PAD
    d = Doc('controlbar', -4, -4, width + 8, h + 12)
    c = '#FFF4E0'
    d.rrect(0, 0, width, h, h / 2, c, lip=(0, 6), sw=3, outline='#D9B99A')
    for g0, g1 in groups:
        d.rrect(g0 - 4, CTRL_PAD - 4, g1 - g0 + 8, CTRL_BTN + 8, 22, shade(c, 0.06), lip=None, sw=0)
    return save(d, 'control_bar.svg'), xs, width, h


# ---------------------------------------------------------------------------------------------------
# category bar set: button column on the left, the opened bar to its right

CAT_BTNS = [('houseBtn', 'UiCatHouse'), ('furnitureBtn', 'UiCatFurniture'), ('chairBtn', 'UiCatChair'),
            ('windowBtn', 'UiCatWindow'), ('lightBtn', 'UiCatLight'), ('deronBtn', 'UiCatDeco')]
CAT_X, CAT_Y0, CAT_PITCH = 37, 37, 77
BAR_X, BAR_Y = 156, 48            # where a bar's origin stands in the set
BAR_TOP, BAR_BOTTOM = -16, 420    # the bar's visible window in its own coordinates


def bar_back_art():
    top = BAR_Y + BAR_TOP - 8
    bottom = BAR_Y + BAR_BOTTOM + 8
    d = Doc('barback', BAR_X - 62, top - 60, 124, bottom - top + 124)
    c = '#FFF8EC'
    # tall rounded card with room for the arrows above and below the window
    d.rrect(BAR_X - 56, top - 52, 112, bottom - top + 104, 40, '#FFC9A0', lip=(0, 6), sw=3)
    d.rrect(BAR_X - 49, top, 98, bottom - top, 22, c, lip=None, sw=2.5, outline='#E8C9A8')
    # slot marks: soft rounded beds for the five visible thumbnails
    for i in range(5):
        y = BAR_Y + 28.5 + 86.5 * i
        d.rrect(BAR_X - 42, y - 40, 84, 80, 18, '#FDEBD8', lip=None, sw=0)
    return save(d, 'bar_back.svg')


# ---------------------------------------------------------------------------------------------------

def child(content, **kw):
    c = dict(content)
    c.update({k: v for k, v in kw.items() if v is not None})
    return c


def build():
    ui = {}
    sounds = {}

    for name, (fname, body, size, color, icon, scale) in BUTTONS.items():
        save(draw_button(name, body, size, color, icon, scale), fname)
        ui[name] = {'children': [{'svg': art(fname)}]}

    on, off = speaker_frames()
    ui['BackSoundSpeaker'] = {'frames': 2, 'children': [
        {'svg': on, 'frames': 1}, {'svg': off, 'frames': 2}]}

    # -- side panel ---------------------------------------------------------------------------------
    f_panel = side_panel_art()
    f_pal, pw, ph = palette_art()
    cb_top, cb_bottom = SIDE['colorBar']
    f_cbback = colorbar_back_art(cb_bottom - cb_top)
    f_ring, f_drop = indicator_art()
    ui['UiPaletteArt'] = {'children': [{'svg': f_pal}]}
    ui['ColorBar'] = {'children': [{'name': 'mc', 'symbol': 'UiPaletteArt'}]}
    ui['UiColorBarHolder'] = {'children': [
        {'svg': f_cbback},
        {'name': 'seBan', 'symbol': 'ColorBar', 'x': -pw / 2, 'y': (cb_bottom - cb_top - ph) / 2},
    ]}
    ui['UiColorDrop'] = {'children': [{'svg': f_drop}]}
    ui['UiColorIndicator'] = {'children': [{'svg': f_ring}, {'name': 'mc', 'symbol': 'UiColorDrop'}]}
    cx = 4 + PANEL_W / 2
    ui['UiSidePanel'] = {'children': [
        {'svg': f_panel},
        {'name': 'prevBtn', 'symbol': 'UiBack', 'x': cx, 'y': SIDE['prevBtn']},
        {'name': 'moreBtn', 'symbol': 'UiMoreGamesSmall', 'x': cx, 'y': SIDE['moreBtn']},
        {'name': 'colorBar', 'symbol': 'UiColorBarHolder', 'x': cx, 'y': cb_top},
        {'name': 'cMc', 'symbol': 'UiColorIndicator', 'x': cx, 'y': SIDE['cMc']},
        {'name': 'resetMcBtn', 'symbol': 'UiResetColour', 'x': cx, 'y': SIDE['resetMcBtn']},
        {'name': 'resetBtn', 'symbol': 'UiResetRoom', 'x': cx, 'y': SIDE['resetBtn']},
        {'name': 'showBtn', 'symbol': 'UiShow', 'x': cx, 'y': SIDE['showBtn']},
    ]}

    # -- control bar ---------------------------------------------------------------------------------
    f_cb, xs, cw, chh = control_bar_art()
    ui['ControlBar'] = {'children': [{'svg': f_cb}] + [
        {'name': n, 'symbol': s, 'x': x, 'y': CTRL_PAD + CTRL_BTN / 2} for n, s, x in xs]}

    # -- category bar sets ----------------------------------------------------------------------------
    f_barback = bar_back_art()
    for k, suffix in ((1, ''), (2, '2')):
        kids = [{'name': 'barBack', 'svg': f_barback}]
        for bar in ('House', 'Furniture', 'Chair', 'Window', 'Light', 'Deron'):
            kids.append({'name': bar[0].lower() + bar[1:] + 'Bar', 'symbol': '%sBar%s' % (bar, suffix),
                         'x': BAR_X, 'y': BAR_Y})
        kids.append({'name': 'upBtn', 'symbol': 'UiBarUp', 'x': BAR_X, 'y': BAR_Y + BAR_TOP - 40})
        kids.append({'name': 'downBtn', 'symbol': 'UiBarDown', 'x': BAR_X, 'y': BAR_Y + BAR_BOTTOM + 40})
        kids.append({'name': 'closeBtn', 'symbol': 'UiBarClose', 'x': BAR_X + 74,
                     'y': BAR_Y + BAR_TOP - 30})
        for i, (n, s) in enumerate(CAT_BTNS):
            kids.append({'name': n, 'symbol': s, 'x': CAT_X, 'y': CAT_Y0 + CAT_PITCH * i})
        ui['BasicDoneBar%d' % k] = {'children': kids}

    sounds['BackVoice'] = 'sounds/back_voice.ogg'

    # -- screens of the main timeline ----------------------------------------------------------------
    main = {}
    scenes = ui_scenes.build(save, art)

    main['PreloaderBar'] = {'children': [{'name': 'bar', 'svg': scenes['bar']}]}
    main['PreloaderClip'] = {'frames': 2, 'children': [
        {'svg': scenes['logo_small'], 'frames': 1, 'y': -150, 'scaleX': 0.7, 'scaleY': 0.7},
        {'svg': scenes['track'], 'frames': 1},
        {'name': 'loadbar', 'symbol': 'PreloaderBar', 'frames': 1, 'x': -ui_scenes.BAR_LEN / 2, 'y': 0},
        {'name': 'Loader_txt', 'frames': 1, 'x': -100, 'y': 34,
         'text': {'width': 200, 'height': 44, 'text': '', 'font': '_sans', 'size': 30, 'color': '#8A5A44',
                  'bold': True, 'align': 'center'}},
        {'svg': scenes['logo_wait'], 'frames': 2},
    ]}
    main['privacyTxtMc_323'] = {'frames': 1, 'children': []}
    # small looping touches on the title: a ring breathing out of the play button, twinkling sparkles
    main['UiPlayHalo'] = ui_scenes.halo_symbol(scenes)
    main['UiTwinkleA'] = ui_scenes.twinkle_symbol(scenes, 0)
    main['UiTwinkleB'] = ui_scenes.twinkle_symbol(scenes, 14)
    main['片头_312'] = {'frames': 1, 'children': [
        {'svg': scenes['title']},
        {'svg': scenes['logo'], 'x': 640, 'y': 132},
        {'symbol': 'UiTwinkleA', 'x': 262, 'y': 60},
        {'symbol': 'UiTwinkleB', 'x': 1016, 'y': 214},
        {'symbol': 'UiTwinkleB', 'x': 120, 'y': 250},
        {'symbol': 'UiTwinkleA', 'x': 1236, 'y': 420},
        {'symbol': 'UiTwinkleA', 'x': 860, 'y': 330},
        {'symbol': 'UiPlayHalo', 'x': 640, 'y': 622},
        {'name': 'playBtn', 'symbol': 'UiPlayBig', 'x': 640, 'y': 622},
        {'name': 'moreBtn', 'symbol': 'UiMoreGames', 'x': 1196, 'y': 682},
        {'name': 'privacyMc', 'symbol': 'privacyTxtMc_323', 'x': 24, 'y': 700},
    ]}
    for k in (1, 2):
        room = sorted('art/room%d/%s' % (k, f) for f in os.listdir(os.path.join(ASSETS, 'art', 'room%d' % k)))
        main['UiRoomPicture%d' % k] = ui_scenes.thumb_picture_symbol('Room%dBack' % k, k, room)
        main['UiRoomThumb%d' % k] = ui_scenes.thumb_symbol(scenes, 'UiRoomPicture%d' % k, k)
    main['SelectBar'] = {'children': [
        {'svg': scenes['chooser_dim']},
        {'name': 'shadeMc', 'svg': scenes['chooser_shade']},
        {'svg': scenes['chooser_card']},
        {'name': 'd1', 'symbol': 'UiRoomThumb1', 'x': 395, 'y': 398},
        {'name': 'd2', 'symbol': 'UiRoomThumb2', 'x': 885, 'y': 398},
        {'name': 'playBtn', 'symbol': 'UiChooserBadge', 'x': 640, 'y': 176},
        {'name': 'moreBtn', 'symbol': 'UiMoreGames', 'x': 1110, 'y': 630},
    ]}
    main['UiChooserBadge'] = {'children': [{'svg': scenes['badge']}]}
    main['UiLoadingClip'] = {'children': [{'svg': scenes['loading']}]}
    main['UiEmptyLayer'] = {'base': 'Sprite', 'children': []}
    main['切换动画_326'] = ui_scenes.transition_symbol(scenes)

    ctrl_x = round((18 + 1190 - cw) / 2)
    ctrl_y = STAGE_H - chh - 8
    kids = [
        {'svg': scenes['preload_bg'], 'frames': 1},
        {'name': 'bar_content', 'symbol': 'PreloaderClip', 'frames': 1, 'x': 640, 'y': 470},
        {'name': 'titleMc', 'symbol': '片头_312', 'frames': 2},
        {'svg': scenes['chooser_bg'], 'frames': 3},
        {'name': 'backMc', 'symbol': 'Room1Back', 'frames': [4, 6]},
        {'name': 'backMc2', 'symbol': 'Room2Back', 'frames': [4, 6]},
        {'name': '_hotMc', 'symbol': 'Room1HotZone', 'frames': 4},
        {'name': '_hotMc', 'symbol': 'Room2HotZone', 'frames': 5},
        {'name': '_dpMc', 'symbol': 'UiEmptyLayer', 'frames': [4, 6]},
        {'name': '_barMc', 'symbol': 'UiEmptyLayer', 'frames': [4, 6]},
        {'name': 's', 'symbol': 'UiSidePanel', 'frames': [4, 5], 'x': 1193, 'y': 0},
        {'name': 'controlBar', 'symbol': 'ControlBar', 'frames': [4, 5], 'x': ctrl_x, 'y': ctrl_y},
        {'svg': scenes['show_party'], 'frames': 6},
        # in a row in the floor's corner, off the room's main area
        {'name': 'savePictureBtn', 'symbol': 'UiShowCamera', 'frames': 6, 'x': 945, 'y': 700, 'scaleX': 0.72,
         'scaleY': 0.72},
        {'name': 'moreBtn', 'symbol': 'UiShowMore', 'frames': 6, 'x': 1035, 'y': 700, 'scaleX': 0.72, 'scaleY': 0.72},
        {'name': 'showPrevBtn', 'symbol': 'UiShowBack', 'frames': 6, 'x': 1215, 'y': 700, 'scaleX': 0.72, 'scaleY': 0.72},
        {'name': 'replayBtn', 'symbol': 'UiShowReplay', 'frames': 6, 'x': 1125, 'y': 700, 'scaleX': 0.72, 'scaleY': 0.72},
        {'name': 'backSpeaker', 'symbol': 'BackSoundSpeaker', 'frames': [2, 6], 'x': 50, 'y': 46},
        {'name': 'selectBar', 'symbol': 'SelectBar', 'frames': [3, 5]},
        {'name': 'loadMc', 'symbol': 'UiLoadingClip', 'frames': [3, 5], 'x': 640, 'y': 384},
        {'name': '_loopMc', 'symbol': '切换动画_326', 'frames': [2, 6]},
    ]
    main['Main'] = {'frames': 6, 'scenes': [{'name': 'mainScene', 'frame': 1}], 'children': kids}

    write_json('main.json', {'symbols': main})
    write_json('ui.json', {'symbols': ui, 'sounds': sounds})


def write_json(name, obj):
    path = os.path.join(ASSETS, 'library', name)
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write('\n')


if __name__ == '__main__':
    build()
