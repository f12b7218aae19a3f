#!/usr/bin/env python3
"""host.exe's --help and docs/host-command-line.md name the same options, commands and prefs
actions: the help is printed from host.exe's tables, and the document is read here."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from host_exe import UserFolder, main, windows_path  # noqa: E402

DOCUMENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "host-command-line.md")
USER_GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "user-guide.md")


def document():
    with open(DOCUMENT, encoding="utf-8") as f:
        return f.read().replace("…", "...")


def first_cells(text, header):
    """The first cell of every row of the table whose header row is header."""
    lines = text.splitlines()
    start = lines.index(header) + 2
    cells = []
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        cells.append(re.split(r"(?<!\\)\|", line)[1].strip())
    return cells


def in_backticks(cell):
    return [part.replace("\\|", "|") for part in re.findall(r"`([^`]*)`", cell)]


def help_section(lines, title, next_title):
    """The lines of one section of host.exe --help, from its title to the next one's."""
    start = lines.index(title) + 1
    return lines[start:next(i for i in range(start, len(lines)) if lines[i].startswith(next_title))]


class HelpAndDocument(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.user = UserFolder("help_and_document", "help", "location\n")
        cls.help = cls.user.host("--help")[0]
        cls.text = document()

    def test_the_options_are_the_same_in_the_help_and_the_document(self):
        usage = self.help[0]
        self.assertTrue(usage.startswith("Usage: host.exe ") and usage.endswith(" COMMAND ..."), usage)
        synopsis = re.search(r"build/wine-run build/bin/host\.exe (.*) COMMAND \.\.\.", self.text)
        self.assertTrue(synopsis, "the document's synopsis")
        self.assertEqual(usage[len("Usage: host.exe "):-len(" COMMAND ...")], synopsis[1])
        shown = [re.match(r"  (-\S+)", line)[1] for line in help_section(self.help, "Options (before the command):", "Commands:")
                 if re.match(r"  -", line)]
        self.assertEqual(set(shown), set(re.findall(r"\[(--[a-z]+)", synopsis[1])) | {"--help"})
        for option in ("--help", "-h"):
            self.assertIn(f"`{option}`", self.text.replace("`host.exe COMMAND --help`", "`--help`"))

    def test_every_command_stands_in_the_documents_table_with_its_usage(self):
        usages = [line[2:] for line in help_section(self.help, "Commands:", "Mistakes:") if re.match(r"  \S", line)]
        documented = [in_backticks(cell)[0] for cell in first_cells(self.text, "| Command | What it does |")]
        self.assertEqual(sorted(usages), sorted(documented))
        for usage in usages:
            with self.subTest(usage):
                out, _ = self.user.host(usage.split()[0], "--help")
                self.assertEqual(out[0], "Usage: host.exe [OPTIONS] " + usage)

    def test_every_action_of_prefs_stands_in_the_help_and_the_document_and_prefs_takes_it(self):
        out, _ = self.user.host("prefs", "--help")
        listed = set()
        for line in out:
            if re.match(r" {6}\S", line):
                first = re.split(r" {2,}", line.strip().replace(" | ", "|"))[0].split()[0]
                listed.update(first.split("|"))
        documented = {form.split()[0] for cell in first_cells(self.text, "| Action | Does |")
                      for form in in_backticks(cell)}
        self.assertEqual(listed, documented)
        browsed = windows_path(self.user.library)
        arguments = {"select": "0", "label": "L", "path": "p.exe", "pattern": "%album%", "filter": "ALL",
                     "minimize": "on", "wait": "on", "reload": "on", "threads": "up", "browse": browsed}
        # hold waits for the window to be closed; every other action is performed once
        actions = ["new"] + [word for action in sorted(documented - {"new", "remove", "show", "hold"})
                             for word in [action, *([arguments[action]] if action in arguments else [])]]
        actions += ["remove", "show"]
        out, err = self.user.host("prefs", *actions)
        self.assertEqual(err, [])
        self.assertIn("rows: 0", out, "remove was the last click of the list")

    def test_the_deepest_pattern_that_the_users_guide_names_compiles_and_one_level_more_does_not(self):
        with open(USER_GUIDE, encoding="utf-8") as f:
            explained = next(line for line in f if line.startswith("| Titleformat compile error! |"))
        deepest = int(re.search(r"nested more than (\d+) levels deep", explained)[1])
        user = UserFolder("help_and_document", "nesting", "location\talbum\nfile://C:\\a.flac\tA\n")
        for depth, said in [(deepest, []), (deepest + 1, ["popup: Velmarin: Titleformat compile error!\\n"])]:
            with self.subTest(depth=depth):
                # sections, functions and parentheses count alike
                pattern = "[$if(" * (depth // 2) + "(" * (depth % 2) + "%album%" + ")" * (depth % 2) + ")]" * (depth // 2)
                user.host("prefs", "new", "label", "Nested", "path", "cmd /c exit 0", "pattern", pattern, "wait", "on")
                out, _ = user.host("run", "0", expect=3 if said else 0)
                self.assertEqual(out, said)
                user.host("prefs", "select", "0", "remove")


if __name__ == "__main__":
    main()
