#!/usr/bin/env bash
# The .deb: cpack -G DEB of this build into a temporary folder; the package
# has the game command in /usr/games (and a link in /usr/bin), the demo
# episode, the desktop files and the manual pages, depends on SDL2 as
# dpkg-shlibdeps found, and lintian reports no error. Skipped (77) without
# cpack's helpers or lintian.
#   deb_test.sh BUILD_DIR CPACK_COMMAND
set -u
build=$1 cpack=$2
for tool in dpkg-deb dpkg-shlibdeps fakeroot lintian; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
work=$(mktemp -d /tmp/murok-deb-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$cpack" -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/murok_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no murok_*.deb"
dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/games/murok ./usr/libexec/murok/murok ./usr/bin/murok-level ./usr/share/murok/assets/map.dat \
         ./usr/share/murok/assets/textures/texturepack.bin ./usr/share/applications/murok.desktop \
         ./usr/share/man/man6/murok.6.gz ./usr/share/doc/murok/copyright; do
  grep -q " $f\( \|$\)" "$work/contents" || fail "the package has no $f"
done
grep -q " ./usr/bin/murok -> ../games/murok$" "$work/contents" || fail "no link usr/bin/murok"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libsdl2-2.0-0" <<<"$depends" || fail "Depends lacks SDL2: $depends"
echo "Depends: $depends"
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
rc=$?
grep -v "running with root privileges" "$work/lintian.log"
[ $rc = 0 ] || fail "lintian reports errors"
echo "ok   $(basename "$deb")"
