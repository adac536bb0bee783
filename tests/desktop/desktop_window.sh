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
# Its class is the menu entry's StartupWMClass; its icon is the game's (drawn, not blank).
props=$(xprop -display "$display" -id "$window" WM_CLASS _NET_WM_ICON)
grep -q '^WM_CLASS(STRING) = "cosy-rooms"' <<<"$props" || { echo "window class: $(head -n1 <<<"$props")"; exit 1; }
grep -A64 'Icon (128 x 128)' <<<"$props" | tail -n+2 | grep -q '[^[:space:]]' || { echo "the window has no icon"; exit 1; }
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

kill -TERM "$game_pid"
for _ in $(seq 200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then echo "the game did not close"; exit 1; fi
wait "$game_pid" && rc=0 || rc=$?
game_pid=""
[ "$rc" -eq 0 ] || { echo "the game exited with $rc"; cat "$work/game.log"; exit 1; }
echo "window $window showed the first frame and closed"
