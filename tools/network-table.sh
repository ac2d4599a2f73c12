#!/usr/bin/env bash
# One module's row of the network table in docs/strategy.md: lockstep games
# of FRAMES frames on each seed between a headless vandor and vandor-sim,
# two at a time, summed over the seeds.
#
# Usage: tools/network-table.sh BUILD [FRAMES [SEED...]]   (default 18000 frames, seeds 101 to 120)
# Environment: VANDOR_STRATEGY (and the strong decisions' VANDOR_JUMP_COST,
# VANDOR_THRUST) pass on to vandor; TABLE_SIM_OPTIONS adds options to
# vandor-sim's (for instance "--delay 4 --drop 0.02"); TABLE_NET picks the
# addresses 127.0.NET.41 and .42 (default 0); TABLE_OUT keeps each seed's
# summary and vandor output (default: a temporary folder, removed); a game
# that has not ended after TABLE_TIME_LIMIT seconds (default 600) is given up.
#
# Prints one line per seed (score, lives lost, jumps, thrust frames) and then
# the row: score, lives lost, median points per life (a seed's scores over
# its lives lost, at least 1), total points over total lives, jumps, hit rate
# of all shots and of the aimed ones (four shots per heading calibration
# counted as misses, an estimate), calibrations, and the frames with thrust
# held (and in how many seeds).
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
for p in "$build/vandor-sim" "$build/vandor"; do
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
    local seed=$1 adresse=$2 vandor_pid
    rm -f "$out/summary-$seed.json"
    game_start_sim "$out/sim-$seed.log" timeout "$grenze" "$build/vandor-sim" --bind "$adresse" --lockstep \
        --seed "$seed" --frames "$frames" --summary "$out/summary-$seed.json" "${sim_optionen[@]}"
    game_wait_ready "$GAME_SIM_PID" "$out/sim-$seed.log" "$adresse" 10 || return 1
    QT_QPA_PLATFORM=offscreen "$build/vandor" "$adresse" >"$out/vandor-$seed.out" 2>/dev/null &
    vandor_pid=$!
    wait "$GAME_SIM_PID"
    game_stop "$vandor_pid"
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

# shellcheck disable=SC2086  # the seeds, one argument each
python3 - "$out" $seeds <<'PY'
import json, os, statistics, sys
out, seeds = sys.argv[1], sys.argv[2:]
punkte = leben = spruenge = schuesse = treffer = kal = schub = schubSeeds = 0
ppl = []
for seed in seeds:
    pfad = os.path.join(out, f"summary-{seed}.json")
    if not os.path.exists(pfad) or os.path.getsize(pfad) == 0:
        print(f"seed {seed}: given up, no summary")
        continue
    s = json.load(open(pfad))
    k = sum(1 for z in open(os.path.join(out, f"vandor-{seed}.out"), errors="replace")
            if z.startswith("Kalibrierung Winkel:"))
    p, l = sum(s["scores"]), s["lives_lost"]
    t = s["key_frames"]["thrust"]
    print(f"seed {seed}: score {p}, lives lost {l}, jumps {s['hyperspace_jumps']}, thrust frames {t}")
    punkte += p
    leben += l
    spruenge += s["hyperspace_jumps"]
    schuesse += s["shots_fired"]
    treffer += s["shot_hits"]
    kal += k
    schub += t
    schubSeeds += 1 if t > 0 else 0
    ppl.append(p / max(l, 1))
gezielt = schuesse - 4 * kal
print("| score | lives lost | points per life (median) | total points / total lives | jumps "
      "| hit rate (all) | hit rate (aimed) | calibrations | thrust frames (seeds) |")
print(f"| {punkte:,} | {leben} | {statistics.median(ppl):,.0f} | {punkte / max(leben, 1):,.0f} | {spruenge} "
      f"| {100 * treffer / max(schuesse, 1):.1f} % | {100 * treffer / max(gezielt, 1):.1f} % | {kal} "
      f"| {schub:,} ({schubSeeds}) |")
PY
