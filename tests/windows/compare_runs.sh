#!/usr/bin/env bash
# Runs the same scripted runs with the Linux murok-headless and with
# murok-headless.exe under Wine and compares their traces frame by frame
# (every field, the frame hash included) and the screenshots they wrote.
#   compare_runs.sh LINUX_HEADLESS WINDOWS_HEADLESS_EXE OUT_DIR
set -u
host=$1 win=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
wine=${MUROK_WINE:-wine}
rm -rf "$out" && mkdir -p "$out"
python3 "$here/make_runs.py" "$out/fixtures" || exit 2

fail=0 passed=0
while IFS='|' read -r name dir frames input args; do
  [ -n "$name" ] || continue
  for side in linux windows; do
    rm -rf "$out/$name-$side" && cp -r "$out/fixtures/$dir" "$out/$name-$side"
  done
  inputArgs=()
  [ -n "$input" ] && inputArgs=(--input "$out/fixtures/$input")
  # shellcheck disable=SC2086  # game arguments are words
  "$host" --dir "$out/$name-linux" --frames "$frames" "${inputArgs[@]}" --trace "$out/$name-linux.jsonl" \
    --shot "$frames:$out/$name-linux.bmp" -- $args >"$out/$name-linux.log" 2>&1
  hostRc=$?
  # shellcheck disable=SC2086
  timeout 300 "$wine" "$win" --dir "$out/$name-windows" --frames "$frames" "${inputArgs[@]}" \
    --trace "$out/$name-windows.jsonl" --shot "$frames:$out/$name-windows.bmp" -- $args \
    >"$out/$name-windows.log" 2>&1
  winRc=$?
  problem=""
  if [ "$hostRc" != "$winRc" ]; then
    problem="exit codes differ: linux $hostRc, windows $winRc"
  elif [ ! -s "$out/$name-linux.jsonl" ]; then
    problem="no trace from the Linux run (exit $hostRc)"
  elif ! cmp -s "$out/$name-linux.jsonl" "$out/$name-windows.jsonl"; then
    problem=$(python3 - "$out/$name-linux.jsonl" "$out/$name-windows.jsonl" <<'PY'
import json, sys
a = open(sys.argv[1]).read().splitlines()
b = open(sys.argv[2]).read().splitlines()
for i in range(max(len(a), len(b))):
    if i >= len(a) or i >= len(b):
        print(f"trace lengths differ: linux {len(a)} frames, windows {len(b)} frames"); break
    if a[i] != b[i]:
        x, y = json.loads(a[i]), json.loads(b[i])
        keys = [k for k in x if x.get(k) != y.get(k)]
        print(f"frame {x.get('frame')}: fields differ: {', '.join(keys)}"
              f" (hash linux {x.get('hash')}, windows {y.get('hash')})"); break
PY
)
  fi
  if [ -z "$problem" ]; then
    for f in "$name-linux.bmp:$name-windows.bmp" "$name-linux/screenshot.bmp:$name-windows/screenshot.bmp"; do
      l=$out/${f%%:*} w=$out/${f##*:}
      if [ -e "$l" ] || [ -e "$w" ]; then
        cmp -s "$l" "$w" || problem="${problem}files differ: ${f%%:*} ${f##*:}; "
      fi
    done
  fi
  count=$(wc -l <"$out/$name-linux.jsonl" 2>/dev/null || echo 0)
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    fail=$((fail + 1))
  else
    echo "ok   $name: $count frames, exit $hostRc, traces identical"
    passed=$((passed + 1))
  fi
done <"$out/fixtures/runs.txt"
echo "Linux and Wine runs: $passed passed, $fail failed"
[ "$fail" = 0 ] && [ "$passed" -gt 0 ]
