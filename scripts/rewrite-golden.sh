#!/usr/bin/env bash
# Rewrites the golden runs (tests/golden/*.golden) from what the game does now.
# Run it only when a change of behaviour is meant, look at the diff, and say
# in the commit message that the golden runs were rewritten and why.
#
#   scripts/rewrite-golden.sh [BUILD_DIR]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
MUROK_GOLDEN_REWRITE=1 "$build/tests/murok-tests" --gtest_filter='GoldenRuns.*:*StatusHudReference.*' --gtest_brief=1
echo "Rewrote the golden runs in tests/golden/. Check what moved before committing:"
git -C "$root" diff --stat -- tests/golden || true
