#!/usr/bin/env bash
# The Windows build and its tests: installs what is missing (mingw-w64 i686,
# Wine, Xvfb), cross-builds murok.exe, murok-headless.exe and the Windows test
# programs in build-windows/, builds the Linux programs they are compared with
# (and the demo episode) in build-windows/linux/, packs the Windows zip
# build-windows/murok-VERSION-windows.zip and runs the tests under Wine, the
# unpacked zip's murok.exe among them. Exits non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-windows
linux=$out/linux
jobs=$(nproc 2>/dev/null || echo 2)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# ---- Packages ---------------------------------------------------------------
need=()
command -v i686-w64-mingw32-g++ >/dev/null || need+=(g++-mingw-w64-i686)
command -v wine >/dev/null && dpkg -s wine32:i386 >/dev/null 2>&1 || need+=(wine wine32)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v python3 >/dev/null || need+=(python3)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++ make)
dpkg -s libsdl2-dev >/dev/null 2>&1 || need+=(libsdl2-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  dpkg --print-foreign-architectures | grep -qx i386 || as_root dpkg --add-architecture i386
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

# ---- Builds -------------------------------------------------------------------
echo "== Linux build for the comparisons ($linux)"
cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DMUROK_BUILD_TESTS=OFF -DMUROK_BUILD_BENCH=OFF \
  -DMUROK_BUILD_SDL=ON >/dev/null
cmake --build "$linux" -j"$jobs"

# The level editor's page for the zip (scripts/test-web.sh has made it in a full test run).
if [ ! -f "$root/build-web/edit-offline/edit.html" ]; then
  echo "== the level editor's page (build-web/)"
  bash "$root/scripts/build-web.sh" >/dev/null
fi

echo "== Windows cross build ($out)"
cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DMUROK_BUILD_TESTS=OFF -DMUROK_BUILD_BENCH=OFF \
  -DMUROK_WERROR=OFF -DMUROK_LINUX_BUILD_DIR="$linux" >/dev/null
cmake --build "$out" -j"$jobs"

# ---- Wine and a display -------------------------------------------------------
export WINEPREFIX=$out/wineprefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
xvfb_pid=""
cleanup() {
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

display=""
for n in $(seq 99 -1 70); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start" >&2; cat "$out/xvfb.log" >&2; exit 1; }
export DISPLAY=:$display

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== initialising the Wine prefix ($WINEPREFIX)"
  timeout 300 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
fi
timeout 120 wineserver -w || true

# ---- Tests --------------------------------------------------------------------
echo "== Wine tests"
ctest --test-dir "$out" --output-on-failure --timeout 900
