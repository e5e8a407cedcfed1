#!/usr/bin/env bash
# Determinism: builds murok-headless with gcc and clang, at -O0 and -O2, with
# and without AddressSanitizer + UndefinedBehaviorSanitizer (eight builds, in
# parallel, only that target), plays the same scripted runs with each (the
# built-in level, two level files joined by portals, the demo episode, built
# into the first variant's folder) and compares the traces frame by frame: the frame
# hash and every other field must be identical. With the mingw-w64 i686
# compiler and Wine present (scripts/test-windows.sh installs them),
# murok-headless.exe is cross-built too and its traces under Wine must match;
# with Emscripten and node present (scripts/build-web.sh installs them), so
# is the WebAssembly build of the runner, under node. The save/load leg: the
# first build saves the portal journey with F5 at frame 150 and every build
# continues that one save file with --load; each continuation must equal
# the saving run from frame 151 on.
#   scripts/determinism.sh            (builds in build-determinism/)
# Exits 0 when all traces agree, 1 when one differs, 2 when a build fails.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
out="${MUROK_DETERMINISM_DIR:-$root/build-determinism}"
mkdir -p "$out"
jobs="$(nproc)"

compilers=()
command -v g++ >/dev/null && compilers+=(gcc)
command -v clang++ >/dev/null && compilers+=(clang)
variants=()
for c in "${compilers[@]}"; do
  for o in O0 O2; do
    for s in plain san; do variants+=("$c-$o-$s"); done
  done
done

build_variant() {
  local v=$1 extra=${2:-} c o s cxx dir
  IFS=- read -r c o s <<<"$v"
  cxx=g++
  [ "$c" = clang ] && cxx=clang++
  dir="$out/$v"
  cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-$o" \
    -DMUROK_SANITIZE=$([ "$s" = san ] && echo ON || echo OFF) -DMUROK_BUILD_TESTS=OFF \
    -DMUROK_BUILD_SDL=OFF -DMUROK_BUILD_BENCH=OFF >"$dir.configure.log" 2>&1 &&
    cmake --build "$dir" -j"$(( jobs / ${#variants[@]} + 1 ))" --target murok-headless murok-level $extra \
      >"$dir.build.log" 2>&1
}

build_windows() {
  cmake -S "$root" -B "$out/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DMUROK_BUILD_TESTS=OFF -DMUROK_BUILD_BENCH=OFF >"$out/windows.configure.log" 2>&1 &&
    cmake --build "$out/windows" -j2 --target murok-headless >"$out/windows.build.log" 2>&1
}
windows=0
if command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then windows=1; fi

build_wasm() {
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$root" -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release \
    >"$out/wasm.configure.log" 2>&1 &&
    NODE_PATH=/usr/share/nodejs cmake --build "$out/wasm" -j2 --target murok-headless-node >"$out/wasm.build.log" 2>&1
}
wasm=0
if command -v emcmake >/dev/null && command -v node >/dev/null; then wasm=1; fi

echo "== building murok-headless: ${variants[*]}$([ $windows = 1 ] && echo ' windows')$([ $wasm = 1 ] && echo ' wasm')"
pids=()
for i in "${!variants[@]}"; do
  # The first variant also builds the demo episode into its assets/.
  build_variant "${variants[$i]}" "$([ "$i" = 0 ] && echo murok-demo)" &
  pids+=($!)
done
if [ $windows = 1 ]; then
  build_windows &
  win_pid=$!
fi
if [ $wasm = 1 ]; then
  build_wasm &
  wasm_pid=$!
fi
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "determinism.sh: the ${variants[$i]} build failed; see $out/${variants[$i]}.build.log" >&2
    tail -n 20 "$out/${variants[$i]}.build.log" >&2
    exit 2
  fi
done

# ---- The runs ----------------------------------------------------------------
fixtures="$out/fixtures"
rm -rf "$fixtures" && mkdir -p "$fixtures/builtin" "$fixtures/portals/assets" "$fixtures/demo"
level_tool="$out/${variants[0]}/murok-level"

# Two levels: a portal with a fade right ahead of the start, a scene that
# plays by itself (subtitle, camera move and turn, fade, sounds), enemies,
# a barrel, pickups, a door, glass, and every kind of light; the second
# level sends the player back through its scene's portal event.
cat >"$fixtures/one.lvl" <<'LVL'
version 5
start 2 2 0
ceiling #303040
floor #202020
map
################################
#..............................#
#...P..........................#
#..............................#
#......G.......................#
#......#########D#######.......#
#......#...............#.......#
#......#...............#.......#
#......#...............d.......#
#......#...............#.......#
#......#########.#######.......#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
################################
entity enemy cell 9 3 health=30
entity enemy cell 12 12
entity barrel cell 6 2
entity medkit cell 3 6
entity ammo cell 4 6
entity key cell 5 6
entity switch cell 8 8
portal 4 2 "two.dat" to 3 3 angle=128 fade
scene autostart
text hello "Привет!\nВперёд"
text step "step.wav"
event 0 show hello 40
event 2 sound step loop
event 5 move 200 160 20
event 25 turn 0 10
event 36 fade 10 6
event 42 fade 0 6
event 48 sound stop
event 50 hide
event 52 end
lighting mode=dynamic ambient=30 flashlight=on
light pulse cell 3 3 radius=300 intensity=200 colour=#FF8040 sight flicker
light steady cell 10 10 radius=400 intensity=150 colour=#4080FF
light static cell 20 20 radius=300 intensity=255 colour=#FFFFFF
lightmap #202020
lightmap bake
LVL
cat >"$fixtures/two.lvl" <<'LVL'
version 4
start 3 3 128
ceiling #402020
floor #101010
map
################################
#..............................#
#..............................#
#..............................#
#.....P........................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
#..............................#
################################
entity enemy cell 8 8
portal 6 4 "one.dat" to 2 4 angle=0
scene manual
event 0 wait 10
event 10 portal 0
event 11 end
LVL
"$level_tool" build "$fixtures/one.lvl" -o "$fixtures/portals/assets/one.dat" >/dev/null &&
  "$level_tool" build "$fixtures/two.lvl" -o "$fixtures/portals/assets/two.dat" >/dev/null || {
  echo "determinism.sh: the run levels do not build" >&2
  exit 2
}
have_demo=0
demo_assets="$out/${variants[0]}/assets"
if [ -f "$demo_assets/map.dat" ]; then
  cp -r "$demo_assets" "$fixtures/demo/"
  have_demo=1
fi

# Walks, turns, strafes and runs; all three weapons and firing; lighting
# modes and the flashlight; minimap and information HUD; the pause menu;
# a door; the scene key and its skip.
cat >"$fixtures/play.txt" <<'TXT'
1 W down
30 SHIFT down
40 SHIFT up
45 W up
46 LEFT down
60 LEFT up
61 D down
75 D up
76 SPACE down
80 SPACE up
90 3 down
91 3 up
95 CTRL down
100 CTRL up
110 1 down
111 1 up
115 LBUTTON down
120 LBUTTON up
125 2 down
126 2 up
130 L down
131 L up
140 L down
141 L up
150 L down
151 L up
160 F down
161 F up
170 M down
171 M up
175 F1 down
176 F1 up
180 ESC down
181 ESC up
190 2 down
191 2 up
195 1 down
196 1 up
200 RIGHT down
230 RIGHT up
231 E down
232 E up
240 S down
270 S up
280 C down
281 C up
300 TAB down
301 TAB up
310 UP down
360 UP up
TXT
# Lets the first level's scene play, walks into the portal (fade, load),
# starts the second level's scene, whose portal event brings the player back;
# then plays on with the keys above.
cat >"$fixtures/journey.txt" <<'TXT'
60 W down
100 W up
120 C down
121 C up
160 L down
161 L up
170 L down
171 L up
180 SPACE down
185 SPACE up
200 RIGHT down
215 RIGHT up
216 W down
260 W up
TXT

# ---- The save/load leg: one save file, continued by every build --------------
# Frame 150 of the journey: back from the second level, its scene playing.
save_at=150
{ cat "$fixtures/journey.txt"; printf '%s F5 down\n%s F5 up\n' "$save_at" "$((save_at + 1))"; } >"$fixtures/journey-save.txt"
# The keys held when frame 151 begins, then the later events moved 150 frames earlier.
awk -v k="$save_at" '$1 <= k + 1 && NF == 3 { held[$2] = ($3 == "down") }
  $1 > k + 1 { later[n++] = ($1 - k) " " $2 " " $3 }
  END { for (key in held) if (held[key]) print "1 " key " down"; for (i = 0; i < n; i++) print later[i] }' \
  "$fixtures/journey.txt" >"$fixtures/journey-continued.txt"
saving="$out/runs/saving"
rm -rf "$saving" && mkdir -p "$out/runs" && cp -r "$fixtures/portals" "$saving"
if ! "$out/${variants[0]}/murok-headless" --dir "$saving" --frames 300 --input "$fixtures/journey-save.txt" \
  --trace "$saving.jsonl" -- one.dat >"$saving.log" 2>&1 || ! cp "$saving/saves/quick.murok-save" "$fixtures/journey.murok-save"; then
  echo "determinism.sh: the saving run failed; see $saving.log" >&2
  exit 1
fi

# name|fixture|frames|input|game arguments|saved game to load
runs=(
  "builtin|builtin|400|play.txt|"
  "builtin-adventure|builtin|200|play.txt|adventure debug-hud"
  "portals|portals|300|journey.txt|one.dat"
  "save-load|portals|$((300 - save_at))|journey-continued.txt|one.dat|journey.murok-save"
)
[ "$have_demo" = 1 ] && runs+=("demo|demo|400|play.txt|")

run_one() {  # program variant-name run-spec [wine]
  local program=$1 v=$2 spec=$3 wine=${4:-} name fixture frames input args load dir
  IFS='|' read -r name fixture frames input args load <<<"$spec"
  dir="$out/runs/$v/$name"
  rm -rf "$dir" && mkdir -p "$(dirname "$dir")" && cp -r "$fixtures/$fixture" "$dir"
  local loading=()
  [ -n "$load" ] && loading=(--load "$fixtures/$load")
  # shellcheck disable=SC2086  # game arguments are words
  $wine "$program" --dir "$dir" --frames "$frames" --input "$fixtures/$input" --trace "$dir.jsonl" "${loading[@]}" \
    -- $args >"$dir.log" 2>&1
}

echo "== playing ${#runs[@]} runs with each build"
pids=()
labels=()
for v in "${variants[@]}"; do
  for spec in "${runs[@]}"; do
    run_one "$out/$v/murok-headless" "$v" "$spec" &
    pids+=($!)
    labels+=("$v ${spec%%|*}")
  done
done
if [ $windows = 1 ] && ! wait "$win_pid"; then
  echo "determinism.sh: the Windows build failed; see $out/windows.build.log" >&2
  tail -n 20 "$out/windows.build.log" >&2
  exit 2
fi
win_exe="$out/windows/murok-headless.exe"
if [ $windows = 1 ]; then
  export WINEPREFIX="$out/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  for spec in "${runs[@]}"; do
    if run_one "$win_exe" windows "$spec" wine; then :; else echo "determinism.sh: windows ${spec%%|*} exited $?" >&2; fi
  done
  variants+=(windows)
fi
if [ $wasm = 1 ]; then
  if ! wait "$wasm_pid"; then
    echo "determinism.sh: the WebAssembly build failed; see $out/wasm.build.log" >&2
    tail -n 20 "$out/wasm.build.log" >&2
    exit 2
  fi
  for spec in "${runs[@]}"; do
    if run_one "$out/wasm/murok-headless-node.js" wasm "$spec" node; then :; else
      echo "determinism.sh: wasm ${spec%%|*} exited $?" >&2
    fi
  done
  variants+=(wasm)
fi
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "determinism.sh: run ${labels[$i]} failed; see its log under $out/runs" >&2
    failed=1
  fi
done

echo "== comparing traces against ${variants[0]}"
for spec in "${runs[@]}"; do
  name=${spec%%|*}
  base="$out/runs/${variants[0]}/$name.jsonl"
  frames=$(wc -l <"$base" 2>/dev/null || echo 0)
  for v in "${variants[@]:1}"; do
    other="$out/runs/$v/$name.jsonl"
    if ! cmp -s "$base" "$other"; then
      first=$(cmp "$base" "$other" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p')
      echo "determinism.sh: $name: $v differs from ${variants[0]} from frame ${first:-?} on" >&2
      failed=1
    fi
  done
  hashes=$(grep -o '"hash":"[0-9a-f]*"' "$base" | sort -u | wc -l)
  echo "   $name: $frames frames, $hashes different frame hashes, ${#variants[@]} builds"
done
# The continuation equals the saving run's frames after the save (frame numbers aside).
if ! cmp -s <(tail -n +"$((save_at + 1))" "$saving.jsonl" | sed 's/^{"frame":[0-9]*,//') \
  <(sed 's/^{"frame":[0-9]*,//' "$out/runs/${variants[0]}/save-load.jsonl"); then
  echo "determinism.sh: save-load: the loaded save does not continue the saving run from frame $((save_at + 1))" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "== all traces identical"
exit "$failed"
