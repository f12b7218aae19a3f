#!/usr/bin/env python3
"""Everyday mistakes on host.exe's command line, made as a user makes them, and the plain
answer each gets: its exit status and its one line on standard error."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402
from host_exe import UserFolder, main, windows_path  # noqa: E402

LIBRARY = "location\tartist\talbum\nfile://C:\\Music\\A\\01.flac\tArtist\tFirst\n"

# Windows ends a command line at 32,767 characters with its terminating zero.
LONGEST_COMMAND_LINE = 32766
# What a user can type into an edit field under Wine (EM_GETLIMITTEXT of a new edit control).
FIELD_HOLDS = 30000


class Profile(UserFolder):
    def __init__(self, name):
        super().__init__("plain_messages", name, LIBRARY)

    def file(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return windows_path(path)

    def labels(self):
        if not os.path.exists(os.path.join(self.profile, "config.bin")):
            return []
        return [service[0] for service in self.stored_services()]


def show_value(lines, name):
    """The text that prefs ... show printed for one field."""
    [line] = [line for line in lines if line.split(":", 1)[0] == name]
    return line[len(name) + 2:]


def command_line_length(args, p):
    """How long Windows' command line of p.host(*args) is, for arguments without blanks and
    quotes: the program's path in quotes, then each argument after a blank."""
    program = windows_path(os.path.join(host_exe.BUILD, "bin", "host.exe"))
    words = ["--profile", windows_path(p.profile), "--library", windows_path(p.library), *args]
    return len(program) + 2 + sum(1 + len(word) for word in words)


class PlainMessages(unittest.TestCase):
    def test_each_mistake_is_answered_with_status_2_and_one_line_that_says_what_is_wrong(self):
        p = Profile("mistakes")
        guid = "01234567-89AB-CDEF-0123-456789ABCDEF"
        cases = [
            (["menu", "--json"], "--json goes before the command"),
            (["info", "--profile", "Z:\\x"], "--profile goes before the command"),
            (["run", "0", "--library", "Z:\\x"], "--library goes before the command"),
            (["menu", "--tracks", "0", "--component", "x.dll"], "--component goes before the command"),
            (["prefs", "new", "--json", "show"], "--json goes before the command"),
            (["menu", "--tracks", "0", "--help"], "--help goes right after the command: host.exe COMMAND --help"),
            (["prefs", "new", "--help"], "--help goes right after the command: host.exe COMMAND --help"),
            (["run", "4294967296"], 'bad SEL "4294967296": too large, the largest is 2147483647'),
            (["run", "0", "--tracks", "0,2147483648"], 'bad track index "2147483648": too large, the largest is '
                                                       '2147483647'),
            (["run", "0", "--tracks", "x"], 'bad track index "x": not a whole number'),
            (["prefs", "new", "select", "4294967296"], 'prefs: select "4294967296": too large, the largest is '
                                                       '2147483647'),
            (["prefs", "select", "x"], 'prefs: select "x": not a whole number'),
            (["prefs", "new", "select", "1"], "prefs: select 1: the page has 1 row"),
            (["prefs", "new", "new", "select", "2"], "prefs: select 2: the page has 2 rows"),
            (["prefs", "select", "0"], "prefs: select 0: the page has no rows"),
            (["prefs", "wait", "yes"], 'prefs: wait takes on or off, not "yes"'),
            (["run", "0", "--select", "artist HAS"], 'bad query "artist HAS": text is missing after "HAS"'),
            (["menu", "--select", "foo BAR"], 'bad query "foo BAR": HAS, IS, PRESENT, MISSING, EQUAL, GREATER or '
                                              'LESS is missing after "foo BAR"'),
            (["run", guid], f'bad SEL "{guid}": a GUID goes in braces, {{{guid}}}'),
            (["run", guid.lower()], f'bad SEL "{guid.lower()}": a GUID goes in braces, {{{guid.lower()}}}'),
            (["--library", "", "info"], "--library was given an empty file name"),
            (["--profile", "", "info"], "--profile was given an empty folder name"),
            (["--component", "", "info"], "--component was given an empty file name"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out, err = p.host(*args, expect=2)
                self.assertEqual((out, err), ([], ["host: " + message]))
        self.assertEqual(p.labels(), [])

    def test_a_number_with_leading_zeros_is_the_number(self):
        p = Profile("zeros")
        out, _ = p.host("prefs", "new", "new", "select", "00000000000", "show")
        self.assertEqual(show_value(out, "selected"), "0")

    def test_command_help_prints_that_commands_usage_and_description(self):
        p = Profile("help")
        for command, usage, words in [
                ("menu", "menu [--select QUERY] [--tracks ROWS]", "The track context menu"),
                ("run", "run SEL [--select QUERY] [--tracks ROWS] [--abort-after K]", "Runs a menu command"),
                ("info", "info", "The component's name, version"),
                ("prefs", "prefs ACTION...", "Opens the component's preferences page")]:
            for help_word in ("--help", "-h"):
                with self.subTest(command=command, help_word=help_word):
                    out, err = p.host(command, help_word)
                    self.assertEqual(out[0], "Usage: host.exe [OPTIONS] " + usage)
                    self.assertIn(words, out[1])
                    self.assertEqual(out[-1], "host.exe --help shows the options, every command and the output.")
                    self.assertEqual(err, [])
        out, _ = p.host("--json", "run", "--help")
        [event] = [json.loads(line) for line in out]
        self.assertEqual(event["type"], "help")
        self.assertTrue(event["text"].startswith("Usage: host.exe [OPTIONS] run SEL "), event["text"])
        self.assertEqual(p.labels(), [])

    def test_help_names_the_file_that_documents_json(self):
        out, _ = Profile("json-help").host("--help")
        [line] = [line for line in out if line.lstrip().startswith("--json")]
        self.assertIn("docs/host-command-line.md", " ".join(out[out.index(line):out.index(line) + 3]))

    def test_info_prints_its_about_text_escaped_on_one_line(self):
        out, _ = Profile("info").host("info")
        self.assertEqual(len(out), 5, out)
        self.assertTrue(out[4].startswith("about: Executes external applications per group\\n\\n"), out[4])
        self.assertNotIn("\\n", out[4][len("about: Executes external applications per group\\n\\n"):])

    def test_a_command_line_longer_than_windows_takes_is_refused_with_its_length_and_the_limit(self):
        p = Profile("long")
        base = ["prefs", "new", "label"]
        longest = LONGEST_COMMAND_LINE - command_line_length([*base, "", "show"], p)
        out, _ = p.host(*base, "x" * longest, "show")
        self.assertEqual(len(show_value(out, "label")), longest)

        too_long = "x" * (longest + 1)
        out, err = p.host(*base, too_long, "show", expect=2)
        self.assertEqual(out, [])
        self.assertEqual(err, [f"host: the command line is {LONGEST_COMMAND_LINE + 1} characters long; Windows "
                               f"takes at most {LONGEST_COMMAND_LINE}. A long label, path, pattern or filter "
                               "can come from a file: label @FILE (host.exe prefs --help)"])
        out, err = p.host("--json", *base, too_long, "show", expect=2)
        [event] = [json.loads(line) for line in err]
        self.assertEqual(event["type"], "error")
        self.assertTrue(event["text"].startswith("the command line is "), event)
        self.assertEqual(p.labels(), ["x" * longest])

        # an argument with blanks stands in quotes, and a quote in it behind a backslash
        quoted = 'a "b" ' * 5500
        _, err = p.host(*base, quoted, expect=2)
        length = command_line_length([*base, ""], p) + len(quoted) + 2 + quoted.count('"')
        self.assertTrue(err[0].startswith(f"host: the command line is {length} characters long;"), err[0])

    def test_label_path_pattern_and_filter_take_their_text_from_a_file(self):
        p = Profile("from-file")
        # As long as a field holds, in UTF-16 units: the euro sign is three bytes and one unit.
        long_label = ("Long label \u20ac " * 3000)[:FIELD_HOLDS]
        files = {
            "label": p.file("label.txt", long_label.encode("utf-8") + b"\r\n"),
            "path": p.file("path.txt", '\ufeffprobe.exe "%album%"\n'.encode("utf-8")),
            "pattern": p.file("pattern.txt", "%album%\n\n".encode("utf-8")),
            "filter": p.file("filter.txt", "artist HAS \u00e9t\u00e9".encode("utf-8")),
        }
        out, _ = p.host("prefs", "new", *[word for field, path in files.items() for word in (field, "@" + path)],
                        "show")
        self.assertEqual([show_value(out, field) for field in files],
                         [long_label, 'probe.exe "%album%"', "%album%\\n", "artist HAS \u00e9t\u00e9"])
        self.assertEqual(p.labels(), [long_label])

        out, _ = p.host("prefs", "select", "0", "label", "@@home", "path", "@", "show")
        self.assertEqual((show_value(out, "label"), show_value(out, "path")), ("@home", "@"))

    def test_a_text_file_that_cannot_be_read_is_a_usage_error_that_names_it(self):
        p = Profile("bad-file")
        p.host("prefs", "new", "label", "Mine")
        with open(os.path.join(p.profile, "config.bin"), "rb") as f:
            stored = f.read()
        missing = windows_path(os.path.join(p.dir, "missing.txt"))
        latin1 = p.file("latin1.txt", "caf\u00e9".encode("latin-1"))
        nul = p.file("zero.txt", b"abc\0def")  # not nul.txt: that names the null device
        # One character more than a field holds once the byte order mark and the line end are left out.
        over = p.file("over.txt", "\ufeff".encode("utf-8") + b"a" * (FIELD_HOLDS + 1) + b"\r\n")
        huge = p.file("huge.txt", b"")
        with open(os.path.join(p.dir, "huge.txt"), "wb") as f:
            f.truncate(50 * 1024 * 1024)  # sparse: nothing is written
        holds = f"the file is larger than what a field of the page holds ({FIELD_HOLDS} characters)"
        for args, message in [
                (["label", "@" + missing], f"prefs: label @{missing}: file not found"),
                (["filter", "@" + windows_path(p.dir)], f"prefs: filter @{windows_path(p.dir)} is a folder"),
                (["pattern", "@" + latin1], f"prefs: pattern @{latin1}: the file is not UTF-8 text"),
                (["path", "@" + nul], f"prefs: path @{nul}: the file is not UTF-8 text: it holds a NUL byte"),
                (["label", "@" + over], f"prefs: label @{over}: {holds}"),
                (["path", "@" + huge], f"prefs: path @{huge}: {holds}")]:
            with self.subTest(args=args):
                self.assertEqual(p.host("prefs", "select", "0", "label", "Changed", *args, expect=2),
                                 ([], ["host: " + message]))
        with open(os.path.join(p.profile, "config.bin"), "rb") as f:
            self.assertEqual(f.read(), stored)

    def test_a_library_larger_than_host_exe_reads_is_refused_with_the_limit(self):
        p = Profile("huge-library")
        p.host("prefs", "new", "label", "Mine")
        with open(os.path.join(p.profile, "config.bin"), "rb") as f:
            stored = f.read()
        with open(p.library, "r+b") as f:
            f.truncate((1 << 30) + 1)  # sparse beyond the header: nothing is written
        for command in (["info"], ["prefs", "select", "0", "label", "Changed"]):
            with self.subTest(command=command):
                self.assertEqual(p.host(*command, expect=2), ([], [
                    f"host: {windows_path(p.library)}: the file is larger than the largest library that host.exe "
                    f"reads (1 GiB)"]))
        with open(os.path.join(p.profile, "config.bin"), "rb") as f:
            self.assertEqual(f.read(), stored)


if __name__ == "__main__":
    main()
