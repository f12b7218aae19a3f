"""host.exe started from the Python tests as a user starts it, through its command line, in the
foreground or the background; the files those tests read: probe.exe's log and the profile's
config.bin; and folders on a disk of their own, to be filled or made read-only."""
import argparse
import contextlib
import ctypes
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

BUILD = None  # the build folder under test, set by main()


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def fresh_folder(*names):
    """An empty folder for one test below the build's own test folder."""
    folder = os.path.join(BUILD, "tests-work", *names)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def host_command(*args, profile, library=None, component=None):
    """The command line that starts host.exe under the build's Wine prefix."""
    command = [os.path.join(BUILD, "wine-run"), os.path.join(BUILD, "bin", "host.exe"),
               "--profile", windows_path(profile)]
    if library:
        command += ["--library", windows_path(library)]
    if component:
        command += ["--component", windows_path(component)]
    return command + list(args)


def run_host(*args, profile, library=None, component=None, expect=0):
    """Runs host.exe; answers its standard output and standard error as lists of lines."""
    command = host_command(*args, profile=profile, library=library, component=component)
    # Files, not pipes: a wineserver that this run starts would hold a pipe open for seconds.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err, timeout=300).returncode
        stdout, stderr = (_lines(f) for f in (out, err))
    if status != expect:
        raise AssertionError(f"host.exe {' '.join(args)} exited {status}, expected {expect}\n"
                             f"stdout:\n{chr(10).join(stdout)}\nstderr:\n{chr(10).join(stderr)}")
    return stdout, stderr


@contextlib.contextmanager
def running_host(user, *args):
    """host.exe started in the background over user's profile and library; killed at the end
    unless it has ended. Its said() answers what it has printed on standard error so far, as one
    text, and printed() its lines on standard output."""
    # Read through names of their own: a read through the handle that host.exe writes to would
    # move the position where its next line goes.
    with tempfile.NamedTemporaryFile() as out, tempfile.NamedTemporaryFile() as err:
        command = host_command(*args, profile=user.profile, library=user.library)
        process = subprocess.Popen(command, stdout=out, stderr=err)

        def said():
            with open(err.name, "rb") as f:
                return f.read().decode("utf-8")

        def printed():
            with open(out.name, "rb") as f:
                return _lines(f)

        process.said, process.printed = said, printed
        try:
            yield process
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()


def edit_page(marker, *actions):
    """Works the preferences page of a running host.exe whose Label begins with marker, from
    another process (page_editor.exe: new, label TEXT, path TEXT, wait on|off)."""
    subprocess.run([os.path.join(BUILD, "wine-run"), os.path.join(BUILD, "bin", "page_editor.exe"), marker, *actions],
                   check=True, timeout=300, stdout=subprocess.DEVNULL)


def wait_for(process, condition, what, every=0.1):
    """Waits until condition() holds while process runs, looking every so many seconds: a bound
    on a stuck host, not a measure."""
    deadline = time.monotonic() + 120
    while not condition():
        if process.poll() is not None:
            raise AssertionError(f"host.exe ended (status {process.returncode}) before {what}")
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(every)


_TGKILL = {"x86_64": 234, "i686": 270}[os.uname().machine]  # its system call number


def interrupt(process):
    """SIGINT, a shell's Ctrl+C, sent to host.exe's first thread, where one sent to the process
    lands while host.exe runs: that thread only waits. One sent to the process while it is
    stopped would be taken by whichever of its threads goes on first, at any point of its work,
    where Wine's handler for it can deadlock."""
    if process.poll() is not None:  # ended, and its number may be another process's now
        return
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.syscall(_TGKILL, process.pid, process.pid, signal.SIGINT) != 0:
        error = ctypes.get_errno()
        if process.poll() is None:
            raise OSError(error, os.strerror(error))


def first_thread_waits(process):
    """Whether the first thread of host.exe, stopped, stands in a wait of Wine's that lets SIGINT
    through (a read of its server's pipe), where the signal's handler finds no lock held."""
    task = f"/proc/{process.pid}/task/{process.pid}"
    try:
        with open(f"{task}/syscall") as f:
            call = f.read().split()
        with open(f"{task}/status") as f:
            blocked = int(next(line for line in f if line.startswith("SigBlk:")).split()[1], 16)
    except OSError:  # it has ended
        return False
    return call[0] == "3" and not blocked & (1 << (signal.SIGINT - 1))  # read, on 32-bit Linux


@contextlib.contextmanager
def stopped(process):
    """host.exe held where it is for the with block: stopped with SIGSTOP, and let go with SIGCONT
    at the block's end. The block gets True once every thread of it has stopped, False when it
    had ended; a signal sent to it in the block waits for it where it stands."""
    if process.poll() is not None:  # ended, and its number may be another process's now
        yield False
        return
    os.kill(process.pid, signal.SIGSTOP)
    try:
        yield _every_thread_stopped(process)
    finally:
        if process.poll() is None:
            os.kill(process.pid, signal.SIGCONT)


def _every_thread_stopped(process):
    give_up = time.monotonic() + 120
    while process.poll() is None:
        states = []
        try:
            for task in os.listdir(f"/proc/{process.pid}/task"):
                with open(f"/proc/{process.pid}/task/{task}/stat") as f:
                    states.append(f.read().rsplit(")", 1)[1].split()[0])
        except OSError:  # a thread that ended meanwhile
            continue
        if all(state in "tTZX" for state in states):
            return True
        if time.monotonic() > give_up:
            raise AssertionError(f"host.exe did not stop: its threads are {states}")
        time.sleep(0.001)
    return False


@contextlib.contextmanager
def small_disk(folder, size):
    """A tmpfs of size bytes mounted on folder; the test is skipped, and says why, where mounting is refused."""
    status = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if status.returncode != 0:
        raise unittest.SkipTest(f"SKIPPED: cannot mount a tmpfs on {folder} (root may; this run may not): "
                                f"{status.stdout.decode(errors='replace').strip()}")
    try:
        yield folder
    finally:
        # Lazily: a wineserver may still hold a file of it open for a moment.
        subprocess.run(["umount", "-l", folder], check=True)


def make_read_only(folder):
    subprocess.run(["mount", "-o", "remount,ro", folder], check=True)


def profile_files(profile):
    """Every file of a profile folder: its bytes and its time, by name."""
    files = {}
    for name in sorted(os.listdir(profile)):
        path = os.path.join(profile, name)
        with open(path, "rb") as f:
            files[name] = (f.read(), os.stat(path).st_mtime_ns)
    return files


def date_back(profile):
    """Gives every file of the profile a time long ago, which any write would move."""
    for name in os.listdir(profile):
        os.utime(os.path.join(profile, name), ns=(946684800 * 10**9,) * 2)


class UserFolder:
    """One user's profile and library in a fresh folder, and host.exe started over them."""

    def __init__(self, suite, name, library):
        self.dir = fresh_folder(suite, name)
        self.profile = os.path.join(self.dir, "profile")
        self.library = os.path.join(self.dir, "library.tsv")
        with open(self.library, "w", encoding="utf-8", newline="") as f:
            f.write(library)
        self.log = os.path.join(self.dir, "probe.log")

    def host(self, *args, expect=0):
        """Standard output and standard error of host.exe, as lists of lines."""
        return run_host(*args, profile=self.profile, library=self.library, expect=expect)

    def probe(self, *options):
        """A Path pattern that runs probe.exe with these options over the group's files."""
        return " ".join(["probe.exe", "--log", windows_path(self.log), *options, "%path_group%"])

    def stored_services(self):
        with open(os.path.join(self.profile, "config.bin"), "rb") as f:
            return read_stored_services(f.read())


def _lines(f):
    f.seek(0)
    return [line for line in f.read().decode("utf-8").replace("\r\n", "\n").split("\n") if line]


def probe_command_lines(log):
    """The whole command line of every probe.exe start that the log recorded, in start order."""
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t")[4] for line in f if line.startswith("start\t")]


def probe_exit_codes(log):
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        return [int(line.rstrip("\n").split("\t")[3]) for line in f if line.startswith("end\t")]


# The stored configuration: per variable its GUID, a 32-bit length and its bytes; the service
# list's value is a count, a format version and the records.

def stored_string(text):
    data = text.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def stored_service(guid, label, path, wait=0, version=2, flag=0, pattern="%album%"):
    """One record of the stored list; flag goes into minimize_window and reload_info."""
    record = guid.bytes_le + stored_string(label) + stored_string(path) + struct.pack("<III", flag, wait, 1)
    record += stored_string(pattern) + stored_string("")
    return record + (struct.pack("<I", flag) if version >= 2 else b"")


def stored_list(records, version=2):
    return struct.pack("<II", len(records), version) + b"".join(records)


def config_entry(guid, value):
    return guid.bytes_le + struct.pack("<I", len(value)) + value


def read_stored_services(config):
    """(label, path, wait_process, reload_info) of every record of every variable in config."""
    services = []
    pos = 0
    while pos + 20 <= len(config):
        length = struct.unpack_from("<I", config, pos + 16)[0]
        value = config[pos + 20:pos + 20 + length]
        pos += 20 + length
        count, version = struct.unpack_from("<II", value, 0)
        at = 8

        def string():
            nonlocal at
            n = struct.unpack_from("<I", value, at)[0]
            at += 4 + n
            return value[at - n:at].decode("utf-8")

        for _ in range(count):
            at += 16
            label, path = string(), string()
            _minimize, wait, _threads = struct.unpack_from("<III", value, at)
            at += 12
            string(), string()
            reload = struct.unpack_from("<I", value, at)[0] if version >= 2 else 0
            at += 4 if version >= 2 else 0
            services.append((label, path, wait, reload))
    return services


def seeded_random():
    """The seed and a generator of the moments that a test picks at random: the suite's order
    seed when scripts/test.sh gave one, so that TEST_SEED=N replays the moments too."""
    seed = int(os.environ.get("GTEST_RANDOM_SEED") or random.randrange(1, 100000))
    return seed, random.Random(seed)


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    options, rest = parser.parse_known_args()
    BUILD = os.path.abspath(options.build)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
