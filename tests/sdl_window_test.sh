#!/usr/bin/env bash
# The game's real window under a virtual X server: its size, the fourfold
# stretch of a frame the game really renders, and closing it ending the
# process with exit code 0.
#   sdl_window_test.sh MUROK MUROK-HEADLESS MUROK-X11-PROBE
set -u
game=$1 headless=$2 probe=$3
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/scaffold.sh"
make_work window
start_xvfb 1600x1200
export SDL_AUDIODRIVER=dummy

cd "$work"
"$game" 2>"$work/game.log" &
game_pid=$!
wid=$("$probe" wait "MUROK ENGINE 3D - Retro Raycaster [" 20000) || fail "no game window: $(cat "$work/game.log")"
size=$("$probe" size "$wid")
[ "$size" = "1280x960" ] || fail "client area is $size, not 1280x960"

sleep 1
read -r hash mixed < <("$probe" grab "$wid") || fail "cannot grab the window"
[ "$mixed" = "0" ] || fail "$mixed pixels break the fourfold nearest-neighbour stretch"
# The same start-up on the headless backend renders the frames the window can show.
"$headless" --frames 5000 --trace trace.jsonl || fail "murok-headless failed"
grep -q "\"hash\":\"$hash\"" trace.jsonl || fail "the window shows no frame the game renders (hash $hash)"
first=$(head -n1 trace.jsonl | grep -o '"hash":"[0-9a-f]*"')
echo "window frame $hash; first headless frame $first"

"$probe" close "$wid"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after its window was closed"
wait "$game_pid"
rc=$?
game_pid=""
[ "$rc" = "0" ] || fail "the game ended with exit code $rc: $(cat "$work/game.log")"
