#!/bin/sh
# Proves the COILRUSH_PLATFORM=RAYLIB configuration without a real raylib:
# installs the stand-in package (our own layer named raylib) into a prefix,
# checks that the default configuration still picks our SDL layer although a
# raylib is now findable, then builds every target against the stand-in and
# runs the unit and scenario tests.
#   tests/raylib_standin/check.sh [work dir, default build-raylib]
set -eu
cd "$(dirname "$0")/../.."
work="${1:-build-raylib}"
jobs="$(nproc)"

cmake -S tests/raylib_standin -B "$work/standin" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/standin" -j"$jobs"
cmake --install "$work/standin" --prefix "$work/prefix" >/dev/null

# The default never takes a raylib by itself.
cmake -S . -B "$work/default" -DCMAKE_PREFIX_PATH="$PWD/$work/prefix" -DCOILRUSH_BUILD_TESTS=OFF \
    | grep -q "Coilrush platform: SDL" || { echo "the default build picked raylib"; exit 1; }

cmake -S . -B "$work/raylib" -DCOILRUSH_PLATFORM=RAYLIB -DCMAKE_PREFIX_PATH="$PWD/$work/prefix" \
    | grep "Coilrush platform"
cmake --build "$work/raylib" -j"$jobs"
# The game program must really be the one linked against the package.
grep -q "libraylib.a" "$work/raylib/CMakeFiles/coilrush.dir/link.txt" 2>/dev/null ||
    grep -rq "libraylib.a" "$work/raylib/src/CMakeFiles/coilrush.dir/link.txt" ||
    { echo "coilrush was not linked against the raylib package"; exit 1; }
# What needs a display or a browser is covered by the default build's run.
ctest --test-dir "$work/raylib" -j"$jobs" --output-on-failure --no-tests=error -LE "e2e|web|package"
