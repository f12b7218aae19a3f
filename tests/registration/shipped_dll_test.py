#!/usr/bin/env python3
"""quillet.dll, the one binary that users install (the demo's, beside host.exe), carries the
component's product code only: none of the counters that only tests read, and one export, its
entry point. host.exe carries none of the progress dialog's and the metadata I/O's records
that only tests read either, and the benchmarks, which measure what ships, carry none of both.
Read with the cross toolchain's nm and objdump."""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402

# What only the tests' build has, as nm -C prints it: demangled, or mangled in a section's name.
# Each must name something in the tests' build, or its absence from a shipped binary guards nothing.
COMPONENT_ONLY_IN_TESTS = [r"live_instances", r"unique_handle(::|6)s_open"]
HOST_ONLY_IN_TESTS = [r"progress_dialog(::|23)last_progress_positions", r"metadb_io_reloader(::|13)take_requests"]
# Per binary: a name that shows its table was read, and what it must not have.
TEST_ONLY = {
    "quillet.dll": ("foobar2000_get_interface", COMPONENT_ONLY_IN_TESTS),
    "host.exe": ("wmain", HOST_ONLY_IN_TESTS),
    "bench_quillet.exe": ("foobar2000_get_interface", COMPONENT_ONLY_IN_TESTS + HOST_ONLY_IN_TESTS),
}
# A test program, built with them: the names above are spelled as the tests' build has them.
TESTS_BUILD = "test_lifetimes.exe"


def binary(name):
    return os.path.join(host_exe.BUILD, "bin", name)


def symbols(name):
    return subprocess.run(["i686-w64-mingw32-nm", "-C", binary(name)], check=True, capture_output=True,
                          text=True).stdout


def exports(name):
    """The names in the export table, as objdump -p lists them."""
    text = subprocess.run(["i686-w64-mingw32-objdump", "-p", binary(name)], check=True, capture_output=True,
                          text=True).stdout
    table = text.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) < 2:
        return []
    names = []
    for line in table[1].splitlines()[1:]:
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
        if not match:
            break
        names.append(match.group(1))
    return names


class ShippedDll(unittest.TestCase):
    def test_the_component_exports_only_its_entry_point(self):
        self.assertEqual(exports("quillet.dll"), ["foobar2000_get_interface"])

    def test_no_test_only_symbol_is_shipped(self):
        in_tests_build = symbols(TESTS_BUILD).splitlines()
        for module, (read, patterns) in TEST_ONLY.items():
            table = symbols(module)
            self.assertIn(read, table)
            for pattern in patterns:
                with self.subTest(module=module, symbol=pattern):
                    self.assertTrue(any(re.search(pattern, line) for line in in_tests_build),
                                    f"{pattern} names nothing in {TESTS_BUILD} either, so it guards nothing")
                    found = [line for line in table.splitlines() if re.search(pattern, line)]
                    self.assertEqual(found, [])


if __name__ == "__main__":
    host_exe.main()
