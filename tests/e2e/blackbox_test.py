#!/usr/bin/env python3
"""Black-box suite: drives host.exe with quillet.dll through its command line only, as a user
would. Services are created on the real preferences page (`prefs`), the host is restarted
between steps, and the checks read what the launched programs recorded (probe.exe's log), the
events the host printed and the profile it saved."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, main, probe_command_lines, probe_exit_codes, windows_path  # noqa: E402

LIBRARY = (
    "location\tartist\talbum\tdate\ttitle\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\t2001\tb1\n"
    "file://C:\\Music\\A\\02.flac\tArtist\tFirst\t1999\ta2\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\t1999\ta1\n"
    "file://C:\\Music\\C\\01.flac\tCrew\tThird\t2005\tc1\n"
)


class Host(UserFolder):
    def __init__(self, name, library=LIBRARY):
        super().__init__("e2e", name, library)

    def __call__(self, *args, expect=0):
        return self.host(*args, expect=expect)[0]

    def launches(self):
        """The arguments that probe.exe was started with, in start order."""
        return [line.split(" ", 1)[1] if " " in line else "" for line in probe_command_lines(self.log)]

    def popups(self, *args, expect=0):
        """The texts of the popups that host.exe --json printed for this command."""
        events = [json.loads(line) for line in self("--json", *args, expect=expect)]
        return [e["text"] for e in events if e["type"] == "popup"]

    def exit_codes(self):
        return probe_exit_codes(self.log)


def quoted(*locations):
    """The %path_group% of these tracks (given as FOLDER/FILE under C:\\Music)."""
    return " ".join('"C:\\Music\\' + loc.replace("/", "\\") + '"' for loc in locations)


# The exit status of a run whose component reported a problem.
REPORTED = 3

A, B, C = quoted("A/01.flac", "A/02.flac"), quoted("B/01.flac"), quoted("C/01.flac")


class BlackBox(unittest.TestCase):
    def test_a_service_created_on_the_page_survives_a_restart_and_runs_once_per_album(self):
        host = Host("success")
        host("prefs", "new", "label", "Album probe", "path", host.probe(), "wait", "on")
        self.assertEqual(host.stored_services(), [("Album probe", host.probe(), 1, 0)])

        menu = host("menu")
        self.assertEqual(menu[0], "Velmarin")
        text, help_text, guid = menu[1].split("\t")
        self.assertEqual((text, help_text), ("Album probe", "Runs Album probe per group"))
        self.assertRegex(guid, r"^\{[0-9A-F-]{36}\}$")

        events = host("run", "0")
        self.assertEqual(events, [])
        self.assertEqual(host.launches(), [
            f"--log {windows_path(host.log)} {A}",
            f"--log {windows_path(host.log)} {B}",
            f"--log {windows_path(host.log)} {C}",
        ])

        # The same command runs by its GUID, as a keyboard shortcut would.
        host("run", guid, "--tracks", "3")
        self.assertEqual(host.launches()[-1], f"--log {windows_path(host.log)} {C}")

    def test_a_failing_program_is_reported_once_per_album_and_the_tags_are_reloaded(self):
        host = Host("failure")
        host("prefs", "new", "label", "Checker", "path", host.probe("--exit", "3"), "wait", "on", "reload", "on")
        events = host("run", "0", "--select", "artist IS artist", expect=REPORTED)
        command = f"probe.exe --log {windows_path(host.log)} --exit 3 {A}"
        # The popup comes first: the reload waits in the host's queue until the completion is over.
        self.assertEqual(events, [
            f"popup: Velmarin: Checker returned error code.\\nCommandline: {command}\\n",
            "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\A\\02.flac",
        ])
        self.assertEqual(host.exit_codes(), [3])

    def test_an_aborted_run_starts_no_further_album_and_still_reloads_every_album(self):
        host = Host("abort")
        host("prefs", "new", "label", "Slow", "path", host.probe("--sleep", "200"), "wait", "on", "reload", "on")
        events = host("run", "0", "--abort-after", "1")
        self.assertEqual(len(host.launches()), 1)
        self.assertEqual([e for e in events if e.startswith("reload:")], [
            "reload: 2: file://C:\\Music\\A\\01.flac | file://C:\\Music\\A\\02.flac",
            "reload: 1: file://C:\\Music\\B\\01.flac",
            "reload: 1: file://C:\\Music\\C\\01.flac",
        ])
        self.assertFalse([e for e in events if e.startswith("popup:")])

    def test_a_filter_that_matches_nothing_starts_no_program(self):
        host = Host("nothing")
        host("prefs", "new", "label", "Nobody", "path", host.probe(), "filter", "artist IS nobody")
        self.assertEqual(host("run", "0", expect=REPORTED), ["popup: Velmarin: No input items.\\n"])
        self.assertEqual(host.launches(), [])

    def test_a_service_edited_between_runs_runs_with_its_new_settings(self):
        host = Host("edited")
        host("prefs", "new", "label", "Editable", "path", host.probe(), "wait", "on")
        host("run", "0", "--tracks", "0")
        host("prefs", "select", "0", "path", host.probe("--exit", "0", "--edited"), "pattern", "%artist%",
             "label", "Edited")
        self.assertEqual(host("menu")[1].split("\t")[0], "Edited")
        host("run", "0", "--tracks", "0,3")
        self.assertEqual(host.launches(), [
            f"--log {windows_path(host.log)} {B}",
            f"--log {windows_path(host.log)} --exit 0 --edited {B}",
            f"--log {windows_path(host.log)} --exit 0 --edited {C}",
        ])

    def test_a_run_whose_workers_ended_early_says_how_many_groups_were_not_run(self):
        # The program of each album comes from the library: probe.exe runs, missing.exe cannot start.
        rows = [("A", "probe.exe"), ("B", "missing.exe"), ("C", "missing.exe"), ("D", "probe.exe"), ("E", "probe.exe")]
        library = "location\talbum\tprogram\n" + "".join(
            f"file://C:\\Music\\{album}\\01.flac\t{album}\t{program}\n" for album, program in rows)
        host = Host("not-run", library)

        def failed(album):
            return (f"Failed to execute service!\nCommandline: missing.exe --log {windows_path(host.log)} "
                    f'"C:\\Music\\{album}\\01.flac"\n')

        path = f"%program% --log {windows_path(host.log)} %path_group%"
        host("prefs", "new", "label", "Mixed", "path", path, "pattern", "%album%", "wait", "on")
        # One worker: it ends at B, the first album whose program cannot start.
        self.assertEqual(host.popups("run", "0", expect=REPORTED), [failed("B") + "4 of 5 groups were not run.\n"])
        self.assertEqual(host.launches(), [f'--log {windows_path(host.log)} "C:\\Music\\A\\01.flac"'])
        # Two workers: each ends at one of B and C; D and E are never taken.
        os.remove(host.log)
        host("prefs", "select", "0", "threads", "up")
        [text] = host.popups("run", "0", expect=REPORTED)
        self.assertTrue(text.endswith("4 of 5 groups were not run.\n"), text)
        self.assertEqual(sorted(text[:-len("4 of 5 groups were not run.\n")].split("Failed")),
                         sorted(["", failed("B")[len("Failed"):], failed("C")[len("Failed"):]]))
        self.assertEqual(len(host.launches()), 1)
        # When every group ran, nothing is added.
        host("prefs", "select", "0", "path", f"probe.exe --log {windows_path(host.log)} %path_group%")
        self.assertEqual(host.popups("run", "0"), [])

    def test_a_command_line_longer_than_windows_takes_is_refused_with_its_length_and_the_limit(self):
        folder = "C:\\Music\\" + "Long folder name " * 6
        library = "location\talbum\n" + "".join(f"file://{folder}\\{n:03}.flac\tLong\n" for n in range(300))
        host = Host("long", library)
        host("prefs", "new", "label", "Long", "path", host.probe(), "wait", "on")
        command = "probe.exe --log " + windows_path(host.log) + " " + " ".join(
            f'"{folder}\\{n:03}.flac"' for n in range(300))
        self.assertGreater(len(command), 32766)
        self.assertEqual(host.popups("run", "0", expect=REPORTED), [
            f"Failed to execute service!\nCommandline: {command}\n"
            f"The command line is {len(command)} characters long; Windows takes at most 32766.\n"])
        self.assertEqual(host.launches(), [])

    def test_a_library_row_with_fewer_cells_than_the_header_has_empty_cells_at_its_end(self):
        library = ("location\talbum\tdate\tgenre\n"
                   "file://C:\\Music\\A\\01.flac\tFirst\t1999\tjazz\n"
                   "file://C:\\Music\\B\\01.flac\tSecond\n")
        host = Host("short-rows", library)
        host("prefs", "new", "label", "Short", "path", host.probe("[%date%]", "[%genre%]"), "pattern", "%album%",
             "wait", "on")
        self.assertEqual(host("run", "0"), [])
        log = windows_path(host.log)
        self.assertEqual(host.launches(), [f'--log {log} 1999 jazz "C:\\Music\\A\\01.flac"',
                                           f'--log {log}   "C:\\Music\\B\\01.flac"'])

    def test_usage_errors_exit_with_status_2_and_save_nothing(self):
        host = Host("usage")
        host("prefs", "new", "label", "Kept")
        for args in (["prefs", "select", "5"], ["prefs", "frobnicate"], ["run", "7"], ["no-such-command"]):
            host(*args, expect=2)
        self.assertEqual([s[0] for s in host.stored_services()], ["Kept"])


if __name__ == "__main__":
    main()
