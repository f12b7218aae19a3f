#!/usr/bin/env python3
"""The profile's files as people leave them and as host.exe leaves them: a config.lock that
cannot be opened for writing, a config.component written by an editor on Windows, and a sound
configuration that no command that changes nothing writes again, in a writable profile or a
read-only one."""
import contextlib
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, date_back, main, make_read_only, profile_files, running_host  # noqa: E402
from host_exe import probe_command_lines, small_disk, wait_for, windows_path  # noqa: E402

LIBRARY = (
    "location\tartist\talbum\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\n"
)


class Profile(UserFolder):
    def __init__(self, name):
        super().__init__("profile_files", name, LIBRARY)
        self.host("prefs", "new", "label", "Mine", "path", self.probe(), "wait", "on")

    def path(self, name):
        return os.path.join(self.profile, name)

    def labels(self):
        return [service[0] for service in self.stored_services()]

    def finished(self, *args):
        """Exit status, standard output and standard error of host.exe, whatever the status."""
        with running_host(self, *args) as host:
            return host.wait(timeout=300), host.printed(), host.said().splitlines()


@contextlib.contextmanager
def read_only_file(path):
    """path made read-only for everyone, root included, in a folder that stays writable: a
    read-only mount of the file on itself. The test is skipped, and says why, where mounting is
    refused."""
    status = subprocess.run(["mount", "--bind", path, path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if status.returncode != 0:
        raise unittest.SkipTest(f"SKIPPED: cannot mount {path} on itself (root may; this run may not): "
                                f"{status.stdout.decode(errors='replace').strip()}")
    try:
        subprocess.run(["mount", "-o", "remount,ro,bind", path], check=True)
        yield path
    finally:
        # Lazily: a wineserver may still hold the file open for a moment.
        subprocess.run(["umount", "-l", path], check=True)


def held_message(p):
    return (f"host: the profile {windows_path(p.profile)} is held by another host.exe that may change its "
            f"configuration; try again when that one has ended")


class ReadOnlyLockFile(unittest.TestCase):
    def test_prefs_works_beside_a_lock_file_that_cannot_be_written_or_says_plainly_why_not(self):
        p = Profile("read-only-lock")
        with read_only_file(p.path("config.lock")) as lock:
            cannot_lock = f"host: cannot lock the profile: {windows_path(lock)}: "
            # A command that changes nothing works beside it.
            self.assertEqual(p.host("menu")[0][1].split("\t")[0], "Mine")
            status, out, err = p.finished("prefs", "select", "0", "label", "Changed", "show")
            if status == 0:
                self.assertEqual((out[1], err), ("row 0: Changed", []))
                self.assertEqual(p.labels(), ["Changed"])
            else:
                # Refused, in a line that names the file and why, not as though another host held it.
                self.assertEqual((status, len(err)), (2, 1), err)
                self.assertTrue(err[0].startswith(cannot_lock), err)
                self.assertEqual(p.labels(), ["Mine"])
            works = status == 0
            # One writer at a time still: with the profile held, a second prefs is refused.
            with running_host(p, "prefs", "new", "label", "Holder", "hold") as holder:
                wait_for(holder, lambda: "prefs hold: waiting" in holder.said(), "prefs hold to wait")
                status, _, err = p.finished("prefs", "new", "label", "Second")
                self.assertEqual(status, 2)
                if works:
                    self.assertEqual(err, [held_message(p)])
                else:
                    self.assertTrue(err[0].startswith(cannot_lock), err)
            self.assertNotIn("Second", p.labels())


class ComponentFileName(unittest.TestCase):
    def test_a_config_component_written_by_a_windows_editor_names_the_component(self):
        # Line ends of CR LF, and the byte order mark that Notepad puts before UTF-8 text.
        for written, owner in [(b"quillet.dll\r\n", None), (b"Quillet.DLL\r\n", None),
                               (b"quillet.dll\r\n\r\n", None), (b"\xef\xbb\xbfquillet.dll\r\n", None),
                               (b"hostrt_component.dll\r\n", "hostrt_component.dll"),
                               (b"\xef\xbb\xbfhostrt_component.dll", "hostrt_component.dll")]:
            with self.subTest(written=written):
                p = Profile("component-crlf")
                with open(p.path("config.component"), "wb") as f:
                    f.write(written)
                if owner is None:
                    menu, err = p.host("menu")
                    self.assertEqual((menu[1].split("\t")[0], err), ("Mine", []))
                    p.host("prefs", "select", "0", "label", "Changed")
                    self.assertEqual(p.labels(), ["Changed"])
                else:
                    _, err = p.host("menu", expect=2)
                    self.assertEqual(err, [
                        f"host: the profile {windows_path(p.profile)} holds the configuration of {owner}, not of "
                        f"quillet.dll: give quillet.dll a profile of its own (--profile DIR)"])
                    self.assertEqual(p.labels(), ["Mine"])


# Commands that change nothing: (the command, whether it may lock the profile, as a writer does).
UNCHANGING = [
    (["info"], False),
    (["menu"], False),
    (["menu", "--select", "artist HAS band"], False),
    (["run", "0"], False),
    (["prefs", "show"], True),
    (["prefs", "select", "0", "label", "Mine", "wait", "off", "wait", "on"], True),
    (["prefs", "new", "remove"], True),
]


class UnchangedConfiguration(unittest.TestCase):
    def test_a_sound_configuration_that_no_command_changed_keeps_its_bytes_and_its_time(self):
        p = Profile("unchanged")
        os.remove(p.path("config.lock"))  # which any command that locked the profile would make again
        date_back(p.profile)
        before = profile_files(p.profile)
        for command, locks in UNCHANGING:
            with self.subTest(command=command):
                p.host(*command)
                after = profile_files(p.profile)
                if locks:
                    after.pop("config.lock", None)
                self.assertEqual(after, before)
        self.assertEqual(len(probe_command_lines(p.log)), 2, "the run ran")

    def test_a_read_only_profile_with_a_sound_configuration_serves_every_command_without_a_warning(self):
        sound = Profile("sound")
        files = {name: data for name, (data, _) in profile_files(sound.profile).items() if name != "config.lock"}
        p = UserFolder("profile_files", "read-only", LIBRARY)
        os.makedirs(p.profile)
        with small_disk(p.profile, 1 << 20):
            for name, data in files.items():
                with open(os.path.join(p.profile, name), "wb") as f:
                    f.write(data)
            make_read_only(p.profile)
            for command, _ in UNCHANGING:
                with self.subTest(command=command):
                    self.assertEqual(p.host(*command)[1], [])
            self.assertEqual({name: data for name, (data, _) in profile_files(p.profile).items()}, files)


if __name__ == "__main__":
    main()
