#!/usr/bin/env bash
# The angle tables of the Linux engine library and of the Windows build must
# be the same, entry by entry.
#   compare_tables.sh LINUX_LIBMUROK_ENGINE.a WINDOWS_DUMP_EXE OUT_DIR
set -u
lib=$1 win=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rm -rf "$out" && mkdir -p "$out"
"${CXX:-g++}" -std=c++20 -O2 -I"$root" "$here/dump_tables.cpp" "$lib" -o "$out/dump-tables-linux" || exit 2
"$out/dump-tables-linux" >"$out/linux.txt" || exit 2
timeout 120 "${MUROK_WINE:-wine}" "$win" | tr -d '\r' >"$out/windows.txt" || exit 2
if ! diff "$out/linux.txt" "$out/windows.txt" >"$out/diff.txt"; then
  echo "FAIL: angle tables differ (< linux, > windows):"; head -20 "$out/diff.txt"; exit 1
fi
echo "ok: $(wc -l <"$out/linux.txt") table entries identical on Linux and Windows"
