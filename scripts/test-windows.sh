#!/usr/bin/env bash
# Builds the core and its tests as Windows programs (mingw-w64) and runs them under Wine,
# in a fresh Wine prefix of this run's own. Fails when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core windows
build=${SORTWICK_WIN_BUILD_DIR:-build/win}
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORTWICK_WERROR=ON \
    -DSORTWICK_BUILD_GUI=OFF -DSORTWICK_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"

wine=$(sed -n 's/^SORTWICK_WINE:FILEPATH=//p' "$build/CMakeCache.txt")
if [[ -z "$wine" || ! -x "$wine" ]]; then
    echo "test-windows: no Wine loader found (package wine64)" >&2
    exit 1
fi
wineserver=$(dirname "$wine")/wineserver
if [[ ! -x "$wineserver" ]]; then
    wineserver=$(command -v wineserver)
fi

WINEPREFIX=$(mktemp -d "$(cd "$build" && pwd)/wineprefix.XXXXXX")
export WINEPREFIX
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.boot.log"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

export WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer, no menu entries, no window: the tests are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# Wine takes its ANSI code page from the locale; the tests expect Windows-1252, the page of
# a Western Windows.
export LC_ALL=C.UTF-8

# One persistent server serves the set-up and every test program, so none of them pays
# for starting one; the set-up runs once, before the tests.
"$wineserver" -p
if ! "$wine" wineboot --init >"$WINEPREFIX.boot.log" 2>&1; then
    cat "$WINEPREFIX.boot.log" >&2
    exit 1
fi
rm -f "$WINEPREFIX.boot.log"

# A failing program prints its failures alone, not every passing case.
export GTEST_BRIEF=1

ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)"
