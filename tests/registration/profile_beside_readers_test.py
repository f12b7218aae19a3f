#!/usr/bin/env python3
"""host.exe's readers (info, menu, run) in loops on one profile beside a writer that makes its
changes one by one with prefs: every change reaches config.bin, and no command fails. From time
to time the test damages config.bin between two changes (another variable's value before the
list, which the component drops), so that the readers that read it put it right at their exit
while the next prefs starts."""
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, config_entry, host_command, main, read_stored_services, stored_list  # noqa: E402
from host_exe import stored_service  # noqa: E402

LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
LIBRARY = "location\talbum\nfile://C:\\Music\\A\\01.flac\tFirst\n"
CHANGES = 30
DAMAGE_EVERY = 2  # changes between two damages
READERS = (["info"], ["menu"], ["run", "0"], ["info"], ["menu"], ["run", "0"])
GIVE_UP_S = 300  # only for a host that hangs, so that the suite ends; nothing is timed


class ProfileBesideReaders(unittest.TestCase):
    def setUp(self):
        self.user = UserFolder("profile_beside_readers", self.id().split(".")[-1], LIBRARY)
        os.makedirs(self.user.profile)
        self.config = os.path.join(self.user.profile, "config.bin")

    def host(self, *args):
        """host.exe's exit status and what it printed on standard error."""
        command = host_command(*args, profile=self.user.profile, library=self.user.library)
        with tempfile.TemporaryFile() as err:
            status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=err, timeout=GIVE_UP_S).returncode
            err.seek(0)
            return status, err.read().decode("utf-8", errors="replace")

    def damage(self):
        """Another variable's value put before the list, the list left as it is; written by rename,
        so that a reader never sees a part of it."""
        # The copies that earlier damage left are of no use here, and large.
        for name in os.listdir(self.user.profile):
            if name.startswith("config.bin.damaged-") and not name.endswith(".new"):
                os.remove(os.path.join(self.user.profile, name))
        with open(self.config, "rb") as f:
            config = f.read()
        damaged = config_entry(uuid.UUID(int=0x5A5A), b"someone else's value " * (1 << 19)) + config
        with open(self.config + ".test", "wb") as f:
            f.write(damaged)
        os.replace(self.config + ".test", self.config)

    def test_every_change_of_a_writer_reaches_config_bin_beside_readers_in_loops(self):
        probe = self.user.probe()
        with open(self.config, "wb") as f:
            f.write(config_entry(LIST_GUID, stored_list([stored_service(uuid.uuid4(), "Runs", probe, wait=1)])))
        failures = []
        done = threading.Event()

        def reader(args):
            while not done.is_set():
                status, err = self.host(*args)
                # A kept copy is said on standard error; anything else there is a failure.
                if status != 0 or any(" is kept as " not in line for line in err.splitlines()):
                    failures.append((args, status, err))

        threads = [threading.Thread(target=reader, args=(args,)) for args in READERS]
        for thread in threads:
            thread.start()
        try:
            for i in range(CHANGES):
                if i % DAMAGE_EVERY == 0:
                    self.damage()
                    # The readers that start now put the file right at their exit: the change
                    # starts at moments spread over theirs.
                    time.sleep(0.05 * (i // DAMAGE_EVERY % 6))
                status, err = self.host("prefs", "new", "label", f"Change {i}")
                if status != 0:
                    failures.append((["prefs", "new", "label", f"Change {i}"], status, err))
        finally:
            done.set()
            for thread in threads:
                thread.join()
        self.assertEqual(failures, [])
        with open(self.config, "rb") as f:
            labels = [service[0] for service in read_stored_services(f.read())]
        self.assertEqual(labels, ["Runs"] + [f"Change {i}" for i in range(CHANGES)])
        self.assertEqual([f for f in os.listdir(self.user.profile) if f.endswith(".new")], [])


if __name__ == "__main__":
    main()
