#!/usr/bin/env python3
"""prefs … hold refuses what it will not do: actions after hold, which no window would perform,
are a usage error before the page opens; a config.component that a save could not write is
tried again at each save and fails the command at exit if it is still unwritten; a profile
folder removed while hold waits is made again at the next save, with every action and edit."""
import os
import shutil
import sys
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, edit_page, interrupt, main, running_host, wait_for, windows_path  # noqa: E402

LIBRARY = "location\talbum\nfile://C:\\Music\\A\\01.flac\tFirst\n"
WAITING = "host: prefs hold: waiting until the preferences window is closed"
NOT_SAVED_YET = "host: prefs hold: the changes are not saved yet, trying again: "
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed


class Holder(UserFolder):
    def __init__(self, name):
        super().__init__("profile_hold_saves", name, LIBRARY)
        self.token = uuid.uuid4().hex[:8]  # tells this test's windows from those of tests beside it

    def label(self, name):
        return f"{self.token}-{name}"

    def path(self, name):
        return os.path.join(self.profile, name)

    def labels(self):
        return [service[0] for service in self.stored_services()]

    def edit(self, name, text):
        """Types text into the Label field of the window whose label is now label(name)."""
        edit_page(self.label(name), "label", self.label(text))

    def owner(self):
        with open(self.path("config.component"), "rb") as f:
            return f.read()


def interrupted(process):
    interrupt(process)
    return process.wait(timeout=GIVE_UP_S)


class HoldIsTheLastAction(unittest.TestCase):
    def test_actions_after_hold_are_a_usage_error_before_the_page_opens(self):
        for actions, place in [(["new", "label", "First", "hold", "label", "Second", "show"], "action 4 of 5 (label)"),
                               (["hold", "show"], "action 2 of 2 (show)"),
                               (["hold", "hold"], "action 2 of 2 (hold)")]:
            with self.subTest(actions=actions):
                h = Holder("usage")
                out, err = h.host("prefs", *actions, expect=2)
                self.assertEqual((out, err), ([], [
                    f"host: prefs: hold must be the last action, since the command ends when its window is closed: "
                    f"{place} follows it"]))
                self.assertFalse(os.path.exists(h.path("config.bin")), "nothing is saved")


class ConfigComponentTriedAgain(unittest.TestCase):
    """config.bin written by a save of hold, config.component not: a folder is in the way of its
    temporary. Without hold the same case is exit status 2."""

    def setUp(self):
        self.h = Holder(self.id().split(".")[-1])
        self.h.host("prefs", "new", "label", self.h.label("Mine"))
        # A profile of before config.component, which the first save of a change names.
        os.remove(self.h.path("config.component"))
        self.blocker = self.h.path("config.component.new")
        os.mkdir(self.blocker)
        self.problem = (f"cannot write the configuration: "
                        f"{windows_path(self.h.profile)}\\config.component.new is a folder")

    def hold_and_edit(self):
        holder = running_host(self.h, "prefs", "select", "0", "hold")
        process = holder.__enter__()
        wait_for(process, lambda: WAITING in process.said(), "prefs hold to wait")
        self.h.edit("Mine", "Edited")
        wait_for(process, lambda: NOT_SAVED_YET in process.said(), "the failed save's warning")
        return holder, process

    def test_without_hold_a_config_component_that_cannot_be_written_is_exit_status_2(self):
        _, err = self.h.host("prefs", "select", "0", "label", self.h.label("Edited"), expect=2)
        self.assertEqual(err, [f"host: {self.problem}"])
        self.assertFalse(os.path.exists(self.h.path("config.component")))

    def test_one_still_unwritten_when_the_window_closes_fails_the_command(self):
        holder, process = self.hold_and_edit()
        try:
            self.assertEqual(interrupted(process), 2, process.said())
            self.assertEqual(process.said().splitlines(), [WAITING, NOT_SAVED_YET + self.problem, f"host: {self.problem}"])
        finally:
            holder.__exit__(None, None, None)
        self.assertEqual(self.h.labels(), [self.h.label("Edited")])
        self.assertFalse(os.path.exists(self.h.path("config.component")))

    def test_one_that_can_be_written_again_is_written_at_a_later_save(self):
        holder, process = self.hold_and_edit()
        try:
            os.rmdir(self.blocker)
            # Tried again without another change in the window.
            wait_for(process, lambda: os.path.exists(self.h.path("config.component")), "config.component")
            self.assertEqual(interrupted(process), 0, process.said())
            self.assertEqual(process.said().splitlines(), [WAITING, NOT_SAVED_YET + self.problem])
        finally:
            holder.__exit__(None, None, None)
        self.assertEqual(self.h.owner(), b"quillet.dll\n")
        self.assertEqual(self.h.labels(), [self.h.label("Edited")])


class FolderRemovedWhileHoldWaits(unittest.TestCase):
    def test_the_folder_is_made_again_with_every_action_and_edit(self):
        remade = "host: the profile folder {} was removed while this host.exe held it: it is made again, with the " \
                 "configuration of this one"
        for edited in (True, False):
            with self.subTest(edited=edited):
                h = Holder(f"removed-{edited}")
                with running_host(h, "prefs", "new", "label", h.label("Typed"), "hold") as holder:
                    wait_for(holder, lambda: WAITING in holder.said(), "prefs hold to wait")
                    shutil.rmtree(h.profile)
                    if edited:
                        h.edit("Typed", "Edited")
                        # Made again at the save after the edit, not only at exit.
                        wait_for(holder, lambda: os.path.exists(h.path("config.bin")), "the save after the edit")
                    self.assertEqual(interrupted(holder), 0, holder.said())
                    said = holder.said().splitlines()
                self.assertEqual(said, [WAITING, remade.format(windows_path(h.profile))])
                self.assertEqual(h.labels(), [h.label("Edited" if edited else "Typed")])
                self.assertEqual(h.owner(), b"quillet.dll\n")
                # The profile is whole again: a second writer meets its lock as usual.
                self.assertEqual(h.host("prefs", "show")[0][1], "row 0: " + h.labels()[0])


if __name__ == "__main__":
    main()
