#!/usr/bin/env bash
# Takes the README's pictures (title, both furnished rooms, the show screen) from the headless tour.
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
"${offline[@]}" "$game" --headless --script tools/tour/tour.script
cp out/tour/2-title.png docs/screenshots/title.png
cp out/tour/4-room1.png docs/screenshots/room1.png
cp out/tour/5-room2.png docs/screenshots/room2.png
cp out/tour/6-show.png docs/screenshots/show.png
ls -l docs/screenshots/{title,room1,room2,show}.png
