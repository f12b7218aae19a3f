#!/usr/bin/env python3
"""host.exe over profiles written here byte by byte: what the component reads from its stored
configuration shows in the menu, runs, and is written back by the host at exit; `info` tells
whether the DLL still has its own name."""
import contextlib
import os
import re
import shutil
import struct
import sys
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import config_entry as entry, main, stored_list, stored_service, run_host, windows_path  # noqa: E402
from host_exe import make_read_only, running_host, small_disk, wait_for  # noqa: E402

LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
LIBRARY = (
    "location\tartist\talbum\ttitle\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\ta1\n"
    "file://C:\\Music\\A\\02.flac\tArtist\tFirst\ta2\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\tb1\n"
)


class Profile:
    """A profile folder holding config.bin, a library, and host.exe started over them."""

    def __init__(self, name, config=None):
        self.dir = host_exe.fresh_folder("host_profile", name)
        self.profile = os.path.join(self.dir, "profile")
        os.makedirs(self.profile)
        self.library = os.path.join(self.dir, "library.tsv")
        with open(self.library, "w", encoding="utf-8", newline="") as f:
            f.write(LIBRARY)
        self.log = os.path.join(self.dir, "probe.log")
        if config is not None:
            with open(self.config_path(), "wb") as f:
                f.write(config)

    def config_path(self):
        return os.path.join(self.profile, "config.bin")

    def config(self):
        with open(self.config_path(), "rb") as f:
            return f.read()

    def host(self, *args, component=None):
        return run_host(*args, profile=self.profile, library=self.library, component=component)[0]

    def write(self, name, data):
        with open(os.path.join(self.profile, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.profile, name), "rb") as f:
            return f.read()

    def files(self):
        return sorted(os.listdir(self.profile))

    def probe(self, marker):
        return f"probe.exe --log {windows_path(self.log)} {marker}"

    def started(self):
        """The marker of every probe.exe started, sorted (runs of one command may overlap)."""
        return sorted(line.split(" ")[3] for line in host_exe.probe_command_lines(self.log))


GUID_A = uuid.UUID("a1b2c3d4-e5f6-a7b8-c9d0-e1f2a3b4c5d6")
GUID_B = uuid.UUID("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")


def menu_line(label, guid):
    return f"{label}\tRuns {label} per group\t{{{str(guid).upper()}}}"


class HostProfile(unittest.TestCase):
    def test_services_of_a_stored_profile_show_in_the_menu_and_survive_restarts_unchanged(self):
        p = Profile("stored")
        records = [stored_service(GUID_A, "Album probe", p.probe("album"), wait=1),
                   stored_service(GUID_B, "Flags \u20ac", p.probe("flags"), flag=7)]
        written = entry(LIST_GUID, stored_list(records))
        with open(p.config_path(), "wb") as f:
            f.write(written)
        expected_menu = ["Velmarin", menu_line("Album probe", GUID_A), menu_line("Flags \u20ac", GUID_B)]
        self.assertEqual(p.host("menu"), expected_menu)
        self.assertEqual(p.config(), written)
        self.assertEqual(p.host("menu"), expected_menu)
        self.assertEqual(p.config(), written)

    def test_a_profile_of_format_version_1_is_written_back_as_version_2(self):
        p = Profile("version1")
        old = [stored_service(GUID_A, "Old", p.probe("old"), version=1),
               stored_service(GUID_B, "Older", p.probe("older"), version=1)]
        with open(p.config_path(), "wb") as f:
            f.write(entry(LIST_GUID, stored_list(old, version=1)))
        self.assertEqual(p.host("menu"), ["Velmarin", menu_line("Old", GUID_A), menu_line("Older", GUID_B)])
        new = [stored_service(GUID_A, "Old", p.probe("old")), stored_service(GUID_B, "Older", p.probe("older"))]
        self.assertEqual(p.config(), entry(LIST_GUID, stored_list(new)))

    def test_a_damaged_list_leaves_no_service_and_the_host_carries_on(self):
        good = stored_list([stored_service(GUID_A, "Lost", "probe.exe")])
        config = entry(uuid.UUID(int=0x5A5A), b"someone else's value") + entry(LIST_GUID, good[:-10])
        p = Profile("damaged", config)
        self.assertEqual(p.host("menu"), [])
        self.assertEqual(p.config(), entry(LIST_GUID, stored_list([])))

    def test_no_profile_means_no_service(self):
        p = Profile("fresh")
        self.assertEqual(p.host("menu"), [])
        self.assertEqual(p.config(), entry(LIST_GUID, stored_list([])))

    def test_stored_services_run_by_position_and_by_guid(self):
        p = Profile("runs")
        # Waiting services: the host returns only when their programs have ended.
        records = [stored_service(GUID_A, "First", p.probe("first"), wait=1),
                   stored_service(GUID_B, "Other", p.probe("other"), wait=1),
                   stored_service(GUID_A, "Same guid", p.probe("same"), wait=1)]
        with open(p.config_path(), "wb") as f:
            f.write(entry(LIST_GUID, stored_list(records)))
        self.assertEqual(p.host("run", "1"), [])
        self.assertEqual(p.started(), ["other", "other"])  # one run per album
        os.remove(p.log)
        self.assertEqual(p.host("run", "{" + str(GUID_A).upper() + "}", "--tracks", "0"), [])
        self.assertEqual(p.started(), ["first", "same"])
        os.remove(p.log)
        unknown = "{00000000-0000-0000-0000-000000000000}"
        _, err = run_host("run", unknown, profile=p.profile, library=p.library, expect=2)
        self.assertEqual(err, [f"host: no command {unknown}"])
        self.assertEqual(p.started(), [])

    def test_info_names_the_component_and_checks_its_file_name(self):
        p = Profile("info")
        lines = p.host("info")
        self.assertEqual(lines[:4], ["name: Velmarin", "version: 1.04", "file: quillet.dll", "installed: yes"])
        self.assertTrue(lines[4].startswith("about: Executes external applications per group\\n"), lines[4])
        renamed = os.path.join(p.dir, "Quillet.dll")
        shutil.copyfile(os.path.join(host_exe.BUILD, "bin", "quillet.dll"), renamed)
        self.assertEqual(p.host("info", component=renamed)[2:4], ["file: Quillet.dll", "installed: no"])


class NothingStoredIsLost(unittest.TestCase):
    """What the user stored survives damage, profiles that cannot be written and other components."""

    def kept_copies(self, p):
        return sorted(f for f in os.listdir(p.profile) if f.startswith("config.bin.damaged-"))

    def test_a_configuration_that_the_component_did_not_take_in_is_kept_beside_before_it_is_replaced(self):
        good = stored_list([stored_service(GUID_A, "Stored", "probe.exe")])
        cases = {
            "cut by one byte": (entry(LIST_GUID, good)[:-1], entry(LIST_GUID, stored_list([]))),
            "count above its records": (entry(LIST_GUID, struct.pack("<II", 3, 2) + good[8:]),
                                        entry(LIST_GUID, stored_list([]))),
            "another kind of data": (entry(uuid.UUID(int=0x5A5A), b"someone else's value") + entry(LIST_GUID, good),
                                     entry(LIST_GUID, good)),
        }
        for name, (config, rewritten) in cases.items():
            with self.subTest(name):
                p = Profile("kept " + name, config)
                _, err = run_host("info", profile=p.profile, library=p.library)
                kept = self.kept_copies(p)
                self.assertEqual(len(kept), 1)
                self.assertRegex(kept[0], r"^config\.bin\.damaged-\d{8}-\d{6}$")
                with open(os.path.join(p.profile, kept[0]), "rb") as f:
                    self.assertEqual(f.read(), config)
                self.assertEqual(err, [
                    f"host: {windows_path(p.config_path())} held data that the component did not take in (damaged, "
                    f"of an older format or of another kind); the file as it was is kept as "
                    f"{windows_path(os.path.join(p.profile, kept[0]))}"])
                self.assertEqual(p.config(), rewritten)
                # The file now holds what the component writes: nothing more to keep.
                self.assertEqual(run_host("info", profile=p.profile, library=p.library)[1], [])
                self.assertEqual(self.kept_copies(p), kept)
                # The same damage again: the copy that holds these bytes already is the one named.
                with open(p.config_path(), "wb") as f:
                    f.write(config)
                _, err = run_host("menu", profile=p.profile, library=p.library)
                self.assertEqual(self.kept_copies(p), kept)
                self.assertEqual(err[0][-len(kept[0]):], kept[0])
                # Other damage within the same second: a name of its own.
                with open(p.config_path(), "wb") as f:
                    f.write(entry(uuid.UUID(int=0x6B6B), b"more") + config)
                p.host("menu")
                self.assertEqual(len(self.kept_copies(p)), 2)

    def test_a_profile_that_cannot_be_written_serves_every_command_that_changes_nothing(self):
        p = Profile("unwritable")
        p.host("prefs", "new", "label", "Album probe", "path", p.probe("album"), "wait", "on")
        written = p.config()
        # A folder where the host writes config.bin before it replaces it: no write can succeed.
        os.makedirs(p.config_path() + ".new")
        self.assertEqual(p.host("menu"), ["Velmarin", "Album probe\tRuns Album probe per group\t" + p.host("menu")[1].split("\t")[2]])
        self.assertEqual(p.host("info")[0], "name: Velmarin")
        self.assertEqual(p.host("prefs", "select", "0", "wait", "on", "show")[1], "row 0: Album probe")
        self.assertEqual(p.host("run", "0"), [])
        self.assertEqual(p.started(), ["album", "album"])
        _, err = run_host("prefs", "select", "0", "label", "Changed", profile=p.profile, expect=2)
        self.assertEqual(err, [f"host: cannot write the configuration: {windows_path(p.config_path())}.new is a folder"])
        self.assertEqual(p.config(), written)

    def damaged(self):
        """A configuration that the component takes in but for another variable's value, which it drops."""
        return entry(uuid.UUID(int=0x5A5A), b"someone else's value") + entry(
            LIST_GUID, stored_list([stored_service(GUID_A, "Stored", "probe.exe")]))

    def not_kept(self, p, problem):
        return (f"host: {windows_path(p.config_path())} held data that the component did not take in (damaged, of "
                f"an older format or of another kind); it could not be kept or replaced and stays as it was: "
                f"{problem}")

    def test_damage_in_a_profile_that_cannot_be_written_is_left_as_it_is_with_one_warning_a_command(self):
        @contextlib.contextmanager
        def new_is_a_folder(p):
            """Every write fails where the host writes config.bin before it replaces it."""
            p.write("config.bin", self.damaged())
            os.makedirs(p.config_path() + ".new")
            yield f"cannot write the configuration: {windows_path(p.config_path())}.new is a folder"

        @contextlib.contextmanager
        def read_only_folder(p):
            with small_disk(p.profile, 1 << 20):
                p.write("config.bin", self.damaged())
                make_read_only(p.profile)
                yield f"cannot lock the profile: {windows_path(os.path.join(p.profile, 'config.lock'))}: access denied"

        for name, unwritable in {"config.bin.new is a folder": new_is_a_folder,
                                 "a read-only folder": read_only_folder}.items():
            with self.subTest(name):
                p = Profile("damage kept " + name)
                with unwritable(p) as problem:
                    def files():
                        return [f for f in p.files() if f != "config.lock"]  # made where it can be

                    before = files()
                    # Commands that change nothing work, however often they run; no copy is left.
                    for command in (["info"], ["info"], ["menu"], ["prefs", "select", "0", "show"]):
                        _, err = run_host(*command, profile=p.profile, library=p.library)
                        self.assertEqual(err, [self.not_kept(p, problem)], command)
                    self.assertEqual(files(), before)
                    # A change that cannot be saved is an error.
                    _, err = run_host("prefs", "select", "0", "label", "Changed", profile=p.profile, expect=2)
                    self.assertEqual(err, [f"host: {problem}"])
                    self.assertEqual(files(), before)
                    self.assertEqual(p.config(), self.damaged())

    def test_a_copy_that_does_not_fit_on_the_disk_is_removed_and_the_file_stays_as_it_was(self):
        p = Profile("disk full")
        with small_disk(p.profile, 256 << 10):
            # Twice the value does not fit: the copy stops part way.
            config = entry(uuid.UUID(int=0x5A5A), b"v" * (150 << 10)) + entry(LIST_GUID, stored_list([]))
            p.write("config.bin", config)
            full = r"\.new: the disk is full$"  # the copy is written under a name of its own first
            copy = re.escape(windows_path(p.config_path())) + r"\.damaged-\d{8}-\d{6}"
            _, err = run_host("info", profile=p.profile, library=p.library)
            self.assertEqual(len(err), 1)
            self.assertRegex(err[0], "^" + re.escape(self.not_kept(p, "cannot keep a copy of the configuration: ")) +
                             copy + full)
            self.assertEqual(p.files(), ["config.bin", "config.lock"])
            _, err = run_host("prefs", "new", profile=p.profile, expect=2)
            self.assertRegex(err[0], r"^host: cannot keep a copy of the configuration: " + copy + full)
            self.assertEqual(p.files(), ["config.bin", "config.lock"])
            self.assertEqual(p.config(), config)

    def test_an_empty_or_foreign_profile_without_configuration_is_taken_over(self):
        mine = entry(LIST_GUID, stored_list([stored_service(GUID_A, "Mine", "probe.exe")]))
        cases = {
            # (config.bin, config.component), None for a missing file
            "an empty config.bin": (b"", None),
            "an empty config.bin of another component": (b"", b"hostrt_component.dll\n"),
            "no config.bin, another component named": (None, b"hostrt_component.dll\n"),
            "an empty config.component": (mine, b""),
        }
        for name, (config, owner) in cases.items():
            with self.subTest(name):
                p = Profile("taken over " + name)
                if config is not None:
                    p.write("config.bin", config)
                if owner is not None:
                    p.write("config.component", owner)
                _, err = run_host("info", profile=p.profile, library=p.library)
                self.assertEqual(err, [])
                self.assertEqual(self.kept_copies(p), [])
                services = [s[0] for s in host_exe.read_stored_services(p.config())]
                self.assertEqual(services, ["Mine"] if config else [])
                # The next start accepts the profile as this component's.
                self.assertEqual(run_host("prefs", "new", "label", "Added", profile=p.profile)[1], [])
                self.assertEqual(p.read("config.component"), b"quillet.dll\n")
                self.assertEqual(run_host("menu", profile=p.profile, library=p.library)[1], [])

    def test_a_component_that_cannot_be_loaded_says_so_before_the_profile_is_looked_at(self):
        p = Profile("no such component")
        p.host("prefs", "new", "label", "Mine")
        missing = os.path.join(p.dir, "nosuch.dll")
        _, err = run_host("info", profile=p.profile, component=missing, expect=2)
        self.assertEqual(err, [f"host: cannot load the component {windows_path(missing)}: file not found"])

    def test_a_profile_of_another_component_is_refused_and_left_as_it_is(self):
        p = Profile("other component")
        p.host("prefs", "new", "label", "Mine")
        written = p.config()
        other = os.path.join(host_exe.BUILD, "bin", "hostrt_component.dll")
        for command in (["info"], ["run", "0"]):
            _, err = run_host(*command, profile=p.profile, component=other, expect=2)
            self.assertEqual(err, [
                f"host: the profile {windows_path(p.profile)} holds the configuration of quillet.dll, not of "
                f"hostrt_component.dll: give hostrt_component.dll a profile of its own (--profile DIR)"])
        self.assertEqual(p.config(), written)
        self.assertEqual(p.host("menu")[1].split("\t")[0], "Mine")
        # With a profile of its own, the other component runs.
        fresh = Profile("other component's own")
        run_host("info", profile=fresh.profile, component=other)

    def test_temporaries_that_a_killed_host_left_are_removed_but_not_those_of_a_live_writer(self):
        p = Profile("leftovers")
        p.host("prefs", "new", "label", "Mine")
        written = p.config()
        damaged = self.damaged()
        # Names as a host that ended while writing leaves them: a part of config.bin, of
        # config.component and of a kept copy, this one holding the bytes of the damage below.
        left = {"config.bin.new": written[:7], "config.component.new": b"quil",
                "config.bin.damaged-20260101-000000.new": damaged}

        def leave():
            for name, data in left.items():
                p.write(name, data)

        def temporaries():
            return sorted(f for f in p.files() if f.endswith(".new"))

        with running_host(p, "prefs", "hold") as holder:
            wait_for(holder, lambda: "prefs hold: waiting" in holder.said(), "prefs hold to wait")
            # While a writer holds the profile, what looks left over may be its own.
            leave()
            self.assertEqual(run_host("info", profile=p.profile, library=p.library)[1], [])
            self.assertEqual(temporaries(), sorted(left))
        for name, config in {"a configuration as the component writes it": written,
                             "a damaged configuration": damaged}.items():
            with self.subTest(name):
                leave()
                p.write("config.bin", config)
                run_host("menu", profile=p.profile, library=p.library)
                self.assertEqual(temporaries(), [])
                # A left copy is no copy: the damage is kept under a name of its own.
                self.assertEqual([s[0] for s in host_exe.read_stored_services(p.config())], ["Mine"] if
                                 config == written else ["Stored"])
        self.assertEqual(len(self.kept_copies(p)), 1)
        with open(os.path.join(p.profile, self.kept_copies(p)[0]), "rb") as f:
            self.assertEqual(f.read(), damaged)


class OneWriterAtATime(unittest.TestCase):
    """A command that may change the configuration holds the profile; commands that only read it do not."""

    def test_a_second_writer_is_refused_while_the_first_holds_the_profile_and_a_killed_one_leaves_no_lock(self):
        p = Profile("one-writer")
        with running_host(p, "prefs", "new", "label", "Held", "hold") as holder:
            # The page opens, and says that it waits, once the profile is held and its change saved.
            wait_for(holder, lambda: "prefs hold: waiting" in holder.said(), "prefs hold to wait")
            # Damaged behind the writer's back, so that a reader beside it would put it right if it could.
            p.write("config.bin", entry(uuid.UUID(int=0x5A5A), b"someone else's value") +
                    entry(LIST_GUID, stored_list([stored_service(GUID_A, "First", p.probe("first"), wait=1)])))
            for second in (["prefs", "new", "label", "Second"], ["prefs", "show"]):
                _, err = run_host(*second, profile=p.profile, expect=2)
                self.assertEqual(err, [f"host: the profile {windows_path(p.profile)} is held by another host.exe "
                                       f"that may change its configuration; try again when that one has ended"])
            # Readers go on, and leave the file to the writer without a word.
            def reader(*args):
                return run_host(*args, profile=p.profile, library=p.library)

            menu, err = reader("menu")
            self.assertEqual((menu[1].split("\t")[0], err), ("First", []))
            info, err = reader("info")
            self.assertEqual((info[0], err), ("name: Velmarin", []))
            self.assertEqual(reader("run", "0"), ([], []))
            self.assertEqual(p.started(), ["first", "first"])
        # Killed with the profile held: the lock file is still there, but the system let go of the
        # lock with the process, so the next writer goes ahead.
        self.assertTrue(os.path.exists(os.path.join(p.profile, "config.lock")))
        self.assertRegex(run_host("prefs", "new", "label", "Second", profile=p.profile)[1][0], " is kept as ")
        self.assertEqual([s[0] for s in host_exe.read_stored_services(p.config())], ["First", "Second"])

    def test_a_reader_that_runs_holds_nothing_and_leaves_a_writer_s_change_in_place(self):
        p = Profile("reader-beside-writer")
        go = os.path.join(p.dir, "go")
        waiting = f"probe.exe --log {windows_path(p.log)} --wait-file {windows_path(go)} reader"
        # Damaged, so that both would put it right at exit.
        p.write("config.bin", entry(uuid.UUID(int=0x5A5A), b"someone else's value") +
                entry(LIST_GUID, stored_list([stored_service(GUID_A, "Waits", waiting, wait=1)])))
        with running_host(p, "run", "0", "--tracks", "0") as reader:
            wait_for(reader, lambda: host_exe.probe_command_lines(p.log) != [], "the run's program to start")
            self.assertRegex(run_host("prefs", "new", "label", "Beside", profile=p.profile)[1][0], " is kept as ")
            self.assertEqual([line.split("\t")[0] for line in p.host("menu")[1:]], ["Waits", "Beside"])
            with open(go, "w"):
                pass
            self.assertEqual(reader.wait(timeout=300), 0)
            self.assertEqual(reader.said(), "")
        self.assertEqual([s[0] for s in host_exe.read_stored_services(p.config())], ["Waits", "Beside"])
        self.assertEqual(len([f for f in p.files() if f.startswith("config.bin.damaged-")]), 1)


if __name__ == "__main__":
    main()
