#!/usr/bin/env python3
"""What an interrupt leaves of a command, black-box: host.exe started as a user starts it and sent
SIGINT as a shell's Ctrl+C sends it, at a run whose programs fail and before any command is under
way; the checks read its exit status, what it printed and the profile's files."""
import functools
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, fresh_folder, main, probe_command_lines, running_host, wait_for  # noqa: E402
from host_exe import date_back, interrupt, profile_files, stopped, windows_path  # noqa: E402
from file_events import CLOSE, OPEN, FileEvents, of  # noqa: E402

LIBRARY = (
    "location\tartist\talbum\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\n"
)
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
INTERRUPTED = 130
ATTEMPTS = 5  # at one moment, before the test fails: host.exe may go past it before it stops


class InterruptedRun(unittest.TestCase):
    def test_a_run_interrupted_while_its_programs_fail_exits_130_and_prints_its_report(self):
        user = UserFolder("interrupt_status", "failing", LIBRARY)
        release = os.path.join(user.dir, "release")
        user.host("prefs", "new", "label", "Failing", "path",
                  user.probe("--wait-file", windows_path(release), "--exit", "1"), "wait", "on")
        with running_host(user, "run", "0") as run:
            try:
                wait_for(run, lambda: probe_command_lines(user.log), "the first album's program to start")
                interrupt(run)
                wait_for(run, lambda: run.said(), "the host to take the interrupt")
            finally:
                open(release, "w").close()  # the program ends, with its error code
            status = run.wait(timeout=GIVE_UP_S)
            self.assertEqual((status, run.said()),
                             (INTERRUPTED, "host: the run was interrupted: Abort was pressed after 0 groups\n"))
            self.assertEqual(run.printed(), [
                "popup: Velmarin: Failing returned error code.\\nCommandline: " +
                probe_command_lines(user.log)[0] + "\\n"])
        self.assertEqual(len(probe_command_lines(user.log)), 1, "no album after the interrupt")


@functools.cache
def slow_library():
    """A library file that takes host.exe a while to load: the interrupt comes while it loads, and
    the host has its remaining start to take it before it ends."""
    path = os.path.join(fresh_folder("interrupt_status", "slow-library"), "library.tsv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("location\tartist\talbum\ttitle\n")
        for n in range(400_000):
            f.write(f"file://C:\\Music\\{n // 10}\\{n % 10:02}.flac\tArtist {n // 100}\tAlbum {n // 10}\tTitle {n}\n")
    return path


class InterruptBeforeTheCommand(unittest.TestCase):
    def interrupted_while_loading(self, user, *args):
        """Runs host.exe and interrupts it while it reads the library, stopped there so that the
        interrupt is sure to come then (a host.exe that went past it before it stopped is run
        again); answers its exit status, standard output and standard error."""
        library = os.path.basename(user.library)
        for _ in range(ATTEMPTS):
            with FileEvents(os.path.dirname(user.library), OPEN | CLOSE) as events, running_host(user, *args) as host:
                events.wait_for(of(OPEN, library), host, "the library to be read")
                with stopped(host) as running:
                    events.take()
                    reading = running and not any(of(CLOSE, library)(e) for e in events.seen)
                    if reading:
                        interrupt(host)
                status = host.wait(timeout=GIVE_UP_S)
                if reading:
                    return status, host.printed(), host.said().splitlines()
            if os.path.exists(user.log):
                os.remove(user.log)  # what the run that went on started
        self.fail(f"host.exe had read the library before it stopped, {ATTEMPTS} times")

    def test_an_interrupt_while_the_library_loads_ends_the_command_with_130_and_writes_nothing(self):
        cases = [
            # (command, whether it prints what it prints uninterrupted or nothing, its lines on standard error)
            (["info"], True, []),
            (["menu"], True, []),
            # The run's job is aborted as it starts: no program.
            (["run", "0", "--tracks", "0"], False, ["host: the run was interrupted"]),
        ]
        for command, as_uninterrupted, said in cases:
            with self.subTest(command[0]):
                user = UserFolder("interrupt_status", "early-" + command[0], "")
                user.library = slow_library()
                user.host("prefs", "new", "label", "Albums", "path", user.probe(), "wait", "on")
                date_back(user.profile)
                before = profile_files(user.profile)
                out, _ = user.host(*command) if as_uninterrupted else ([], [])
                status, interrupted_out, err = self.interrupted_while_loading(user, *command)
                self.assertEqual((status, err), (INTERRUPTED, said))
                self.assertEqual(interrupted_out, out)
                self.assertEqual(profile_files(user.profile), before)
                self.assertEqual(probe_command_lines(user.log), [])

    def test_a_prefs_interrupted_before_thousands_of_actions_names_the_first_few_and_counts_the_rest(self):
        user = UserFolder("interrupt_status", "many-actions", "")
        user.library = slow_library()
        actions = ["new", "up"] * 1500
        status, out, err = self.interrupted_while_loading(user, "prefs", *actions)
        self.assertEqual((status, out), (INTERRUPTED, []))
        self.assertEqual(err, ["host: prefs was interrupted: its actions 1 to 3,000 of 3,000 (new, up, new, up, new and "
                               "2,995 more) were not performed"])
        self.assertEqual(user.stored_services(), [], "no action was performed")


if __name__ == "__main__":
    main()
