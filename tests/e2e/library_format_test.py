#!/usr/bin/env python3
"""The library's format as docs/library-format.md writes it down: every example of its table
loaded through host.exe, and the longest line that host.exe reads."""
import os
import re
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import fresh_folder, main, probe_command_lines, run_host, windows_path  # noqa: E402

DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "library-format.md")
LONGEST_LINE = 16 << 20
# A row index that no library of these tests has: host.exe then says how many tracks it loaded.
NO_SUCH_TRACK = "2147483647"


def library_bytes(written):
    """The bytes that the document's escapes stand for."""
    escapes = {"t": b"\t", "n": b"\n", "r": b"\r", "0": b"\0", "\\": b"\\"}
    out, at = bytearray(), 0
    while at < len(written):
        if written[at] == "\\" and written[at + 1] == "x":
            out.append(int(written[at + 2:at + 4], 16))
            at += 4
        elif written[at] == "\\":
            out += escapes[written[at + 1]]
            at += 2
        else:
            out += written[at].encode("utf-8")
            at += 1
    return bytes(out)


def document_examples():
    """(rule, library bytes, answer) of every row of the document's table of examples."""
    with open(DOCUMENT, encoding="utf-8") as f:
        text = f.read()
    table = text[text.index("## Examples"):]
    examples = []
    for line in table.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split(" | ")]
        if len(cells) == 3 and cells[1].startswith("`"):
            examples.append((cells[0], library_bytes(cells[1].strip("`")), cells[2]))
    return examples


def expected_answer(answer):
    """What host.exe should say for an answer of the document, FILE for the library's name:
    (refusal, tracks, warnings, readable files), the refusal None for a library that loads."""
    spans = re.findall(r"`([^`]*)`", answer)
    loaded = re.match(r"(\d+) tracks?", answer)
    if not loaded:
        assert len(spans) == 1, answer
        return [spans[0]], None, [], None
    readable = spans if "readable:" in answer else None
    return None, int(loaded.group(1)), [] if readable is not None else spans, readable


class LibraryFormat(unittest.TestCase):
    def load(self, name, library_data, *args, expect):
        """host.exe's lines on standard error, the library's name in them as FILE."""
        folder = fresh_folder("library-format", name)
        library = os.path.join(folder, "library.tsv")
        with open(library, "wb") as f:
            f.write(library_data)
        _, err = run_host(*args, profile=os.path.join(folder, "profile"), library=library, expect=expect)
        return [line.removeprefix("host: ").replace(windows_path(library), "FILE") for line in err]

    def answer(self, name, library_data, answer):
        """What host.exe says for the library, in the terms of expected_answer; an exit status
        other than the answer's as a refusal that says so."""
        try:
            return self.answer_or_fail(name, library_data, answer)
        except AssertionError as failure:
            return [str(failure).splitlines()[0]], None, [], None

    def answer_or_fail(self, name, library_data, answer):
        refusal, _, _, readable = expected_answer(answer)
        if refusal is not None:
            return self.load(name, library_data, "info", expect=2), None, [], None
        *warnings, count = self.load(name, library_data, "menu", "--tracks", NO_SUCH_TRACK, expect=2)
        count = int(re.fullmatch(r"no track \d+ in the library \(it has (\d+)\)", count).group(1))
        files = self.readable_files(name, library_data) if readable is not None else None
        return None, count, warnings, files

    def readable_files(self, name, library_data):
        """The files that one service run over every track gets: those of the readable tracks."""
        folder = fresh_folder("library-format", name + "-run")
        library, log, profile = (os.path.join(folder, f) for f in ("library.tsv", "probe.log", "profile"))
        with open(library, "wb") as f:
            f.write(library_data)
        path = f"probe.exe --log {windows_path(log)} %path_group%"
        run_host("prefs", "new", "label", "All", "path", path, "pattern", "all", "wait", "on",
                 profile=profile, library=library)
        run_host("run", "0", profile=profile, library=library)
        [command_line] = probe_command_lines(log)
        return re.findall(r'"([^"]*)"', command_line.split(windows_path(log), 1)[1])

    def test_every_example_of_the_document_is_what_host_exe_says(self):
        examples = document_examples()
        self.assertGreater(len(examples), 0, "no examples found in " + DOCUMENT)
        # Side by side: each is a Wine process or two of its own.
        with ThreadPoolExecutor(4) as pool:
            said = list(pool.map(lambda e: self.answer(f"example{e[0]}", e[1][1], e[1][2]), enumerate(examples)))
        for (rule, _, answer), (said_refusal, said_tracks, said_warnings, said_readable) in zip(examples, said):
            with self.subTest(rule=rule):
                refusal, tracks, warnings, readable = expected_answer(answer)
                if refusal is not None:
                    self.assertEqual(said_refusal, refusal, "exactly the one line, and no warning")
                else:
                    self.assertEqual((said_tracks, said_warnings), (tracks, warnings))
                    self.assertEqual(said_readable, readable)

    def test_a_line_longer_than_the_longest_is_refused_by_its_number_wherever_it_stands(self):
        header = b"location\ttitle\n"
        # Rows enough that the long line begins in a later part than the first that a thread reads.
        rows = b"".join(b"file://C:/%d\tT\n" % i for i in range(100000))
        long_cell = b"x" * (LONGEST_LINE - len(b"file://C:/long\t"))
        cases = [
            ("after rows", header + rows + b"file://C:/long\t" + long_cell + b"y\nfile://C:/z\tZ\n",
             f"line {2 + 100000}"),
            ("the header", b"location\t" + b"x" * LONGEST_LINE + b"\nfile://C:/a\tA\n", "line 1"),
            ("a first line without a line end", b"location\t" + b"x" * LONGEST_LINE, "line 1"),
        ]
        for name, data, line in cases:
            with self.subTest(case=name):
                self.assertEqual(self.load("long-" + name.replace(" ", "-"), data, "info", expect=2),
                                 [f"FILE: {line}: the line is longer than 16 MiB, the longest that host.exe reads"])
        # The longest line itself loads.
        err = self.load("longest", header + b"file://C:/long\t" + long_cell + b"\n", "menu", "--tracks",
                        NO_SUCH_TRACK, expect=2)
        self.assertEqual(err, [f"no track {NO_SUCH_TRACK} in the library (it has 1)"])


if __name__ == "__main__":
    main()
