#!/usr/bin/env python3
"""prefs interrupted at every moment, black-box: host.exe is started as a user starts it and
sent SIGINT (a shell's Ctrl+C) once or twice while it loads the library, works the page, waits
in hold or saves. Its exit status must say what became of the actions: 0 when every one was
performed and saved, 130 with a notice naming those that were not, and what the profile kept
must be exactly what the performed ones did."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import fresh_folder, host_command, main, read_stored_services, seeded_random, windows_path  # noqa: E402

GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
WAITING = "host: prefs hold: waiting until the preferences window is closed"
# A library and a text long enough that loading, typing and saving each take a while, so that
# moments picked at random fall into each of them.
LIBRARY_ROWS = 200000
TEXT = "t" * 30000  # as long as a field of the page takes
ACTIONS = ["new", "label", "@TEXT", "path", "x.exe", "wait", "on"]
WORDS = ["new", "label", "path", "wait"]
# What the page holds after the first n actions: (label, path, wait_process, reload_info).
AFTER = [[], [("New Service", "", 0, 0)], [(TEXT, "", 0, 0)], [(TEXT, "x.exe", 0, 0)], [(TEXT, "x.exe", 1, 0)]]


def not_performed(first):
    """The notice of an interrupt that left the actions from first (0-based) on undone."""
    words = ", ".join(WORDS[first:])
    if first + 1 == len(WORDS):
        return f"host: prefs was interrupted: its action {first + 1} of {len(WORDS)} ({words}) was not performed"
    return (f"host: prefs was interrupted: its actions {first + 1} to {len(WORDS)} of {len(WORDS)} ({words}) "
            "were not performed")


class AfterTheLock:
    """The moment delay seconds after host.exe made the profile's lock file, which it does once
    it handles interrupts (the profile is fresh), or the end of host.exe; with no delay, its end,
    and when the lock came and when it ended are kept."""

    def __init__(self, delay):
        self.delay, self.locked, self.ended = delay, None, None

    def __call__(self, process, profile, _err):
        now = time.monotonic()
        if self.locked is None and os.path.exists(os.path.join(profile, "config.lock")):
            self.locked = now
        if process.poll() is not None:
            self.ended = now
            return True
        return self.delay is not None and self.locked is not None and now >= self.locked + self.delay


class Interrupted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = fresh_folder("prefs_interrupt_moments", "inputs")
        cls.library = os.path.join(cls.folder, "library.tsv")
        with open(cls.library, "w", encoding="utf-8", newline="") as f:
            f.write("location\tartist\talbum\n")
            f.writelines(f"file://C:\\Music\\{i // 10}\\{i % 10}.flac\tArtist {i % 97}\tAlbum {i // 10}\n"
                         for i in range(LIBRARY_ROWS))
        cls.text = os.path.join(cls.folder, "text.txt")
        with open(cls.text, "w", encoding="utf-8") as f:
            f.write(TEXT)

    def setUp(self):
        self.seed, self.random = seeded_random()

    def actions(self, *extra):
        return [("@" + windows_path(self.text)) if a == "@TEXT" else a for a in ACTIONS] + list(extra)

    def interrupted(self, name, actions, when, interrupts):
        """Starts prefs ACTIONS on a fresh profile, waits until when(process, profile) holds, sends
        SIGINT that many times, a random moment apart, and answers the exit status, standard
        error and the services that the profile kept."""
        profile = fresh_folder("prefs_interrupt_moments", name)
        with tempfile.NamedTemporaryFile() as err:
            process = subprocess.Popen(host_command("prefs", *actions, profile=profile, library=self.library),
                                       stdout=subprocess.DEVNULL, stderr=err)
            try:
                give_up = time.monotonic() + GIVE_UP_S
                while not when(process, profile, err.name):
                    self.assertLess(time.monotonic(), give_up, "prefs hung before it was interrupted")
                    time.sleep(0.001)
                for number in range(interrupts):
                    if number:
                        time.sleep(self.random.uniform(0, 0.15))
                    if process.poll() is None:
                        process.send_signal(signal.SIGINT)
                status = process.wait(timeout=GIVE_UP_S)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            with open(err.name, encoding="utf-8") as f:
                said = f.read().splitlines()
        config = os.path.join(profile, "config.bin")
        stored = []
        if os.path.exists(config):
            with open(config, "rb") as f:
                stored = read_stored_services(f.read())
        return status, said, stored

    def test_an_interrupt_at_any_moment_exits_0_exactly_when_every_action_was_performed_and_saved(self):
        calibration = AfterTheLock(None)
        status, said, stored = self.interrupted("calibration", self.actions(), calibration, 0)
        self.assertEqual((status, said, stored), (0, [], AFTER[-1]))
        duration = calibration.ended - calibration.locked
        for round_number in range(16):
            interrupts = self.random.choice([1, 2])
            delay = self.random.uniform(0, duration)
            with self.subTest(round=round_number, interrupts=interrupts, delay=round(delay, 3), seed=self.seed):
                status, said, stored = self.interrupted(f"random-{round_number}", self.actions(), AfterTheLock(delay),
                                                        interrupts)
                if status == 0:
                    self.assertEqual(said, [])
                    self.assertEqual(stored, AFTER[-1], "exit status 0, yet not everything was saved")
                else:
                    self.assertEqual(status, 130, said)
                    self.assertEqual(len(said), 1, said)
                    performed = next((n for n in range(len(WORDS)) if said[0] == not_performed(n)), None)
                    self.assertIsNotNone(performed, said)
                    self.assertEqual(stored, AFTER[performed], "what the performed actions did is what was saved")

    def test_interrupts_while_hold_waits_or_while_the_changes_are_saved_exit_0(self):
        def saving(process, profile, _):
            return process.poll() is not None or any(name.endswith(".new") for name in os.listdir(profile))

        def waiting(process, _, err):
            with open(err, encoding="utf-8") as f:
                return process.poll() is not None or WAITING in f.read()

        cases = [
            # (moment, when it has come, the actions, what standard error says)
            ("saving", saving, self.actions(), []),
            ("saving before hold", saving, self.actions("hold"), [WAITING]),
            ("holding", waiting, self.actions("hold"), [WAITING]),
        ]
        for name, when, actions, says in cases:
            for round_number in range(3):
                interrupts = 1 + round_number % 2
                with self.subTest(name, round=round_number, interrupts=interrupts, seed=self.seed):
                    status, said, stored = self.interrupted(f"{name}-{round_number}".replace(" ", "-"), actions, when,
                                                            interrupts)
                    self.assertEqual((status, said), (0, says))
                    self.assertEqual(stored, AFTER[-1])


if __name__ == "__main__":
    main()
