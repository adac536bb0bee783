#!/usr/bin/env bash
# usage: package_test.sh BUILD_DIR SOURCE_DIR
# Makes the Debian package of the build with CPack, unpacks it into a scratch root (nothing is
# installed on this machine) and checks it from outside.
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$src/scripts/lsan.supp}"
fail() { echo "FAIL: $*"; exit 1; }
for tool in cpack dpkg-deb desktop-file-validate appstreamcli objdump lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/games/cosy-rooms
[ -x "$game" ] || fail "no program in /usr/games"
[ ! -e "$root/usr/bin" ] || fail "the package puts programs in /usr/bin: $(ls "$root/usr/bin")"
grep -qx "Exec=/usr/games/cosy-rooms" "$root"/usr/share/applications/*.desktop || fail "the menu entry does not start /usr/games/cosy-rooms"
[ "$("$game" --version)" = "cosy-rooms $(dpkg-deb -f "$deb" Version)" ] || fail "--version: $("$game" --version)"
for doc in copyright changelog.gz; do
  [ -s "$root/usr/share/doc/cosy-rooms/$doc" ] || fail "no /usr/share/doc/cosy-rooms/$doc"
done
zcat "$root/usr/share/man/man6/cosy-rooms.6.gz" | grep -q '^\.TH COSY-ROOMS 6' || fail "no manual page"
[ ! -e "$root/usr/bin/cosy-rooms-service-standin" ] || fail "the stand-in is in the package"

# The menu entry and the software-centre metadata, each on its own and as one tree (the metadata's
# launchable names the menu entry, the entry's icon is in the theme).
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"
icon=$(sed -n 's/^Icon=//p' "$root"/usr/share/applications/*.desktop)
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
python3 - "$root/usr/share/icons/hicolor" "$icon" <<'PY' || fail "icon sizes"
import glob, os, struct, sys
theme, icon = sys.argv[1], sys.argv[2]
pngs = glob.glob(os.path.join(theme, "*x*", "apps", icon + ".png"))
sizes = set()
for p in pngs:
    with open(p, "rb") as f:
        head = f.read(24)
    w, h = struct.unpack(">II", head[16:24])
    folder = os.path.basename(os.path.dirname(os.path.dirname(p)))
    if head[:8] != b"\x89PNG\r\n\x1a\n" or folder != "%dx%d" % (w, h):
        sys.exit("%s: a %dx%d picture" % (p, w, h))
    sizes.add(w)
missing = {16, 24, 32, 48, 64, 128, 256} - sizes
if missing:
    sys.exit("no icon of size %s" % sorted(missing))
PY

# Every shared library the program loads comes from a package the package depends on: those it is
# linked to, the mixer, which it opens itself when sound starts, and libcurl, opened for the first
# request.
depends=$(dpkg-deb -f "$deb" Depends)
ldconfig -p >"$work/ldcache"
declared=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends")  # one package name a line
for lib in $(objdump -p "$game" | awk '$1 == "NEEDED" {print $2}') libSDL2_mixer-2.0.so.0 libcurl.so.4; do
  path=$(awk -v l="$lib" '$1 == l {print $NF; exit}' "$work/ldcache")
  [ -n "$path" ] || fail "$lib is not on this machine"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null) ||
    fail "no package owns $path"
  pkg=${owner%%:*}
  grep -qxF "$pkg" <<<"$declared" || fail "$lib comes from $pkg, which Depends ($depends) does not name"
done
# Debian's own checks: no error, no warning.
lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install the package"; }

# The installed program plays the whole tour from its own data folder (the source tree is hidden
# from it by checking that it really reads the packaged one: see the broken cases below).
python3 "$src/tests/game/check_playthrough.py" "$game" "$src/tools/tour/tour.script" "$work/tour" || fail "tour"

# A broken data folder: one message naming what is missing, a non-zero exit, no picture drawn.
data=$root/usr/share/cosy-rooms
printf 'wait 1\nscreenshot %s\nquit\n' "$work/start.png" >"$work/start.script"
start() {
  rm -f "$work/start.png"
  set +e
  "$game" --headless --script "$work/start.script" "$@" >"$work/start.log" 2>&1
  rc=$?
  set -e
}
expect_refusal() {  # what was removed, then the texts the message must hold
  local what=$1
  shift
  start
  [ "$rc" -ne 0 ] || fail "$what: exit code 0"
  [ ! -e "$work/start.png" ] || fail "$what: the game started"
  local message
  message=$(grep '^cosy-rooms: ' "$work/start.log") || { cat "$work/start.log"; fail "$what: no message"; }
  [ "$(wc -l <<<"$message")" -eq 1 ] || fail "$what: more than one message: $message"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$message" || fail "$what: the message does not name $text: $message"
  done
}
mv "$data" "$work/data"
expect_refusal "the data folder" "$data"
# --assets DIR still wins over the data folder.
start --assets "$work/data"
[ "$rc" -eq 0 ] && [ -s "$work/start.png" ] || { cat "$work/start.log"; fail "--assets DIR: exit code $rc"; }
mv "$work/data" "$data"
rm "$data/lang/LocQUILLFEN_DE" "$data/art/ui/btn_show.svg" "$data/sounds/back_voice.ogg"
expect_refusal "three files" lang/LocQUILLFEN_DE art/ui/btn_show.svg sounds/back_voice.ogg
rm -r "$data/library"
expect_refusal "the library" library/
echo "package $(basename "$deb") checked"
