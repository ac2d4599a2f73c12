#!/usr/bin/env bash
# make play: starts vandor-sim in real time on 127.0.0.1:1979 and vandor
# against it. With a display the radar window opens and the game runs until
# the window is closed; without one vandor runs headless (offscreen) for
# SECONDS. Then the simulator stops and its game summary is printed.
# Usage: tools/play.sh BUILD_DIR SECONDS
set -u
build=${1:-build}
seconds=${2:-60}
sim="$build/vandor-sim"
vandor="$build/vandor"

for p in "$sim" "$vandor"; do
    if [ ! -x "$p" ]; then
        echo "play: $p is missing; run 'make build' first" >&2
        exit 1
    fi
done
case "$seconds" in
    '' | *[!0-9]*) echo "play: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

summary=$(mktemp /tmp/vandor-play-summary.XXXXXX)
log=$(mktemp /tmp/vandor-play-log.XXXXXX)
sim_pid=""
vandor_pid=""
# Ends what this script started (by process id), also on Ctrl-C.
aufraeumen() {
    for pid in $vandor_pid $sim_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
        fi
    done
    rm -f "$summary" "$log"
}
trap aufraeumen EXIT
# Ctrl-C or a TERM ends vandor; the summary is still printed.
trap '[ -n "$vandor_pid" ] && kill -TERM "$vandor_pid" 2>/dev/null' INT TERM

"$sim" --bind 127.0.0.1 --port 1979 --summary "$summary" &
sim_pid=$!
sleep 0.3
if ! kill -0 "$sim_pid" 2>/dev/null; then
    wait "$sim_pid"
    echo "play: vandor-sim did not start (is UDP port 1979 on 127.0.0.1 taken?)" >&2
    sim_pid=""
    exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
    echo "play: radar window open; close it (or press Escape) to end the game"
    "$vandor" 127.0.0.1 &
    vandor_pid=$!
    while kill -0 "$vandor_pid" 2>/dev/null; do wait "$vandor_pid"; done
    vandor_pid=""
else
    echo "play: no display, vandor runs headless for $seconds s"
    QT_QPA_PLATFORM=offscreen timeout --signal=TERM "$seconds" "$vandor" 127.0.0.1 >"$log" 2>&1
    status=$?
    if [ "$status" -ne 124 ]; then
        echo "play: vandor ended early (status $status); its last lines:" >&2
        tail -n 20 "$log" >&2
    fi
    echo "play: vandor wrote $(wc -l <"$log") diagnostic lines, $(grep -c 'Kalibrierung Winkel:' "$log") heading calibrations"
fi

kill -TERM "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
sim_pid=""
echo "play: game summary"
cat "$summary"
