#!/usr/bin/env bash
# Builds every GoogleTest target of the tree that needs no Qt with clang and a set of
# sanitizers, and runs them all; any report of a sanitizer fails the run.
# Usage: scripts/test-sanitizers.sh [address|thread]
#   address  AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, build/asan
#   thread   ThreadSanitizer, build/tsan
# SORTWICK_SANITIZER_BUILD_DIR replaces the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizers=${1:-address}
case "$sanitizers" in
    address)
        flags="-fsanitize=address,undefined -fno-sanitize-recover=all"
        folder=build/asan
        export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        ;;
    thread)
        flags="-fsanitize=thread"
        folder=build/tsan
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
        ;;
    *)
        echo "usage: $0 [address|thread]" >&2
        exit 2
        ;;
esac

scripts/install-deps.sh core clang
build=${SORTWICK_SANITIZER_BUILD_DIR:-$folder}
# GoogleTest is built from its sources with the same flags, so that the sanitizers see
# its code too and no prebuilt library of another compiler is mixed in.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORTWICK_WERROR=ON -DSORTWICK_BUILD_GUI=OFF -DSORTWICK_BUILD_BENCH=OFF \
    -DSORTWICK_GOOGLETEST_FROM_SOURCE=ON \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer"
cmake --build "$build" -j "${SORTWICK_JOBS:-$(nproc)}"

export GTEST_BRIEF=1
ctest --test-dir "$build" --output-on-failure -j "${SORTWICK_JOBS:-$(nproc)}"
