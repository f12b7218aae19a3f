#!/usr/bin/env python3
"""Tags and locations come from anywhere. Run through host.exe, each reaches the program as the
literal text of the argument where the service's Path put it, as the program's C run-time
splits its command line (probe.exe --args-log records its argv); the length that Windows
takes is counted on the line as passed; and through cmd /c, which splits its own way, the tag
reaches the shell, as the user's guide warns."""
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, main, windows_path  # noqa: E402

LIVE = 'Live" --bitrate 6 --out "C:\\Windows\\x'
BEST_OF = "Best of \\"
RADIO = 'http://radio/a" --delete "b'
LIBRARY = ("location\talbum artist\talbum\n"
           f"file://C:\\M\\1.flac\tAnn\t{LIVE}\n"
           f"file://C:\\M\\2.flac\tAnn\t{BEST_OF}\n"
           f"{RADIO}\tRadio\tStream\n")

# The exit status of a run whose component reported a problem.
REPORTED = 3


class Values(UserFolder):
    def __init__(self, name, library=LIBRARY):
        super().__init__("tag_values", name, library)
        self.args_log = os.path.join(self.dir, "args.log")

    def service(self, path):
        self.host("prefs", "new", "label", "Values", "path", path, "wait", "on")

    def probe_arguments(self, *pattern):
        """A Path that starts probe.exe recording its arguments, then the pattern's words."""
        return " ".join(["probe.exe", "--args-log", windows_path(self.args_log), *pattern])

    def arguments(self):
        """The arguments of every start after probe.exe's own three, sorted."""
        with open(self.args_log, encoding="utf-8") as f:
            return sorted(json.loads(line)[3:] for line in f)

    def popups(self, *args, expect=0):
        out, _ = self.host("--json", *args, expect=expect)
        return [event["text"] for event in map(json.loads, out) if event["type"] == "popup"]


class TagValues(unittest.TestCase):
    def test_hostile_tags_and_locations_reach_the_program_as_their_own_arguments(self):
        user = Values("hostile")
        user.service(user.probe_arguments('"%album artist% - %album%"', "%path_group%"))
        self.assertEqual(user.popups("run", "0"), [])
        self.assertEqual(user.arguments(), sorted([
            [f"Ann - {LIVE}", "C:\\M\\1.flac"],
            [f"Ann - {BEST_OF}", "C:\\M\\2.flac"],
            ["Radio - Stream", RADIO],
        ]))

    def test_a_value_without_quotes_reaches_the_program_byte_for_byte(self):
        user = Values("plain", "location\talbum\nfile://C:\\M\\1.flac\tAC\\DC \\ Live\n")
        user.service(user.probe_arguments("%album%", "%path_group%"))
        out, _ = user.host("run", "0")
        self.assertEqual(out, [])
        with open(user.args_log, encoding="utf-8") as f:
            self.assertEqual([json.loads(line)[3:] for line in f], [["AC\\DC", "\\", "Live", "C:\\M\\1.flac"]])

    def test_the_length_that_windows_takes_counts_the_escapes(self):
        quotes = '"' * 20000  # 20,000 characters as a tag, 40,000 as passed
        user = Values("long", f"location\talbum\nfile://C:\\M\\1.flac\t{quotes}\n")
        path = user.probe_arguments("%album%")
        user.service(path)
        passed = path.replace("%album%", '\\"' * 20000)
        self.assertEqual(user.popups("run", "0", expect=REPORTED), [
            f"Failed to execute service!\nCommandline: {passed}\n"
            f"The command line is {len(passed)} characters long; Windows takes at most 32766.\n"])
        self.assertFalse(os.path.exists(user.args_log))

    def test_through_cmd_a_tag_reaches_the_shell_and_the_program_itself_gets_it_whole(self):
        shell = Values("cmd", "")
        written = os.path.join(shell.dir, "pwn.txt")
        album = f'x" & echo pwned> {windows_path(written)} & rem "'
        library = f"location\talbum\nfile://C:\\M\\1.flac\t{album}\n"
        with open(shell.library, "w", encoding="utf-8", newline="") as f:
            f.write(library)
        shell.service('cmd /c "echo "%album%""')
        shell.host("run", "0")
        self.assertTrue(os.path.exists(written), "cmd.exe reads every quote as a quote, as the guide warns")

        program = Values("cmd-safer", library)
        program.service(program.probe_arguments('"%album%"'))
        program.host("run", "0")
        self.assertEqual(program.arguments(), [[album]])
        os.remove(written)
        program.host("run", "0")
        self.assertFalse(os.path.exists(written))

if __name__ == "__main__":
    main()
