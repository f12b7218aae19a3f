#!/usr/bin/env python3
"""host.exe whose output cannot be written, black-box: standard output or standard error into
the always-full device, into a small disk that fills up, closed, or a pipe whose reader goes
away. The first write that fails ends the command with one line on standard error where that
can still be written and exit status 1; what was saved before stays saved."""
import json
import os
import subprocess
import sys
import tempfile
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import (UserFolder, config_entry, host_command, main, probe_command_lines, small_disk,  # noqa: E402
                      stored_list, stored_service)

LIBRARY = (
    "location\tartist\talbum\n"
    "file://C:\\Music\\A\\01.flac\tMiles\tKind of Blue\n"
    "file://C:\\Music\\B\\01.flac\tNina\tPastel Blues\n"
)
LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
SERVICES = 3000  # a menu of some 240 KB: more than a pipe holds, and more than the small disk
FULL = "host: cannot write the output: the disk is full"
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed


class Output(UserFolder):
    def __init__(self, name, services=0):
        super().__init__("unwritten_output", name, LIBRARY)
        os.makedirs(self.profile)
        if services:
            records = [stored_service(uuid.UUID(int=i + 1), f"Service {i}", "probe.exe") for i in range(services)]
            with open(self.config(), "wb") as f:
                f.write(config_entry(LIST_GUID, stored_list(records)))
            with open(os.path.join(self.profile, "config.component"), "w") as f:
                f.write("quillet.dll")

    def config(self):
        return os.path.join(self.profile, "config.bin")

    def profile_state(self):
        """Every file of the profile with its bytes and time: what a command saved shows here."""
        state = {}
        for name in sorted(os.listdir(self.profile)):
            path = os.path.join(self.profile, name)
            if name != "config.lock":
                with open(path, "rb") as f:
                    state[name] = (f.read(), os.stat(path).st_mtime_ns)
        return state

    def start(self, *args, stdout, stderr, **popen):
        return subprocess.Popen(host_command(*args, profile=self.profile, library=self.library), stdout=stdout,
                                stderr=stderr, **popen)

    def run_into(self, *args, stdout=None, stderr=None, **popen):
        """host.exe with its standard output (and standard error) given; answers its status and the
        lines of its standard error when that is a file of the test's."""
        with tempfile.TemporaryFile() as err:
            process = self.start(*args, stdout=stdout, stderr=stderr or err, **popen)
            status = process.wait(timeout=GIVE_UP_S)
            err.seek(0)
            return status, err.read().decode("utf-8").splitlines()


def closed_standard_output():
    os.close(1)


class UnwrittenOutput(unittest.TestCase):
    def test_standard_output_that_takes_nothing_or_is_closed_fails_the_command_in_words(self):
        user = Output("nothing taken")
        cases = [
            # (name, the command's options and words, how standard output is given, the line said)
            ("the full device", ["info"], {"stdout": "/dev/full"}, FULL),
            ("the full device, JSON", ["--json", "info"], {"stdout": "/dev/full"},
             json.dumps({"type": "error", "text": "cannot write the output: the disk is full"}, separators=(",", ":"))),
            ("help into the full device", ["--help"], {"stdout": "/dev/full"}, FULL),
            ("closed", ["info"], {"preexec_fn": closed_standard_output},
             "host: cannot write the output: standard output is closed"),
        ]
        for name, args, given, said in cases:
            with self.subTest(name):
                with open(given["stdout"], "wb") if "stdout" in given else open(os.devnull, "wb") as out:
                    extra = {k: v for k, v in given.items() if k != "stdout"}
                    status, err = user.run_into(*args, stdout=out if "stdout" in given else None, **extra)
                self.assertEqual((status, err), (1, [said]))

    def test_a_menu_that_fills_the_disk_ends_there_and_leaves_the_profile_as_it_was(self):
        user = Output("disk fills", SERVICES)
        before = user.profile_state()
        disk = os.path.join(user.dir, "disk")
        os.makedirs(disk)
        with small_disk(disk, 64 << 10):
            with open(os.path.join(disk, "menu.txt"), "wb") as out:
                status, err = user.run_into("menu", stdout=out)
            with open(os.path.join(disk, "menu.txt"), "rb") as f:
                written = f.read()
        self.assertEqual((status, err), (1, [FULL]))
        self.assertLess(written.count(b"\n"), SERVICES, "the menu did not fit, yet all of it was written")
        self.assertEqual(user.profile_state(), before)

    def test_prefs_whose_show_cannot_be_written_saves_nothing_more_and_what_was_saved_stays(self):
        user = Output("prefs show")
        user.host("prefs", "new", "label", "Saved")
        before = user.profile_state()
        with open("/dev/full", "wb") as out:
            status, err = user.run_into("--json", "prefs", "select", "0", "label", "Not saved", "show", stdout=out)
        self.assertEqual(status, 1)
        self.assertEqual(err, [json.dumps({"type": "error", "text": "cannot write the output: the disk is full"},
                                          separators=(",", ":"))])
        self.assertEqual(user.profile_state(), before)
        self.assertEqual(user.stored_services(), [("Saved", "", 0, 0)])

    def test_a_pipe_whose_reader_goes_away_ends_the_menu(self):
        user = Output("pipe", SERVICES)
        with tempfile.TemporaryFile() as err:
            process = user.start("menu", stdout=subprocess.PIPE, stderr=err)
            try:
                first = process.stdout.readline()
                # The menu is far longer than the pipe holds: host.exe is still writing it.
                process.stdout.close()
                status = process.wait(timeout=GIVE_UP_S)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            err.seek(0)
            said = err.read().decode("utf-8").splitlines()
        self.assertEqual(first, b"Velmarin\n")
        self.assertEqual((status, said), (1, ["host: cannot write the output: the program reading it has closed it"]))

    def test_a_standard_error_that_cannot_be_written_ends_the_command_with_its_status(self):
        user = Output("standard error full")
        with open(user.library, "w", encoding="utf-8") as f:
            f.write("artist\nMiles\n")  # no location column: a warning, which cannot be written
        user.host("prefs", "new", "label", "Listed")
        with tempfile.TemporaryFile() as out, open("/dev/full", "wb") as err:
            status, _ = user.run_into("menu", stdout=out, stderr=err)
            out.seek(0)
            printed = out.read()
        self.assertEqual((status, printed), (1, b""), "the command went on after its warning was lost")

    def test_a_run_whose_first_line_cannot_be_written_is_aborted_before_any_program_starts(self):
        user = Output("run")
        # The filter that the host rejects gives a console line before the job starts.
        user.host("prefs", "new", "label", "Runs", "path", user.probe(), "filter", "artist HAS", "wait", "on")
        with open("/dev/full", "wb") as out:
            status, err = user.run_into("run", "0", stdout=out)
        self.assertEqual(status, 1)
        self.assertEqual(err, ["host: Abort was pressed after 0 groups", FULL])
        self.assertEqual(probe_command_lines(user.log), [])


if __name__ == "__main__":
    main()
