#!/usr/bin/env bash
# The Windows zip, unpacked into a fresh folder: it holds the game, the tools,
# the demo episode, the level editor's page and the readme; the tools run from there under Wine; and
# murok.exe started in that folder shows the demo episode: its window shows
# one of the frames the Linux headless runner draws of the same folder.
#   zip_test.sh ZIP CMAKE LINUX_HEADLESS WINDOW_TEST_EXE OUT_DIR
set -u
zip=$1 cmake=$2 headless=$3 window_test=$4 out=$5
wine=${MUROK_WINE:-wine}
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$out" && mkdir -p "$out/unpacked"
(cd "$out/unpacked" && "$cmake" -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$(ls -d "$out"/unpacked/*/ | head -n1)
folder=${folder%/}
for f in murok.exe murok-level.exe murok-texpack.exe murok-headless.exe README.txt assets/map.dat assets/depot.dat \
         assets/labs.dat assets/textures/texturepack.bin level-editor/edit.html level-editor/edit.js \
         level-editor/edit-core.js; do
  [ -f "$folder/$f" ] || fail "the zip has no $f"
done
ls "$folder"/assets/sounds/*.wav >/dev/null 2>&1 || fail "the zip has no sounds"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no Windows line ends"

version=$("$headless" --version | sed 's/^murok-headless //')
got=$(cd "$folder" && timeout 120 "$wine" murok-level.exe --version | tr -d '\r')
[ "$got" = "murok-level $version" ] || fail "murok-level.exe --version: $got"
checked=$(cd "$folder" && timeout 120 "$wine" murok-level.exe check assets/map.dat assets/depot.dat assets/labs.dat | tr -d '\r')
[ "$(grep -c ': ok$' <<<"$checked")" = 3 ] || fail "murok-level.exe check: $checked"
echo "ok   the tools run from the unpacked folder"

"$headless" --dir "$folder" --frames 4000 --trace - | grep -o '"hash":"[0-9a-f]*"' | cut -d'"' -f4 >"$out/demo.hashes"
rm -f "$folder/screenshot.bmp"
timeout 300 "$wine" "$window_test" "$folder/murok.exe" "$out/demo.hashes" "$folder" || fail "murok.exe from the unpacked folder"
echo "ok   murok.exe shows the demo episode from the unpacked folder"
