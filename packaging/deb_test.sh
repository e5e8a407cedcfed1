#!/usr/bin/env bash
# The .deb: cpack -G DEB of this build into a temporary folder; the package
# has the game command in /usr/games (and a link in /usr/bin), the demo
# episode, the desktop files and the manual pages, depends on SDL2 as
# dpkg-shlibdeps found, lintian reports no error or warning and hardening-check passes
# on every program (a Release build takes Debian's hardening flags). Skipped
# (77) without cpack's helpers, lintian or hardening-check (devscripts).
#   deb_test.sh BUILD_DIR CPACK_COMMAND
set -u
build=$1 cpack=$2
for tool in dpkg-deb dpkg-shlibdeps fakeroot lintian hardening-check; do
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
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
rc=$?
grep -v "running with root privileges" "$work/lintian.log"
[ $rc = 0 ] || fail "lintian reports errors or warnings"
dpkg-deb -x "$deb" "$work/root"
programs=0
while IFS= read -r -d '' program; do
  file -b "$program" | grep -q '^ELF' || continue
  programs=$((programs + 1))
  # Control-flow protection needs every object of the link marked for it, and
  # Debian 12's own start-up files (crt1.o, crti.o) are not: no program
  # built here can have it, Debian's own packages included.
  hardening-check --quiet --nocfprotection "$program" || fail "hardening-check: $program"
done < <(find "$work/root/usr/games" "$work/root/usr/bin" "$work/root/usr/libexec" -type f -print0)
[ $programs -gt 0 ] || fail "no programs in the package"
echo "ok   hardening-check on $programs programs"
echo "ok   $(basename "$deb")"
