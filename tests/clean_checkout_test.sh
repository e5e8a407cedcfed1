#!/usr/bin/env bash
# A build leaves the checkout alone: a fresh clone of the repository is built
# (the game, the tools and the demo episode, in a build folder beside it),
# and afterwards git sees no file added, changed or removed in the clone,
# ignored ones included. Skipped where git or the repository is missing.
#   clean_checkout_test.sh SOURCE_DIR CMAKE_COMMAND
set -u
src=$1 cmake=${2:-cmake}
command -v git >/dev/null || { echo "git is not installed: skipped"; exit 77; }
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "$src is not a git checkout: skipped"; exit 77; }

source "$(dirname "${BASH_SOURCE[0]}")/lib/scaffold.sh"
make_work clean-checkout

git clone -q "$src" "$work/src" || fail "cannot clone $src"
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
"$cmake" -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DMUROK_BUILD_TESTS=OFF \
  -DMUROK_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure failed"; }
"$cmake" --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "build failed"; }
[ -f "$work/build/assets/map.dat" ] || fail "the build made no assets/map.dat in its build folder"

changes=$(git -C "$work/src" status --porcelain --ignored)
[ -z "$changes" ] || fail "the build changed the checkout:
$changes"
echo "the checkout is unchanged after a build"
