#!/usr/bin/env python3
"""host.exe over profiles written here byte by byte: what the component reads from its stored
configuration shows in the menu, runs, and is written back by the host at exit; `info` tells
whether the DLL still has its own name."""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import unittest
import uuid

BIN = WINE_RUN = WORK = None

LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
LIBRARY = (
    "location\tartist\talbum\ttitle\n"
    "file://C:\\Music\\A\\01.flac\tArtist\tFirst\ta1\n"
    "file://C:\\Music\\A\\02.flac\tArtist\tFirst\ta2\n"
    "file://C:\\Music\\B\\01.flac\tBand\tSecond\tb1\n"
)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def stored_string(text):
    data = text.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def stored_service(guid, label, path, wait=0, version=2, flag=0):
    """One record of the stored list; flag goes into minimize_window and reload_info."""
    record = guid.bytes_le + stored_string(label) + stored_string(path) + struct.pack("<III", flag, wait, 1)
    record += stored_string("%album%") + stored_string("")
    return record + (struct.pack("<I", flag) if version >= 2 else b"")


def stored_list(records, version=2):
    return struct.pack("<II", len(records), version) + b"".join(records)


def entry(guid, value):
    return guid.bytes_le + struct.pack("<I", len(value)) + value


class Profile:
    """A profile folder holding config.bin, a library, and host.exe started over them."""

    def __init__(self, name, config=None):
        self.dir = os.path.join(WORK, name)
        shutil.rmtree(self.dir, ignore_errors=True)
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
        command = [WINE_RUN, os.path.join(BIN, "host.exe"), "--profile", windows_path(self.profile), "--library",
                   windows_path(self.library)]
        if component:
            command += ["--component", windows_path(component)]
        done = subprocess.run(command + list(args), capture_output=True, text=True, encoding="utf-8", timeout=300)
        if done.returncode != 0:
            raise AssertionError(f"host.exe {' '.join(args)} exited {done.returncode}\n{done.stdout}{done.stderr}")
        return [line for line in done.stdout.replace("\r\n", "\n").split("\n") if line]

    def probe(self, marker):
        return f"probe.exe --log {windows_path(self.log)} {marker}"

    def started(self):
        """The marker of every probe.exe started, sorted (runs of one command may overlap)."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            lines = [line.rstrip("\n").split("\t") for line in f if line.startswith("start\t")]
        return sorted(row[4].split(" ")[3] for row in lines)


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
        records = [stored_service(GUID_A, "First", p.probe("first")),
                   stored_service(GUID_B, "Other", p.probe("other")),
                   stored_service(GUID_A, "Same guid", p.probe("same"))]
        with open(p.config_path(), "wb") as f:
            f.write(entry(LIST_GUID, stored_list(records)))
        self.assertEqual(p.host("run", "1"), [])
        self.assertEqual(p.started(), ["other", "other"])  # one run per album
        os.remove(p.log)
        self.assertEqual(p.host("run", "{" + str(GUID_A).upper() + "}", "--tracks", "0"), [])
        self.assertEqual(p.started(), ["first", "same"])
        os.remove(p.log)
        self.assertEqual(p.host("run", "{00000000-0000-0000-0000-000000000000}"), [])
        self.assertEqual(p.started(), [])

    def test_info_names_the_component_and_checks_its_file_name(self):
        p = Profile("info")
        lines = p.host("info")
        self.assertEqual(lines[:4], ["name: Velmarin", "version: 1.04", "file: quillet.dll", "installed: yes"])
        self.assertEqual(lines[4], "Executes external applications per group")
        renamed = os.path.join(p.dir, "Quillet.dll")
        shutil.copyfile(os.path.join(BIN, "quillet.dll"), renamed)
        self.assertEqual(p.host("info", component=renamed)[2:4], ["file: Quillet.dll", "installed: no"])


def main():
    global BIN, WINE_RUN, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BIN = os.path.join(args.build, "bin")
    WINE_RUN = os.path.join(args.build, "wine-run")
    WORK = os.path.join(args.build, "host_profile")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
