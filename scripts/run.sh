#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core
build=${SORTWICK_BUILD_DIR:-build/run}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORTWICK_BUILD_TESTS=OFF -DSORTWICK_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
echo "The sorting core is built; the window is not there yet, so there is no program to start."
