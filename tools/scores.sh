#!/usr/bin/env bash
# Usage: tools/scores.sh BUILD [FRAMES [SEED...]]   (default 18000 frames, seeds 1 to 5)
#
# Vandor's scores over several seeds: a lockstep game of FRAMES frames per
# seed between a headless vandor and vandor-sim, one after the other; then
# vandor-auswertung's table: a row per seed and a row of them all.
#
# Environment: VANDOR_STRATEGY passes on to vandor (standard or strong);
# SCORES_ADDRESS sets the loopback address of the games (default
# 127.0.0.197), so that two runs can go side by side; a game that has not
# ended after SCORES_TIME_LIMIT seconds (default 600; a datagram lost in
# lockstep leaves both sides waiting) is given up, and a line says so;
# SCORES_SIM_OPTIONS adds options to vandor-sim's (for instance "--delay 4"
# for a network of four frames' round trip).
# (Earlier names, still read: PUNKTE_ADRESSE, PUNKTE_ZEITGRENZE, PUNKTE_SIM_OPTIONEN.)
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile "" "$@"
set -u
build=${1:-build}
frames=${2:-18000}
shift $(($# < 2 ? $# : 2))
seeds=${*:-1 2 3 4 5}
adresse=${SCORES_ADDRESS:-${PUNKTE_ADRESSE:-127.0.0.197}}
grenze=${SCORES_TIME_LIMIT:-${PUNKTE_ZEITGRENZE:-600}}
read -r -a sim_optionen <<<"${SCORES_SIM_OPTIONS:-${PUNKTE_SIM_OPTIONEN:-}}"
GAME_TOOL=scores
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"
for p in "$build/vandor-sim" "$build/vandor" "$build/vandor-auswertung"; do
    [ -x "$p" ] || { echo "scores: $p is missing; run 'make build' first" >&2; exit 2; }
done
game_whole_numbers "FRAMES=$frames" "SCORES_TIME_LIMIT=$grenze"
for seed in $seeds; do game_whole_numbers "SEED=$seed"; done

tmp=$(mktemp -d /tmp/vandor-scores.XXXXXX)
trap 'game_stop $GAME_VANDOR_PID; game_cleanup; rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM
game_private_runtime

# The games one after the other; then vandor-auswertung's table of them.
gespielt=()
for seed in $seeds; do
    summary="$tmp/summary-$seed.json"
    start=${EPOCHREALTIME/./}
    game_start_sim "$tmp/sim.log" timeout "$grenze" "$build/vandor-sim" --bind "$adresse" --lockstep \
        --seed "$seed" --frames "$frames" --summary "$summary" "${sim_optionen[@]}"
    game_wait_ready "$GAME_SIM_PID" "$tmp/sim.log" "$adresse" 10 || exit 1
    game_start_vandor "$build/vandor" "$tmp/vandor-$seed.log" "$adresse"
    wait "$GAME_SIM_PID"
    GAME_SIM_PID=""
    game_stop "$GAME_VANDOR_PID"
    GAME_VANDOR_PID=""
    if [ -s "$summary" ]; then
        us=$((${EPOCHREALTIME/./} - start))
        printf 'scores: seed %s played in %d.%02d s (both programs started and ended)\n' "$seed" \
            $((us / 1000000)) $((us % 1000000 / 10000)) >&2
        gespielt+=("$summary:$tmp/vandor-$seed.log")
    else
        echo "scores: seed $seed given up after $grenze s" >&2
    fi
done
[ ${#gespielt[@]} -gt 0 ] || exit 1
"$build/vandor-auswertung" table "${gespielt[@]}"
