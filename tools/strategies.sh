#!/usr/bin/env bash
# Usage: tools/strategies.sh BUILD [FRAMES [SEED...]]   (default 18000 frames, seeds 101 to 120)
#
# Both decision modules over the same seeds: the evaluation (tools/evaluate.sh)
# with only the players "standard" (VANDOR_STRATEGY=standard) and "strong", no
# baselines, no round-trip sweep and no real-time game; it prints the short
# report, the verdict on each module over the seeds. The full report and the
# charts stay in OUT.
#
# Environment: STRATEGIES_NET picks the addresses 127.0.NET.21 and up
# (default 0; the earlier name STRATEGIEN_NETZ is still read), STRATEGIES_OUT
# the folder (default BUILD/strategies).
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile "" "$@"
set -u
build=${1:-build}
frames=${2:-18000}
shift $(($# < 2 ? $# : 2))
seeds=${*:-$(seq 101 120)}
netz=${STRATEGIES_NET:-${STRATEGIEN_NETZ:-0}}
GAME_TOOL=strategies
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"
game_whole_numbers "FRAMES=$frames" "STRATEGIES_NET=$netz"
for seed in $seeds; do game_whole_numbers "SEED=$seed"; done
[ "$netz" -le 255 ] || { echo "strategies: STRATEGIES_NET must be 0 to 255, not $netz" >&2; exit 2; }
# The seeds as a list; a single seed as the first of a count of one (a lone
# number would be a count).
read -r -a liste <<<"${seeds//$'\n'/ }"
if [ ${#liste[@]} -eq 1 ]; then
    export EVAL_SEEDS=1 EVAL_FIRST_SEED=${liste[0]}
else
    export EVAL_SEEDS="${liste[*]}"
fi
EVAL_PLAYERS="standard strong" EVAL_FRAMES=$frames EVAL_REALTIME_FRAMES=0 EVAL_NETWORK_SEEDS="" \
    EVAL_NET=$netz EVAL_HOST=21 exec "$(dirname "$0")/evaluate.sh" all "$build" "${STRATEGIES_OUT:-$build/strategies}"
