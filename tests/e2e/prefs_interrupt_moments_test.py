#!/usr/bin/env python3
"""prefs interrupted at every moment, black-box: host.exe is started as a user starts it and
sent SIGINT (a shell's Ctrl+C) once or twice while it loads the library, works the page, waits
in hold or saves. Its exit status must say what became of the actions: 0 when every one was
performed and saved, 130 with a notice naming those that were not, and what the profile kept
must be exactly what the performed ones did. The first interrupt reaches host.exe stopped at its
moment, which the test learns from the profile's file events or host.exe's lines: however busy
the machine, it is not missed, and one that host.exe went past before it stopped is tried again."""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from file_events import CREATE, DELETE, MOVED_FROM, FileEvents, of  # noqa: E402
from host_exe import first_thread_waits, fresh_folder, host_command, main, read_stored_services, seeded_random  # noqa: E402
from host_exe import interrupt, stopped, wait_for, windows_path  # noqa: E402

GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
ATTEMPTS = 5  # at one moment, before a round fails: host.exe may go past it before it stops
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


class Moment:
    """A moment of host.exe that an interrupt is sent at. come() waits until it has come, from
    the profile's events and what host.exe said; holds() answers, with host.exe stopped, whether
    it is still there. A moment that host.exe went past before it stopped is missed. One within
    the command finds host.exe's first thread waiting (the command works on another)."""

    within_the_command = True

    def come(self, process, events, err):
        raise NotImplementedError

    def holds(self, events, err):
        return True

    def missed(self):
        pass


class AfterTheLock(Moment):
    """delay seconds after host.exe made the profile's lock file, which it does once it handles
    interrupts (the profile is fresh): any moment while it runs."""

    within_the_command = False  # it may fall after the command, while the first thread ends host.exe

    def __init__(self, delay):
        self.delay = delay

    def missed(self):
        self.delay /= 2  # it ended sooner than it did while the time was measured

    def come(self, process, events, err):
        events.wait_for(of(CREATE, "config.lock"), process, "the profile's lock")
        give_up = time.monotonic() + self.delay
        while time.monotonic() < give_up and process.poll() is None:
            time.sleep(0.001)


class Saving(Moment):
    """While host.exe writes the configuration: its temporary made, not yet renamed."""

    def come(self, process, events, err):
        events.wait_for(of(CREATE, "config.bin.new"), process, "the save")

    def holds(self, events, err):
        events.take()
        return not any(of(MOVED_FROM | DELETE, "config.bin.new")(e) for e in events.seen)


class Waiting(Moment):
    """Once hold says that it waits: until the window is closed."""

    def come(self, process, events, err):
        wait_for(process, lambda: WAITING in said(err), "hold to wait", every=0.01)


def said(err):
    with open(err, encoding="utf-8") as f:
        return f.read()


def stored_services(profile):
    config = os.path.join(profile, "config.bin")
    if not os.path.exists(config):
        return []
    with open(config, "rb") as f:
        return read_stored_services(f.read())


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

    def interrupted(self, name, actions, moment, interrupts):
        """Starts prefs ACTIONS on a fresh profile and sends it SIGINT that many times: the first
        at moment, with host.exe stopped there, the others a random moment apart once it goes on.
        Each goes only while host.exe's first thread waits, as it does while the command runs:
        in the moments when that thread starts or ends host.exe, Wine's handler of the signal can
        deadlock or crash it. A first moment missed, or found there, is tried again on a fresh
        profile; a later interrupt found there is not sent. Answers the exit status, standard
        error and the services that the profile kept."""
        for attempt in range(ATTEMPTS):
            profile = fresh_folder("prefs_interrupt_moments", f"{name}-{attempt}")
            with FileEvents(profile) as events, tempfile.NamedTemporaryFile() as err:
                process = subprocess.Popen(host_command("prefs", *actions, profile=profile, library=self.library),
                                           stdout=subprocess.DEVNULL, stderr=err)
                try:
                    moment.come(process, events, err.name)
                    with stopped(process) as running:
                        caught = running and moment.holds(events, err.name)
                        if caught and moment.within_the_command:
                            self.assertTrue(first_thread_waits(process), "host.exe works on its first thread, "
                                            "where Wine's SIGINT can deadlock it")
                        caught = caught and first_thread_waits(process)
                        if caught:
                            interrupt(process)
                    for _ in range(interrupts - 1 if caught else 0):
                        time.sleep(self.random.uniform(0, 0.15))
                        with stopped(process) as running:
                            if running and first_thread_waits(process):
                                interrupt(process)
                    # A host.exe whose moment was missed is not waited for: in hold it would wait for ever.
                    status = process.wait(timeout=GIVE_UP_S) if caught else None
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                if not caught:
                    print(f"{name}: host.exe went past the moment before it stopped; tried again", file=sys.stderr)
                    moment.missed()
                    continue
                said_lines = said(err.name).splitlines()
            return status, said_lines, stored_services(profile)
        self.fail(f"host.exe went past the moment before it stopped there, {ATTEMPTS} times")

    def duration_after_the_lock(self):
        """How long prefs ACTIONS runs after it made the lock file when nothing interrupts it."""
        profile = fresh_folder("prefs_interrupt_moments", "calibration")
        with FileEvents(profile) as events, tempfile.NamedTemporaryFile() as err:
            process = subprocess.Popen(host_command("prefs", *self.actions(), profile=profile, library=self.library),
                                       stdout=subprocess.DEVNULL, stderr=err)
            try:
                AfterTheLock(0).come(process, events, err.name)
                locked = time.monotonic()
                status = process.wait(timeout=GIVE_UP_S)
                ended = time.monotonic()
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            self.assertEqual((status, said(err.name), stored_services(profile)), (0, "", AFTER[-1]))
        return ended - locked

    def test_an_interrupt_at_any_moment_exits_0_exactly_when_every_action_was_performed_and_saved(self):
        duration = self.duration_after_the_lock()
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
        cases = [
            # (moment, the actions, what standard error says)
            ("saving", Saving(), self.actions(), []),
            ("saving before hold", Saving(), self.actions("hold"), [WAITING]),
            ("holding", Waiting(), self.actions("hold"), [WAITING]),
        ]
        for name, moment, actions, says in cases:
            for round_number in range(3):
                interrupts = 1 + round_number % 2
                with self.subTest(name, round=round_number, interrupts=interrupts, seed=self.seed):
                    status, said, stored = self.interrupted(f"{name}-{round_number}".replace(" ", "-"), actions,
                                                            moment, interrupts)
                    self.assertEqual((status, said), (0, says))
                    self.assertEqual(stored, AFTER[-1])


if __name__ == "__main__":
    main()
