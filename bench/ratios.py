#!/usr/bin/env python3
"""Runs benchmark programs with interleaved repetitions and prints the medians and, for each pair
that belongs together (the library against its reference), the wall-time ratio and, where both
report the user counter "host_cpu_ns", the host CPU ratio beside it.

    bench/ratios.py [-r REPETITIONS] [--rounds ROUNDS] [--filter REGEX] PROGRAM... [REPETITIONS]

    bench/ratios.py build/ci/bench/bench_link build/ci/bench/bench_mailbox

Each program runs ROUNDS times, the programs taking turns (the first one moves to the back after
each round), each run with REPETITIONS repetitions in random order, so a load that drifts during
the run weighs on every figure alike. A median is taken over every repetition of every round.
The load average is printed as it was at the start and at the end.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys

# (library figure, its reference). Append a line for a new pair; a pair whose two names did not
# both run is left out of the output.
PAIRS = [
    ("BM_LinkFunction70", "BM_RawSocketFunction70"),
    ("BM_LinkRead10Registers", "BM_RawSocketRead10Registers"),
    ("BM_LinkPtyRead10Registers", "BM_LibmodbusRtuRead10Registers"),
    ("BM_LinkListLine", "BM_RawSocketListLine"),
    ("BM_LinkDownload2MB", "BM_RawSocketDownload2MB"),
    ("BM_ExchangeShort", "BM_BarePingPongShort"),
    ("BM_ExchangeFullRequest", "BM_BarePingPongFullRequest"),
    ("BM_ExchangeShortCrc", "BM_ExchangeShort"),
    ("BM_ExchangeFullRequestCrc", "BM_ExchangeFullRequest"),
    ("BM_ExchangeShortMinimal", "BM_BarePingPongShort"),
    ("BM_ExchangeFullRequestMinimal", "BM_BarePingPongFullRequest"),
    ("BM_ExchangeShortCrcMinimal", "BM_BarePingPongShort"),
    ("BM_ExchangeFullRequestCrcMinimal", "BM_BarePingPongFullRequest"),
    ("BM_CardListLine", "BM_BarePingPongShort"),
    ("BM_CardListLinePacked", "BM_BarePingPongShort"),
]

HOST_CPU = "host_cpu_ns"
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
# Parts google-benchmark adds to a run's name (a fixed iteration count, the timing kind);
# arguments (BM_x/64) stay part of the name.
ADDED_PARTS = re.compile(r"(/iterations:\d+)?(/real_time|/process_time|/manual_time)?$")


def figure_name(run_name):
    return ADDED_PARTS.sub("", run_name, count=1)


def load_text():
    one, five, fifteen = os.getloadavg()
    return f"{one:.1f} / {five:.1f} / {fifteen:.1f}"


def run_once(program, repetitions, bench_filter):
    """The repetitions of one run: {name: ([wall ns], [host cpu ns])}."""
    command = [program, f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
               "--benchmark_format=json"]
    if bench_filter:
        command.append(f"--benchmark_filter={bench_filter}")
    try:
        done = subprocess.run(command, capture_output=True, text=True)
    except OSError as e:
        print(f"{program}: {e.strerror}", file=sys.stderr)
        return {}
    if done.returncode != 0:
        print(f"{program}: exit status {done.returncode}\n{done.stderr.strip()}", file=sys.stderr)
        return {}
    figures = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        wall, cpu = figures.setdefault(figure_name(b["run_name"]), ([], []))
        wall.append(b["real_time"] * TO_NS[b.get("time_unit", "ns")])
        if HOST_CPU in b:
            cpu.append(float(b[HOST_CPU]))
    return figures


def collect(programs, repetitions, rounds, bench_filter):
    """{name: ([wall ns], [host cpu ns])} over every round, and the program of each name."""
    figures, owner = {}, {}
    order = list(programs)
    for _ in range(rounds):
        for program in order:
            for name, (wall, cpu) in run_once(program, repetitions, bench_filter).items():
                if owner.setdefault(name, program) != program:
                    print(f"{name} runs in {owner[name]} and {program}: kept from {owner[name]}", file=sys.stderr)
                    continue
                all_wall, all_cpu = figures.setdefault(name, ([], []))
                all_wall.extend(wall)
                all_cpu.extend(cpu)
        order = order[1:] + order[:1]
    return figures


def medians(figures):
    """{name: (wall ns, host cpu ns or None)}."""
    return {name: (statistics.median(wall), statistics.median(cpu) if cpu else None)
            for name, (wall, cpu) in figures.items() if wall}


def print_report(m, start_load, end_load):
    print(f"{os.cpu_count()} cores, load average (1 / 5 / 15 min) {start_load} at the start, {end_load} at the end")
    print(f"{'figure':44s} {'wall ns':>12s} {'host CPU ns':>12s}  (medians)")
    for name, (wall, cpu) in sorted(m.items()):
        cpu_text = f"{cpu:12.0f}" if cpu is not None else f"{'-':>12s}"
        print(f"{name:44s} {wall:12.0f} {cpu_text}")
    print(f"{'pair':70s} {'wall':>6s} {'host CPU':>9s}")
    for a, b in PAIRS:
        if a not in m or b not in m:
            continue
        (wall_a, cpu_a), (wall_b, cpu_b) = m[a], m[b]
        wall_ratio = f"{wall_a / wall_b:6.2f}" if wall_b > 0 else f"{'-':>6s}"
        cpu_ratio = f"{cpu_a / cpu_b:9.2f}" if cpu_a is not None and cpu_b else f"{'-':>9s}"
        print(f"{a + ' / ' + b:70s} {wall_ratio} {cpu_ratio}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("programs", nargs="+", help="benchmark programs; a trailing number is the repetitions")
    parser.add_argument("-r", "--repetitions", type=int, default=10, help="repetitions per run (10)")
    parser.add_argument("--rounds", type=int, default=1, help="runs of each program, taking turns (1)")
    parser.add_argument("--filter", default="", help="passed to each program as --benchmark_filter")
    args = parser.parse_intermixed_args()
    programs, repetitions = args.programs, args.repetitions
    if len(programs) > 1 and programs[-1].isdigit():  # the older form: PROGRAM REPETITIONS
        programs, repetitions = programs[:-1], int(programs[-1])
    if repetitions < 1 or args.rounds < 1:
        parser.error("repetitions and rounds must be at least 1")

    start_load = load_text()
    figures = collect(programs, repetitions, args.rounds, args.filter)
    end_load = load_text()
    if not figures:
        print("no benchmark ran", file=sys.stderr)
        return 1
    print_report(medians(figures), start_load, end_load)
    return 0


if __name__ == "__main__":
    sys.exit(main())
