#!/usr/bin/env python3
"""The standard streams of the programs that host.exe run starts, black-box: host.exe's
standard output and input are a file, a pipe or a terminal (a pseudo-terminal, as a shell in a
terminal window gives them), and the checks read what host.exe printed, what the programs
printed and what probe.exe read."""
import json
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, main, windows_path  # noqa: E402

LIBRARY = (
    "location\tartist\talbum\n"
    "file://C:\\Music\\A\\01.flac\tMiles\tKind of Blue\n"
    "file://C:\\Music\\B\\01.flac\tNina\tPastel Blues\n"
)
SAID = ["said by Kind of Blue", "said by Pastel Blues"]
RELOADS = [{"type": "reload", "locations": ["file://C:\\Music\\A\\01.flac"]},
           {"type": "reload", "locations": ["file://C:\\Music\\B\\01.flac"]}]
KINDS = ("file", "pipe", "terminal")
GIVE_UP_S = 120  # only for a host that hangs, so that the suite ends; nothing is timed
# What a terminal shows besides the text: Wine's console writes cursor and erase sequences.
TERMINAL_CONTROLS = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class Streams(UserFolder):
    def __init__(self, name):
        super().__init__("program_streams", name, LIBRARY)

    def run(self, *args, stdin="file", stdout="file", typed=b""):
        """Starts host.exe with standard input and output of these kinds (standard error a file),
        typed waiting in its input; answers its exit status, the bytes of its standard output
        and the lines of its standard error."""
        command = [os.path.join(host_exe.BUILD, "wine-run"), os.path.join(host_exe.BUILD, "bin", "host.exe"),
                   "--profile", windows_path(self.profile), "--library", windows_path(self.library), *args]
        keep = []  # the test's ends, closed when host.exe has ended
        with tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as out_file:
            if stdin == "file":
                given_in = tempfile.TemporaryFile()
                given_in.write(typed)
                given_in.seek(0)
                keep.append(given_in)
            else:
                # A pipe or terminal that stays open: a program that reads it waits until it ends.
                ours, given_in = pty.openpty() if stdin == "terminal" else reversed(os.pipe())
                os.write(ours, typed.replace(b"\n", b"\r") if stdin == "terminal" else typed)
                keep.append(ours)
            if stdout == "file":
                read_end, given_out = None, out_file
            else:
                read_end, given_out = pty.openpty() if stdout == "terminal" else os.pipe()
                keep.append(read_end)
            process = subprocess.Popen(command, stdin=given_in, stdout=given_out, stderr=err)
            for end in (given_in, given_out):
                if isinstance(end, int):
                    os.close(end)
            try:
                printed = self._read_until_ended(process, read_end)
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                for end in keep:
                    end.close() if hasattr(end, "close") else os.close(end)
            if read_end is None:
                out_file.seek(0)
                printed = out_file.read()
            return process.returncode, printed, host_exe._lines(err)

    @staticmethod
    def _read_until_ended(process, read_end):
        # Until the process has ended, then what is left; not to the end of the stream, which a
        # wineserver started by this run would hold open for seconds.
        printed, give_up = b"", time.monotonic() + GIVE_UP_S
        while True:
            ended = process.poll() is not None
            while read_end is not None and select.select([read_end], [], [], 0.05)[0]:
                try:
                    chunk = os.read(read_end, 65536)
                except OSError:  # a terminal whose every other end has closed
                    chunk = b""
                if not chunk:
                    break
                printed += chunk
            if ended:
                return printed
            if time.monotonic() > give_up:
                raise AssertionError("host.exe hung")
            time.sleep(0.05)

    def read_input(self):
        """The bytes that each probe.exe read from its standard input, in start order."""
        with open(self.log, encoding="utf-8") as f:
            return [int(line.split("\t")[2]) for line in f if line.startswith("input\t")]


def program_line(text):
    """A line that a program wrote, as host.exe --json gives it on standard error."""
    return json.dumps({"type": "program", "text": text}, separators=(",", ":"), ensure_ascii=False)


def terminal_text(printed):
    """The text that a terminal shows, without its control sequences and blanks (Wine's console
    moves the cursor over a blank and breaks a long line)."""
    return re.sub(rb"\s", b"", TERMINAL_CONTROLS.sub(b"", printed)).decode("utf-8")


class ProgramStreams(unittest.TestCase):
    def test_the_programs_output_goes_to_standard_error_and_the_events_stay_alone_on_standard_output(self):
        streams = Streams("output")
        streams.host("prefs", "new", "label", "Says", "path", "cmd /c echo said by %album%", "wait", "on",
                     "reload", "on", "new", "label", "Says and fails", "path", "cmd /c echo said by %album%& exit 1",
                     "wait", "on", "reload", "on")
        for kind in KINDS:
            for command, status, events in [("0", 0, RELOADS), ("1", 3, ["popup"] + RELOADS)]:
                with self.subTest(stdout=kind, command=command):
                    code, printed, err = streams.run("--json", "run", command, stdout=kind)
                    self.assertEqual(code, status, err)
                    self.assertEqual(sorted(err), [program_line(text) for text in SAID],
                                     "the programs' lines, each whole, on standard error")
                    if kind == "terminal":
                        text = terminal_text(printed)
                        # the popup's command line says "echo said by" too
                        self.assertNotIn("saidby", text.replace("echosaidby", ""))
                        for reload in RELOADS:
                            self.assertIn(json.dumps(reload, separators=(",", ":")), text)
                        continue
                    lines = [json.loads(line) for line in printed.decode("utf-8").splitlines()]
                    self.assertEqual([e if e["type"] == "reload" else e["type"] for e in lines], events)

    def test_without_json_the_programs_write_their_own_bytes_to_standard_error(self):
        streams = Streams("plain")
        streams.host("prefs", "new", "label", "Says", "path", "cmd /c echo said by %album%", "wait", "on")
        code, printed, err = streams.run("run", "0")
        self.assertEqual((code, printed, sorted(err)), (0, b"", SAID))

    def test_under_json_every_line_of_standard_error_is_an_object_whatever_the_programs_write(self):
        streams = Streams("json")
        held = os.path.join(streams.dir, "let go")
        cases = [
            # (name, probe.exe's options, what the programs' lines hold, in the order written by
            # the service's one worker thread)
            ("no line end, then the host's notice", ['--write "partial-%album%"'],
             ["partial-Kind of Bluepartial-Pastel Blues"]),
            ("CR LF, an empty line, bytes that are not UTF-8", [r'--write "caf\xE9\x0D\n\nend-%album%\n"'],
             ["caf\ufffd", "", "end-Kind of Blue", "caf\ufffd", "", "end-Pastel Blues"]),
            ("a flood without a line end", ["--flood 300000"], ["x" * 600000]),
            ("a stream that a program still holds", [r'--write "early-%album%\n"', "--hand-output " +
                                                      windows_path(held)],
             ["early-Kind of Blue", "early-Pastel Blues"]),
        ]
        for name, options, _ in cases:
            streams.host("prefs", "new", "label", name, "path", streams.probe(*options), "wait", "on")
        for position, (name, _, texts) in enumerate(cases):
            with self.subTest(name):
                try:
                    code, printed, err = streams.run("--json", "run", str(position), "--abort-after", "2")
                finally:
                    with open(held, "w"):
                        pass  # the programs that hold the pipe end
                self.assertEqual(code, 0, err)
                said = [json.loads(line) for line in err]  # each line one whole object
                self.assertEqual(said[-1], {"type": "notice", "text": "Abort was pressed after 2 groups"})
                programs = [e["text"] for e in said[:-1] if e["type"] == "program"]
                self.assertEqual(len(programs), len(said) - 1, said)
                if name.startswith("a flood"):
                    self.assertTrue(all(len(t.encode()) <= 65536 for t in programs), "a long line comes in pieces")
                    programs = ["".join(programs)]
                self.assertEqual(programs, texts)
                os.remove(held)

    def test_the_programs_read_the_null_device_and_never_wait_on_host_exes_input(self):
        streams = Streams("input")
        streams.host("prefs", "new", "label", "Reads", "path", streams.probe("--read-input"), "wait", "on")
        for kind in KINDS:
            with self.subTest(stdin=kind):
                if os.path.exists(streams.log):
                    os.remove(streams.log)
                code, printed, err = streams.run("run", "0", stdin=kind, typed=b"typed by the user\n")
                self.assertEqual((code, printed, err), (0, b"", []))
                self.assertEqual(streams.read_input(), [0, 0], "an empty input, whatever host.exe was given")


if __name__ == "__main__":
    main()
