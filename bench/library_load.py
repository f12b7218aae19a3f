#!/usr/bin/env python3
"""Library load through host.exe beside a short native script that only reads the file and splits
every row into its cells, on the libraries of 10,000 to 1,000,000 tracks that the million
benchmark writes.

    library_load.py --build BUILD [--rounds N]

Each round runs, for every size and in an order reversed every other round: the script
(python3, `for line in f: line.split('\\t')`), `host.exe info` with the library and
`host.exe info` without one. The load is the difference of the two host.exe runs of the
round (Wine's start and the component's loading are in both); every figure is the median
over the rounds. The prefix's wineserver is kept running from the first run to the last.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = (10000, 100000, 1000000)
SPLIT = "import sys\nfor line in open(sys.argv[1], encoding='utf-8'): line.split('\\t')\n"


def seconds(command, cwd=None):
    # A file, not a pipe: a wineserver that the run starts would hold a pipe open.
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        status = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=errors, check=False).returncode
        elapsed = time.perf_counter() - start
        if status != 0:
            errors.seek(0)
            sys.exit(f"failed ({status}): {' '.join(command)}\n{errors.read().decode(errors='replace')}")
    return elapsed


def milliseconds(value):
    return f"{value * 1000:.1f} ms"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    wine_run, bin_folder = os.path.join(build, "wine-run"), os.path.join(build, "bin")
    seconds([wine_run, "./bench_quillet.exe", "libraries"], cwd=bin_folder)
    # A wineserver that stays between the runs, as one does while a user works: without it
    # every start would start one too, two or three seconds that have nothing to do with the load.
    subprocess.run(["wineserver", "-p"], env=dict(os.environ, WINEPREFIX=os.path.join(build, "wineprefix")),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)  # 2: one runs already
    folder = os.path.join(bin_folder, "bench_host", "million")
    profile = "Z:" + os.path.join(folder, "load-profile").replace("/", "\\")

    def host_info(*library):
        return seconds([wine_run, "./host.exe", "--profile", profile, *library, "info"], cwd=bin_folder)

    cases = []
    for size in SIZES:
        path = os.path.join(folder, f"library_{size}.tsv")
        windows = "Z:" + path.replace("/", "\\")
        cases += [(size, "script", lambda p=path: seconds([sys.executable, "-c", SPLIT, p])),
                  (size, "info", lambda w=windows: host_info("--library", w)),
                  (size, "bare", lambda: host_info())]
    figures = {}
    for round_number in range(options.rounds):
        for size, name, measure in (cases if round_number % 2 == 0 else list(reversed(cases))):
            figures.setdefault((size, name), []).append(measure())

    def load(size):
        return [a - b for a, b in zip(figures[size, "info"], figures[size, "bare"])]

    command = "scripts/bench.sh load"
    print("\n### Library load through host.exe beside a script that reads and splits the file\n")
    print("| tracks | file | script (read, split) | host.exe info | info without library | load | load / script "
          "| rounds' ratios | goal | met |")
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
    for size in SIZES:
        ratios = [a / b for a, b in zip(load(size), figures[size, "script"])]
        ratio = statistics.median(ratios)
        megabytes = os.path.getsize(os.path.join(folder, f"library_{size}.tsv")) / 1e6
        last = size == SIZES[-1]
        print(f"| {size} | {megabytes:.0f} MB | {milliseconds(statistics.median(figures[size, 'script']))} "
              f"| {milliseconds(statistics.median(figures[size, 'info']))} "
              f"| {milliseconds(statistics.median(figures[size, 'bare']))} | {milliseconds(statistics.median(load(size)))} "
              f"| {ratio:.2f}x | {min(ratios):.2f}x to {max(ratios):.2f}x | {'<= 1.00x' if last else '-'} "
              f"| {('yes' if ratio <= 1.0 else 'NO') if last else '-'} |")
    print(f"\n{options.rounds} rounds. Load: host.exe info with the library less info without it, in the same round. "
          f"Script: python3 {sys.version.split()[0]}, native, a process of its own.\nCommand: `{command}`")
    print("\nHow the load grows with the library: `bench_quillet.exe library-load`, in process, below.")


if __name__ == "__main__":
    main()
