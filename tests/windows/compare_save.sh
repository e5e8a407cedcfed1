#!/usr/bin/env bash
# One save file, continued on Linux and under Wine: the Linux runner plays a
# run and saves with F5 at frame K; both runners then load that file with
# --load and play the same keys from frame K+1 on. Both continuations must
# equal the saving run from frame K+1 on (frame numbers aside).
#   compare_save.sh LINUX_HEADLESS WINDOWS_HEADLESS_EXE OUT_DIR
set -u
host=$1 win=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
wine=${MUROK_WINE:-wine}
rm -rf "$out" && mkdir -p "$out"
python3 "$here/make_runs.py" "$out/fixtures" || exit 2

# The keys and focus as they stand when frame K+1 begins, then the later
# events moved K frames earlier.
continued() {  # SCRIPT K
  awk -v k="$2" '/^[[:space:]]*(#|$)/ { next }
    $1 <= k + 1 && $2 == "focus" { focus = $3; next }
    $1 <= k + 1 && NF == 3 { held[$2] = ($3 == "down"); next }
    $1 > k + 1 { $1 = $1 - k; later[n++] = $0 }
    END {
      for (key in held) if (held[key]) print "1 " key " down"
      if (focus == "off") print "1 focus off"
      for (i = 0; i < n; i++) print later[i]
    }' "$1"
}
strip() { sed 's/^{"frame":[0-9]*,//' "$@"; }

fail=0
# name of a run of make_runs.py | the frame of the save: a texture pack and
# random keys; the fade into a portal, the level changing after the save.
for spec in "lit-packed-random|300" "gate-portal|85"; do
  name=${spec%%|*} k=${spec##*|}
  IFS='|' read -r _ dir frames input args < <(grep "^$name|" "$out/fixtures/runs.txt")
  { grep -v '^[[:space:]]*#' "$out/fixtures/$input"; printf '%s F5 down\n%s F5 up\n' "$k" "$((k + 1))"; } \
    >"$out/$name-save.txt"
  grep -v '^[[:space:]]*#' "$out/$name-save.txt" | sort -s -n -k1,1 | continued /dev/stdin "$k" \
    >"$out/$name-continued.txt"
  for side in saving linux windows; do rm -rf "$out/$name-$side" && cp -r "$out/fixtures/$dir" "$out/$name-$side"; done
  problem=""
  # shellcheck disable=SC2086  # game arguments are words
  if ! "$host" --dir "$out/$name-saving" --frames "$frames" --input "$out/$name-save.txt" \
    --trace "$out/$name-saving.jsonl" -- $args >"$out/$name-saving.log" 2>&1 ||
    ! cp "$out/$name-saving/saves/quick.murok-save" "$out/$name.murok-save"; then
    problem="the saving run failed (see $name-saving.log)"
  else
    left=$((frames - k))
    # shellcheck disable=SC2086
    "$host" --dir "$out/$name-linux" --frames "$left" --input "$out/$name-continued.txt" \
      --load "$out/$name.murok-save" --trace "$out/$name-linux.jsonl" -- $args >"$out/$name-linux.log" 2>&1 ||
      problem="the Linux run refused the save: $(cat "$out/$name-linux.log")"
    # shellcheck disable=SC2086
    timeout 300 "$wine" "$win" --dir "$out/$name-windows" --frames "$left" --input "$out/$name-continued.txt" \
      --load "$out/$name.murok-save" --trace "$out/$name-windows.jsonl" -- $args >"$out/$name-windows.log" 2>&1 ||
      problem="${problem}the Windows run refused the save: $(cat "$out/$name-windows.log"); "
  fi
  if [ -z "$problem" ]; then
    cmp -s <(tail -n +"$((k + 1))" "$out/$name-saving.jsonl" | strip) <(strip "$out/$name-linux.jsonl") ||
      problem="the Linux continuation differs from the saving run; "
    cmp -s "$out/$name-linux.jsonl" "$out/$name-windows.jsonl" ||
      problem="${problem}the Windows continuation differs from the Linux one"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name (saved at frame $k): $problem"
    fail=1
  else
    echo "ok   $name: saved at frame $k, $((frames - k)) frames continued alike on Linux and under Wine"
  fi
done
exit "$fail"
