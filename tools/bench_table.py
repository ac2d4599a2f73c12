#!/usr/bin/env python3
"""Usage: tools/bench_table.py BENCH.json

Turns the JSON of vandor_bench into a table of medians (make bench).

The benchmark program runs with --benchmark_repetitions=N and
--benchmark_report_aggregates_only=true; this script takes the median
aggregate of each benchmark (the median over the repetitions of the mean time
per iteration) and prints it with its share of the period it must fit in:
the frame period (16.7 ms, one pass per frame) for the autopilot's parts, the
picture period (31 ms, one radar picture per tick) for the radar picture.
Then it checks the performance goals. Exit status 0 even when a goal is
missed: the figures are for reading.
"""

import json
import sys

FRAME_NS = 16.7e6  # one frame at 60 frames per second
BILD_NS = 31.0e6  # the radar timer

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(data, key="real_time"):
    """Name -> median time in ns (wall clock, or key="cpu_time"), in the
    order the program ran them."""
    result = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        ns = b[key] * UNIT_NS[b.get("time_unit", "ns")]
        # Without repetitions there are no aggregates: take the one run.
        if b.get("run_type") == "aggregate" or name not in result:
            result[name] = ns
    return result


def skipped(data):
    names = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            names.setdefault(b.get("run_name", b["name"]), b.get("error_message", ""))
    return names.items()


def zeit(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f µs" % (ns / 1e3)
    return "%.0f ns" % ns


def periode(name):
    return ("picture", BILD_NS) if name.startswith("BM_Radarbild") else ("frame", FRAME_NS)


def main(argv):
    # -h and --help: this text on standard output; a wrong command line: one
    # line on standard error and status 2, before anything is read.
    if "-h" in argv[1:] or "--help" in argv[1:]:
        print(__doc__.strip())
        return 0
    for a in argv[1:]:
        if a.startswith("-"):
            print("bench_table.py: unknown option: %s (see tools/bench_table.py --help)" % a, file=sys.stderr)
            return 2
    if len(argv) != 2:
        print("bench_table.py: one file BENCH.json, not %d arguments (see tools/bench_table.py --help)"
              % (len(argv) - 1), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        data = json.load(f)
    m = medians(data)
    cpu = medians(data, "cpu_time")
    reps = max((b.get("repetitions", 1) for b in data.get("benchmarks", [])), default=1)

    rows = [("benchmark", "median", "share of period", "median CPU time")]
    for name, ns in m.items():
        art, p = periode(name)
        rows.append((name, zeit(ns), "%.3f %% of %s (%s)" % (100.0 * ns / p, art, zeit(p)), zeit(cpu[name])))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    print()
    print("Medians of %d repetitions (wall clock; CPU time beside it, lower when other work shares the cores):"
          % reps)
    print()
    for i, r in enumerate(rows):
        print("| " + " | ".join(c.ljust(widths[j]) for j, c in enumerate(r)) + " |")
        if i == 0:
            print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for name, msg in skipped(data):
        print("(skipped: %s: %s)" % (name, msg))

    print()
    print("Goals:")

    def ziel(text, ok):
        print("  %-70s %s" % (text, "met" if ok else "MISSED"))

    plain = m.get("BM_TrefferSchlimmst<TrefferMoeglichReferenz>/naehe:0")
    fast = m.get("BM_TrefferSchlimmst<TrefferMoeglichSchnell>/naehe:0")
    if plain and fast:
        ziel("hit test, worst case: fast %.0fx faster than plain (goal >= 50x)" % (plain / fast), plain / fast >= 50)
    plain = m.get("BM_TrefferSchlimmst<TrefferMoeglichReferenz>/naehe:1")
    fast = m.get("BM_TrefferSchlimmst<TrefferMoeglichSchnell>/naehe:1")
    if plain and fast:
        print("  (tracks at the hit distance, where no bound decides: %.0fx)" % (plain / fast))
    pass_ns = m.get("BM_Durchlauf_Schwer")
    if pass_ns:
        ziel("one whole pass, worst case: %s (goal <= 20 µs)" % zeit(pass_ns), pass_ns <= 20e3)
    picture = [ns for name, ns in m.items() if name.startswith("BM_RadarbildZeichnen")]
    if picture:
        ziel("radar picture with every overlay, slowest scene: %s (goal <= 2 ms)" % zeit(max(picture)),
             max(picture) <= 2e6)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
