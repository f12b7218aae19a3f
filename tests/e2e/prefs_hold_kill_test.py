#!/usr/bin/env python3
"""prefs … hold killed, black-box: host.exe is started as a user starts it, its page is edited
from another process through the page's controls (page_editor.exe), and the host is ended with
SIGKILL or SIGTERM at random moments, as a crash, `kill` or a service manager ends it. What is
checked is what the profile kept: a config.bin that the next host.exe loads, with every action
of the command line and every edit that it was seen to have saved, and no temporary file."""
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from file_events import CLOSE, DELETE, OPEN, FileEvents, of  # noqa: E402
from host_exe import fresh_folder, host_command, main, read_stored_services, run_host, seeded_random  # noqa: E402
from host_exe import interrupt, stopped, wait_for  # noqa: E402

GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
WAITING = "host: prefs hold: waiting until the preferences window is closed"
ROUNDS = 10  # per signal


def edit_number(text, prefix):
    """0 for the text that the command line typed, k for the text of edit k."""
    assert text.startswith(prefix), (text, prefix)
    rest = text[len(prefix):]
    return 0 if rest == "cmd" else int(rest[1:])


class HoldKilled(unittest.TestCase):
    def setUp(self):
        self.seed, self.random = seeded_random()
        self.token = uuid.uuid4().hex[:8]  # tells this test's windows from those of tests beside it

    def edit(self, marker, *actions):
        subprocess.run([os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "page_editor.exe"),
                        marker, *actions], check=True, timeout=GIVE_UP_S, stdout=subprocess.DEVNULL)

    def stored(self, profile):
        config = os.path.join(profile, "config.bin")
        if not os.path.exists(config):
            return []
        with open(config, "rb") as f:
            return [(label, path) for label, path, _wait, _reload in read_stored_services(f.read())]

    def no_temporaries(self, profile, after):
        left = [name for name in os.listdir(profile) if name not in ("config.bin", "config.component", "config.lock")]
        self.assertEqual(left, [], f"left in the profile after {after} (seed {self.seed})")

    def round(self, profile, number, sig, before):
        """One prefs … hold, edited and killed at a random moment; answers what it kept."""
        marker = f"{self.token}-{number}:"
        moment = self.random.choice(["starting", "holding", "edited"])
        command = host_command("prefs", "new", "label", marker + "cmd", "path", marker + "cmd", "hold", profile=profile)
        saved_edit = 0  # the last edit that the test saw saved
        with tempfile.NamedTemporaryFile() as err:
            holder = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err)
            try:
                def says_waiting():
                    err.seek(0)
                    return WAITING in err.read().decode("utf-8")

                if moment == "starting":
                    time.sleep(self.random.uniform(0, 0.6))
                else:
                    wait_for(holder, says_waiting, f"prefs … hold said that it waits (seed {self.seed})", every=0.02)
                    # The round before was killed at a moment of its own, a write included: the
                    # command after it leaves nothing of that.
                    self.no_temporaries(profile, f"the command after round {number - 1}")
                    if moment == "edited":
                        for k in range(1, self.random.randint(1, 4) + 1):
                            self.edit(marker, "label", f"{marker}e{k}", "path", f"{marker}e{k}")
                            if self.random.random() < 0.5:  # else killed before or while it is saved
                                edited = [(f"{marker}e{k}",) * 2]
                                wait_for(holder, lambda: self.stored(profile)[-1:] == edited,
                                         f"edit {k} to be saved (seed {self.seed})", every=0.02)
                                saved_edit = k
                    time.sleep(self.random.uniform(0, 1.5))
                waited = says_waiting()
                if sig == signal.SIGINT:
                    interrupt(holder)
                else:
                    holder.send_signal(sig)
                holder.wait(timeout=GIVE_UP_S)
                err.seek(0)
                said = err.read().decode("utf-8").splitlines()
            finally:
                if holder.poll() is None:
                    holder.kill()
                    holder.wait()
        about = f"round {number}, {sig.name} when {moment}, seed {self.seed}"
        self.assertEqual([line for line in said if line != WAITING], [],
                         f"the host loaded the profile without a word ({about})")
        stored = self.stored(profile)
        if stored == before:
            self.assertFalse(waited, f"the actions of the command line were not saved before hold waited ({about})")
            return stored
        self.assertEqual(stored[:-1], before, f"what earlier rounds kept ({about})")
        label, path = stored[-1]
        for field, text in (("label", label), ("path", path)):
            self.assertGreaterEqual(edit_number(text, marker), saved_edit, f"the {field} of a saved edit ({about})")
        return stored

    def test_a_killed_hold_keeps_its_actions_and_every_edit_that_it_saved(self):
        profile = fresh_folder("prefs_hold_kill", "rounds")
        kept = []
        number = 0
        for sig in (signal.SIGKILL, signal.SIGTERM):
            for _ in range(ROUNDS):
                number += 1
                kept = self.round(profile, number, sig, kept)
        # Every round's config.bin loaded whole (a damaged one would have had the next host.exe
        # say so and keep a copy); the next command writes, and nothing temporary is left.
        out, err = run_host("prefs", "new", "label", "last", "show", profile=profile)
        self.assertEqual(err, [])
        self.assertEqual([line.split(": ", 1)[1] for line in out if line.startswith("row ")],
                         [label for label, _ in kept] + ["last"], f"seed {self.seed}")
        self.no_temporaries(profile, "the last command")

    def test_a_save_that_fails_while_hold_waits_is_said_once_and_made_once_it_can_be(self):
        profile = fresh_folder("prefs_hold_kill", "failing-save")
        marker = f"{self.token}-failing:"
        command = host_command("prefs", "new", "label", marker + "cmd", "hold", profile=profile)
        blocker = os.path.join(profile, "config.bin.new")  # a folder where the save's temporary goes
        warning = "host: prefs hold: the changes are not saved yet, trying again: cannot write the configuration: "
        with tempfile.NamedTemporaryFile() as err, FileEvents(profile, OPEN | CLOSE) as events:
            holder = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err)
            try:
                def said():
                    err.seek(0)
                    return err.read().decode("utf-8").splitlines()

                wait_for(holder, lambda: WAITING in said(), "prefs … hold to wait", every=0.02)
                events.take()
                os.mkdir(blocker)
                since_the_folder = len(events.seen)  # the saves' opens of it, and their closes
                self.edit(marker, "label", marker + "e1")
                wait_for(holder, lambda: len(said()) > 1, "the warning", every=0.02)
                # Every try opens the folder that stands where the temporary goes (Wine opens it to
                # find it is one): one that comes after the warning, and after e2, is tried again.
                events.take()
                self.edit(marker, "label", marker + "e2")
                events.take()
                events.wait_for(of(OPEN, "config.bin.new"), holder, "the save to be tried again")
                # Between two tries, with host.exe stopped: a try opens the folder twice (to remove
                # it as a leftover, then to create the temporary), and one that loses it between
                # the two fails for another reason (access denied), which would be said too.
                give_up = time.monotonic() + GIVE_UP_S
                while os.path.isdir(blocker):
                    self.assertLess(time.monotonic(), give_up, "prefs … hold never let go of the folder")
                    with stopped(holder) as running:
                        self.assertTrue(running, "prefs … hold ended by itself")
                        events.take()
                        tries = [e.kinds for e in events.seen[since_the_folder:] if e.name == "config.bin.new"]
                        opened = sum(1 for kinds in tries if kinds & OPEN)
                        if opened % 2 == 0 and opened == len(tries) - opened:
                            os.rmdir(blocker)
                wait_for(holder, lambda: self.stored(profile) == [(marker + "e2", "")], "the save", every=0.02)
                interrupt(holder)
                self.assertEqual(holder.wait(timeout=GIVE_UP_S), 0)
            finally:
                if holder.poll() is None:
                    holder.kill()
                    holder.wait()
            lines = said()
        self.assertEqual(len(lines), 2, lines)
        self.assertEqual(lines[0], WAITING)
        self.assertTrue(lines[1].startswith(warning), lines[1])

    def test_a_file_that_cannot_be_put_right_while_hold_waits_is_said_once_there(self):
        # Nothing changes, so each save only tries to put a damaged config.bin right, and fails.
        profile = fresh_folder("prefs_hold_kill", "stays-damaged")
        marker = f"{self.token}-damaged:"
        run_host("prefs", "new", "label", marker, profile=profile)
        with open(os.path.join(profile, "config.bin"), "ab") as f:
            f.write(b"more than the configuration")
        os.mkdir(os.path.join(profile, "config.bin.new"))  # where the file put right would go
        with tempfile.NamedTemporaryFile() as err, FileEvents(profile, DELETE) as events:
            holder = subprocess.Popen(host_command("prefs", "select", "0", "hold", profile=profile),
                                      stdout=subprocess.DEVNULL, stderr=err)
            try:
                wait_for(holder, lambda: WAITING.encode() in open(err.name, "rb").read(), "prefs … hold to wait",
                         every=0.02)
                # Each a change of nothing, saved half a second later; each try keeps a copy of the
                # damaged file first, and removes it when the file cannot be replaced.
                for number in range(1, 4):
                    events.take()
                    self.edit(marker, "label", marker)
                    events.wait_for(of(DELETE, lambda name: name.startswith("config.bin.damaged-")), holder,
                                    f"the save after edit {number}")
                interrupt(holder)
                self.assertEqual(holder.wait(timeout=GIVE_UP_S), 0)
            finally:
                if holder.poll() is None:
                    holder.kill()
                    holder.wait()
            with open(err.name, encoding="utf-8") as f:
                lines = f.read().splitlines()
        self.assertEqual(len(lines), 3, lines)  # the warning before hold waits, and at exit
        self.assertIn("could not be kept or replaced and stays as it was", lines[0])
        self.assertEqual(lines[1], WAITING)
        self.assertEqual(lines[2], lines[0])


if __name__ == "__main__":
    main()
