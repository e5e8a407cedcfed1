#!/usr/bin/env bash
# The level editor's page in build-web/ (called by scripts/build-web.sh after
# the web build made edit-core.js): the TypeScript shell of editor/web/shell
# type-checked with tsc and bundled with esbuild, both from npm (installed
# into build-web/edit-shell/), and
# edit.html; and the same three files in edit-offline/, which opens from disk.
#   scripts/build-edit-page.sh [BUILD-WEB-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}
shell=$root/editor/web/shell
tools=$out/edit-shell
mkdir -p "$tools"
if ! cmp -s "$shell/package-lock.json" "$tools/package-lock.json" || [ ! -x "$tools/node_modules/.bin/esbuild" ]; then
  cp "$shell/package.json" "$shell/package-lock.json" "$tools/"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
# The types first (tsc only checks; esbuild writes the bundle).
"$tools/node_modules/.bin/tsc" -p "$shell/tsconfig.json"
"$tools/node_modules/.bin/esbuild" "$shell/src/main.ts" --bundle --format=iife --target=es2020 --minify \
  --outfile="$out/edit.js" --log-level=warning
cp "$root/editor/web/edit.html" "$out/edit.html"
# The offline copy for the Windows zip and the Debian package: one folder
# that opens from disk (the wasm is inside edit-core.js).
mkdir -p "$out/edit-offline"
cp "$out/edit.html" "$out/edit.js" "$out/edit-core.js" "$out/edit-offline/"
