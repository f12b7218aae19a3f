#!/usr/bin/env python3
"""Flat profile of a perf recording of a Wine process, with the names of the Windows code.

perf cannot read PE symbols; this maps each sampled address to the PE module that holds it
(the benchmark, the C++ runtime DLLs beside it, Wine's own DLLs, all loaded at their image
bases) and to the nearest function symbol that nm lists for it.

    perf_report.py PERF_DATA EXE [TOP] [COMMAND]

COMMAND keeps only the samples of processes whose command name starts with it (perf keeps 15
characters of it), such as bench_quillet, when the recording also holds the programs that the
benchmark started.
"""
import bisect
import collections
import glob
import os
import subprocess
import sys

WINE_DLLS = "/usr/lib/i386-linux-gnu/wine/i386-windows"


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def module_symbols(path):
    """(start, end, [(address, name)]) of one PE file, or None."""
    sections = run("i686-w64-mingw32-objdump", "-h", path)
    low, high = None, None
    for line in sections.splitlines():
        parts = line.split()
        if len(parts) >= 4 and parts[0].isdigit():
            size, vma = int(parts[2], 16), int(parts[3], 16)
            low = vma if low is None else min(low, vma)
            high = vma + size if high is None else max(high, vma + size)
    if low is None:
        return None
    symbols = []
    for line in run("i686-w64-mingw32-nm", "-n", "-C", path).splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[1] in ("t", "T") and not parts[2].startswith("."):
            symbols.append((int(parts[0], 16), parts[2]))
    return low, high, symbols


def main():
    data, exe = sys.argv[1], sys.argv[2]
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    command = sys.argv[4] if len(sys.argv) > 4 else None
    # Every other executable would claim the same image base.
    paths = [exe] + glob.glob(os.path.join(os.path.dirname(os.path.abspath(exe)), "*.dll"))
    paths += [os.path.join(WINE_DLLS, name) for name in
              ("ntdll.dll", "msvcrt.dll", "kernelbase.dll", "kernel32.dll", "user32.dll", "shlwapi.dll", "ucrtbase.dll")]
    modules = []
    for path in paths:
        found = module_symbols(path)
        if found:
            modules.append((found[0], found[1], os.path.basename(path), found[2]))
    modules.sort()

    counts = collections.Counter()
    total = 0
    script = run("perf", "script", "-i", data, "-F", "comm,ip,dso")
    for line in script.splitlines():
        parts = line.rsplit(None, 2)
        if len(parts) != 3:
            continue
        if command and not parts[0].strip().startswith(command[:15]):
            continue
        ip, dso = int(parts[1], 16), parts[2].strip("()")
        total += 1
        name = None
        for low, high, module, symbols in modules:
            if low <= ip < high:
                at = bisect.bisect_right(symbols, (ip, "\uffff")) - 1
                name = f"{module}: {symbols[at][1] if at >= 0 else '?'}"
                break
        counts[name or os.path.basename(dso)] += 1
    print(f"{total} samples")
    for name, count in counts.most_common(top):
        print(f"{100.0 * count / total:6.2f}%  {name}")


if __name__ == "__main__":
    main()
