#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a Release
# build with warnings as errors (build/), and a build under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/). Then a short run of every
# fuzz target, the web build's browser tests, the determinism check across
# compilers, options and WebAssembly, a short
# benchmark smoke run and, where present, the Windows checks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh --tests
jobs="$(nproc)"

echo "== Release build, warnings as errors"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMUROK_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUROK_WERROR=ON -DMUROK_SANITIZE=ON \
  -DMUROK_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== Fuzz targets, 20,000 inputs each (scripts/fuzz.sh --seconds N for longer)"
bash scripts/fuzz.sh --runs 20000

echo "== The web build in a browser (Emscripten, headless chromium)"
bash scripts/test-web.sh

echo "== Determinism: gcc and clang, -O0 and -O2, with and without sanitizers, WebAssembly"
bash scripts/determinism.sh

if [ -x build/murok-bench ]; then
  echo "== Benchmark smoke run"
  ./build/murok-bench --benchmark_min_time=0.01
fi

if [ -f scripts/test-windows.sh ]; then
  echo "== Windows checks"
  bash scripts/test-windows.sh
fi
