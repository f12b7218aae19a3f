#!/usr/bin/env python3
"""The names of a profile: its folder as Windows reads the name given (made full and normal once,
every file named from that form), a folder that cannot be made said with why; the temporaries
that host.exe removes, which are only those that it writes; and a kept copy of a damaged
configuration that never takes the name of another."""
import datetime
import os
import subprocess
import sys
import tempfile
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, config_entry, fresh_folder, host_command, main, run_host, stored_list  # noqa: E402
from host_exe import stored_service, windows_path  # noqa: E402

LIBRARY = "location\talbum\nfile://C:\\Music\\A\\01.flac\tFirst\n"
LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")


def host_in(folder, given, *args, expect):
    """host.exe --profile GIVEN ARGS started in folder; answers its standard error's lines."""
    command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "host.exe"),
               "--profile", given, *args]
    with tempfile.TemporaryFile() as err:
        status = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL, stderr=err, timeout=300).returncode
        err.seek(0)
        lines = err.read().decode("utf-8").splitlines()
    if status != expect:
        raise AssertionError(f"host.exe --profile {given} {' '.join(args)} exited {status}, expected {expect}: {lines}")
    return lines


def with_profile(given, *args):
    """host.exe's command line with --profile given exactly as written."""
    command = host_command(*args, profile="")
    command[command.index("--profile") + 1] = given
    return command


def tree(folder):
    """Every folder and file below folder, as paths relative to it."""
    found = []
    for at, folders, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(at, name), folder) for name in folders + files]
    return sorted(found)


class ProfileFolderName(unittest.TestCase):
    def test_a_profile_is_named_as_windows_reads_its_name_and_its_files_lie_in_the_folder_made(self):
        # (the name given, below the test's folder; where the files are)
        cases = [("trailing space ", "trailing space"), ("dots..", "dots"), ("space dot .", "space dot"),
                 ("up/../over", "over"), ("forward/slashes/", "forward/slashes")]
        for given, made in cases:
            with self.subTest(given=given):
                base = fresh_folder("profile_names", "normal")
                done = subprocess.run(with_profile(windows_path(base) + "\\" + given, "prefs", "new", "label", "Mine"),
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                parts = made.split("/")
                self.assertEqual(tree(base), sorted(["/".join(parts[:i + 1]) for i in range(len(parts))] +
                                                    [made + "/" + name for name in
                                                     ("config.bin", "config.component", "config.lock")]))
                # The configuration is the one of the folder made.
                out, _ = run_host("prefs", "show", profile=os.path.join(base, made))
                self.assertEqual(out[1], "row 0: Mine")

    def test_relative_names_are_made_full_from_the_current_folder(self):
        for given in ("rel", "Z:rel", "a\\..\\rel"):
            with self.subTest(given=given):
                base = fresh_folder("profile_names", "relative")
                self.assertEqual(host_in(base, given, "prefs", "new", expect=0), [])
                self.assertEqual(tree(base), ["rel", "rel/config.bin", "rel/config.component", "rel/config.lock"])

    def test_a_folder_that_cannot_be_made_says_why(self):
        base = fresh_folder("profile_names", "unmade")
        with open(os.path.join(base, "file"), "w") as f:
            f.write("in the way")
        shown, forward = windows_path(base), windows_path(base).replace("\\", "/")
        cases = [
            (shown + "\\file\\profile", f"a file named {shown}\\file is in the way"),
            (forward + "/file/deeper/profile", f"a file named {forward}/file is in the way"),
            ("NUL", "not a valid name"),
            (shown + "\\CON", "not a valid name"),
            (shown + "\\a<b>c", "not a valid name"),
            ("\\\\nosuchserver\\share\\profile", "no such drive or share"),
            ("Q:\\profile", "no such drive or share"),
        ]
        for given, why in cases:
            with self.subTest(given=given):
                done = subprocess.run(with_profile(given, "info"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      timeout=300)
                err = done.stderr.decode().splitlines()
                self.assertEqual((done.returncode, len(err)), (2, 1), err)
                self.assertTrue(err[0].startswith("host: cannot create the profile folder "), err[0])
                self.assertTrue(err[0].endswith(": " + why), err[0])
                self.assertEqual(tree(base), ["file"])


class Profile(UserFolder):
    def __init__(self, name):
        super().__init__("profile_names", name, LIBRARY)
        self.host("prefs", "new", "label", "Mine")

    def path(self, name):
        return os.path.join(self.profile, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()


def damaged(value):
    """A configuration that the component takes in but for another variable's value, which it drops."""
    return config_entry(uuid.UUID(int=0x5A5A), value) + config_entry(
        LIST_GUID, stored_list([stored_service(uuid.UUID(int=0x77), "Stored", "probe.exe")]))


class Leftovers(unittest.TestCase):
    def test_only_the_temporaries_that_host_exe_writes_are_removed(self):
        p = Profile("leftovers")
        own = ["config.bin.new", "config.component.new", "config.bin.damaged-20260101-000000.new",
               "config.bin.damaged-20260101-000000-2.new", "config.bin.damaged-20260101-000000-13.new"]
        users = ["config.bin.damaged-my-notes.new", "config.bin.damaged-2026-01-01.new",
                 "config.bin.damaged-20260101-000000-1.new", "config.bin.damaged-20260101-000000-02.new",
                 "config.bin.damaged-20260101-0000000.new", "config.bin.damaged-2026010-000000.new",
                 "config.bin.damaged-20260101-000000-.new", "config.bin.damaged-20260101-000000-2x.new",
                 "config.bin.damaged-20260101-000000.new.new", "config.bin.damaged-.new", "config.binx.new",
                 "config.bin.damaged-20260101-000000", "config.bin.old.new"]
        for name in own + users:
            p.write(name, b"bytes of " + name.encode())
        for command in (["info"], ["prefs", "show"]):
            with self.subTest(command=command):
                p.host(*command)
                self.assertEqual(sorted(set(os.listdir(p.profile)) - {"config.bin", "config.component", "config.lock"}),
                                 sorted(users))
                for name in users:
                    self.assertEqual(p.read(name), b"bytes of " + name.encode())
                for name in own:
                    p.write(name, b"bytes of " + name.encode())

    def test_a_file_of_another_name_that_holds_the_damaged_bytes_is_not_taken_for_their_copy(self):
        p = Profile("not-a-copy")
        data = damaged(b"someone else's value")
        p.write("config.bin.damaged-my-notes", data)
        p.write("config.bin", data)
        _, err = p.host("info")
        kept = sorted(name for name in os.listdir(p.profile) if name.startswith("config.bin.damaged-"))
        self.assertEqual(len(kept), 2, kept)
        copy = next(name for name in kept if name != "config.bin.damaged-my-notes")
        self.assertRegex(copy, r"^config\.bin\.damaged-\d{8}-\d{6}$")
        self.assertEqual(err[0][-len(copy):], copy)
        self.assertEqual(p.read(copy), data)


class CopiesWithinOneSecond(unittest.TestCase):
    def test_two_damaged_configurations_kept_within_one_second_each_keep_a_copy_of_their_own(self):
        p = Profile("one-second")
        first = damaged(b"the first damage")
        p.write("config.bin", first)
        _, err = p.host("info")
        first_copy = err[0].rsplit("\\", 1)[1]
        # The second comes within the second of a copy already kept, whenever it comes: every name
        # of the ten minutes from the first copy on is taken by a copy of the first damage.
        start = datetime.datetime.strptime(first_copy, "config.bin.damaged-%Y%m%d-%H%M%S")
        taken = [f"config.bin.damaged-{start + datetime.timedelta(seconds=s):%Y%m%d-%H%M%S}" for s in range(600)]
        for name in taken[1:]:
            p.write(name, first)
        second = damaged(b"the second damage, of another size")
        p.write("config.bin", second)
        _, err = p.host("info")
        second_copy = err[0].rsplit("\\", 1)[1]
        self.assertIn(second_copy.rsplit("-", 1)[0], taken, "the second copy was kept after the seconds taken")
        self.assertRegex(second_copy, r"^config\.bin\.damaged-\d{8}-\d{6}-2$")
        self.assertEqual(p.read(second_copy), second)
        for name in taken:
            self.assertEqual(p.read(name), first, name)

if __name__ == "__main__":
    main()
