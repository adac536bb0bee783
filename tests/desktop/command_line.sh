#!/usr/bin/env bash
# usage: command_line.sh GAME MANUAL_PAGE_GZ VERSION
# The program's command line from outside: --help and the manual page describe the same options,
# --version prints the package's version, a wrong option names itself and exits 2, --fullscreen
# and --window open the window so on a virtual X display, and a start without a display counts no launch.
set -euo pipefail
game=$1
manual=$2
version=$3
work=$(mktemp -d)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lsan.supp}"
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$game" --help >"$work/help" 2>&1 || fail "--help exited $?"
help_options=$(grep -oE '^  --[a-z-]+' "$work/help" | tr -d ' ' | sort)
man_options=$(zcat "$manual" | sed 's/\\-/-/g' | grep -oE '^\.BI? "?--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort)
[ -n "$help_options" ] || fail "--help lists no option: $(cat "$work/help")"
[ "$help_options" = "$man_options" ] || fail "--help and the manual page differ: $help_options / $man_options"
for text in COSY_DATA_HOME "keeps its data in"; do
  grep -qF "$text" "$work/help" || fail "--help does not say $text"
  zcat "$manual" | grep -qF "$text" || fail "the manual page does not say $text"
done
[ "$("$game" --version)" = "cosy-rooms $version" ] || fail "--version: $("$game" --version)"

# Refused command lines: the message names what was wrong, then the usage; exit code 2; no start.
refuse() {
  local named=$1
  shift
  set +e
  COSY_HEADLESS=1 "$game" "$@" >"$work/out" 2>&1
  local rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "$* exited $rc: $(cat "$work/out")"
  grep -qF -- "$named" "$work/out" || fail "$*: the message does not name $named: $(cat "$work/out")"
  grep -q '^usage: cosy-rooms' "$work/out" || fail "$*: no usage: $(cat "$work/out")"
}
refuse "'--bogus'" --bogus
refuse "'-x'" --headless -x
refuse "--script" --headless --script
refuse "'ten'" --freeze-after ten

# Without a display the start ends with exit code 3, and the game made meanwhile counts no launch.
mkdir "$work/unseen"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" COSY_DATA_HOME="$work/unseen" \
  SDL_AUDIODRIVER=dummy "$game" >"$work/out" 2>&1
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "without a display the game exited $rc: $(cat "$work/out")"
counted=$(find "$work/unseen" -name 'ratingPrompt*')
[ -z "$counted" ] || fail "a start without a display counted a launch: $counted"

# --fullscreen covers the virtual screen; --window opens the 1280 x 768 window. Full screen is the
# window manager's to give, so one runs on the display, as on any desktop.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 300); do [ -s "$work/display" ] && break; kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
display=":$(head -n1 "$work/display")"
DISPLAY="$display" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
# A window mapped while the manager is still starting may never be mapped: wait until it manages.
for _ in $(seq 300); do
  xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
opens_at() {  # SIZE OPTION: the game started with OPTION shows a window of SIZE within 40 s
  local want=$1 option=$2 size=""
  DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --freeze-after 1 "$option" >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 400); do
    local id
    id=$(xwininfo -display "$display" -root -tree 2>/dev/null | grep '"Cosy Rooms"' | awk '{print $1}' | head -n1 || true)
    [ -n "$id" ] && size=$(xwininfo -display "$display" -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$size" = "$want" ] && break
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "$option: the game ended before its window showed"; }
    sleep 0.1
  done
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  [ "$size" = "$want" ] || fail "$option: a window of ${size:-no size}, not $want"
}
opens_at 1400x900 --fullscreen
opens_at 1280x768 --window
echo "command line checked"
