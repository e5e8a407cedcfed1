#!/usr/bin/env bash
# The web build's tests in a real browser (Debian's chromium, headless,
# driven by puppeteer-core from npm; no browser download): builds build-web/
# with scripts/build-web.sh, installs what the tests need into
# build-web/test/, and compares the page with the native runner of build/,
# and the level editor's page with the Qt editor and murok-level.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build-web.sh"
as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
if ! command -v chromium >/dev/null; then
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi
test_dir=$root/build-web/test
mkdir -p "$test_dir"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/tests/web/web_test.mjs" \
  "$root/tests/web/edit_test.mjs" "$root/tests/web/static_server.mjs" "$test_dir/"
(cd "$test_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
# The native runner of the same tree, with the demo episode in its folder.
cmake --build "$root/build" -j"$(nproc)" --target murok-headless murok-demo murok-level >/dev/null
node "$test_dir/web_test.mjs" "$root/build-web" "$root/build" "$root"
# The level editor's page (edit.html), against the Qt editor and murok-level.
node "$test_dir/edit_test.mjs" "$root/build-web" "$root/build" "$root"
