#!/usr/bin/env bash
# RenderWorld's time per frame natively and in a browser, in one run: the
# same timing program (bench/render_timing) over the renderer's figures'
# poses, built for this machine (build/) and for the web (build-web/, in
# headless chromium).
#   scripts/bench-web.sh [ROUNDS]    (default 20 rounds of every pose)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-20}
bash "$root/scripts/build-web.sh" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target murok-render-timing >/dev/null
test_dir=$root/build-web/test
mkdir -p "$test_dir"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/bench/render_timing/browser.mjs" "$test_dir/"
(cd "$test_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
native=$("$root/build/murok-render-timing" "$rounds")
browser=$(node "$test_dir/browser.mjs" "$root/build-web" "$rounds")
python3 - "$native" "$browser" <<'PY'
import json, sys
native, browser = json.loads(sys.argv[1]), json.loads(sys.argv[2])
print("%-14s %12s %12s %8s" % ("frames", "native us", "browser us", "ratio"))
for k in native:
    print("%-14s %12.1f %12.1f %8.2f" % (k, native[k], browser[k], browser[k] / native[k]))
PY
