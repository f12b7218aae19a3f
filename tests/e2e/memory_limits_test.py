#!/usr/bin/env python3
"""What host.exe does with memory, black-box and cheaply: it is large-address-aware; inputs
beyond what it holds are refused in words (a sparse config.bin, a --tracks that repeats rows);
and memory that runs out within the limits, made to run out early by a launcher that takes all
but 256 MiB of host.exe's address space before it runs, ends the command with a line that says
what host.exe was doing, exit status 1 and the profile as it was."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, date_back, main, probe_command_lines, profile_files, windows_path  # noqa: E402

ROWS = 10000
LIBRARY = "location\talbum\n" + "".join(f"file://C:\\Music\\{i // 10}\\{i % 10:02}.flac\tAlbum {i}\n"
                                        for i in range(ROWS))
LARGEST_SELECTION = 20_000_000
LARGEST_CONFIGURATION = 32 << 20
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x20
GIVE_UP_S = 300  # only for a host that hangs, so that the suite ends; nothing is timed


def characteristics(path):
    """The Characteristics of a PE file's header."""
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0", path
    return struct.unpack_from("<H", data, pe + 22)[0]


class MemoryLimits(unittest.TestCase):
    def test_host_exe_is_large_address_aware(self):
        flags = characteristics(os.path.join(host_exe.BUILD, "bin", "host.exe"))
        self.assertTrue(flags & IMAGE_FILE_LARGE_ADDRESS_AWARE, hex(flags))

    def test_a_selection_of_more_rows_than_host_exe_takes_is_a_usage_error_that_counts_them(self):
        user = UserFolder("memory_limits", "tracks", LIBRARY)
        user.host("prefs", "new", "label", "Listed", "path", "p.exe")
        whole = ",".join([f"0-{ROWS - 1}"] * (LARGEST_SELECTION // ROWS))
        out, _ = user.host("menu", "--tracks", whole)
        self.assertEqual(len(out), 2, "the menu over as many rows as host.exe takes")
        for tracks, rows in [(whole + ",0", "20,000,001"), (whole + ",0-9", "20,000,010"),
                             (",".join([f"0-{ROWS - 1}"] * 2100), "21,000,000")]:
            with self.subTest(rows=rows):
                _, err = user.host("menu", "--tracks", tracks, expect=2)
                self.assertEqual(err, [f"host: --tracks selects {rows} rows, more than host.exe takes (20,000,000)"])

    def test_a_configuration_larger_than_host_exe_reads_is_refused_and_left_as_it_is(self):
        user = UserFolder("memory_limits", "configuration", LIBRARY)
        os.makedirs(user.profile)
        config = os.path.join(user.profile, "config.bin")
        for size, status in [(LARGEST_CONFIGURATION + 1, 2), (LARGEST_CONFIGURATION + (1 << 30), 2)]:
            with self.subTest(size=size):
                with open(config, "wb") as f:
                    f.truncate(size)  # sparse: nothing is written
                date_back(user.profile)
                before = profile_files(user.profile)
                _, err = user.host("info", expect=status)
                self.assertEqual(err, [f"host: cannot read the configuration: {windows_path(config)}: the file is "
                                       f"larger than the largest configuration that host.exe reads (32 MiB)"])
                self.assertEqual(profile_files(user.profile), before)

    def test_memory_that_runs_out_while_a_run_groups_is_said_as_such_and_nothing_is_saved(self):
        user = UserFolder("memory_limits", "grouping", LIBRARY)
        # A grouping key of some 100 KB a track: 1 GB for the library's tracks, four times what
        # the launcher leaves.
        pattern = os.path.join(user.dir, "pattern.txt")
        with open(pattern, "w", encoding="utf-8") as f:
            f.write("%path%" * 4000)
        user.host("prefs", "new", "label", "Keys", "path", user.probe(), "pattern", "@" + windows_path(pattern),
                  "wait", "on")
        date_back(user.profile)
        before = profile_files(user.profile)
        command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin",
                                                                           "address_space_filler.exe"),
                   "256", windows_path(os.path.join(host_exe.BUILD, "bin", "host.exe")),
                   "--profile", windows_path(user.profile), "--library", windows_path(user.library),
                   "run", "0", "--abort-after", "0"]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run(command, stdout=out, stderr=err, timeout=GIVE_UP_S).returncode
            said = host_exe._lines(err)
            printed = host_exe._lines(out)
        self.assertEqual((status, printed, said), (1, [], ["host: out of memory while grouping 10,000 tracks"]))
        self.assertEqual(profile_files(user.profile), before)
        self.assertEqual(probe_command_lines(user.log), [])


if __name__ == "__main__":
    main()
