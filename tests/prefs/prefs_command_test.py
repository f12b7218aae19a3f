#!/usr/bin/env python3
"""host.exe prefs, end to end: the real page in host.exe, worked through its command line, with
the host restarted between steps so that what is checked is what the profile kept."""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import fresh_folder, main, probe_command_lines, run_host, windows_path  # noqa: E402


class Profile:
    """One profile folder, and host.exe started over it."""

    def __init__(self, name):
        self.dir = fresh_folder("prefs_command", name)
        self.config = os.path.join(self.dir, "config.bin")

    def host(self, *args, expect=0, library=None):
        stdout, self.stderr = run_host(*args, profile=self.dir, library=library, expect=expect)
        return stdout

    def prefs(self, *actions, expect=0):
        return self.host("prefs", *actions, expect=expect)

    def stored(self):
        with open(self.config, "rb") as f:
            return f.read()


def page(rows=(), selected=None, fields=("", "", "", "", ""), boxes="---", reload_enabled=True, enabled="RUD"):
    """The lines of show. boxes: x for a ticked box, - for a clear one, of Minimize window,
    Wait process and Reload info; enabled: the letters of Remove, Move up and Move down that
    are enabled."""
    lines = [f"rows: {len(rows)}"] + [f"row {i}: {label}" for i, label in enumerate(rows)]
    lines.append(f"selected: {'none' if selected is None else selected}")
    for name, text in zip(("label", "path", "threads", "pattern", "filter"), fields):
        lines.append(f"{name}: {text}" if text else f"{name}:")
    for name, box in zip(("minimize", "wait", "reload"), boxes):
        disabled = name == "reload" and not reload_enabled
        lines.append(f"{name}: {'checked' if box == 'x' else 'unchecked'} {'disabled' if disabled else 'enabled'}")
    lines.append("new: enabled")
    for name, letter in zip(("remove", "up", "down"), "RUD"):
        lines.append(f"{name}: {'enabled' if letter in enabled else 'disabled'}")
    lines.append("browse: enabled")
    return lines


DEFAULT_PATTERN = "%album artist%|%date%|%album%"


class PrefsCommand(unittest.TestCase):
    def test_a_fresh_profile_shows_an_empty_page(self):
        profile = Profile("fresh")
        self.assertEqual(profile.prefs("show"), page(enabled=""))

    def test_services_created_on_the_page_survive_a_restart_in_order(self):
        profile = Profile("restart")
        profile.prefs("new", "label", "Album playlist", "path", 'writer.exe "%album%" %path_group%',
                      "wait", "on", "reload", "on", "threads", "up", "threads", "up",
                      "new", "label", "Checker", "minimize", "on", "filter", "genre IS rock",
                      "new", "label", "Third", "pattern", "%artist%", "up")

        self.assertEqual(profile.prefs("select", "0", "show"), page(
            rows=["Album playlist", "Third", "Checker"], selected=0,
            fields=["Album playlist", 'writer.exe "%album%" %path_group%', "3", DEFAULT_PATTERN, ""],
            boxes="-xx", enabled="RD"))
        self.assertEqual(profile.prefs("select", "2", "show"), page(
            rows=["Album playlist", "Third", "Checker"], selected=2,
            fields=["Checker", "", "1", DEFAULT_PATTERN, "genre IS rock"], boxes="x--", reload_enabled=False, enabled="RU"))
        self.assertEqual(profile.prefs("select", "1", "show")[8:10], ["pattern: %artist%", "filter:"])

    def test_a_service_made_on_the_page_runs_from_the_menu_after_a_restart(self):
        profile = Profile("run")
        library = os.path.join(profile.dir, "library.tsv")
        with open(library, "w", encoding="utf-8", newline="") as f:
            f.write("location\tartist\talbum\tdate\n"
                    "file://C:\\Music\\B\\01.flac\tBand\tSecond\t2001\n"
                    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\t1999\n"
                    "file://C:\\Music\\A\\02.flac\tArtist\tFirst\t1999\n")
        log = os.path.join(profile.dir, "probe.log")
        profile.prefs("new", "label", "Unused", "new", "label", "Album probe",
                      "path", f"probe.exe --log {windows_path(log)} %path_group%", "wait", "on")

        menu = profile.host("menu", library=library)
        self.assertEqual([line.split("\t")[0] for line in menu], ["Velmarin", "Unused", "Album probe"])
        profile.host("run", "1", library=library)

        launched = sorted(probe_command_lines(log))
        prefix = f"probe.exe --log {windows_path(log)} "
        self.assertEqual(launched, [prefix + '"C:\\Music\\A\\01.flac" "C:\\Music\\A\\02.flac"',
                                    prefix + '"C:\\Music\\B\\01.flac"'])

    def test_a_click_on_a_disabled_control_does_nothing(self):
        profile = Profile("disabled")
        profile.prefs("remove", "up", "down", "new", "reload", "on", "up")
        self.assertEqual(profile.prefs("select", "0", "show"), page(
            rows=["New Service"], selected=0, fields=["New Service", "", "1", DEFAULT_PATTERN, ""], boxes="---",
            reload_enabled=False, enabled="R"))

    def test_browsing_sets_the_quoted_file_and_a_cancel_keeps_the_path(self):
        profile = Profile("browse")
        lines = profile.prefs("new", "path", "old.exe --flag", "browse-cancel", "show",
                              "browse", "C:\\windows\\notepad.exe", "show")
        self.assertIn("path: old.exe --flag", lines)
        self.assertIn('path: "C:\\windows\\notepad.exe"', lines)
        self.assertEqual(profile.prefs("select", "0", "show")[4], 'path: "C:\\windows\\notepad.exe"')

    def test_a_browse_that_opens_no_dialog_leaves_no_answer_for_the_next(self):
        profile = Profile("browse-unselected")
        profile.prefs("new", "path", "kept.exe")
        # The page opens with nothing selected: "..." opens no dialog, and its answer goes.
        lines = profile.prefs("browse", "C:\\windows\\notepad.exe", "select", "0", "browse-cancel", "show")
        self.assertIn("path: kept.exe", lines)
        self.assertEqual(profile.prefs("select", "0", "show")[4], "path: kept.exe")

    def test_browse_gives_the_full_path_as_the_dialog_does(self):
        profile = Profile("browse-full")
        # A name without a folder is a file of host.exe's current directory, the test's.
        open(os.path.join(profile.dir, "enc.exe"), "wb").close()
        here = os.getcwd()
        os.chdir(profile.dir)
        try:
            lines = profile.prefs("new", "browse", "enc.exe", "show",
                                  "browse", "C:\\windows\\system32\\..\\notepad.exe", "show")
        finally:
            os.chdir(here)
        self.assertIn(f'path: "{windows_path(profile.dir)}\\enc.exe"', lines)
        self.assertIn('path: "C:\\windows\\notepad.exe"', lines)

    def test_an_action_that_does_not_fit_is_a_usage_error_and_nothing_is_saved(self):
        profile = Profile("usage")
        profile.prefs("new", "label", "Kept")
        before = profile.stored()
        for actions in (["select", "1"], ["new", "select", "2"], ["frobnicate"], ["new", "label"],
                        ["wait", "maybe"], ["threads", "sideways"], ["select", "x"], []):
            with self.subTest(actions=actions):
                self.assertEqual(profile.prefs(*actions, expect=2), [])
                self.assertEqual(len(profile.stderr), 1, profile.stderr)
                self.assertEqual(profile.stored(), before)

    def test_tabs_and_line_ends_in_a_text_stay_on_their_line_and_json_gives_them_exactly(self):
        profile = Profile("escaped")
        label, path, field = "Tab\there", "a.exe\r\nsecond\rline", "x\ny"
        profile.prefs("new", "label", label, "path", path, "filter", field)
        self.assertEqual(profile.prefs("select", "0", "show"), page(
            rows=["Tab\\there"], selected=0, fields=["Tab\\there", "a.exe\\r\\nsecond\\rline", "1", DEFAULT_PATTERN,
                                                     "x\\ny"], reload_enabled=False, enabled="R"))
        self.assertEqual(profile.host("menu")[1].split("\t")[:2], ["Tab\\there", "Runs Tab\\there per group"])
        shown = [json.loads(line) for line in profile.host("--json", "prefs", "select", "0", "show")]
        self.assertEqual(shown, [{
            "type": "page", "rows": [label], "selected": 0, "label": label, "path": path, "threads": "1",
            "pattern": DEFAULT_PATTERN, "filter": field,
            "minimize": {"checked": False, "enabled": True}, "wait": {"checked": False, "enabled": True},
            "reload": {"checked": False, "enabled": False},
            "buttons": {"new": True, "remove": True, "up": False, "down": False, "browse": True}}])
        menu = [json.loads(line) for line in profile.host("--json", "menu")]
        self.assertEqual(menu[0], {"type": "menu", "text": "Velmarin"})
        self.assertEqual({k: menu[1][k] for k in ("type", "text", "help")},
                         {"type": "command", "text": label, "help": f"Runs {label} per group"})

    def test_hold_says_that_it_waits_until_the_window_is_closed(self):
        profile = Profile("hold")
        command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "host.exe"),
                   "--profile", windows_path(profile.dir), "prefs", "new", "hold"]
        with tempfile.TemporaryFile() as err:
            holding = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err)
            try:
                said = b""
                deadline = time.monotonic() + 120
                while b"\n" not in said and holding.poll() is None and time.monotonic() < deadline:
                    time.sleep(0.2)
                    err.seek(0)
                    said = err.read()
                self.assertEqual(said.decode("utf-8"),
                                 "host: prefs hold: waiting until the preferences window is closed\n")
                self.assertIsNone(holding.poll(), "hold returned while the window was open")
            finally:
                holding.kill()
                holding.wait()


if __name__ == "__main__":
    main()
