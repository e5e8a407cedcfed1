#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz/ and runs
# each of them, all targets at once:
#   scripts/fuzz.sh                 20,000 inputs per target (the test command's run)
#   scripts/fuzz.sh --runs N        N inputs per target
#   scripts/fuzz.sh --seconds N     N seconds per target
#   scripts/fuzz.sh --jobs K ...    K processes per target sharing one corpus
#                                   (runs are split between them); also
#                                   --jobs level=3,preview=6 (others 1)
#   scripts/fuzz.sh --only level,preview ...   some targets only
# Seeds: generated level files, packs and level sources (murok-fuzz-seeds),
# small WAV files (fuzz/corpus/sound/, a leading byte picks the device format),
# the demo levels (levels/*.lvl, and the built ones in assets/ of the
# Release build folder build/ or of MUROK_DEMO_GAME_DIR when they are there)
# and fuzz/corpus/<target>/.
# The growing corpus is kept in build-fuzz/corpus/<target>/; a finding is
# written to build-fuzz/findings/ and makes the script fail. Each target's
# log ends with libFuzzer's count of inputs run ("Done N runs").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

runs=20000
seconds=""
jobs=1
only=""
build="${MUROK_FUZZ_BUILD_DIR:-build-fuzz}"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --build-dir) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

targets=(level texture_pack project_file command_line input_script level_source level_dump preview key_map saved_game sound
  editor_level editor_source tiled_tmx tiled_tmj)
if [ -n "$only" ]; then IFS=, read -r -a targets <<<"$only"; fi

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (apt-get install clang libclang-rt-dev)" >&2
  exit 2
fi
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMUROK_FUZZ=ON -DMUROK_SANITIZE=ON \
  -DMUROK_BUILD_TESTS=OFF -DMUROK_BUILD_SDL=OFF -DMUROK_BUILD_BENCH=OFF >/dev/null
fuzz_bins=()
for t in "${targets[@]}"; do fuzz_bins+=("fuzz_$t"); done
cmake --build "$build" -j"$(nproc)" --target "${fuzz_bins[@]}" murok-fuzz-seeds >/dev/null

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/murok-fuzz-seeds" "$seeds"
shopt -s nullglob
for f in "${MUROK_DEMO_GAME_DIR:-build}"/assets/*.dat; do cp "$f" "$seeds/level/"; cp "$f" "$seeds/level_dump/"; done
for f in levels/*.lvl; do cp "$f" "$seeds/level_source/"; done
mkdir -p "$seeds/editor_level" "$seeds/editor_source" "$seeds/tiled_tmx" "$seeds/tiled_tmj"
cp "$seeds/level/"* "$seeds/editor_level/" 2>/dev/null || true
cp "$seeds/level_source/"* "$seeds/editor_source/" 2>/dev/null || true
cp tiled/*.tmx tiled/*.tsx "$seeds/tiled_tmx/"
mkdir -p "$build/findings" "$build/logs"

# The largest input each target needs: a 16-slot pack, the preview block's
# editor fields, long level sources.
max_len() {
  case "$1" in
    texture_pack) echo 1048584 ;;
    preview) echo 6632 ;;
    level|level_dump) echo 16384 ;;
    saved_game) echo 32769 ;;
    level_source|editor_source) echo 65536 ;;
    editor_level) echo 16384 ;;
    tiled_tmx|tiled_tmj) echo 131072 ;;
    sound) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

pids=()
names=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds/$t" ] && dirs+=("$seeds/$t")
  [ -d "fuzz/corpus/$t" ] && dirs+=("fuzz/corpus/$t")
  n=1
  case "$jobs" in
    *=*) for kv in ${jobs//,/ }; do [ "${kv%%=*}" = "$t" ] && n="${kv#*=}"; done ;;
    *) n="$jobs" ;;
  esac
  for j in $(seq 1 "$n"); do
    limit=(-runs=$(( (runs + n - 1) / n )))
    [ -n "$seconds" ] && limit=(-max_total_time="$seconds")
    log="$build/logs/$t-$j.log"
    [ "$j" = 1 ] && rm -f "$build/logs/$t"-*.log
    ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" UBSAN_OPTIONS="print_stacktrace=1" \
      "$build/fuzz/fuzz_$t" "${limit[@]}" -max_len="$(max_len "$t")" -rss_limit_mb=4096 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${dirs[@]}" >"$log" 2>&1 &
    pids+=($!)
    names+=("$t-$j")
  done
done

failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz.sh: ${names[$i]} found a fault; see $build/logs/${names[$i]}.log" >&2
    tail -n 30 "$build/logs/${names[$i]}.log" >&2
    failed=1
  fi
done
for t in "${targets[@]}"; do
  total=0
  for log in "$build/logs/$t"-*.log; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    total=$(( total + ${n:-0} ))
  done
  printf 'fuzz %-13s %12d inputs\n' "$t" "$total"
done
exit "$failed"
