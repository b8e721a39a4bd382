#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core gui
build=${SORTWICK_BUILD_DIR:-build/run}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DSORTWICK_BUILD_GUI=ON \
    -DSORTWICK_BUILD_TESTS=OFF -DSORTWICK_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
program="$(realpath "$build/src/sortwick")"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # Not started, so not a success: callers must not take this for a running program.
    echo "Sortwick is built but there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set); to try it on a virtual display: apt-get install xvfb && xvfb-run -a $program" >&2
    exit 1
fi
# The program starts hidden in the notification area; it runs until "Exit" is chosen.
exec "$program"
