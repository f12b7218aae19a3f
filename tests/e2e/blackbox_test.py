#!/usr/bin/env python3
"""Black-box suite: drives host.exe with quillet.dll through its command line only, as a user
would. Services are created on the real preferences page (`prefs`), the host is restarted
between steps, and the checks read what the launched programs recorded (probe.exe's log), the
events the host printed and the profile it saved."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

BIN = WINE_RUN = WORK = None


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


LIBRARY = (
    "location\tartist\talbum\tdate\ttitle\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\t2001\tb1\n"
    "file://C:\\Music\\A\\02.flac\tArtist\tFirst\t1999\ta2\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\t1999\ta1\n"
    "file://C:\\Music\\C\\01.flac\tCrew\tThird\t2005\tc1\n"
)


class Host:
    """One user's profile and library, and the host.exe started over them."""

    def __init__(self, name, library=LIBRARY):
        self.dir = os.path.join(WORK, name)
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        self.profile = os.path.join(self.dir, "profile")
        self.library = os.path.join(self.dir, "library.tsv")
        with open(self.library, "w", encoding="utf-8", newline="") as f:
            f.write(library)
        self.log = os.path.join(self.dir, "probe.log")

    def __call__(self, *args, expect=0):
        command = [WINE_RUN, os.path.join(BIN, "host.exe"), "--profile", windows_path(self.profile),
                   "--library", windows_path(self.library), *args]
        # Files, not pipes: a wineserver started by this run would hold a pipe open long after
        # host.exe has ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            status = subprocess.run(command, stdout=out, stderr=err, timeout=300).returncode
            out.seek(0), err.seek(0)
            stdout, stderr = out.read().decode("utf-8"), err.read().decode("utf-8")
        if status != expect:
            raise AssertionError(f"host.exe {' '.join(args)} exited {status}, expected {expect}\n"
                                 f"stdout:\n{stdout}\nstderr:\n{stderr}")
        return [line for line in stdout.replace("\r\n", "\n").split("\n") if line]

    def probe(self, *options):
        """A Path pattern that runs probe.exe with these options over the group's files."""
        return " ".join(["probe.exe", "--log", windows_path(self.log), *options, "%path_group%"])

    def launches(self):
        """The command lines that probe.exe was started with, in start order."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            rows = [line.rstrip("\n").split("\t") for line in f if line.startswith("start\t")]
        return [row[4].split(" ", 1)[1] if " " in row[4] else "" for row in rows]

    def exit_codes(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [int(line.split("\t")[3]) for line in f if line.startswith("end\t")]

    def stored_services(self):
        """(label, path, wait, reload) of every service in the saved profile."""
        with open(os.path.join(self.profile, "config.bin"), "rb") as f:
            data = f.read()
        services = []
        pos = 0
        while pos + 20 <= len(data):
            length = struct.unpack_from("<I", data, pos + 16)[0]
            payload = data[pos + 20:pos + 20 + length]
            pos += 20 + length
            count, version = struct.unpack_from("<II", payload, 0)
            at = 8

            def string():
                nonlocal at
                n = struct.unpack_from("<I", payload, at)[0]
                at += 4 + n
                return payload[at - n:at].decode("utf-8")

            for _ in range(count):
                at += 16
                label, path = string(), string()
                _minimize, wait, _threads = struct.unpack_from("<III", payload, at)
                at += 12
                string(), string()
                reload = struct.unpack_from("<I", payload, at)[0] if version >= 2 else 0
                at += 4 if version >= 2 else 0
                services.append((label, path, wait, reload))
        return services


def quoted(*locations):
    """The %path_group% of these tracks (given as FOLDER/FILE under C:\\Music)."""
    return " ".join('"C:\\Music\\' + loc.replace("/", "\\") + '"' for loc in locations)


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
        events = host("run", "0", "--select", "artist IS artist")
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
        self.assertEqual(host("run", "0"), ["popup: Velmarin: No input items.\\n"])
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

    def test_usage_errors_exit_with_status_2_and_save_nothing(self):
        host = Host("usage")
        host("prefs", "new", "label", "Kept")
        for args in (["prefs", "select", "5"], ["prefs", "frobnicate"], ["run", "7"], ["no-such-command"]):
            host(*args, expect=2)
        self.assertEqual([s[0] for s in host.stored_services()], ["Kept"])


def main():
    global BIN, WINE_RUN, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BIN = os.path.join(args.build, "bin")
    WINE_RUN = os.path.join(args.build, "wine-run")
    WORK = os.path.join(args.build, "e2e")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
