#!/usr/bin/env bash
# Starts the game on a virtual X display, finds its window from outside, grabs what it shows and
# compares it with the headless host's picture of the same first frame, then closes it.
set -euo pipefail
game=$1
compare=$2
work=$(mktemp -d)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lsan.supp}"
display=":$((90 + RANDOM % 500))"
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do xwininfo -display "$display" -root >/dev/null 2>&1 && break; sleep 0.1; done

# The headless picture of the first frame.
printf 'wait 1\nscreenshot %s\n' "$work/headless.png" >"$work/first.script"
"$game" --headless --script "$work/first.script"

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --freeze-after 1 >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 400); do  # up to 40 s on a loaded machine
  window=$(xwininfo -display "$display" -root -tree 2>/dev/null | grep '"Cosy Rooms"' | awk '{print $1}' | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no window titled Cosy Rooms appeared"; cat "$work/game.log"; exit 1
fi
pngtopnm "$work/headless.png" >"$work/headless.ppm"
# The first frame is drawn and then held; on a loaded machine it may take a while to show.
shown=""
for _ in $(seq 20); do
  sleep 0.5
  xwd -display "$display" -id "$window" -silent >"$work/window.xwd" || continue
  if python3 "$compare" "$work/window.xwd" "$work/headless.ppm" >"$work/compare.log" 2>&1; then shown=1; break; fi
done
cat "$work/compare.log"
[ -n "$shown" ] || exit 1
# By the first frame the window has its class (the menu entry's StartupWMClass) and the game's
# icon: 128 x 128, mostly opaque and of many colours, not a blank or a flat square.
props=$(xprop -display "$display" -id "$window" -f _NET_WM_ICON 32i ' = $0+\n' WM_CLASS _NET_WM_ICON)
grep -q '^WM_CLASS(STRING) = "cosy-rooms"' <<<"$props" || { echo "window class: $(head -n1 <<<"$props")"; exit 1; }
python3 -c '
import sys
line = next((l for l in sys.stdin if l.startswith("_NET_WM_ICON") and "=" in l), "")
v = [int(x) & 0xFFFFFFFF for x in line.split("=", 1)[-1].replace(",", " ").split()]
pixels = v[2:]
ok = v[:2] == [128, 128] and len(pixels) == 128 * 128
ok = ok and sum(1 for p in pixels if p >> 24 == 255) > len(pixels) // 4 and len(set(pixels)) > 50
sys.exit(0 if ok else "the window has no icon of its own: %s" % line[:120])
' <<<"$props" || exit 1

kill -TERM "$game_pid"
for _ in $(seq 200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "the game did not close"; exit 1; fi
wait "$game_pid" && rc=0 || rc=$?
game_pid=""
[ "$rc" -eq 0 ] || { echo "the game exited with $rc"; cat "$work/game.log"; exit 1; }
echo "window $window showed the first frame and closed"
