#!/usr/bin/env python3
"""An interrupt that comes once a run's job has ended, black-box: host.exe's standard output is
a pipe that the test leaves unread until the completion's message has filled it, so host.exe is
held inside the completion, with its job over, when SIGINT comes."""
import fcntl
import os
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, interrupt, main, probe_exit_codes, windows_path  # noqa: E402

LIBRARY = "location\tartist\talbum\nfile://C:\\Music\\A\\01.flac\tArtist\tFirst\n"
PIPE_SIZE = 4096  # the smallest that Linux gives; the message is longer
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed


def waiting_bytes(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def said(name):
    """The lines of standard error so far, read through a name of their own: a read through the
    handle that host.exe writes to would move the position where its next line goes."""
    with open(name, "rb") as f:
        return host_exe._lines(f)


def wait_until(condition, process, what):
    give_up = time.monotonic() + GIVE_UP_S
    while not condition():
        if process.poll() is not None or time.monotonic() > give_up:
            raise AssertionError(f"host.exe ended or hung before {what}")
        time.sleep(0.05)


class CompletionInterrupt(unittest.TestCase):
    def test_interrupts_after_the_job_has_ended_say_so_and_the_report_follows_whole(self):
        user = UserFolder("completion_interrupt", "after-the-job", LIBRARY)
        label = "A label longer than the pipe holds " * 200
        user.host("prefs", "new", "label", label, "path", user.probe("--exit", "1"), "wait", "on", "reload", "on")
        command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "host.exe"),
                   "--profile", windows_path(user.profile), "--library", windows_path(user.library), "run", "0"]
        read_end, write_end = os.pipe()
        fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, PIPE_SIZE)
        with tempfile.NamedTemporaryFile() as err:
            process = subprocess.Popen(command, stdout=write_end, stderr=err, stdin=subprocess.DEVNULL)
            os.close(write_end)
            printed = b""
            try:
                # The message is the first event: a full pipe holds the host in the completion.
                wait_until(lambda: waiting_bytes(read_end) >= PIPE_SIZE, process, "its message filled the pipe")
                for answered in (1, 2):  # each after the host's line about the one before
                    interrupt(process)
                    wait_until(lambda: len(said(err.name)) >= answered, process, "it answered the interrupt")
                give_up = time.monotonic() + GIVE_UP_S
                while process.poll() is None or select.select([read_end], [], [], 0.2)[0]:
                    if time.monotonic() > give_up:
                        raise AssertionError("host.exe hung after the interrupt")
                    if select.select([read_end], [], [], 0.05)[0]:
                        chunk = os.read(read_end, 65536)
                        if not chunk:
                            break
                        printed += chunk
            finally:
                if process.poll() is None:
                    process.kill()
                process.wait()
                os.close(read_end)
            status, out, lines = process.returncode, printed.decode("utf-8").splitlines(), host_exe._lines(err)
        self.assertEqual(status, 130, lines)
        self.assertEqual(lines, ["host: the run was interrupted after its job had ended: nothing was left to abort, "
                                 "and its report follows",
                                 "host: interrupted again: the run ends once its job's report is done"])
        self.assertEqual(probe_exit_codes(user.log), [1])
        self.assertEqual(len(out), 2, out)
        self.assertTrue(out[0].startswith(f"popup: Velmarin: {label} returned error code.\\nCommandline: probe.exe "))
        self.assertEqual(out[1], "reload: 1: file://C:\\Music\\A\\01.flac")


if __name__ == "__main__":
    main()
