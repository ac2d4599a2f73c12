#!/usr/bin/env bash
# Usage: tools/network-table.sh BUILD [FRAMES [SEED...]]   (default 18000 frames, seeds 101 to 120)
#
# One module's row of the network table in docs/strategy.md: lockstep games
# of FRAMES frames on each seed between a headless vandor and vandor-sim,
# two at a time, summed over the seeds.
#
# Environment: VANDOR_STRATEGY (and the strong decisions' VANDOR_JUMP_COST,
# VANDOR_THRUST) pass on to vandor; TABLE_SIM_OPTIONS adds options to
# vandor-sim's (for instance "--delay 4 --drop 0.02"); TABLE_NET picks the
# addresses 127.0.NET.41 and .42 (default 0); TABLE_OUT keeps each seed's
# summary and vandor output (default: a temporary folder, removed); a game
# that has not ended after TABLE_TIME_LIMIT seconds (default 600) is given up.
#
# Prints vandor-auswertung's table: a row per seed and the row of them all
# (score, lives lost, median points per life (a seed's scores over its lives
# lost, at least 1) and total points over total lives, jumps, hit rate of all
# shots and of the aimed ones (four shots per heading calibration counted as
# misses, an estimate), calibrations, and the frames with thrust held (and in
# how many seeds)).
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile "" "$@"
set -u
build=${1:-build}
frames=${2:-18000}
shift $(($# < 2 ? $# : 2))
seeds=${*:-$(seq 101 120)}
netz=${TABLE_NET:-0}
grenze=${TABLE_TIME_LIMIT:-600}
read -r -a sim_optionen <<<"${TABLE_SIM_OPTIONS:-}"
GAME_TOOL=network-table
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"
for p in "$build/vandor-sim" "$build/vandor" "$build/vandor-auswertung"; do
    [ -x "$p" ] || { echo "network-table: $p is missing; run 'make build' first" >&2; exit 2; }
done
game_whole_numbers "FRAMES=$frames" "TABLE_NET=$netz" "TABLE_TIME_LIMIT=$grenze"
for seed in $seeds; do game_whole_numbers "SEED=$seed"; done
[ "$netz" -le 255 ] || { echo "network-table: TABLE_NET must be 0 to 255, not $netz" >&2; exit 2; }

if [ -n "${TABLE_OUT:-}" ]; then
    out=$TABLE_OUT
    mkdir -p "$out" || exit 2
else
    out=$(mktemp -d /tmp/vandor-table.XXXXXX)
fi
trap 'game_cleanup; [ -z "${TABLE_OUT:-}" ] && rm -rf "$out"' EXIT
trap 'exit 130' INT TERM
game_private_runtime

# One game in a slot (its own address): summary and vandor's output by seed.
spielen() {
    local seed=$1 adresse=$2
    rm -f "$out/summary-$seed.json"
    game_start_sim "$out/sim-$seed.log" timeout "$grenze" "$build/vandor-sim" --bind "$adresse" --lockstep \
        --seed "$seed" --frames "$frames" --summary "$out/summary-$seed.json" "${sim_optionen[@]}"
    game_wait_ready "$GAME_SIM_PID" "$out/sim-$seed.log" "$adresse" 10 || return 1
    game_start_vandor "$build/vandor" "$out/vandor-$seed.out" "$adresse"
    wait "$GAME_SIM_PID"
    game_stop "$GAME_VANDOR_PID"
}

slot=0
pids=()
for seed in $seeds; do
    spielen "$seed" "127.0.$netz.$((41 + slot))" &
    pids+=($!)
    slot=$((1 - slot))
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[@]}"
        pids=()
    fi
done
[ ${#pids[@]} -gt 0 ] && wait "${pids[@]}"

# vandor-auswertung's table of the games that ended.
gespielt=()
for seed in $seeds; do
    if [ -s "$out/summary-$seed.json" ]; then
        gespielt+=("$out/summary-$seed.json:$out/vandor-$seed.out")
    else
        echo "network-table: seed $seed given up, no summary" >&2
    fi
done
[ ${#gespielt[@]} -gt 0 ] || exit 1
"$build/vandor-auswertung" table "${gespielt[@]}"
