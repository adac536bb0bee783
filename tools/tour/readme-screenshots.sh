#!/usr/bin/env bash
# Takes the README's pictures (title, both furnished rooms, the show screen) from the headless tour,
# those of the overlay and the privacy screen from tools/tour/overlay.script, and two fingers on a
# bed from tools/tour/touch.script.
# usage: tools/tour/readme-screenshots.sh [GAME]   (GAME: build/release/cosy-rooms by default)
# The tour runs offline (in a network namespace of its own where the system allows one), so the
# consent gate settles on its fallback whatever service listens on this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${1:-build/release/cosy-rooms}
export COSY_HEADLESS=1
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/scripts/lsan.supp}"
offline=()
if unshare -rn true 2>/dev/null; then offline=(unshare -rn); fi
rm -rf out/tour && mkdir -p out/tour docs/screenshots
game=$(realpath "$game")
(cd out/tour && "${offline[@]}" "$game" --headless --script ../../tools/tour/tour.script)
cp out/tour/title.png out/tour/room1.png out/tour/room2.png docs/screenshots/
cp out/tour/show1.png docs/screenshots/show.png
cp out/tour/reset-ask.png docs/screenshots/reset-ask.png
ls -l docs/screenshots/{title,room1,room2,show,reset-ask}.png
python3 tests/game/check_overlay_flow.py "$game" tools/tour/overlay.script \
  tools/service-standin/data/consent/privacy.mobile.html out/overlay
cp out/overlay/resume.png docs/screenshots/overlay-resume.png
cp out/overlay/leave.png docs/screenshots/overlay-leave.png
cp out/overlay/policy.png docs/screenshots/policy.png
cp out/overlay/grownup-gate.png docs/screenshots/grownup-gate.png
python3 tools/tour/crop_png.py out/overlay/corner.png docs/screenshots/settings-corner.png 0 528 420 240
ls -l docs/screenshots/{overlay-resume,overlay-leave,policy,grownup-gate,settings-corner}.png
rm -rf out/touch && mkdir -p out/touch
(cd out/touch && "${offline[@]}" "$game" --headless --script ../../tools/tour/touch.script)
python3 tools/tour/crop_png.py out/touch/touch-start.png docs/screenshots/touch-start.png 340 180 700 560
python3 tools/tour/crop_png.py out/touch/touch-end.png docs/screenshots/touch-end.png 340 180 700 560
ls -l docs/screenshots/touch-{start,end}.png
