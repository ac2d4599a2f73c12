#!/usr/bin/env bash
# Usage: tools/fuzz.sh [BUILD [SECONDS]]   (default build-fuzz, 60 seconds)
#
# Runs every fuzz target for a number of seconds (make fuzz, make test-fuzz),
# from the seed corpus in fuzz/corpus; new inputs go to fuzz-out/, crashes to
# fuzz-out/crash-*. Prints the executions per target; exits non-zero when a
# target finds a crash.
# shellcheck source=tools/kommandozeile.sh
. "$(dirname "$0")/kommandozeile.sh"
kommandozeile 2 "$@"
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/fuzz-out"
mkdir -p "$out"
status=0
for ziel in durchlauf radar pcap; do
  korpus="$out/corpus-$ziel"
  mkdir -p "$korpus"
  # Seeds: fuzz/corpus-ZIEL where a target has its own (the capture reader
  # reads whole pcap files), otherwise the recorded frames of fuzz/corpus.
  seeds="$top/fuzz/corpus"
  [ -d "$top/fuzz/corpus-$ziel" ] && seeds="$top/fuzz/corpus-$ziel"
  log="$out/$ziel.log"
  QT_QPA_PLATFORM=offscreen "$build/fuzz_$ziel" -max_total_time="$seconds" -max_len=16416 -timeout=10 \
    -rss_limit_mb=4096 -artifact_prefix="$out/crash-$ziel-" -print_final_stats=1 \
    "$korpus" "$seeds" >"$log" 2>&1
  rc=$?
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  # Coverage (edges) once the corpus is loaded, and at the end.
  cov_start=$(grep -m1 -E '^#[0-9]+[[:space:]]+INITED' "$log" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  cov_ende=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  echo "fuzz_$ziel: ${execs:-?} executions in ${seconds} s, coverage ${cov_start:-?} -> ${cov_ende:-?} edges, exit $rc"
  if [ $rc -ne 0 ]; then
    status=1
    tail -n 40 "$log"
  fi
done
exit $status
