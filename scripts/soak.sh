#!/usr/bin/env bash
# The soak: one million headless frames of the demo episode (assets/map.dat
# of the build folder and the levels its portals lead to) with random, seeded input, built with
# AddressSanitizer + UndefinedBehaviorSanitizer in build-soak/. Every frame
# is checked: no crash, no sanitizer report, no heap allocation after
# start-up, the player inside the grid, the counters within their ranges.
#   scripts/soak.sh [--frames N] [--seed S] [--jobs K]
# K runs with seeds S, S+1, ... share the frames (default: 1,000,000 frames,
# seed 1, one run per core up to 8).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
frames=1000000
seed=1
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
build="${MUROK_SOAK_BUILD_DIR:-build-soak}"
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "soak.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUROK_SANITIZE=ON -DMUROK_BUILD_TESTS=OFF \
  -DMUROK_BUILD_SDL=OFF -DMUROK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target murok-soak murok-demo >/dev/null
[ -f "$build/assets/map.dat" ] || { echo "soak.sh: the build made no $build/assets/map.dat" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
per=$(( (frames + jobs - 1) / jobs ))
pids=()
for j in $(seq 0 $(( jobs - 1 ))); do
  mkdir -p "$work/$j"
  cp -r "$build/assets" "$work/$j/"
  ASAN_OPTIONS=detect_leaks=0 "$build/murok-soak" --frames "$per" --seed $(( seed + j )) --dir "$work/$j" \
    >"$work/$j.log" 2>&1 &
  pids+=($!)
done
failed=0
for j in "${!pids[@]}"; do
  if ! wait "${pids[$j]}"; then failed=1; fi
  cat "$work/$j.log"
done
[ "$failed" = 0 ] && echo "soak.sh: $(( per * jobs )) frames passed"
exit "$failed"
