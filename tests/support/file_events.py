"""What happens to the files of a folder, from the kernel's own queue (Linux's inotify): an event
stays queued until the test reads it, however busy the machine is, so a file that exists only for
a moment (a temporary written and renamed) is seen all the same, in the order things happened."""
import collections
import ctypes
import ctypes.util
import os
import select
import struct
import time

CREATE, DELETE, MOVED_FROM, MOVED_TO = 0x100, 0x200, 0x40, 0x80
OPEN, CLOSE = 0x20, 0x18  # CLOSE: after writing or not
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
_HEADER = struct.Struct("iIII")
_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)

Event = collections.namedtuple("Event", "kinds name")  # kinds: the bits above that it has


class FileEvents:
    """The events of the entries of one folder, from when it is made until close() or the end of
    a with block: those of the kinds asked for, each an Event."""

    def __init__(self, folder, kinds=CREATE | DELETE | MOVED_FROM | MOVED_TO):
        self._fd = _libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if _libc.inotify_add_watch(self._fd, os.fsencode(folder), kinds) < 0:
            error = ctypes.get_errno()
            os.close(self._fd)
            raise OSError(error, f"inotify_add_watch {folder}")
        self.seen = []  # every event read so far, in order

    def take(self, wait=0.0):
        """Reads what has been queued, waiting at most wait seconds for the first; answers the
        events that are new, which seen keeps too."""
        new = []
        if select.select([self._fd], [], [], wait)[0]:
            while True:
                try:
                    data = os.read(self._fd, 65536)
                except BlockingIOError:
                    break
                at = 0
                while at < len(data):
                    _watch, kinds, _cookie, length = _HEADER.unpack_from(data, at)
                    name = data[at + _HEADER.size:at + _HEADER.size + length].rstrip(b"\0")
                    new.append(Event(kinds, os.fsdecode(name)))
                    at += _HEADER.size + length
        self.seen += new
        return new

    def wait_for(self, found, process, what):
        """Reads events until one for which found(event) holds, and answers it; fails when process
        ends without one."""
        give_up = time.monotonic() + GIVE_UP_S
        while True:
            ended = process.poll() is not None  # before the read: what it did until it ended counts
            event = next((e for e in self.take(0.05) if found(e)), None)
            if event:
                return event
            if ended:
                raise AssertionError(f"host.exe ended (status {process.returncode}) before {what}")
            if time.monotonic() > give_up:
                raise AssertionError(f"gave up waiting for {what}")

    def close(self):
        os.close(self._fd)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def of(kinds, name):
    """A test of an event: one of these kinds, for the entry of that name or of a name for which
    name (when it is callable) answers true."""
    return lambda e: bool(e.kinds & kinds) and (name(e.name) if callable(name) else e.name == name)
