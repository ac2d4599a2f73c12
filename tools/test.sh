#!/usr/bin/env bash
# shellcheck disable=SC2317  # the check_* functions are called by name
# Usage: tools/test.sh               every step (make test)
#        tools/test.sh CHECK...      only these checks, on the builds that are
#                                    there: normal, lint, asan, tsan, fuzz
#
# make test: every check, in four steps.
#   1. the normal build with its tests
#   2. lint, with the normal build's tests beside it
#   3. the sanitizer builds: AddressSanitizer and UndefinedBehaviorSanitizer
#      (with the fuzz targets), ThreadSanitizer
#   4. every test but the whole games under AddressSanitizer, the threads test
#      under ThreadSanitizer and each fuzz target, side by side
# The tests mostly wait (for the programs they start, a window, a game in
# real time), so they share the machine with work that computes. A step that
# fails ends the run; its checks' output is printed whole, and each step's
# time at the end.
#
# Settings from the environment (the Makefile passes its own): BUILD,
# ASAN_BUILD, TSAN_BUILD, JOBS, FUZZ_SECONDS, MAKE.
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile "" "$@"
set -u
cd "$(dirname "$0")/.." || exit 1
top=$(pwd)
BUILD=${BUILD:-build}
ASAN_BUILD=${ASAN_BUILD:-build-asan}
TSAN_BUILD=${TSAN_BUILD:-build-tsan}
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-25}
MAKE=${MAKE:-make}

# ----- The checks ---------------------------------------------------------------
# (called by name, check_NAME)

check_normal() { (cd "$BUILD" && ctest --output-on-failure -j "$JOBS"); }

check_lint() { ./tools/lint.sh "$BUILD"; }

check_asan() {
    (cd "$ASAN_BUILD" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
        ctest --output-on-failure -j "$JOBS" -LE slow)
}

check_tsan() {
    (cd "$TSAN_BUILD" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" QT_QPA_PLATFORM=offscreen \
        ./test_threads)
}

check_fuzz() { ./tools/fuzz.sh "$ASAN_BUILD" "$FUZZ_SECONDS"; }

# ----- Running them -------------------------------------------------------------

logs=$(mktemp -d "${TMPDIR:-/tmp}/vandor-test.XXXXXX")
zeiten=()
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM

# Runs a build step in the foreground.
schritt() {
    local name=$1 t0=$SECONDS
    shift
    echo "== $name"
    "$@"
    local rc=$?
    zeiten+=("$(printf '%-28s %5d s  %s' "$name" $((SECONDS - t0)) "$([ $rc -eq 0 ] && echo ok || echo FAILED)")")
    return $rc
}

# Runs checks side by side, each into its own log, then prints the logs one
# after the other. Fails when any of them failed.
nebeneinander() {
    local name pids=() status=0
    echo "== $*"
    for name in "$@"; do
        (
            t0=$SECONDS
            "check_$name" >"$logs/$name.log" 2>&1
            rc=$?
            echo "$((SECONDS - t0)) $rc" >"$logs/$name.rc"
            exit $rc
        ) &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    for name in "$@"; do
        local sekunden rc
        read -r sekunden rc <"$logs/$name.rc"
        echo "-- $name (exit $rc)"
        cat "$logs/$name.log"
        zeiten+=("$(printf '%-28s %5d s  %s' "$name" "$sekunden" "$([ "$rc" -eq 0 ] && echo ok || echo FAILED)")")
    done
    return $status
}

zusammenfassung() {
    echo "== times"
    printf '%s\n' "${zeiten[@]}"
}

if [ $# -gt 0 ]; then
    for name in "$@"; do
        if ! declare -F "check_$name" >/dev/null; then
            echo "test: unknown check '$name' (allowed: normal, lint, asan, tsan, fuzz)" >&2
            exit 2
        fi
    done
    nebeneinander "$@"
    rc=$?
    zusammenfassung
    exit $rc
fi

start=$SECONDS
status=0
if ! schritt "normal build" "$MAKE" --no-print-directory build-test; then
    status=1
elif ! nebeneinander lint normal; then
    status=1
elif ! schritt "sanitizer builds" "$MAKE" --no-print-directory build-asan build-tsan; then
    status=1
elif ! nebeneinander asan tsan fuzz; then
    status=1
fi
zeiten+=("$(printf '%-28s %5d s  %s' "make test" $((SECONDS - start)) "$([ $status -eq 0 ] && echo ok || echo FAILED)")")
zusammenfassung
exit $status
