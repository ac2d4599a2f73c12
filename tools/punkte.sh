#!/usr/bin/env bash
# Vandor's scores over several seeds: a lockstep game of FRAMES frames per
# seed between a headless vandor and vandor-sim, one table row per seed.
# Usage: tools/punkte.sh BUILD [FRAMES] [SEEDS...]
# VANDOR_STRATEGY passes on to vandor (standard or strong); PUNKTE_ADRESSE sets
# the loopback address of the games (default 127.0.0.197), so that two runs
# can go side by side; PUNKTE_SIM_OPTIONEN adds options to vandor-sim's (for
# instance "--delay 4" for a network of four frames' round trip). A game that has not ended after PUNKTE_ZEITGRENZE
# seconds (default 600; a datagram lost in lockstep leaves both sides
# waiting) is given up, and its row says so.
set -u
build=${1:-build}
frames=${2:-18000}
shift 2 2>/dev/null
seeds=${*:-1 2 3 4 5}
adresse=${PUNKTE_ADRESSE:-127.0.0.197}
echo "| seed | games | scores | asteroids | saucers | shots / hits | lives lost | wall time |"
echo "|---|---|---|---|---|---|---|---|"
for seed in $seeds; do
    summary=$(mktemp /tmp/vandor-punkte.XXXXXX)
    start=$(date +%s.%N)
    simlog=$(mktemp /tmp/vandor-punkte-log.XXXXXX)
    timeout "${PUNKTE_ZEITGRENZE:-600}" "$build/vandor-sim" --bind $adresse --lockstep --seed "$seed" --frames "$frames" --summary "$summary" ${PUNKTE_SIM_OPTIONEN:-} 2>"$simlog" &
    sim=$!
    # vandor starts once the simulator has written its ready line (at most 10 s).
    for ((i = 0; i < 200; i++)); do
        grep -q "^vandor-sim: $adresse:1979, " "$simlog" && break
        kill -0 $sim 2>/dev/null || break
        sleep 0.05
    done
    QT_QPA_PLATFORM=offscreen "$build/vandor" $adresse >/dev/null 2>&1 &
    vandor=$!
    wait $sim
    ende=$(date +%s.%N)
    kill $vandor 2>/dev/null; wait $vandor 2>/dev/null
    if [ ! -s "$summary" ]; then
        echo "| $seed | given up after ${PUNKTE_ZEITGRENZE:-600} s |"
        rm -f "$summary" "$simlog"
        continue
    fi
    python3 - "$summary" "$seed" "$start" "$ende" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
a, u = s["asteroids_destroyed"], s["saucers_destroyed"]
print(f'| {sys.argv[2]} | {s["games"]} | {", ".join(map(str, s["scores"]))} | {a["total"]} | {u["total"]} '
      f'| {s["shots_fired"]} / {s["shot_hits"]} | {s["lives_lost"]} | {float(sys.argv[4]) - float(sys.argv[3]):.2f} s |')
PY
    rm -f "$summary" "$simlog"
done
