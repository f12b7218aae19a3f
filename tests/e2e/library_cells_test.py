#!/usr/bin/env python3
"""The cells of a library file as host.exe reads them: a line whose bytes are not UTF-8 is
refused by its number wherever in a long cell the bad bytes stand, and every cell of a file of
many columns reaches the programs that a service starts as it was written."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, main, probe_command_lines, windows_path  # noqa: E402


class Library(UserFolder):
    def __init__(self, name, data):
        super().__init__("library_cells", name, "")
        with open(self.library, "wb") as f:
            f.write(data)


def rows(count, first=0):
    """count plain rows, one album of one track each."""
    return b"".join(b"file://C:\\Music\\%d\\01.flac\tArtist\tAlbum %d\n" % (n, n) for n in range(first, first + count))


class NotUtf8(unittest.TestCase):
    def test_a_line_with_bytes_that_are_not_utf_8_inside_a_long_cell_is_refused_by_its_number(self):
        # Between letters, well away from any tab or line end, at each place of the four bytes
        # that a line is read in.
        bad = {"a stray continuation byte": b"\x80", "a byte no UTF-8 has": b"\xff",
               "three bytes cut after two": b"\xe2\x82",
               "an overlong slash": b"\xc0\xaf", "a surrogate": b"\xed\xa0\x80"}
        for name, sequence in bad.items():
            for before in range(20, 24):
                with self.subTest(name, letters_before=before):
                    cell = b"x" * before + sequence + b"y" * 30
                    library = Library("bad", b"location\tartist\talbum\n" + rows(3) +
                                      b"file://C:\\Music\\bad.flac\t" + cell + b"\tAlbum\n" + rows(2, 3))
                    _, err = library.host("info", expect=2)
                    self.assertEqual(err, [f"host: {windows_path(library.library)}: line 5: text is not valid UTF-8"])

    def test_the_line_is_named_by_its_number_in_the_whole_file_far_from_its_start(self):
        # Past the first megabyte, where the load reads the file in parts on several threads.
        before = rows(40000)
        library = Library("far", b"location\tartist\talbum\n" + before +
                          b"file://C:\\Music\\bad.flac\tArtist\t" + b"x" * 30 + b"\xff" + b"y" * 30 + b"\n" +
                          rows(1000, 40000))
        self.assertGreater(len(before), 1 << 20)
        _, err = library.host("info", expect=2)
        self.assertEqual(err, [f"host: {windows_path(library.library)}: line 40002: text is not valid UTF-8"])

    def test_the_same_long_cells_load_when_their_letters_beyond_ascii_are_whole(self):
        cells = [("x" * before + letter + "y" * 30).encode("utf-8")
                 for letter in ("\u00e9", "\u20ac", "\U0001f3b5") for before in range(20, 24)]
        library = Library("good", b"location\tartist\talbum\n" + b"".join(
            b"file://C:\\Music\\%d.flac\t%s\tAlbum\n" % (n, cell) for n, cell in enumerate(cells)))
        self.assertEqual(library.host("info")[1], [])


def many_columns_library(columns, differing):
    """A library of field columns f01, f02, …: two albums of three tracks whose rows repeat the
    cells of the row above but the title (f01) and the cells of the differing columns (from 1)."""
    names = [f"f{c:02}" for c in range(1, columns + 1)]
    lines = ["\t".join(["location"] + names)]
    for album in range(2):
        for track in range(3):
            cells = [f"a{album}t{track}"] + [
                f"a{album}t{track}c{c}" if c in differing else f"a{album}c{c}" for c in range(2, columns + 1)]
            lines.append("\t".join([f"file://C:\\Music\\{album}\\{track:02}.flac"] + cells))
    return "\n".join(lines) + "\n", [line.split("\t")[1:] for line in lines[1:]]


class ManyColumns(unittest.TestCase):
    def test_every_cell_of_rows_that_repeat_the_row_above_reads_back_as_written(self):
        cases = [
            # (field columns, the columns from 1 whose cells change from row to row beside the title)
            (32, {32}),
            (33, {33}),
            (40, {35}),
            (40, {5, 35, 40}),
            (64, {33, 64}),
        ]
        widest = max(columns for columns, _ in cases)
        user = UserFolder("library_cells", "columns", "location\n")
        # One group per track: the command line shows each track's every cell ("?" for a field
        # that the library does not have).
        cells = "/".join(f"%f{c:02}%" for c in range(1, widest + 1))
        user.host("prefs", "new", "label", "Cells", "path", user.probe(cells), "pattern", "%f01%", "wait", "on",
                  "threads", "up", "threads", "up", "threads", "up")
        for columns, differing in cases:
            with self.subTest(columns=columns, differing=sorted(differing)):
                text, written = many_columns_library(columns, differing)
                with open(user.library, "w", encoding="utf-8", newline="") as f:
                    f.write(text)
                if os.path.exists(user.log):
                    os.remove(user.log)
                self.assertEqual(user.host("run", "0"), ([], []))
                read = sorted(line.split(" ")[3].split("/") for line in probe_command_lines(user.log))
                self.assertEqual(read, sorted(row + ["?"] * (widest - columns) for row in written))


if __name__ == "__main__":
    main()
