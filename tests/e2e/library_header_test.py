#!/usr/bin/env python3
"""The library's first row as people write it: names with blanks around them, through host.exe."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import fresh_folder, main, probe_command_lines, run_host, windows_path  # noqa: E402


class LibraryHeader(unittest.TestCase):
    def run_over(self, name, header):
        """Runs a service that launches probe.exe over each album of a two-album library whose
        first row is header; answers the launches' arguments and the host's lines on standard error."""
        folder = fresh_folder("library-header", name)
        profile, library, log = (os.path.join(folder, f) for f in ("profile", "library.tsv", "probe.log"))
        with open(library, "w", encoding="utf-8", newline="") as f:
            f.write(header + "\n"
                    "file://C:\\Music\\A\\01.flac\tFirst\tjazz\n"
                    "file://C:\\Music\\B\\01.flac\tSecond\trock\n")
        path = f"probe.exe --log {windows_path(log)} [%genre%] %path_group%"
        run_host("prefs", "new", "label", "Albums", "path", path, "pattern", "%album%", "wait", "on",
                 profile=profile, library=library)
        out, err = run_host("run", "0", profile=profile, library=library)
        self.assertEqual(out, [])
        launches = [line.split(" ", 3)[3] for line in probe_command_lines(log)]
        return launches, err

    def test_blanks_around_a_column_name_are_dropped_with_one_warning_naming_the_cell_as_written(self):
        for header, written in [("location \talbum\tgenre", "location "),
                                ("location\t album\tgenre", " album"),
                                ("location\talbum\t  Genre  ", "  Genre  ")]:
            with self.subTest(header=header):
                launches, errors = self.run_over("blanks", header)
                self.assertEqual(launches, ['jazz "C:\\Music\\A\\01.flac"', 'rock "C:\\Music\\B\\01.flac"'])
                self.assertEqual(len(errors), 1, errors)
                self.assertIn(f'"{written}"', errors[0])

    def test_a_first_row_without_blanks_warns_of_nothing(self):
        launches, errors = self.run_over("plain", "location\talbum\tgenre")
        self.assertEqual(launches, ['jazz "C:\\Music\\A\\01.flac"', 'rock "C:\\Music\\B\\01.flac"'])
        self.assertEqual(errors, [])


if __name__ == "__main__":
    main()
