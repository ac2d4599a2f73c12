#!/usr/bin/env bash
# Usage: tools/play.sh BUILD_DIR SECONDS
#
# make play: starts vandor-sim in real time and vandor against it.
#
# With a display, vandor-sim shows the game itself in a window of its own
# (--show) beside vandor's radar window, placed and scaled to fit the screen
# (--show-beside); the game runs until one of the two windows is closed (or
# Escape is pressed in it), until Ctrl-C, or, when SECONDS is given, until
# SECONDS are over. Without a display vandor runs headless (offscreen) for
# SECONDS (default 60). Either way both programs end together and a short
# summary of the game is printed; the simulator's full summary (JSON) and
# vandor's diagnostic lines stay in files whose names it prints.
#
# Exit status: 0 when the game ended as asked (a window closed, the seconds
# over); 130 after a Ctrl-C (once the summary is printed); 1 when vandor or
# the simulator failed, at start (its line is shown: an unknown
# VANDOR_STRATEGY, the port taken) or during the game; 2 for a wrong command
# line.
#
# Environment (also as make variables, e.g. make play PLAY_ADDRESS=127.0.0.5):
#   PLAY_ADDRESS        the simulator's address (default 127.0.0.1; port 1979
#                       is fixed)
#   PLAY_START_SECONDS  how long to wait for the simulator's ready line
#                       (default 10)
#   PLAY_SIM_OPTIONS    more options for vandor-sim, e.g. "--seed 5"
#   PLAY_OUT            the folder for the two files it keeps (default
#                       BUILD_DIR): play-summary.json, play-vandor.log
#   VANDOR_STRATEGY     vandor's decision module (make play STRATEGY=strong;
#                       unset: standard); build/vandor-module lists them
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 2 "$@"
set -u
build=${1:-build}
seconds=${2:-}
adresse=${PLAY_ADDRESS:-127.0.0.1}
startfrist=${PLAY_START_SECONDS:-10}
sim="$build/vandor-sim"
vandor="$build/vandor"
auswertung="$build/vandor-auswertung"
GAME_TOOL=play
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"

for p in "$sim" "$vandor" "$auswertung"; do
    if [ ! -x "$p" ]; then
        echo "play: $p is missing; run 'make build' first" >&2
        exit 1
    fi
done
game_whole_numbers "SECONDS=${seconds:-60}" "PLAY_START_SECONDS=$startfrist"

# Kept after the game: the full summary and vandor's diagnostic lines.
ablage=${PLAY_OUT:-$build}
summary="$ablage/play-summary.json"
log="$ablage/play-vandor.log"
simlog=$(mktemp /tmp/vandor-play-sim.XXXXXX)
rm -f "$summary"
vandor_pid=""
unterbrochen=0

# Ends what this script started (by process id) and removes its files.
aufraeumen() {
    game_stop "$vandor_pid"
    game_cleanup
    rm -f "$simlog"
}
trap aufraeumen EXIT
# Ctrl-C or a TERM: both programs end, the summary is still printed, and the
# script ends with 130 (128 + SIGINT), as a shell reports an interrupted
# command. (The programs started in the background ignore SIGINT themselves;
# the script passes it on.)
trap 'unterbrochen=1; for pid in $vandor_pid $GAME_SIM_PID; do kill -TERM "$pid" 2>/dev/null; done' INT TERM

game_private_runtime
optionen=(--bind "$adresse" --port 1979 --summary "$summary")
if [ -n "${DISPLAY:-}" ]; then
    optionen+=(--show --show-beside)
fi
# shellcheck disable=SC2206  # PLAY_SIM_OPTIONS is split into words on purpose
optionen+=(${PLAY_SIM_OPTIONS:-})
GAME_SIM_ECHO=1 game_start_sim "$simlog" "$sim" "${optionen[@]}"
sim_pid=$GAME_SIM_PID
if ! GAME_SIM_ECHO=1 game_wait_ready "$sim_pid" "$simlog" "$adresse" "$startfrist"; then
    if grep -q "cannot bind\|Address already in use" "$simlog"; then
        echo "play: is another game on $adresse:1979? Choose another address with" \
             "make play PLAY_ADDRESS=127.0.0.2 (any 127.x.y.z)" >&2
    fi
    exit 1
fi

if [ -n "${DISPLAY:-}" ] && [ -n "$seconds" ]; then
    echo "play: the game and the radar are open for $seconds s; close either window (or press Escape in it)" \
         "to end both sooner"
    GAME_VANDOR_WINDOW=1 GAME_VANDOR_SECONDS=$seconds game_start_vandor "$vandor" "$log" "$adresse"
elif [ -n "${DISPLAY:-}" ]; then
    echo "play: the game and the radar are open; close either window (or press Escape in it) to end both"
    GAME_VANDOR_WINDOW=1 game_start_vandor "$vandor" "$log" "$adresse"
else
    echo "play: no display, vandor runs headless for ${seconds:-60} s"
    GAME_VANDOR_SECONDS=${seconds:-60} game_start_vandor "$vandor" "$log" "$adresse"
fi
vandor_pid=$GAME_VANDOR_PID

# Whichever ends first (a window closed, the time up, a signal), the other
# follows.
wait -n "$sim_pid" "$vandor_pid"
kill -TERM "$vandor_pid" "$sim_pid" 2>/dev/null
wait "$vandor_pid"
vandor_status=$?
wait "$sim_pid"
sim_status=$?
vandor_pid=""
GAME_SIM_PID=""

# 0: its window closed; 124: its time was up; 143: the TERM above. Anything
# else is a failure; before vandor names its decisions ("Strategie: ...") it
# has not started up, and there is no game to sum up.
fehlgeschlagen=0
case "$vandor_status" in
    0 | 124 | 143) ;;
    *)
        fehlgeschlagen=1
        if ! grep -q '^Strategie: ' "$log"; then
            echo "play: vandor did not start (status $vandor_status):" >&2
            tail -n 20 "$log" >&2
            exit 1
        fi
        echo "play: vandor ended with status $vandor_status; its last lines:" >&2
        tail -n 20 "$log" >&2
        ;;
esac
if [ "$sim_status" -ne 0 ]; then
    fehlgeschlagen=1
    echo "play: vandor-sim ended with status $sim_status (its lines are above)" >&2
fi
if [ ! -s "$summary" ]; then
    echo "play: vandor-sim wrote no summary" >&2
    exit 1
fi

# The short summary: a few lines from vandor-auswertung, which reads the
# simulator's summary and vandor's lines.
"$auswertung" play "$summary" "$log" || fehlgeschlagen=1
if [ "$unterbrochen" -eq 1 ]; then
    exit 130
fi
exit "$fehlgeschlagen"
