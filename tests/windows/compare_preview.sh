#!/usr/bin/env bash
# Sends the same preview requests through the Win32 named mapping (murok.exe
# under Wine, driven by murok-preview-test.exe) and through the Linux block
# (murok-preview driving the Linux murok) and compares the returned frames.
#   compare_preview.sh LINUX_PREVIEW LINUX_MUROK WINDOWS_CLIENT_EXE WINDOWS_MUROK_EXE OUT_DIR
set -u
preview=$1 murok=$2 client=$3 game=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
wine=${MUROK_WINE:-wine}
rm -rf "$out" && mkdir -p "$out"
python3 "$here/make_runs.py" "$out/fixtures" || exit 2
levels=$out/fixtures/plain/assets

cases=(
  "start|lit.dat|"
  "moved|lit.dat|--pos 600,300 --angle 1000 --lighting 2 --tick 37"
  "baked|lit.dat|--lighting 1 --flashlight 0 --pos 1000,1100 --angle 384"
  "scene|lit.dat|--subtitle HELLO-PREVIEW --fade 6 --angle 64"
  "second|second.dat|--lighting 2 --tick 5"
  "old|old.dat|--angle 128"
  "gate|gate.dat|--flashlight 0"
)
fail=0 passed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name level opts <<<"$c"
  # shellcheck disable=SC2086  # options are words
  timeout 60 "$preview" --engine "$murok" $opts "$levels/$level" "$out/$name-linux.bmp" >"$out/$name-linux.log" 2>&1
  l=$?
  # shellcheck disable=SC2086
  timeout 120 "$wine" "$client" "$game" "$levels/$level" "$out/$name-windows.bmp" $opts >"$out/$name-windows.log" 2>&1
  w=$?
  if [ "$l" != 0 ] || [ "$w" != 0 ]; then
    echo "FAIL $name: linux exit $l, windows exit $w"; cat "$out/$name-linux.log" "$out/$name-windows.log"
    fail=$((fail + 1))
  elif ! cmp -s "$out/$name-linux.bmp" "$out/$name-windows.bmp"; then
    echo "FAIL $name: frames differ ($out/$name-linux.bmp, $out/$name-windows.bmp)"
    fail=$((fail + 1))
  else
    echo "ok   $name: same frame"
    passed=$((passed + 1))
  fi
done
echo "Preview through Linux and Win32: $passed passed, $fail failed"
[ "$fail" = 0 ]
