#!/usr/bin/env python3
"""Runs a benchmark program with interleaved repetitions and prints the medians and the ratios
of the pairs that belong together (the library against its reference).

    bench/ratios.py build/ci/bench/bench_link [repetitions]
"""
import json
import os
import subprocess
import sys

PAIRS = [
    ("BM_LinkFunction70", "BM_RawSocketFunction70"),
    ("BM_LinkRead10Registers", "BM_RawSocketRead10Registers"),
    ("BM_LinkPtyRead10Registers", "BM_LibmodbusRtuRead10Registers"),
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


def main():
    program = sys.argv[1]
    repetitions = sys.argv[2] if len(sys.argv) > 2 else "10"
    out = subprocess.run(
        [program, f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"].split("/")[0]] = b["real_time"]
    print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the end")
    for name, t in sorted(medians.items()):
        print(f"{name:40s} {t:12.0f} ns (median)")
    for a, b in PAIRS:
        if a in medians and b in medians:
            print(f"{a} / {b} = {medians[a] / medians[b]:.2f}")


if __name__ == "__main__":
    main()
