#!/usr/bin/env python3
"""Runs the headless tour (tools/tour/tour.script) on the headless host and checks the display-tree dumps it leaves;
then starts the game again on the same storage (restart.script beside the tour) and checks that both rooms came
back exactly: the same items in the same order with the same numbers, and the same pixels.

usage: check_playthrough.py GAME SCRIPT [WORKDIR]

The game runs without a network (in a network namespace of its own where the system allows one),
so the consent gate settles on its offline fallback whatever service happens to listen on this
machine. Dumps, screenshots and the game's storage (WORKDIR/data) are written into WORKDIR (a
temporary folder by default).
"""
import json
import os
import shutil
import struct
import subprocess
import zlib
import sys
import tempfile

ROOM1_ITEMS = [3, 5, 29, 33, 12, 10, 14, 39, 40, 47, 48, 50, 51]
ROOM2_ITEMS = [3, 4, 31, 34, 11, 12, 22, 40, 42, 49, 51, 50]
SHOW_BUTTONS = {"savePictureBtn": 945, "moreBtn": 1035, "replayBtn": 1125, "showPrevBtn": 1215}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def load(workdir, name):
    with open(os.path.join(workdir, name), encoding="utf-8") as f:
        return json.load(f)


def index(tree):
    """Every object of a dump by its name path."""
    found = {}

    def walk(node):
        if node.get("path"):
            found.setdefault(node["path"], node)
        for child in node.get("children", []):
            walk(child)

    walk(tree)
    return found


class Screen:
    def __init__(self, workdir, name):
        self.name = name
        self.objects = index(load(workdir, name))
        self.main = self.objects.get("main")
        check(self.main is not None, f"{name}: no main timeline")

    def get(self, path):
        return self.objects.get("main." + path)

    def frame(self):
        return self.main["frame"] if self.main else None

    def expect_frame(self, frame):
        check(self.frame() == frame, f"{self.name}: main timeline on frame {self.frame()}, expected {frame}")

    def expect_visible(self, path, visible=True):
        o = self.get(path)
        if check(o is not None, f"{self.name}: no {path}"):
            check(o["visible"] == visible, f"{self.name}: {path} visible is {o['visible']}, expected {visible}")

    def expect_absent(self, path):
        check(self.get(path) is None, f"{self.name}: {path} should not be there")

    def expect_x(self, path, x):
        o = self.get(path)
        if check(o is not None, f"{self.name}: no {path}"):
            check(abs(o["x"] - x) < 1e-6, f"{self.name}: {path} at x {o['x']}, expected {x}")

    def items(self, room):
        layer = self.get(f"_dpMc.d{room}Mc")
        if not check(layer is not None, f"{self.name}: no item layer of room {room}"):
            return []
        return layer["children"]

    def expect_items(self, room, entries):
        items = self.items(room)
        classes = {i["class"] for i in items}
        check(not items or classes == {f"Mc{room}"}, f"{self.name}: room {room} holds {classes}")
        got = [i["frame"] for i in items]
        check(got == entries, f"{self.name}: room {room} holds entries {got}, expected {entries}")
        return items


def overlaps(a, b):
    """Whether two [x, y, width, height] boxes share some area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def same_places(a, b, what):
    pa = [(i["frame"], round(i["x"], 6), round(i["y"], 6), round(i["scaleX"], 6)) for i in a]
    pb = [(i["frame"], round(i["x"], 6), round(i["y"], 6), round(i["scaleX"], 6)) for i in b]
    check(pa == pb, f"{what}: items moved or changed: {pa} then {pb}")


def check_room(s, room, entries):
    other = 3 - room
    s.expect_frame(3 + room)
    s.expect_visible("selectBar", False)
    s.expect_visible(f"_dpMc.d{room}Mc")
    s.expect_visible(f"_dpMc.d{other}Mc", False)
    s.expect_visible(f"_barMc.bar{room}")
    s.expect_visible(f"_barMc.bar{other}", False)
    s.expect_visible("backMc" if room == 1 else "backMc2")
    s.expect_visible("backMc2" if room == 1 else "backMc", False)
    s.expect_x(f"_barMc.bar{room}", 18)
    s.expect_x("s", 1193)
    hot = s.get("_hotMc")
    if check(hot is not None, f"{s.name}: no drop zone"):
        check(hot["alpha"] == 0, f"{s.name}: the drop zone shows")
    return s.expect_items(room, entries)


def check_show(s, room, entries):
    s.expect_frame(6)
    s.expect_visible(f"_dpMc.d{room}Mc")
    s.expect_visible(f"_dpMc.d{3 - room}Mc", False)
    s.expect_visible("backMc" if room == 1 else "backMc2")
    s.expect_visible("backMc2" if room == 1 else "backMc", False)
    s.expect_visible("_barMc.bar1", False)
    s.expect_visible("_barMc.bar2", False)
    s.expect_absent("s")
    s.expect_absent("controlBar")
    for name, x in SHOW_BUTTONS.items():
        s.expect_x(name, x)
    items = s.expect_items(room, entries)
    # The buttons stand off the furniture (the first two items are the walls and the floor).
    for name in SHOW_BUTTONS:
        b = s.get(name)
        for i in items[2:] if b else []:
            check(not overlaps(b["bounds"], i["bounds"]), f"{s.name}: {name} covers item {i['frame']}")
    return items


def png_pixels(path):
    """The rows of an 8-bit RGB or RGBA PNG, each a bytes object of its pixels."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), f"{path}: a PNG of depth {depth}, colour type {colour}"
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width * bpp), width * bpp
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, bpp, rows


def differing_pixels(a_path, b_path, skip):
    """Pixels that differ between two screenshots outside the box `skip` ([x, y, width, height])."""
    wa, bpp, a = png_pixels(a_path)
    wb, _, b = png_pixels(b_path)
    if (wa, len(a)) != (wb, len(b)):
        return [("size", wa, len(a), wb, len(b))]
    out = []
    for y, (ra, rb) in enumerate(zip(a, b)):
        if ra == rb:
            continue
        for x in range(wa):
            inside = skip[0] <= x < skip[0] + skip[2] and skip[1] <= y < skip[1] + skip[3]
            if not inside and ra[x * bpp:(x + 1) * bpp] != rb[x * bpp:(x + 1) * bpp]:
                out.append((x, y))
    return out


def kept(items):
    """What is kept of each item, in stacking order."""
    return [(i["class"], i["frame"], i["x"], i["y"], i["scaleX"], i["scaleY"], i["rotation"]) for i in items]


def check_restart(workdir):
    """Both rooms as the tour quit (room1-kept, room2-kept) and as the next start shows them."""
    before = {1: Screen(workdir, "room1-kept.json"), 2: Screen(workdir, "room2-again.json")}
    after = {1: Screen(workdir, "room1-back.json"), 2: Screen(workdir, "room2-back.json")}
    for room in (1, 2):
        check_room(after[room], room, ROOM1_ITEMS if room == 1 else ROOM2_ITEMS)
        for layer in (1, 2):
            a, b = kept(before[room].items(layer)), kept(after[room].items(layer))
            check(a == b, f"room {layer} after the restart (seen from room {room}): {a} became {b}")
        # Every pixel, the undo button's too: the steps the tour made come back with the rooms.
        undo = after[room].get("controlBar.undoBtn")
        if check(undo is not None, f"{after[room].name}: no undo button"):
            check(undo["alpha"] == 1, f"{after[room].name}: the undo button is faded after a start")
            differ = differing_pixels(os.path.join(workdir, f"room{room}-kept.png"),
                                      os.path.join(workdir, f"room{room}-back.png"), [0, 0, 0, 0])
            check(not differ, f"room {room} looks different after the restart at {differ[:5]} "
                              f"({len(differ)} pixels; room{room}-kept.png, room{room}-back.png)")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    game, script = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    workdir = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="cosy-playthrough-")
    os.makedirs(workdir, exist_ok=True)
    data = os.path.join(workdir, "data")
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, COSY_HEADLESS="1", COSY_DATA_HOME=data)
    supp = os.path.join(os.path.dirname(script), "..", "..", "scripts", "lsan.supp")
    if "LSAN_OPTIONS" not in env and os.path.exists(supp):
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.abspath(supp)
    offline = []
    if subprocess.run(["unshare", "-rn", "true"], capture_output=True).returncode == 0:
        offline = ["unshare", "-rn"]
    else:
        print("note: no network namespace here; the run may meet a consent service on this machine")
    for name in (script, os.path.join(os.path.dirname(script), "restart.script")):
        command = offline + [game, "--headless", "--script", name]
        run = subprocess.run(command, cwd=workdir, env=env, capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            print(run.stderr[-4000:])
            print(f"the game ended with {run.returncode} playing {os.path.basename(name)}")
            return 1

    s = Screen(workdir, "preloader.json")
    s.expect_frame(1)
    s.expect_absent("titleMc")

    s = Screen(workdir, "title.json")
    s.expect_frame(2)
    s.expect_visible("titleMc.playBtn")
    s.expect_absent("bar_content")
    speaker = s.get("backSpeaker")
    if check(speaker is not None, "title: no speaker"):
        check(speaker["frame"] == 1, "title: the speaker is off")

    for name in ("chooser.json", "chooser-again.json"):
        s = Screen(workdir, name)
        s.expect_frame(3)
        s.expect_visible("selectBar")
        s.expect_visible("loadMc", False)
        s.expect_absent("_dpMc")

    room1 = check_room(Screen(workdir, "room1.json"), 1, ROOM1_ITEMS)
    # The walls went up, the floor down; the ball was grown three times by 5 %.
    if len(room1) == len(ROOM1_ITEMS):
        check((room1[0]["x"], room1[0]["y"]) == (0, -144), f"room1: the wall stands at {room1[0]['x']}, {room1[0]['y']}")
        check((room1[1]["x"], room1[1]["y"]) == (0, 239), f"room1: the floor lies at {room1[1]['x']}, {room1[1]['y']}")
        check(abs(room1[-1]["scaleX"] - 1.05**3) < 1e-9, f"room1: the ball's scale is {room1[-1]['scaleX']}")
    show1 = check_show(Screen(workdir, "show1.json"), 1, ROOM1_ITEMS)
    same_places(room1, show1, "room 1 on the show screen")
    again = check_room(Screen(workdir, "room1-again.json"), 1, ROOM1_ITEMS)
    same_places(room1, again, "room 1 after the show screen")

    # The clock, held while the room slid out, stays where it stood when the show screen came.
    dragged = check_show(Screen(workdir, "show1-drag.json"), 1, ROOM1_ITEMS)
    if len(dragged) == len(ROOM1_ITEMS) == len(again):
        clock = ROOM1_ITEMS.index(50)
        moved = (dragged[clock]["x"] - again[clock]["x"], dragged[clock]["y"] - again[clock]["y"])
        check(moved == (40, 20), f"show1-drag: the clock moved by {moved}, expected (40, 20)")
        same_places(again[:clock] + again[clock + 1:], dragged[:clock] + dragged[clock + 1:], "room 1 beside the held clock")
        room1 = dragged

    s = Screen(workdir, "room2.json")
    room2 = check_room(s, 2, ROOM2_ITEMS)
    same_places(room1, s.items(1), "room 1 while room 2 is furnished")
    s = Screen(workdir, "show2.json")
    show2 = check_show(s, 2, ROOM2_ITEMS)
    same_places(room2, show2, "room 2 on the show screen")
    same_places(room1, s.items(1), "room 1 behind room 2's show screen")
    again = check_room(Screen(workdir, "room2-again.json"), 2, ROOM2_ITEMS)
    same_places(room2, again, "room 2 after the show screen")

    check_restart(workdir)

    # The reset's question over the bedroom, answered no at the tour's end.
    s = Screen(workdir, "reset-ask.json")
    s.expect_visible("resetAsk")
    s.expect_visible("resetAsk.yes")
    s.expect_visible("resetAsk.no")
    s.expect_items(1, ROOM1_ITEMS)

    for f in failures:
        print("FAIL " + f)
    print(f"playthrough: {'ok' if not failures else str(len(failures)) + ' failures'} ({workdir})")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
