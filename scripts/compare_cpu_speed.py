#!/usr/bin/env python3
"""Compares the CPU speed of build directories side by side.

    scripts/compare_cpu_speed.py [--rounds N] [--cpu CORE] [--bench] BUILD_DIR ...

Each round runs, in every build directory in turn, the exerciser mode on the CP/M workload
(bin/kestrel8fd-run --cpm bin/cpm_workload.com) in both CPU modes, and with --bench also
bin/bench_cpu's whole-machine and idle-prompt benchmarks, every program pinned to one core
(taskset). Interleaving the builds spreads the host's changing load over all of them alike. The
table gives each build's median emulated MHz over the rounds, its lowest and highest, and the
median's ratio to the first build's.
"""

import argparse
import json
import re
import statistics
import subprocess

BENCHMARKS = "BM_WholeMachineSlice|BM_IdleAtPrompt"


def exerciser_mhz(core, build, full_z80):
    command = ["taskset", "-c", core, f"{build}/bin/kestrel8fd-run", "--cpm",
               f"{build}/bin/cpm_workload.com"] + (["--full-z80"] if full_z80 else [])
    run = subprocess.run(command, capture_output=True, text=True, check=True)
    return float(re.search(r"\(([0-9.]+) emulated MHz\)", run.stderr).group(1))


def bench_mhz(core, build):
    command = ["taskset", "-c", core, f"{build}/bin/bench_cpu", f"--benchmark_filter={BENCHMARKS}",
               "--benchmark_min_time=0.5", "--benchmark_format=json"]
    run = subprocess.run(command, capture_output=True, text=True, check=True)
    benchmarks = json.loads(run.stdout)["benchmarks"]
    return {b["name"]: b["emulated_MHz"] for b in benchmarks}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", default="3", help="the core every run is pinned to")
    parser.add_argument("--bench", action="store_true", help="bench_cpu's machine benchmarks too")
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()

    figures = {build: {} for build in args.builds}
    for _ in range(args.rounds):
        for build in args.builds:
            for name, full_z80 in (("exerciser faithful", False), ("exerciser full Z80", True)):
                figures[build].setdefault(name, []).append(exerciser_mhz(args.cpu, build, full_z80))
            if args.bench:
                for name, mhz in bench_mhz(args.cpu, build).items():
                    figures[build].setdefault(name, []).append(mhz)

    first = args.builds[0]
    print(f"{'emulated MHz':34} {'build':28} {'median':>8} {'lowest':>8} {'highest':>8} {'ratio':>6}")
    for name in figures[first]:
        reference = statistics.median(figures[first][name])
        for build in args.builds:
            values = figures[build][name]
            median = statistics.median(values)
            print(f"{name:34} {build[-28:]:28} {median:8.1f} {min(values):8.1f} "
                  f"{max(values):8.1f} {median / reference:6.3f}")


if __name__ == "__main__":
    main()
