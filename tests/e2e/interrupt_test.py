#!/usr/bin/env python3
"""Interrupts, crashes and exit statuses, black-box: host.exe is started as a user starts it,
through build/wine-run, and sent SIGINT as a shell's Ctrl+C sends it; the checks read its exit
status, what it printed, the profile it saved and what the programs it started recorded."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, fresh_folder, main, probe_command_lines, probe_exit_codes  # noqa: E402
from host_exe import run_host, windows_path  # noqa: E402

LIBRARY = (
    "location\tartist\talbum\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\n"
    "file://C:\\Music\\C\\01.flac\tCrew\tThird\n"
)
RELOADS = ["reload: 1: file://C:\\Music\\A\\01.flac", "reload: 1: file://C:\\Music\\B\\01.flac",
           "reload: 1: file://C:\\Music\\C\\01.flac"]
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed


class Host(UserFolder):
    def __init__(self, name):
        super().__init__("interrupts", name, LIBRARY)
        self.release = os.path.join(self.dir, "release")

    def __call__(self, *args, expect=0):
        return self.host(*args, expect=expect)

    def waiting_probe(self):
        """probe.exe that runs until the test creates the release file."""
        return self.probe("--wait-file", windows_path(self.release))

    def interrupted(self, *args, when, interrupts=1, after=None, terminal=False):
        """Starts host.exe, waits until when() holds, sends it SIGINT that many times, calls
        after() once the host has said that it saw them (a line on standard error each), and
        answers its exit status, standard output and standard error. Each SIGINT waits for the
        host's line about the one before: signals that come before the host took one merge.
        With terminal, host.exe runs in a process group of its own and SIGINT goes to the whole
        group, as a terminal's Ctrl+C does."""
        command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "host.exe"),
                   "--profile", windows_path(self.profile), "--library", windows_path(self.library), *args]
        with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile() as err:
            process = subprocess.Popen(command, stdout=out, stderr=err, start_new_session=terminal)
            try:
                def wait_until(condition):
                    give_up = time.monotonic() + GIVE_UP_S
                    while not condition(err.name):
                        if process.poll() is not None or time.monotonic() > give_up:
                            raise AssertionError(f"host.exe {' '.join(args)} ended or hung before it was interrupted")
                        time.sleep(0.05)

                wait_until(when)
                lines_before = len(lines_of(err.name))

                def wait_for_lines(count):
                    wait_until(lambda name: len(lines_of(name)) >= lines_before + count)

                for number in range(interrupts):
                    wait_for_lines(number)
                    if terminal:
                        os.killpg(process.pid, signal.SIGINT)
                    else:
                        host_exe.interrupt(process)
                if after:
                    wait_for_lines(interrupts)
                    after()
                status = process.wait(timeout=GIVE_UP_S)
            finally:
                open(self.release, "w").close()  # a program left waiting by a failed check ends too
                if process.poll() is None:
                    process.kill()
                    process.wait()
            return status, host_exe._lines(out), host_exe._lines(err)

    def programs_started(self, count):
        return lambda _: len(probe_command_lines(self.log)) >= count


def lines_of(name):
    with open(name, encoding="utf-8") as f:
        return f.read().splitlines()


def says_waiting(err_name):
    with open(err_name, encoding="utf-8") as f:
        return "waiting until the preferences window is closed" in f.read()


class Interrupts(unittest.TestCase):
    def test_an_interrupted_hold_ends_as_closing_the_window_does_and_keeps_what_was_typed(self):
        host = Host("hold")
        status, out, err = host.interrupted("prefs", "new", "label", "Typed", "path", "x.exe", "hold",
                                            when=says_waiting)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, ["host: prefs hold: waiting until the preferences window is closed"])
        self.assertEqual(out, [])
        self.assertEqual(host.stored_services(), [("Typed", "x.exe", 0, 0)])

    def test_an_interrupted_run_ends_as_an_aborted_run_and_waits_for_the_program_it_started(self):
        for interrupts in (1, 2):
            with self.subTest(interrupts=interrupts):
                host = Host(f"run-{interrupts}")
                host("prefs", "new", "label", "Held", "path", host.waiting_probe(), "wait", "on", "reload", "on")
                # The program of the first album runs until the release file exists; it is created
                # only after the interrupts, so the host must still be waiting for it then.
                status, out, err = host.interrupted(
                    "run", "0", when=host.programs_started(1), interrupts=interrupts,
                    after=lambda: open(host.release, "w").close())
                self.assertEqual(status, 130, err)
                self.assertEqual(len(probe_command_lines(host.log)), 1, "no album after the interrupt")
                self.assertEqual(probe_exit_codes(host.log), [0], "the started program ended by itself")
                self.assertEqual(out, RELOADS, "the completion ran and reloaded every album")
                again = ["host: interrupted again: the run still waits for the programs that it started"]
                self.assertEqual(err, ["host: the run was interrupted: Abort was pressed after 0 groups"] +
                                 again * (interrupts - 1))

    def test_ctrl_c_at_a_terminal_reaches_the_started_program_too_and_the_run_ends_as_aborted(self):
        host = Host("terminal")
        host("prefs", "new", "label", "Held", "path", host.waiting_probe(), "wait", "on")
        # The program may end at the signal before the host has pressed Abort, and its worker then
        # starts the next album: that one ends when released.
        status, out, err = host.interrupted("run", "0", when=host.programs_started(1), terminal=True,
                                            after=lambda: open(host.release, "w").close())
        self.assertEqual(status, 130, err)
        self.assertEqual(len(err), 1, err)
        self.assertRegex(err[0], r"^host: the run was interrupted: Abort was pressed after (0 groups|1 group)$")
        with open(host.log, encoding="utf-8") as f:
            records = [line.split("\t") for line in f]
        first = records[0][1]
        self.assertNotIn(["end", first], [r[:2] for r in records], "the first program ended at the interrupt")
        self.assertLessEqual(len(probe_command_lines(host.log)), 2)

    def test_with_json_the_interrupt_notice_is_an_object(self):
        host = Host("json")
        host("prefs", "new", "label", "Held", "path", host.waiting_probe(), "wait", "on")
        status, out, err = host.interrupted("--json", "run", "0", when=host.programs_started(1),
                                            after=lambda: open(host.release, "w").close())
        self.assertEqual(status, 130, err)
        self.assertEqual([json.loads(line) for line in err], [
            {"type": "notice", "text": "the run was interrupted: Abort was pressed after 0 groups"}])


class Statuses(unittest.TestCase):
    def test_a_run_exits_3_when_the_component_reported_a_problem_and_0_when_it_reported_nothing(self):
        cases = [
            # (what the service is, its settings, exit status, the events it printed)
            ("runs well", ["wait", "on"], 0, None),
            ("a program fails", ["path", "probe.exe --exit 1 %path_group%", "wait", "on", "label", "Bad"], 3,
             "popup: Velmarin: Bad returned error code."),
            ("no program can start", ["path", "missing.exe %path_group%"], 3,
             "popup: Velmarin: Failed to execute service!"),
            ("an empty command line", ["path", ""], 3, "popup: Velmarin: Commandline is empty."),
            ("a pattern that does not compile", ["path", "probe.exe %path_group"], 3,
             "popup: Velmarin: Titleformat compile error!"),
            ("a filter that matches nothing", ["filter", "artist IS nobody"], 3,
             "popup: Velmarin: No input items."),
            ("a filter that cannot be applied", ["filter", "artist HAS"], 3, "console: Velmarin: "),
        ]
        for name, settings, status, first_event in cases:
            with self.subTest(name):
                host = Host("status-" + name.replace(" ", "-"))
                host("prefs", "new", "label", "Service", "path", host.probe(), *settings)
                out, _ = host("run", "0", expect=status)
                if first_event is None:
                    self.assertEqual(out, [])
                else:
                    self.assertTrue(out and out[0].startswith(first_event), out)

    def test_an_aborted_run_says_after_how_many_groups_abort_was_pressed(self):
        for steps, groups_run, notice in ((1, 1, "after 1 group"), (2, 2, "after 2 groups")):
            with self.subTest(abort_after=steps):
                host = Host(f"abort-{steps}")
                host("prefs", "new", "label", "One by one", "path", host.probe(), "wait", "on")
                out, err = host("run", "0", "--abort-after", str(steps))
                self.assertEqual(len(probe_command_lines(host.log)), groups_run)
                self.assertEqual(err, ["host: Abort was pressed " + notice])
        host = Host("abort-never")
        host("prefs", "new", "label", "All", "path", host.probe(), "wait", "on")
        self.assertEqual(host("run", "0", "--abort-after", "5")[1], [], "Abort was never pressed")

    def test_a_crash_says_what_it_was_and_where(self):
        folder = fresh_folder("interrupts", "crash")
        dll = os.path.join(host_exe.BUILD, "bin", "crashing_component.dll")
        for json_lines in (False, True):
            with self.subTest(json=json_lines):
                out, err = run_host(*(["--json"] if json_lines else []), "info", profile=os.path.join(folder, "p"),
                                    component=dll, expect=1)
                self.assertEqual(len(err), 1, err)
                text = json.loads(err[0])["text"] if json_lines else err[0][len("host: "):]
                self.assertRegex(text, r"^crashed: access violation writing 0x00000000 in "
                                       r"crashing_component\.dll\+0x[0-9A-F]+$")


if __name__ == "__main__":
    main()
