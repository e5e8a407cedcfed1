#!/bin/sh
# From an edit to its pixels on the screen, through the real murok-edit
# window: starts a private Xvfb and runs murok-edit-window-bench on the busy
# demo level. Usage: scripts/editor-latency.sh [BUILD_DIR] [benchmark options]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/editor/murok-edit-window-bench"
[ -x "$bench" ] || { echo "editor-latency: build murok-edit-window-bench in $build first" >&2; exit 2; }
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT INT TERM
sleep 1
DISPLAY=$display "$bench" "$@"
