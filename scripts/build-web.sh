#!/usr/bin/env bash
# Builds the game for a web browser into build-web/: the page (index.html),
# its script and wasm (murok.js, murok.wasm), the headless runner for the
# page's scripted mode (murok-headless.js) and for node (the determinism
# check), the demo episode packed for the page (murok.data), and the level
# editor's page (edit.html, scripts/build-edit-page.sh). Installs
# what is missing (Debian's emscripten and node-acorn). The demo episode
# comes from the native build in build/ (configured first when missing).
#   scripts/build-web.sh            build
#   scripts/build-web.sh --serve    build, then serve build-web/ on http://127.0.0.1:8000/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
native=$root/build
jobs=$(nproc 2>/dev/null || echo 2)
serve=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "build-web.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
need=()
command -v emcc >/dev/null || need+=(emscripten)
[ -d /usr/share/nodejs/acorn ] || need+=(node-acorn)
command -v node >/dev/null || need+=(nodejs)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
# Emscripten's JavaScript optimiser needs Debian's acorn, which the
# machine's own node finds only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The demo episode as the sources stand now (a stale build folder would pack
# old levels).
if [ ! -f "$native/CMakeCache.txt" ]; then
  echo "== native build for the demo episode ($native)"
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$native" -j"$jobs" --target murok-demo murok-headless >/dev/null

echo "== web build ($out)"
mkdir -p "$out"
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out" -j"$jobs"
python3 /usr/share/emscripten/tools/file_packager.py "$out/murok.data" --preload "$native/assets@/assets" \
  --preload "$native/project.murokproj@/project.murokproj" \
  --js-output="$out/murok-data.js" >/dev/null 2>&1
bash "$root/scripts/build-edit-page.sh" "$out"

# What a browser downloads for the game, compressed as a web server sends it.
total=0
for f in index.html murok-data.js murok.js murok.wasm murok.data; do
  total=$((total + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "== the page with the demo episode: $((total / 1024)) KiB to download (gzip)"
total=0
for f in edit.html edit.js edit-core.js; do
  total=$((total + $(gzip -9 -c "$out/$f" | wc -c)))
done
echo "== the level editor's page: $((total / 1024)) KiB to download (gzip)"

if [ "$serve" = 1 ]; then
  echo "== serving $out on http://127.0.0.1:8000/ (Ctrl+C stops)"
  cd "$out" && exec python3 -m http.server 8000 --bind 127.0.0.1
fi
