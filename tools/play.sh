#!/usr/bin/env bash
# make play: starts vandor-sim in real time and vandor against it.
#
# With a display, vandor-sim shows the game itself in a window of its own
# (--show) beside vandor's radar window; the game runs until one of the two
# windows is closed (or Escape is pressed in it), or until Ctrl-C. Without a
# display vandor runs headless (offscreen) for SECONDS. Either way both
# programs end together and the simulator's game summary is printed.
#
# vandor is started only once vandor-sim has said that it is listening: its
# ready line "vandor-sim: ADDR:PORT, real time, seed N" on standard error,
# written after the socket is bound. A key packet sent earlier would be lost,
# and vandor, which sends one and then waits for a frame, would wait for
# ever.
#
# Usage: tools/play.sh BUILD_DIR SECONDS
# Environment: PLAY_ADDRESS (default 127.0.0.1; port 1979 is fixed),
# PLAY_START_SECONDS (how long to wait for the ready line, default 10),
# PLAY_SIM_OPTIONS (more options for vandor-sim, e.g. "--seed 5").
set -u
build=${1:-build}
seconds=${2:-60}
adresse=${PLAY_ADDRESS:-127.0.0.1}
startfrist=${PLAY_START_SECONDS:-10}
sim="$build/vandor-sim"
vandor="$build/vandor"

for p in "$sim" "$vandor"; do
    if [ ! -x "$p" ]; then
        echo "play: $p is missing; run 'make build' first" >&2
        exit 1
    fi
done
for zahl in "$seconds" "$startfrist"; do
    case "$zahl" in
        '' | *[!0-9]*) echo "play: '$zahl' is not a whole number of seconds" >&2; exit 2 ;;
    esac
done

summary=$(mktemp /tmp/vandor-play-summary.XXXXXX)
simlog=$(mktemp /tmp/vandor-play-sim.XXXXXX)
log=$(mktemp /tmp/vandor-play-log.XXXXXX)
sim_pid=""
vandor_pid=""

beenden() {
    for pid in "$@"; do
        [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null
    done
}
# Ends what this script started (by process id) and removes its files.
aufraeumen() {
    beenden $vandor_pid $sim_pid
    for pid in $vandor_pid $sim_pid; do wait "$pid" 2>/dev/null; done
    rm -f "$summary" "$simlog" "$log"
}
trap aufraeumen EXIT
# Ctrl-C or a TERM: both programs end, the summary is still printed. (The
# programs started in the background ignore SIGINT themselves; the script
# passes it on.)
trap 'beenden $vandor_pid $sim_pid' INT TERM

optionen=(--bind "$adresse" --port 1979 --summary "$summary")
if [ -n "${DISPLAY:-}" ]; then
    optionen+=(--show --show-beside)
fi
# shellcheck disable=SC2206  # PLAY_SIM_OPTIONS is split into words on purpose
optionen+=(${PLAY_SIM_OPTIONS:-})
"$sim" "${optionen[@]}" 2> >(tee "$simlog" >&2) &
sim_pid=$!

# The ready line, within the time limit; the log is read again every 50 ms.
# Microseconds from EPOCHREALTIME, without a command substitution (which a
# Ctrl-C at the wrong moment can break in bash).
frist=$((${EPOCHREALTIME/./} + startfrist * 1000000))
until grep -q "^vandor-sim: $adresse:1979, " "$simlog"; do
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        wait "$sim_pid"
        echo "play: vandor-sim ended (status $?) before it was listening on $adresse:1979; vandor is not started" >&2
        sim_pid=""
        exit 1
    fi
    if [ "${EPOCHREALTIME/./}" -ge "$frist" ]; then
        echo "play: vandor-sim did not say within $startfrist s that it is listening on $adresse:1979" \
             "(no line \"vandor-sim: $adresse:1979, ...\" on its standard error); vandor is not started" >&2
        exit 1
    fi
    sleep 0.05
done

if [ -n "${DISPLAY:-}" ]; then
    echo "play: the game and the radar are open; close either window (or press Escape in it) to end both"
    "$vandor" "$adresse" >"$log" 2>&1 &
    vandor_pid=$!
else
    echo "play: no display, vandor runs headless for $seconds s"
    QT_QPA_PLATFORM=offscreen timeout --signal=TERM "$seconds" "$vandor" "$adresse" >"$log" 2>&1 &
    vandor_pid=$!
fi

# Whichever ends first (a window closed, the time up, a signal), the other
# follows.
wait -n "$sim_pid" "$vandor_pid"
beenden $vandor_pid $sim_pid
wait "$vandor_pid"
vandor_status=$?
wait "$sim_pid"
sim_status=$?
vandor_pid=""
sim_pid=""

# 0: its window closed; 124: the headless time was up; 143: the TERM above.
case "$vandor_status" in
    0 | 124 | 143) ;;
    *)
        echo "play: vandor ended with status $vandor_status; its last lines:" >&2
        tail -n 20 "$log" >&2
        ;;
esac
[ "$sim_status" -eq 0 ] || echo "play: vandor-sim ended with status $sim_status" >&2
echo "play: vandor wrote $(wc -l <"$log") diagnostic lines, $(grep -c 'Kalibrierung Winkel:' "$log") heading calibrations"
echo "play: game summary"
cat "$summary"
