#!/usr/bin/env bash
# Usage: tools/reaction.sh BUILD [FRAMES [ADDRESS]]   (default address 127.0.0.198)
#
# Plays a real-time game of FRAMES frames (default 18000, five minutes) of
# vandor-sim against a headless vandor and reports the reaction time (frame
# sent to the key packet that answers it: median, 99th percentile, maximum),
# the CPU time of vandor's calculation thread and of the whole process, and
# vandor's peak resident memory.
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 3 "$@"
set -u
build=${1:-build}
frames=${2:-18000}
adresse=${3:-127.0.0.198}
GAME_TOOL=reaction
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"
for p in "$build/vandor-sim" "$build/vandor" "$build/vandor-auswertung"; do
    [ -x "$p" ] || { echo "reaction: $p is missing; run 'make build' first" >&2; exit 2; }
done
game_whole_numbers "FRAMES=$frames"
tmp=$(mktemp -d /tmp/vandor-reaction.XXXXXX)
vandor=""
trap 'game_stop $vandor; game_cleanup; rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM
game_private_runtime

GAME_SIM_ECHO=1 game_start_sim "$tmp/sim.log" "$build/vandor-sim" --bind "$adresse" --seed 5 --frames "$frames" \
    --summary "$tmp/summary.json"
game_wait_ready "$GAME_SIM_PID" "$tmp/sim.log" "$adresse" 10 || exit 2
game_start_vandor "$build/vandor" "$tmp/vandor.log" "$adresse"
vandor=$GAME_VANDOR_PID
tick=$(getconf CLK_TCK)
wait "$GAME_SIM_PID"
sim_status=$?
GAME_SIM_PID=""
if [ "$sim_status" -ne 0 ] || [ ! -s "$tmp/summary.json" ]; then
    echo "reaction: vandor-sim ended with status $sim_status and no summary" >&2
    exit 1
fi
if ! kill -0 "$vandor" 2>/dev/null; then
    echo "reaction: vandor ended during the game" >&2
    exit 1
fi
# Calculation thread (named "berechnung") and the whole process, in CPU seconds.
ct=0
for t in "/proc/$vandor/task/"*; do
    if [ "$(cat "$t/comm" 2>/dev/null)" = berechnung ]; then
        ct=$(awk '{print $14 + $15}' "$t/stat")
    fi
done
pt=$(awk '{print $14 + $15}' "/proc/$vandor/stat")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$vandor/status")
game_stop "$vandor"
vandor=""
sekunden=$(awk -v f="$frames" 'BEGIN {printf "%.1f", f / 60}')
echo "$frames frames in ${sekunden} s of real time"
"$build/vandor-auswertung" game "$tmp/summary.json" "$tmp/vandor.log" || exit 1
awk -v c="$ct" -v p="$pt" -v tk="$tick" -v s="$sekunden" 'BEGIN {
    printf "calculation thread: %.2f s CPU = %.3f %% of one core\n", c / tk, 100 * c / tk / s
    printf "whole process (radar drawing included): %.2f s CPU = %.2f %% of one core\n", p / tk, 100 * p / tk / s }'
echo "peak resident memory (VmHWM): $hwm kB"
