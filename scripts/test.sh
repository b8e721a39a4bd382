#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core gui e2e clang packaging format
scripts/check-format.sh
build=${SORTWICK_BUILD_DIR:-build/test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORTWICK_WERROR=ON
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
scripts/test-sanitizers.sh address
scripts/test-sanitizers.sh thread
scripts/test-fuzz.sh
tests/packaging/check_packaging.sh "$build"
tests/e2e/e2e_test.sh "$build/src/sortwick"
scripts/test-windows.sh
tests/e2e/e2e_win32.sh "$(scripts/build-windows.sh | tail -n1)"
