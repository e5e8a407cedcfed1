# The common start of the shell tests, sourced after their skip checks:
#   make_work NAME    a fresh folder /tmp/murok-NAME-XXXXXX in $work
#   fail MESSAGE      prints FAIL: MESSAGE and ends the test with 1
#   start_xvfb WxH    a new Xvfb on a free display, DISPLAY set to it
# At exit the folder is removed and every process still named in $game_pid
# or the array pids is killed (a test clears game_pid once it has waited for
# the game; start_xvfb adds its server to pids).
work="" game_pid=""
pids=()

cleanup() {
  local p
  for p in $game_pid "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

make_work() { work=$(mktemp -d "/tmp/murok-$1-XXXXXX"); }

start_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}
