#!/usr/bin/env bash
# Takes the README's pictures of the promotion surfaces: more games, a house interstitial and both
# banner versions in the leave panel.
# usage: tools/tour/promotion-screenshots.sh [BUILD_DIR]   (build/release by default)
# The game reaches its services at the build's base addresses (COSY_PROMO_BASE, COSY_CONSENT_BASE);
# a stand-in is started on that port with a copy of the sample data, the consent and ad routes
# failing so that the gate settles on its fallback and no ad comes between, once per banner version.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
port=$(sed -n 's/^COSY_STANDIN_PORT:STRING=//p' "$build/CMakeCache.txt")
game=$(realpath "$build/cosy-rooms")
script=$(realpath tools/tour/promotion.script)
export COSY_HEADLESS=1
work=$(mktemp -d)
trap 'kill "${standin:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
for version in 2 1; do
  rm -rf "$work/data" && cp -r tools/service-standin/data "$work/data"
  python3 - "$work/data/promo/routes/getAuth/index.json" "$version" <<'PY'
import json, sys
path, version = sys.argv[1], int(sys.argv[2])
answer = json.load(open(path))
answer["banner_version"] = version
json.dump(answer, open(path, "w"), indent=2)
PY
  "$build/service-standin" --port "$port" --data "$work/data" >"$work/standin.log" 2>&1 &
  standin=$!
  for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/__health" >/dev/null && break; sleep 0.1; done
  for route in consent ads; do
    curl -sf -X POST --data "" "http://127.0.0.1:$port/__fault?route=$route%2F%2A&mode=status&value=500" >/dev/null
  done
  mkdir -p "$work/v$version"
  (cd "$work/v$version" && "$game" --headless --script "$script" >/dev/null)
  kill "$standin"; wait "$standin" 2>/dev/null || true
done
cp "$work/v2/more-games.png" "$work/v2/house-interstitial.png" docs/screenshots/
cp "$work/v2/banner.png" docs/screenshots/banner-carousel.png
cp "$work/v1/banner.png" docs/screenshots/banner-thumbnails.png
ls -l docs/screenshots/{more-games,house-interstitial,banner-carousel,banner-thumbnails}.png
