#!/usr/bin/env bash
# Usage: tools/soak.sh BUILD_DIR [FRAMES [ADDRESS [MAX_PAGES]]]
#   FRAMES     default 1000000
#   ADDRESS    loopback address of the game, default 127.0.0.199
#   MAX_PAGES  default 32
#
# make soak: a long game. vandor (headless) plays vandor-sim in lockstep for
# FRAMES frames; the script prints the frames played, the score, and vandor's
# resident memory: after the first minute of play (3600 frames), at the end,
# and its peak (VmRSS and VmHWM from /proc/PID/status). It fails (status 1)
# when vandor ended during the game or when its memory at the end exceeds the
# first minute's by more than MAX_PAGES pages: the frame cycle allocates
# nothing per frame, so a long game must not grow.
#
# What moves anyway: the radar draws every 31 ms of wall time (in lockstep a
# few hundred pictures against tens of thousands of frames), and the heap's
# top moves with the drawing's passing allocations as the scene's texts and
# numbers change. Measured over 16 games of 60,000 frames: 0 to 16 pages,
# never more; over a million frames 5 pages. The limit of 32 pages (128 KiB)
# lies above that noise and far below what any leak in the frame cycle would
# show: one allocation of the smallest chunk (32 bytes) per frame is 1.9 MB
# over 60,000 frames. malloc is told to give freed memory at the top of the
# heap back at once (trim threshold 0), so the figures follow the heap in use.
#
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 4 "$@"
set -u
build=${1:-build}
frames=${2:-1000000}
adresse=${3:-127.0.0.199}
max_pages=${4:-32}
seed=${SOAK_SEED:-11}
minute=3600  # frames in the first minute of play, at 60 frames a second

sim="$build/vandor-sim"
vandor="$build/vandor"
auswertung="$build/vandor-auswertung"
GAME_TOOL=soak
# shellcheck source=tools/game.sh
. "$(dirname "$0")/game.sh"
for p in "$sim" "$vandor" "$auswertung"; do
    if [ ! -x "$p" ]; then
        echo "soak: $p is missing; run 'make build' first" >&2
        exit 2
    fi
done
# Every number of the command line (and the seed) is a whole number.
game_whole_numbers "FRAMES=$frames" "MAX_PAGES=$max_pages" "SOAK_SEED=$seed"
if [ "$frames" -le "$minute" ]; then
    echo "soak: FRAMES must be more than $minute" >&2
    exit 2
fi

tmp=$(mktemp -d /tmp/vandor-soak.XXXXXX)
sim_pid=""
vandor_pid=""
# Ends what this script started (by process id), also on Ctrl-C.
aufraeumen() {
    game_stop "$vandor_pid" "$sim_pid"
    game_cleanup
    rm -rf "$tmp"
}
trap aufraeumen EXIT
trap 'exit 130' INT TERM

# kB of a field (VmRSS, VmHWM) of a process.
speicher() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2>/dev/null; }

# The simulator holds frame 3600 back for 1.5 s: vandor waits for it, as it
# waits at the end, and its memory is read in that quiet moment after a
# second of drawing, so both figures are taken alike.
game_private_runtime
game_start_sim "$tmp/sim.err" "$sim" --bind "$adresse" --lockstep --seed "$seed" --frames "$frames" \
    --progress "$minute" --pause-at "$minute" --pause-ms 1500 --summary "$tmp/summary.json"
sim_pid=$GAME_SIM_PID
game_wait_ready "$sim_pid" "$tmp/sim.err" "$adresse" 20 || exit 2

start=$(date +%s.%N)
game_start_vandor "$vandor" "$tmp/vandor.out" "$adresse" GLIBC_TUNABLES=glibc.malloc.trim_threshold=0:glibc.malloc.top_pad=0
vandor_pid=$GAME_VANDOR_PID

# The simulator reports every 3600 frames (a minute of play); at each report
# vandor's memory is sampled for the range during play.
rss_minute=""
rss_min=""
rss_max=""
proben=0
gesehen=0
while kill -0 "$sim_pid" 2>/dev/null; do
    if [ -z "$rss_minute" ] && grep -q "^vandor-sim: pause of" "$tmp/sim.err"; then
        sleep 1
        rss_minute=$(speicher "$vandor_pid" VmRSS)
        hwm_minute=$(speicher "$vandor_pid" VmHWM)
    fi
    n=$(grep -c "^vandor-sim: [0-9]* frames" "$tmp/sim.err")
    if [ "$n" -gt "$gesehen" ]; then
        gesehen=$n
        rss=$(speicher "$vandor_pid" VmRSS)
        if [ -n "$rss" ]; then
            proben=$((proben + 1))
            if [ -z "$rss_min" ] || [ "$rss" -lt "$rss_min" ]; then rss_min=$rss; fi
            if [ -z "$rss_max" ] || [ "$rss" -gt "$rss_max" ]; then rss_max=$rss; fi
        fi
    fi
    sleep 0.005
done
wait "$sim_pid"
sim_pid=""
GAME_SIM_PID=""
ende=$(date +%s.%N)

# The server is silent now; vandor waits for the next frame.
sleep 1
status=0
if ! kill -0 "$vandor_pid" 2>/dev/null; then
    echo "soak: vandor ended during the game:" >&2
    tail -n 20 "$tmp/vandor.out" >&2
    exit 1
fi
rss_ende=$(speicher "$vandor_pid" VmRSS)
hwm_ende=$(speicher "$vandor_pid" VmHWM)
seite_kb=$(($(getconf PAGESIZE) / 1024))

sekunden=$(awk -v a="$start" -v b="$ende" 'BEGIN { printf "%.1f", b - a }')
diff_kb=$((rss_ende - rss_minute))
echo "soak: seed $seed, $adresse, lockstep, $sekunden s (a pause of 1.5 s included)"
# The game's figures as vandor-auswertung reads them ("frames:" first).
figuren=$("$auswertung" game "$tmp/summary.json" "$tmp/vandor.out") || exit 1
echo "$figuren"
gespielt=$(awk '$1 == "frames:" { print $2 }' <<<"$figuren")
echo "VmRSS after $minute:   ${rss_minute:-?} kB (VmHWM ${hwm_minute:-?} kB)"
echo "VmRSS during play:   $rss_min..$rss_max kB ($proben samples, one a minute of play)"
echo "VmRSS at the end:    $rss_ende kB"
echo "VmHWM at the end:    $hwm_ende kB"
echo "growth:              $diff_kb kB ($((diff_kb / seite_kb)) pages of $seite_kb kB; at most $max_pages allowed)"
if [ -z "$rss_minute" ]; then
    echo "soak: no memory figure after the first minute" >&2
    status=1
elif [ "$gespielt" != "$frames" ]; then
    echo "soak: $gespielt frames played instead of $frames" >&2
    status=1
elif [ "$diff_kb" -gt $((max_pages * seite_kb)) ]; then
    echo "soak: vandor's memory grew by $diff_kb kB during the game" >&2
    status=1
fi
echo "result:              $([ $status -eq 0 ] && echo ok || echo FAILED)"
exit $status
