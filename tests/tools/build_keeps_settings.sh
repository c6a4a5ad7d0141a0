#!/usr/bin/env bash
# tools/build configures a tree again only to switch POLY_WERROR: the tree's
# build type and its other settings stay, whichever way the switch goes.
# Argument: the source folder.
set -euo pipefail
SRC=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
cmake -S "$SRC" -B "$T/b" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOLY_WERROR=OFF -DPOLY_BUILD_TESTS=OFF \
  -DPOLY_BUILD_BENCH=OFF >/dev/null
expect() {
  grep -qx "$1" "$T/b/CMakeCache.txt" && return
  echo "after POLY_WERROR=$2: the tree lacks $1; it holds:"
  grep -E '^(CMAKE_BUILD_TYPE|POLY_WERROR|POLY_BUILD_TESTS|POLY_BUILD_BENCH):' "$T/b/CMakeCache.txt"
  exit 1
}
for W in ON OFF; do
  # The help target builds nothing: only the configuring is looked at.
  POLY_WERROR=$W BUILD_DIR="$T/b" "$SRC/tools/build" --target help >/dev/null
  expect "POLY_WERROR:BOOL=$W" $W
  expect "CMAKE_BUILD_TYPE:STRING=Debug" $W
  expect "POLY_BUILD_TESTS:BOOL=OFF" $W
  expect "POLY_BUILD_BENCH:BOOL=OFF" $W
done
