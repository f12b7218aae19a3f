#!/usr/bin/env python3
"""Writers on one profile, as separate host.exe processes beside other programs: a config.lock
that a Windows program cannot delete or replace while a host holds it; one deleted or replaced
from outside Windows' rules (a Linux rm), after which every change of two writers is either
saved or refused with a status that is not 0, never lost under a 0; and a prefs that starts
while another host.exe puts config.bin right, which waits for it instead of being refused."""
import contextlib
import os
import signal
import subprocess
import sys
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, config_entry, edit_page, main, running_host, stored_list, stored_service  # noqa: E402
from host_exe import interrupt, wait_for, windows_path  # noqa: E402

LIBRARY = "location\talbum\nfile://C:\\Music\\A\\01.flac\tFirst\n"
LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
WAITING = "host: prefs hold: waiting until the preferences window is closed"
NOT_SAVED_YET = "host: prefs hold: the changes are not saved yet, trying again: "
REPAIR_AWAITED = "host: waiting for another host.exe to finish putting a file of the profile right"
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed


def other_program(*args):
    """Runs other_program.exe to its end; answers what it printed."""
    done = subprocess.run([os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "other_program.exe"),
                           *args], stdout=subprocess.PIPE, timeout=GIVE_UP_S, check=True)
    return done.stdout.decode().strip()


@contextlib.contextmanager
def held_by_other_program(folder, *args):
    """other_program.exe ACTION FILE … started in the background, yielding once it holds what it
    was told to (its ready file is there), and made to let go at the end."""
    ready, release = os.path.join(folder, "other-ready"), os.path.join(folder, "other-release")
    for name in (ready, release):
        if os.path.exists(name):
            os.remove(name)
    action, path, *rest = args
    process = subprocess.Popen([os.path.join(host_exe.BUILD, "wine-run"),
                                os.path.join(host_exe.BUILD, "bin", "other_program.exe"), action, windows_path(path),
                                windows_path(ready), windows_path(release), *rest], stdout=subprocess.DEVNULL)
    try:
        wait_for(process, lambda: os.path.exists(ready), f"other_program.exe to {action} {path}")

        def let_go():
            with open(release, "w"):
                pass
            process.wait(timeout=GIVE_UP_S)

        yield let_go
    finally:
        with open(release, "w"):
            pass
        process.wait(timeout=GIVE_UP_S)


class Writers(UserFolder):
    def __init__(self, name):
        super().__init__("profile_writers", name, LIBRARY)
        self.token = uuid.uuid4().hex[:8]  # tells this test's windows from those of tests beside it
        self.lock = os.path.join(self.profile, "config.lock")

    def label(self, name):
        return f"{self.token}-{name}"

    def labels(self):
        return [service[0] for service in self.stored_services()]

    def edit(self, name, text):
        """Types text into the Label field of the window whose label is now label(name)."""
        edit_page(self.label(name), "label", self.label(text))


def ended(process, sig=signal.SIGINT):
    if sig == signal.SIGINT:
        interrupt(process)
    else:
        process.send_signal(sig)
    return process.wait(timeout=GIVE_UP_S)


class LockFile(unittest.TestCase):
    def test_a_windows_program_can_neither_delete_nor_replace_the_lock_file_of_a_held_profile(self):
        w = Writers("undeletable")
        other = os.path.join(w.dir, "other")
        with running_host(w, "prefs", "new", "label", w.label("A"), "hold") as a:
            wait_for(a, lambda: WAITING in a.said(), "prefs hold to wait")
            self.assertRegex(other_program("delete", windows_path(w.lock)), r"^error \d+$")
            with open(other, "w") as f:
                f.write("another file")
            self.assertRegex(other_program("rename", windows_path(other), windows_path(w.lock)), r"^error \d+$")
            # The lock is still the one that a second writer meets.
            _, err = w.host("prefs", "new", "label", "Second", expect=2)
            self.assertEqual(err, [f"host: the profile {windows_path(w.profile)} is held by another host.exe that may "
                                   f"change its configuration; try again when that one has ended"])
            self.assertEqual(ended(a), 0, a.said())
        self.assertEqual(w.labels(), [w.label("A")])


def deleted(lock):
    os.remove(lock)


def replaced(lock):
    with open(lock + ".other", "w") as f:
        f.write("someone's file")
    os.replace(lock + ".other", lock)


class LockFileGoneFromUnderAWriter(unittest.TestCase):
    """Two writers, the first holding the profile when its config.lock goes the way that a Linux rm
    or mv takes it, which Windows' sharing rules do not stop; edits in both windows."""

    def check(self, w, results):
        """Every host that exited 0 has all of its changes in config.bin; every other exited 2 and
        said that its change is not saved."""
        stored = w.labels()
        for name, (status, err, wanted) in results.items():
            if status == 0:
                for label in wanted:
                    self.assertIn(w.label(label), stored, f"{name} exited 0, yet its change is lost: {err}")
            else:
                self.assertEqual(status, 2, err)
                self.assertIn("this command's change is not saved", err.splitlines()[-1])

    def test_a_second_writer_that_ended_before_the_first_saves_keeps_its_change_and_the_first_is_refused(self):
        for name, gone in (("deleted", deleted), ("replaced", replaced)):
            with self.subTest(name):
                w = Writers("ended-" + name)
                with running_host(w, "prefs", "new", "label", w.label("A"), "hold") as a:
                    wait_for(a, lambda: WAITING in a.said(), "prefs hold to wait")
                    gone(w.lock)
                    w.host("prefs", "new", "label", w.label("B"))  # exit status 0, or the test fails here
                    w.edit("A", "A-edited")
                    wait_for(a, lambda: NOT_SAVED_YET in a.said(), "the first writer's refusal")
                    status_a = ended(a)
                    said = a.said()
                self.assertEqual(w.labels(), [w.label("A"), w.label("B")])
                self.assertEqual(status_a, 2, said)
                self.assertEqual(said.splitlines()[-1], (
                    f"host: {windows_path(os.path.join(w.profile, 'config.bin'))} was changed by another host.exe or "
                    f"program since this one read or wrote it (config.lock was deleted or replaced while this one held "
                    f"the profile, which let another host.exe in): this command's change is not saved, and the file "
                    f"stays as the other wrote it"))
                self.check(w, {"A": (status_a, said, ["A-edited"]), "B": (0, "", ["B"])})

    def test_two_writers_that_both_hold_with_edits_in_both_windows_lose_nothing_under_a_0(self):
        w = Writers("both-hold")
        with running_host(w, "prefs", "new", "label", w.label("A"), "hold") as a:
            wait_for(a, lambda: WAITING in a.said(), "the first prefs hold to wait")
            deleted(w.lock)
            with running_host(w, "prefs", "new", "label", w.label("B"), "hold") as b:
                wait_for(b, lambda: WAITING in b.said(), "the second prefs hold to wait")
                w.edit("B", "B-edited")
                wait_for(b, lambda: w.label("B-edited") in w.labels(), "the second writer's edit to be saved")
                # The second holds the lock that the first finds now.
                w.edit("A", "A-edited")
                wait_for(a, lambda: NOT_SAVED_YET in a.said(), "the first writer's refusal")
                self.assertIn(" is held by another host.exe", a.said())
                status_b = ended(b)
                said_b = b.said()
            # Its window closed once the second has ended: the file is the second's.
            status_a = ended(a)
            said_a = a.said()
        self.assertEqual((status_b, said_b), (0, WAITING + "\n"))
        self.assertEqual(status_a, 2, said_a)
        self.assertEqual(w.labels(), [w.label("A"), w.label("B-edited")])
        self.check(w, {"A": (status_a, said_a, ["A-edited"]), "B": (status_b, said_b, ["B-edited"])})

    def test_a_lock_file_deleted_with_no_second_writer_costs_nothing(self):
        w = Writers("alone")
        with running_host(w, "prefs", "new", "label", w.label("A"), "hold") as a:
            wait_for(a, lambda: WAITING in a.said(), "prefs hold to wait")
            deleted(w.lock)
            w.edit("A", "A-edited")
            wait_for(a, lambda: w.label("A-edited") in w.labels(), "the edit to be saved")
            # The lock of the file there now is this writer's.
            _, err = w.host("prefs", "new", "label", "Second", expect=2)
            self.assertIn(" is held by another host.exe", err[0])
            self.assertEqual(ended(a), 0, a.said())
        self.assertEqual(w.labels(), [w.label("A-edited")])


class RepairAwaited(unittest.TestCase):
    """A prefs that starts while another host.exe puts a file of the profile right waits for it:
    the repair holds the repair's byte of config.lock as well as the writer's, by which a writer
    tells it from another writer. The repair lasts until the test lets it end."""

    def damaged(self, w):
        good = config_entry(LIST_GUID, stored_list([stored_service(uuid.uuid4(), "Stored", "probe.exe")]))
        data = config_entry(uuid.UUID(int=0x5A5A), b"someone else's value") + good
        with open(os.path.join(w.profile, "config.bin"), "wb") as f:
            f.write(data)
        return data

    def waits_then_saves(self, w, release):
        """prefs started now says that it waits, and once release() has let the repair end, saves."""
        with running_host(w, "prefs", "new", "label", "Waited") as writer:
            wait_for(writer, lambda: REPAIR_AWAITED in writer.said(), "prefs to wait for the repair")
            release()
            self.assertEqual(writer.wait(timeout=GIVE_UP_S), 0, writer.said())
            self.assertEqual(writer.said(), REPAIR_AWAITED + "\n")

    def test_a_prefs_waits_for_the_lock_of_a_repair_and_saves_once_it_is_let_go(self):
        w = Writers("repair-lock")
        w.host("prefs", "new", "label", "Stored")
        # Both bytes, the repair's first, as a host.exe that puts a file right holds them.
        with held_by_other_program(w.dir, "lock", w.lock, "1", "0") as release:
            self.waits_then_saves(w, release)
        self.assertEqual(w.labels(), ["Stored", "Waited"])

    def test_a_prefs_waits_for_a_host_exe_stopped_while_it_puts_config_bin_right(self):
        w = Writers("real-repair")
        os.makedirs(w.profile)
        damaged = self.damaged(w)
        temporary = os.path.join(w.profile, "config.bin.new")
        # Held open, so that the repair's rename over config.bin waits for it a while, in which the
        # test stops the host.
        with held_by_other_program(w.dir, "open", os.path.join(w.profile, "config.bin")) as let_go:
            with running_host(w, "info") as repairing:
                wait_for(repairing, lambda: os.path.exists(temporary), "the repair to write config.bin.new")
                repairing.send_signal(signal.SIGSTOP)
                try:
                    # Its temporary goes before its locks do: while it is there, the repair holds them.
                    self.assertTrue(os.path.exists(temporary), "the repair ended before the test could stop it")

                    def release():
                        let_go()
                        repairing.send_signal(signal.SIGCONT)

                    self.waits_then_saves(w, release)
                finally:
                    repairing.send_signal(signal.SIGCONT)
                self.assertEqual(repairing.wait(timeout=GIVE_UP_S), 0, repairing.said())
                self.assertRegex(repairing.said(), " is kept as ")
        self.assertEqual(w.labels(), ["Stored", "Waited"])
        kept = [name for name in os.listdir(w.profile) if name.startswith("config.bin.damaged-")]
        self.assertEqual(len(kept), 1, kept)
        with open(os.path.join(w.profile, kept[0]), "rb") as f:
            self.assertEqual(f.read(), damaged)


if __name__ == "__main__":
    main()
