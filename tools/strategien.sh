#!/usr/bin/env bash
# Both decision modules over the same seeds: tools/punkte.sh once with the
# automatic decisions (VANDOR_STRATEGY=standard) and once with the strong
# ones, side by side on two loopback addresses (one core each), then a
# summary per module.
#
# Points per life of one seed: the sum of its game scores (finished games and
# the one still running) divided by the lives lost, or by 1 when none was
# lost. The summary gives their median over the seeds, the hit rate (all hits
# over all shots), and the lives lost (median and sum).
#
# Usage: tools/strategien.sh BUILD [FRAMES] [SEEDS...]
# STRATEGIEN_NETZ picks the addresses 127.0.NETZ.21 and .22 (default: 0);
# PUNKTE_SIM_OPTIONEN passes on to tools/punkte.sh (options for vandor-sim).
set -u
build=${1:-build}
frames=${2:-18000}
shift 2 2>/dev/null
seeds=${*:-$(seq 101 120)}
netz=${STRATEGIEN_NETZ:-0}
std=$(mktemp /tmp/vandor-strategien.XXXXXX)
stark=$(mktemp /tmp/vandor-strategien.XXXXXX)
VANDOR_STRATEGY=standard PUNKTE_ADRESSE=127.0.$netz.21 "$(dirname "$0")/punkte.sh" "$build" "$frames" $seeds >"$std" &
VANDOR_STRATEGY=strong PUNKTE_ADRESSE=127.0.$netz.22 "$(dirname "$0")/punkte.sh" "$build" "$frames" $seeds >"$stark"
wait
for f in "$std" "$stark"; do
    [ "$f" = "$std" ] && echo "standard:" || echo "strong:"
    cat "$f"
    echo
done
python3 - "$std" "$stark" <<'PY'
import statistics, sys

def lesen(pfad):
    zeilen = []
    for z in open(pfad):
        t = [s.strip() for s in z.strip().strip('|').split('|')]
        if len(t) < 8 or not t[0].isdigit():
            continue
        punkte = sum(int(x) for x in t[2].split(',') if x.strip())
        schuesse, treffer = (int(x) for x in t[5].split('/'))
        leben = int(t[6])
        zeilen.append((int(t[0]), punkte, schuesse, treffer, leben))
    return zeilen

def zusammenfassung(zeilen):
    ppl = [p / max(l, 1) for _, p, _, _, l in zeilen]
    schuesse = sum(z[2] for z in zeilen)
    treffer = sum(z[3] for z in zeilen)
    leben = [z[4] for z in zeilen]
    return {
        'ppl': statistics.median(ppl),
        'treffer': treffer / schuesse if schuesse else 0.0,
        'leben_median': statistics.median(leben),
        'leben_summe': sum(leben),
        'punkte': sum(z[1] for z in zeilen),
        'seeds': len(zeilen),
        'ohne_verlust': sum(1 for l in leben if l == 0),
    }

s, k = zusammenfassung(lesen(sys.argv[1])), zusammenfassung(lesen(sys.argv[2]))
print('| module | seeds | median points per life | hit rate | lives lost (median / sum) | seeds without a life lost | points (sum) |')
print('|---|---|---|---|---|---|---|')
for name, z in (('standard', s), ('strong', k)):
    print(f"| {name} | {z['seeds']} | {z['ppl']:.0f} | {100 * z['treffer']:.1f} % | {z['leben_median']:g} / {z['leben_summe']} "
          f"| {z['ohne_verlust']} | {z['punkte']} |")
if s['ppl'] > 0:
    print(f"\nratio of the medians (strong / standard): {k['ppl'] / s['ppl']:.2f}")
PY
rm -f "$std" "$stark"
