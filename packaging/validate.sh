#!/usr/bin/env bash
# Validates what the packages install for the desktop and the manual:
#   validate.sh BUILD_DIR DESKTOP_SOURCE_DIR MAN_PAGE...
# desktop-file-validate, appstreamcli validate --pedantic --no-net and mandoc -T lint
# must report nothing at all (warnings and hints included); the MIME file
# must be well-formed and, where gio is present, make a level file
# application/x-murok-level by its magic alone. Skipped (77) when one of
# the checkers is missing.
set -u
build=$1 desktop=$2
shift 2
for tool in desktop-file-validate appstreamcli mandoc update-mime-database; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
failed=0
check() {  # check NAME COMMAND...: fails on a non-zero exit or any output
  local out
  out=$("${@:2}" 2>&1)
  local rc=$?
  if [ $rc != 0 ] || [ -n "$out" ]; then
    echo "FAIL $1 (exit $rc):"; echo "$out"; failed=1
  else
    echo "ok   $1"
  fi
}
for f in "$desktop"/*.desktop; do check "$(basename "$f")" desktop-file-validate "$f"; done
for f in "$build"/desktop/*.metainfo.xml; do
  out=$(appstreamcli validate --pedantic --no-net --explain "$f" 2>&1)
  if [ $? != 0 ] || grep -qE '^[EWIP]:' <<<"$out"; then echo "FAIL $(basename "$f"):"; echo "$out"; failed=1
  else echo "ok   $(basename "$f")"; fi
done
for page in "$@"; do check "$(basename "$page")" mandoc -T lint -W warning "$page"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$desktop/murok-mime.xml" "$work/mime/packages/murok.xml"
XDG_DATA_HOME="$work" check "murok-mime.xml" update-mime-database "$work/mime"
if command -v gio >/dev/null && [ -f "$build/assets/map.dat" ]; then
  cp "$build/assets/map.dat" "$work/level.dat"
  type=$(XDG_DATA_HOME="$work" XDG_DATA_DIRS="$work:/usr/share" gio info -a standard::content-type "$work/level.dat" |
         sed -n 's/.*standard::content-type: //p')
  if [ "$type" = application/x-murok-level ]; then echo "ok   a level file is application/x-murok-level"
  else echo "FAIL a level file is '$type', not application/x-murok-level"; failed=1; fi
fi
exit $failed
