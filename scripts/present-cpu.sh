#!/usr/bin/env bash
# The CPU share of the paced game for each way of presenting its frame, on a
# virtual X server (Xvfb) or, with --display, on a real one:
#   scripts/present-cpu.sh [--seconds N] [--display :D] [BUILD-DIR]
# For each path (auto, xrender, surface, software, accelerated) it starts
# the game in the build folder (the demo episode's first level), skips the
# opening scene and holds the turn key, so that every frame differs; lets it
# settle for two seconds, then reads the process's CPU time (user + system,
# /proc) over N seconds (default 20) and prints the share of one core, with
# the median and 99th percentile of the frame intervals over the same time.
# Needs Xvfb (without --display), xdotool and python3; TMPDIR is honoured.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=20 display="" build="$root/build"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "$build" && pwd)
game=$build/murok probe=$build/tests/murok-x11-probe
[ -x "$game" ] || { echo "present-cpu: no game at $game (build first)" >&2; exit 2; }
[ -x "$probe" ] || { echo "present-cpu: no $probe (build with the tests)" >&2; exit 2; }
[ -f "$build/assets/map.dat" ] || { echo "present-cpu: no demo episode in $build/assets (build first)" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "present-cpu: needs xdotool" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/murok-present-XXXXXX")
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

if [ -z "$display" ]; then
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -n1 "$work/display")"
fi
export DISPLAY=$display SDL_AUDIODRIVER=dummy
# The build folder is a complete game folder: the demo episode is in its assets/.
gamedir=$build

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

printf '%-12s %-12s %8s %10s %10s\n' path chosen "cpu %" "median ms" "p99 ms"
for path in auto xrender surface software accelerated; do
  (cd "$gamedir" && MUROK_PRESENT=$path MUROK_FRAME_TIMES="$work/frames-$path" exec "$game") \
    2>"$work/log-$path" &
  pid=$!
  wid=$("$probe" wait "MUROK ENGINE 3D" 20000) || { echo "no window for $path" >&2; kill $pid; continue; }
  # Past the opening scene, then turning all the time: a picture that never
  # changes would measure only the pacing.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" Tab
  xdotool keydown --window "$wid" Left
  sleep 2
  mono() { python3 -c 'import time; print(time.monotonic_ns() // 1000)'; }
  m0=$(mono) t0=$(date +%s%N) c0=$(cpu_ticks $pid)
  sleep "$seconds"
  m1=$(mono) t1=$(date +%s%N) c1=$(cpu_ticks $pid)
  xdotool keyup --window "$wid" Left
  "$probe" close "$wid"
  wait $pid || true
  chosen=$(sed -n 's/^murok: presenting through //p' "$work/log-$path" | head -n1)
  share=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$ticks" 'BEGIN{printf "%.1f", 100 * c / hz / (t / 1e9)}')
  # Frame intervals inside the measured time only (both clocks monotonic).
  read -r median p99 < <(python3 - "$work/frames-$path" "$m0" "$m1" <<'PY'
import sys
lo, hi = int(sys.argv[2]), int(sys.argv[3])
t = [int(l) for l in open(sys.argv[1]) if lo <= int(l) <= hi]
d = sorted((b - a) / 1000 for a, b in zip(t, t[1:]))
print("%.1f %.1f" % (d[len(d) // 2], d[min(len(d) - 1, int(len(d) * 0.99))]) if d else "- -")
PY
  )
  printf '%-12s %-12s %8s %10s %10s\n' "$path" "${chosen:-?}" "$share" "$median" "$p99"
done
