#!/usr/bin/env bash
# Starts the game on a virtual X display STARTS times (default 50), each time finds its window from
# outside, grabs what it shows, compares it with the headless host's picture of the same first frame
# and closes it. Any start without that frame fails the test.
set -euo pipefail
game=$1
compare=$2
starts=${3:-50}
work=$(mktemp -d)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lsan.supp}"
cleanup() {
  # A game that hangs would outlive the run on SIGTERM alone.
  [ -n "${game_pid:-}" ] && { kill "$game_pid" 2>/dev/null; sleep 1; kill -KILL "$game_pid" 2>/dev/null; } || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "start $start: $*"
  cat "$work/game.log" 2>/dev/null || true
  # Where a game that is still running stands, for the next one to look at.
  if [ -n "${game_pid:-}" ] && kill -0 "$game_pid" 2>/dev/null && command -v gdb >/dev/null; then
    timeout 60 gdb -p "$game_pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)' || true
  fi
  exit 1
}

# Xvfb picks a free display itself and names it once it accepts connections. Without -noreset it
# resets whenever its last client leaves, refusing connections meanwhile: every probe of this
# script would then race the game's own connection.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 300); do [ -s "$work/display" ] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$(head -n1 "$work/display")"

# The headless picture of the first frame.
printf 'wait 1\nscreenshot %s\n' "$work/headless.png" >"$work/first.script"
"$game" --headless --script "$work/first.script"
pngtopnm "$work/headless.png" >"$work/headless.ppm"

export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
find_window() {
  xwininfo -display "$display" -root -tree 2>/dev/null | grep '"Cosy Rooms"' | awk '{print $1}' | head -n1 || true
}
for start in $(seq "$starts"); do
  : >"$work/compare.log"
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --freeze-after 1 >"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 400); do  # up to 40 s on a loaded machine
    window=$(find_window)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled Cosy Rooms appeared"
  # The first frame is drawn and then held; on a loaded machine it may take a while to show. The
  # window is looked up again each time: a renderer may replace the first window it was given.
  shown=""
  for _ in $(seq 40); do
    window=$(find_window)
    if [ -n "$window" ] && xwd -display "$display" -id "$window" -silent >"$work/window.xwd" 2>/dev/null &&
      python3 "$compare" "$work/window.xwd" "$work/headless.ppm" >"$work/compare.log" 2>&1; then
      shown=1
      break
    fi
    sleep 0.25
  done
  [ -n "$shown" ] || fail "no grab showed the first frame: $(cat "$work/compare.log")"
  # By then the window has its class (the menu entry's StartupWMClass) and the game's icon:
  # 128 x 128, mostly opaque and of many colours, not a blank or a flat square.
  props=$(xprop -display "$display" -id "$window" -f _NET_WM_ICON 32i ' = $0+\n' WM_CLASS _NET_WM_ICON)
  grep -q '^WM_CLASS(STRING) = "cosy-rooms"' <<<"$props" || fail "window class: $(head -n1 <<<"$props")"
  python3 -c '
import sys
line = next((l for l in sys.stdin if l.startswith("_NET_WM_ICON") and "=" in l), "")
v = [int(x) & 0xFFFFFFFF for x in line.split("=", 1)[-1].replace(",", " ").split()]
pixels = v[2:]
ok = v[:2] == [128, 128] and len(pixels) == 128 * 128
ok = ok and sum(1 for p in pixels if p >> 24 == 255) > len(pixels) // 4 and len(set(pixels)) > 50
sys.exit(0 if ok else "the window has no icon of its own: %s" % line[:120])
' <<<"$props" || fail "no icon"

  kill -TERM "$game_pid"
  for _ in $(seq 200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not close"
  wait "$game_pid" && rc=0 || rc=$?
  game_pid=""
  [ "$rc" -eq 0 ] || fail "the game exited with $rc"
done
echo "$starts starts showed the first frame and closed ($(cat "$work/compare.log"))"
