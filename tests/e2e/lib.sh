# Shared by the end-to-end scripts: the processes they start, their checks and polling.
# Sourced, not run.

# The processes a script starts; stop_processes ends them all.
pids=()
stop_processes() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
    fi
}

# How long poll waits between two tries, in seconds.
poll_interval=0.1

# How many times its SECONDS poll waits for what is expected to come: a small or busy
# machine (CI) is slower than the one a timeout was chosen on, and waiting longer costs
# nothing when the thing comes.
patience=${SORTWICK_E2E_PATIENCE:-3}

# Polls COMMAND every poll_interval until it succeeds or SECONDS (times the patience) have
# passed.
poll() {  # poll SECONDS COMMAND...
    local seconds=$(($1 * patience))
    shift
    poll_briefly "$seconds" "$@"
}

# Polls COMMAND until it succeeds or exactly SECONDS have passed: for what is expected not to
# come, and for tries that are repeated anyway.
poll_briefly() {  # poll_briefly SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep "$poll_interval"
    done
}
