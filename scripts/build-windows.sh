#!/usr/bin/env bash
# Builds the Windows program here: sortwick.exe, cross-compiled with mingw-w64 and linked
# statically (it needs no DLL beside it, only Windows' own). Installs what is missing.
# Prints the path of the .exe on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core windows >&2
build=${SORTWICK_WIN32_BUILD_DIR:-build/win32}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSORTWICK_WERROR=ON \
    -DSORTWICK_BUILD_GUI=OFF -DSORTWICK_BUILD_TESTS=OFF -DSORTWICK_BUILD_BENCH=OFF >&2
cmake --build "$build" -j "$(($(nproc) < 8 ? $(nproc) : 8))" --target sortwick >&2
echo "$(cd "$build" && pwd)/src/win32/sortwick.exe"
