#!/usr/bin/env bash
# Installs what is missing, builds the game (Release, in build/) and starts
# it in build/, the game folder where the build puts the demo episode
# (assets/) and where project.murokproj and screenshot.bmp go.
# Arguments go to the game:  ./scripts/run.sh [LEVEL] [adventure|action|noweapons|debug-hud|clean-hud]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# The game and every program the README names (the editor and the
# benchmarks where their libraries are found).
targets=(murok murok-headless murok-level murok-texpack murok-preview)
known="$(cmake --build build --target help 2>/dev/null || true)"
for optional in murok-edit murok-bench; do
  if grep -qw -- "$optional" <<<"$known"; then targets+=("$optional"); fi
done
cmake --build build -j"$(nproc)" --target "${targets[@]}"
cd build
exec ./murok "$@"
