#!/usr/bin/env bash
# The game's window at other sizes, under a virtual X server: resized, the
# picture fills it at 4:3 (largest whole multiple of 320 by 240, centred on
# black); F11 and Alt+Enter switch desktop fullscreen on and off (with a
# window manager, as on a desktop); a screen too small for 1280 by 960 opens
# the window at the largest multiple that fits. Every picture checked is a
# frame the game really renders.
#   sdl_window_scaling_test.sh MUROK MUROK-HEADLESS MUROK-X11-PROBE
set -u
game=$1 headless=$2 probe=$3
command -v Xvfb >/dev/null || { echo "Xvfb is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/scaffold.sh"
make_work scaling
export SDL_AUDIODRIVER=dummy
cd "$work"
"$headless" --frames 5000 --trace trace.jsonl || fail "murok-headless failed"

start_game() {
  "$game" 2>"$work/game.log" &
  game_pid=$!
  pids+=($game_pid)
  wid=$("$probe" wait "MUROK ENGINE 3D - Retro Raycaster [" 20000) || fail "no game window: $(cat "$work/game.log")"
}
stop_game() {
  "$probe" close "$wid"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$game_pid" || fail "the game ended with an error: $(cat "$work/game.log")"
}
wait_size() {  # wait_size WxH
  for _ in $(seq 50); do [ "$("$probe" size "$wid")" = "$1" ] && return 0; sleep 0.1; done
  fail "window is $("$probe" size "$wid"), not $1"
}
# expect_picture X Y W H: the window shows a rendered frame exactly there.
expect_picture() {
  sleep 0.3
  read -r hash mixed outside < <("$probe" layout "$wid" "$@") || fail "cannot grab the window"
  [ "$mixed" = 0 ] || fail "picture at $*: $mixed pixels break the nearest-neighbour stretch"
  [ "$outside" = 0 ] || fail "picture at $*: $outside pixels around it are not black"
  grep -q "\"hash\":\"$hash\"" trace.jsonl || fail "picture at $*: not a frame the game renders ($hash)"
  echo "ok: $(("$probe" size "$wid") 2>&1) shows the frame at $*"
}

# ---- Resizing and fullscreen, on a desktop with a window manager ----------
# (a screen larger than the largest window, so every window is on it whole)
start_xvfb 2000x1500
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
  have_wm=1
else
  echo "openbox is not installed: fullscreen is not checked"
  have_wm=0
fi
start_game
wait_size 1280x960
expect_picture 0 0 1280 960
for case in "800 600 80 60 640 480" "1600 1200 0 0 1600 1200" "1000 1000 20 140 960 720"; do
  set -- $case
  "$probe" resize "$wid" "$1" "$2"
  wait_size "$1x$2"
  expect_picture "$3" "$4" "$5" "$6"
done
if [ "$have_wm" = 1 ]; then
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  for keys in F11 alt+Return; do
    xdotool key "$keys"
    wait_size 2000x1500
    expect_picture 40 30 1920 1440
    xdotool key "$keys"
    wait_size 1000x1000
    expect_picture 20 140 960 720
  done
fi
stop_game

# ---- A small screen: the window opens at the largest multiple that fits ----
start_xvfb 1366x768
start_game
wait_size 960x720
expect_picture 0 0 960 720
stop_game
echo "all window sizes ok"
