#!/usr/bin/env python3
"""The edges of host.exe's command line, tried as a new user tries them: rows given as ranges,
command lines longer than Windows takes, and files chosen in the preferences page's file dialog.
Every refusal is one line on standard error with exit status 2, and leaves the profile as it was."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, main, windows_path  # noqa: E402

TRACKS = 10000
LIBRARY = "location\tartist\talbum\n" + "".join(f"file://C:\\M\\{n:05}.flac\tArtist\tOne\n" for n in range(TRACKS))
TOO_LONG = re.compile(r"^host: the command line is (\d+) characters long; Windows takes at most 32766\.(.*)$")


def location(row):
    return f"file://C:\\M\\{row:05}.flac"


class Edges(UserFolder):
    def __init__(self, name):
        super().__init__("command_line_edges", name, LIBRARY)
        # One album: a run reloads every selected track in one request, which names them.
        self.host("prefs", "new", "label", "Reload", "path", "probe.exe --log " + windows_path(self.log), "wait", "on",
                  "reload", "on")

    def config(self):
        with open(os.path.join(self.profile, "config.bin"), "rb") as f:
            return f.read()

    def refused(self, test, *args):
        """The one line that host.exe answers args with; the profile is left as it was."""
        before = self.config()
        out, err = self.host(*args, expect=2)
        test.assertEqual(out, [])
        test.assertEqual(len(err), 1, err)
        test.assertEqual(self.config(), before)
        return err[0]


class TrackRanges(unittest.TestCase):
    def test_tracks_takes_rows_and_ranges_of_rows(self):
        edges = Edges("ranges")
        for rows, selected in [("0-2", [0, 1, 2]), ("1,3-4", [1, 3, 4]), ("2-2", [2]), ("7,0-1,7", [0, 1, 7]),
                               ("0003-04", [3, 4]), ("9998-9999", [9998, 9999])]:
            with self.subTest(rows=rows):
                out, _ = edges.host("run", "0", "--tracks", rows)
                self.assertEqual(out, [f"reload: {len(selected)}: " + " | ".join(map(location, selected))])
        out, _ = edges.host("run", "0", "--tracks", f"0-{TRACKS - 1}")
        self.assertTrue(out[0].startswith(f"reload: {TRACKS}: {location(0)} | {location(1)} | "), out[0][:80])

    def test_a_range_that_does_not_fit_is_refused_naming_it(self):
        edges = Edges("bad-ranges")
        for rows, message in [
                ("3-1", 'bad track range "3-1": it runs backwards, from row 3 down to 1'),
                ("1-x", 'bad track range "1-x": row "x": not a whole number'),
                ("-5", 'bad track range "-5": row "": not a whole number'),
                ("5-", 'bad track range "5-": row "": not a whole number'),
                ("1-2-3", 'bad track range "1-2-3": row "2-3": not a whole number'),
                ("0-2147483648", 'bad track range "0-2147483648": row "2147483648": too large, the largest is '
                                 '2147483647'),
                (f"0-{TRACKS}", f"no track {TRACKS} in the library (it has {TRACKS})"),
                (f"4,{TRACKS}-{TRACKS + 1}", f"no track {TRACKS} in the library (it has {TRACKS})")]:
            with self.subTest(rows=rows):
                self.assertEqual(edges.refused(self, "menu", "--tracks", rows), "host: " + message)


class LongCommandLines(unittest.TestCase):
    def test_each_command_line_too_long_for_windows_is_answered_with_what_shortens_it(self):
        edges = Edges("too-long")
        every_row = ",".join(map(str, range(TRACKS)))
        query = " OR ".join(f"album IS {n}" for n in range(3000))
        from_file = "A long label, path, pattern or filter can come from a file: label @FILE (host.exe prefs --help)"
        for name, args, advice in [
                ("a row list for run", ["run", "0", "--tracks", every_row],
                 " --tracks takes ranges of rows: --tracks 0-9999 or 5,9-12 (host.exe run --help)"),
                ("a row list for menu", ["menu", "--tracks", every_row],
                 " --tracks takes ranges of rows: --tracks 0-9999 or 5,9-12 (host.exe menu --help)"),
                ("a query", ["run", "0", "--select", query],
                 " A long query can be a service's filter instead, which can come from a file: "
                 "prefs select N filter @FILE (host.exe prefs --help)"),
                ("a text of prefs", ["prefs", "select", "0", "pattern", "%album%" * 5000], " " + from_file),
                ("many actions of prefs", ["prefs", *["new"] * 9000],
                 " The actions can be split over several host.exe prefs commands: each saves the page's changes"),
                ("a long file name", ["--json", "info", "x" * 33000], ""),
        ]:
            with self.subTest(name):
                line = edges.refused(self, *args)
                if args[0] == "--json":
                    self.assertRegex(line, r'^\{"type":"error","text":"the command line is \d+ characters long; '
                                           r'Windows takes at most 32766\."\}$')
                    continue
                match = TOO_LONG.match(line)
                self.assertTrue(match, line)
                self.assertGreater(int(match[1]), 32766)
                self.assertEqual(match[2], advice)
        # what the advice offers is taken
        out, _ = edges.host("run", "0", "--tracks", f"0-{TRACKS - 1}")
        self.assertTrue(out[0].startswith(f"reload: {TRACKS}: "))


class BrowsedFile(unittest.TestCase):
    def test_browse_takes_a_file_as_the_open_dialog_would_and_refuses_what_it_would_not(self):
        edges = Edges("browse")
        folder = windows_path(edges.dir)
        library = windows_path(edges.library)
        for given, message in [
                (folder, f"{folder} is a folder: the file dialog chooses a file"),
                (folder + "\\", f"{folder}\\ is a folder: the file dialog chooses a file"),
                (folder + "\\none\\probe.exe",
                 f"{folder}\\none\\probe.exe: there is no folder {folder}\\none, and the file dialog takes only "
                 "a path that exists"),
                (library + "/probe.exe",
                 f"{library}/probe.exe: there is no folder {library}, and the file dialog takes only a path that "
                 "exists"),
                (folder + "\\not-yet.exe",
                 f"{folder}\\not-yet.exe: there is no such file, and the file dialog takes only a file that exists"),
                ("", "needs a file name")]:
            with self.subTest(given=given):
                line = edges.refused(self, "prefs", "select", "0", "label", "Changed", "browse", given)
                self.assertEqual(line, "host: prefs: browse " + message)
        self.assertEqual([label for label, *_ in edges.stored_services()], ["Reload"])
        for given in (library,):
            with self.subTest(given=given):
                out, _ = edges.host("prefs", "select", "0", "browse", given, "show")
                self.assertIn(f'path: "{given}"', out)


if __name__ == "__main__":
    main()
