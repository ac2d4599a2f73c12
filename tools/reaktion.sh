#!/usr/bin/env bash
# Plays a real-time game of FRAMES frames (default 18000, five minutes) of
# vandor-sim against a headless vandor and reports the reaction time (frame
# sent to the key packet that answers it: median, 99th percentile, maximum),
# the CPU time of vandor's calculation thread and of the whole process, and
# vandor's peak resident memory. Usage: tools/reaktion.sh BUILD [FRAMES] [ADDRESS]
set -u
build=${1:-build}
frames=${2:-18000}
adresse=${3:-127.0.0.198}
case "$frames" in
    '' | *[!0-9]*) echo "reaktion: FRAMES must be a whole number, not '$frames'" >&2; exit 2 ;;
esac
summary=$(mktemp /tmp/vandor-reaktion.XXXXXX)
simlog=$(mktemp /tmp/vandor-reaktion-log.XXXXXX)
"$build/vandor-sim" --bind "$adresse" --seed 5 --frames "$frames" --summary "$summary" 2> >(tee "$simlog" >&2) &
sim=$!
# vandor starts once the simulator has written its ready line (at most 10 s).
for ((i = 0; i < 200; i++)); do
    grep -q "^vandor-sim: $adresse:1979, " "$simlog" && break
    sleep 0.05
done
if ! grep -q "^vandor-sim: $adresse:1979, " "$simlog"; then
    echo "reaktion: vandor-sim did not start on $adresse" >&2
    kill "$sim" 2>/dev/null
    rm -f "$summary" "$simlog"
    exit 2
fi
QT_QPA_PLATFORM=offscreen "$build/vandor" "$adresse" >/dev/null 2>&1 &
vandor=$!
tick=$(getconf CLK_TCK)
wait $sim
# Calculation thread (named "berechnung") and the whole process, in CPU seconds.
ct=0
for t in /proc/$vandor/task/*; do
    if [ "$(cat "$t/comm" 2>/dev/null)" = berechnung ]; then
        ct=$(awk '{print $14 + $15}' "$t/stat")
    fi
done
pt=$(awk '{print $14 + $15}' /proc/$vandor/stat)
hwm=$(awk '/VmHWM/ {print $2}' /proc/$vandor/status)
kill $vandor; wait $vandor 2>/dev/null
sekunden=$(awk -v f="$frames" 'BEGIN {printf "%.1f", f / 60}')
echo "frames: $frames in ${sekunden} s of real time"
grep -E '"(reaction_us|late_answers|frames_sent|key_packets|scores)"' "$summary" | sed 's/^ */  /'
awk -v c="$ct" -v p="$pt" -v tk="$tick" -v s="$sekunden" 'BEGIN {
    printf "calculation thread: %.2f s CPU = %.3f %% of one core\n", c / tk, 100 * c / tk / s
    printf "whole process (radar drawing included): %.2f s CPU = %.2f %% of one core\n", p / tk, 100 * p / tk / s }'
echo "peak resident memory (VmHWM): $hwm kB"
rm -f "$summary" "$simlog"
