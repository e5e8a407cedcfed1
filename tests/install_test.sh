#!/usr/bin/env bash
# The installed game: installs the build into a temporary DESTDIR (prefix
# /usr) and, in a temporary HOME, checks that
#  - the installed murok makes the per-user game folder with the demo linked
#    in, and starts the game there (SDL's dummy drivers), but not for
#    --help, --version or the preview mode of the installed murok-preview;
#  - the installed headless runner, in that folder, draws the same first
#    frame as the build tree's in the build folder;
#  - F12 writes screenshot.bmp into that folder, and, under Xvfb, F12 in the
#    installed game's real window writes a frame the game renders;
#  - the shipped files are unchanged and nothing is written outside the folder.
#   install_test.sh BUILD_DIR CMAKE_COMMAND
set -u
build=$1 cmake=${2:-cmake}
[ -f "$build/assets/map.dat" ] || { echo "the demo episode is not built: skipped"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/scaffold.sh"
make_work install

dest=$work/dest
DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
usr=$dest/usr
for f in bin/murok bin/murok-headless bin/murok-level libexec/murok/murok share/murok/assets/map.dat \
         share/man/man6/murok.6.gz share/applications/murok.desktop share/icons/hicolor/256x256/apps/murok.png; do
  [ -e "$usr/$f" ] || fail "not installed: $f"
done
shipped_sums() { (cd "$dest" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
shipped_sums >"$work/shipped.before"

export HOME=$work/home
unset XDG_DATA_HOME
mkdir -p "$HOME"
folder=$HOME/.local/share/murok

version=$("$build/murok-headless" --version | sed 's/^murok-headless //')
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  [ "$("$program" --version)" = "$name $version" ] || fail "the installed $name --version"
done
"$usr/bin/murok" --help | grep -q "^usage: murok" || fail "murok --help"
# murok-edit-page opens the installed editor's page (a stand-in xdg-open
# records what it was asked), or says that the page is not installed.
mkdir -p "$work/opener"
printf '#!/bin/sh\necho "$1" >"%s"\n' "$work/opened" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
if [ -f "$usr/share/murok/edit-page/edit.html" ]; then
  [ -f "$usr/share/applications/murok-edit-page.desktop" ] || fail "the editor page's desktop entry"
  PATH="$work/opener:$PATH" "$usr/bin/murok-edit-page" || fail "murok-edit-page"
  [ "$(cat "$work/opened")" = "$(readlink -f "$usr/share/murok/edit-page/edit.html")" ] ||
    fail "murok-edit-page opened '$(cat "$work/opened")'"
else
  rc=0; PATH="$work/opener:$PATH" "$usr/bin/murok-edit-page" 2>"$work/edit-page.err" || rc=$?
  [ $rc = 1 ] && grep -q "not installed" "$work/edit-page.err" || fail "murok-edit-page without the page (exit $rc)"
  [ ! -e "$work/opened" ] || fail "murok-edit-page opened something without the page"
fi
[ ! -e "$folder" ] || fail "--help or --version made the game folder"

# The installed murok-preview finds the engine beside itself; preview mode
# needs no game folder.
if [ -x "$usr/bin/murok-preview" ]; then
  env -u MUROK_GAME_EXE "$usr/bin/murok-preview" "$usr/share/murok/assets/map.dat" "$work/preview-installed.bmp" ||
    fail "the installed murok-preview"
  "$build/murok-preview" --engine "$build/murok" "$usr/share/murok/assets/map.dat" "$work/preview-build.bmp" ||
    fail "the build's murok-preview"
  cmp -s "$work/preview-installed.bmp" "$work/preview-build.bmp" || fail "the installed preview differs from the build's"
  [ ! -e "$folder" ] || fail "preview mode made the game folder"
fi

# The installed command starts the game in the per-user folder; SIGTERM
# closes it like the window's close button.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$usr/bin/murok" adventure >"$work/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 100); do
  [ "$(readlink "/proc/$game_pid/exe")" = "$usr/libexec/murok/murok" ] && break
  sleep 0.1
done
[ "$(readlink "/proc/$game_pid/exe")" = "$usr/libexec/murok/murok" ] || fail "the game did not start: $(cat "$work/game.log")"
[ "$(readlink "/proc/$game_pid/cwd")" = "$folder" ] || fail "the game runs in $(readlink "/proc/$game_pid/cwd"), not $folder"
tr '\0' ' ' <"/proc/$game_pid/cmdline" | grep -q "murok adventure" || fail "the arguments did not reach the game"
sleep 1
kill -TERM "$game_pid"
wait "$game_pid"
rc=$?
game_pid=""
[ $rc = 0 ] || fail "the game ended with $rc: $(cat "$work/game.log")"
[ "$(readlink "$folder/assets/map.dat")" = "$usr/share/murok/assets/map.dat" ] || fail "assets/map.dat is not linked"
[ -L "$folder/assets/textures/texturepack.bin" ] || fail "the texture pack is not linked"
[ -L "$folder/project.murokproj" ] || fail "the demo's project file (modern rules) is not linked"

# The first frame of the demo, installed and in the build tree.
"$build/murok-headless" --dir "$build" --frames 1 --shot "1:$work/build-frame.bmp" || fail "build tree run"
"$usr/bin/murok-headless" --dir "$folder" --frames 1 --shot "1:$work/installed-frame.bmp" || fail "installed run"
cmp -s "$work/build-frame.bmp" "$work/installed-frame.bmp" || fail "the installed first frame differs from the build's"
"$usr/bin/murok-headless" --dir "$folder" --frames 1 --shot "1:$work/frame.bmp" -- "$folder/assets/map.dat" ||
  fail "an absolute level path"

# F12 writes into the game folder.
printf '3 F12 down\n4 F12 up\n' >"$work/f12.txt"
"$usr/bin/murok-headless" --dir "$folder" --frames 5 --input "$work/f12.txt" --shot "3:$work/f12-frame.bmp" ||
  fail "F12 run"
cmp -s "$folder/screenshot.bmp" "$work/f12-frame.bmp" || fail "F12 did not write the frame into $folder"
rm "$folder/screenshot.bmp"

# F12 in the installed game's window.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v python3 >/dev/null; then
  start_xvfb 1600x1200
  SDL_AUDIODRIVER=dummy "$usr/bin/murok" >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --name "MUROK ENGINE 3D" 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window of the installed game: $(cat "$work/game.log")"
  sleep 1
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid" 2>/dev/null
  for _ in $(seq 20); do
    xdotool keydown --window "$wid" F12; sleep 0.1; xdotool keyup --window "$wid" F12
    [ -f "$folder/screenshot.bmp" ] && break
    sleep 0.4
  done
  [ -f "$folder/screenshot.bmp" ] || fail "F12 in the window wrote no $folder/screenshot.bmp"
  sleep 0.3
  kill -TERM "$game_pid"; wait "$game_pid"; game_pid=""
  hash=$(python3 -c '
import sys
data = open(sys.argv[1], "rb").read()[54:]
h = 0xCBF29CE484222325  # FNV-1a 64: the offset basis, then the prime
for b in data:
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
print("%016x" % h)' "$folder/screenshot.bmp")
  "$usr/bin/murok-headless" --dir "$folder" --frames 3000 --trace "$work/trace.jsonl" || fail "trace run"
  grep -q "\"hash\":\"$hash\"" "$work/trace.jsonl" || fail "the window's screenshot is no frame the game renders"
  rm "$folder/screenshot.bmp"
  echo "ok   F12 in the installed game's window"
else
  echo "Xvfb, xdotool or python3 missing: the window check is skipped"
fi

shipped_sums >"$work/shipped.after"
cmp -s "$work/shipped.before" "$work/shipped.after" || fail "installed files changed: $(diff "$work/shipped.before" "$work/shipped.after")"
outside=$(cd "$HOME" && find . -mindepth 1 | grep -v -e '^\./\.local$' -e '^\./\.local/share$' -e '^\./\.local/share/murok')
[ -z "$outside" ] || fail "written outside the game folder: $outside"
echo "ok   the installed game runs in $folder and leaves the shipped files alone"
