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
cmake --build build -j"$(nproc)" --target murok
cd build
exec ./murok "$@"
