#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs all of them at once, each for a bounded time, from
# its seed corpus in tests/fuzz/corpus/. Fails when a target finds a crash, a leak or a
# broken property; the input that did it is kept in the build folder.
#   SORTWICK_FUZZ_SECONDS   seconds per target (default 30)
#   SORTWICK_FUZZ_BUILD_DIR build folder (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh core clang
build=${SORTWICK_FUZZ_BUILD_DIR:-build/fuzz}
seconds=${SORTWICK_FUZZ_SECONDS:-30}
targets=(settings_file leading_number folder_levels text_codec journal_reader name_rules)

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSORTWICK_WERROR=ON -DSORTWICK_BUILD_GUI=OFF -DSORTWICK_BUILD_TESTS=OFF \
    -DSORTWICK_BUILD_BENCH=OFF -DSORTWICK_BUILD_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags"
cmake --build "$build" -j "${SORTWICK_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Each run grows a corpus of its own in the build folder; the seeds stay as checked in.
runs=$build/fuzz-runs
rm -rf "$runs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$runs/$target/corpus"
    "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$runs/$target/" \
        "$runs/$target/corpus" "tests/fuzz/corpus/$target" >"$runs/$target/log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$target/log")
        echo "fuzz $target: ${runs_done:-?} inputs in ${seconds} s, no failure"
    else
        failed=1
        echo "fuzz $target: FAILED (log and input in $runs/$target/)" >&2
        tail -n 40 "$runs/$target/log" >&2
    fi
done
exit "$failed"
