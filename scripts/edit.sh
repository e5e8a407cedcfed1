#!/usr/bin/env bash
# Installs what is missing, builds the level editor and the engine (Release,
# in build/) and starts the editor in build/, the game folder with the demo
# episode, so the live view uses the demo's texture pack.
#   ./scripts/edit.sh [FILE]      FILE: a level source (.lvl) or level file (.dat)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
args=()
for a in "$@"; do
  # Paths named from where the script was started stay valid in build/.
  if [[ "$a" != -* && -e "$a" ]]; then a="$(cd "$(dirname "$a")" && pwd)/$(basename "$a")"; fi
  args+=("$a")
done
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target murok-edit murok
cd build
exec ./murok-edit "${args[@]+"${args[@]}"}"
