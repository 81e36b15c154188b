#!/usr/bin/env python3
"""The stand-ins check on two small trees: good/ agrees with its table (marks in upper case,
split over comment lines, in block comments; a word "minimal" that marks nothing; a table of
another section left alone), bad/ has one fault of each kind."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.environ.get("TZVM_CHECKER",
                         os.path.join(HERE, "..", "..", "..", "scripts", "check_standins.py"))

FINDING = re.compile(r"^(\S+?):(\d+): ([a-z-]+): ")


def run(root):
    return subprocess.run([sys.executable, CHECKER, "--root", root],
                          capture_output=True, text=True)


def findings(root, stdout):
    """{(kind, path, text of the line reported)}."""
    out = set()
    for line in stdout.splitlines():
        m = FINDING.match(line)
        if m:
            with open(os.path.join(root, m.group(1)), encoding="utf-8") as f:
                text = f.read().splitlines()[int(m.group(2)) - 1]
            out.add((m.group(3), m.group(1), text))
    return out


class StandinsCheck(unittest.TestCase):
    def test_good_tree_passes(self):
        r = run(os.path.join(HERE, "good"))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("matches the 3 files", r.stdout)

    def test_every_fault_is_reported_at_its_row_or_mark(self):
        root = os.path.join(HERE, "bad")
        doc = "docs/startup.md"
        # (kind, file, a piece of the line the finding points at)
        expected = [
            ("unknown-name", doc, "`Stub::Absent()`"),
            ("unknown-name", doc, "`Pres`"),
            ("missing-file", doc, "main/x/gone.h"),
            ("missing-file", doc, "main/x/sub |"),
            ("unmarked", doc, "main/x/real.h"),
            ("no-name", doc, "the stub, unquoted"),
            ("no-file", doc, "the stub's directory"),
            ("unlisted", "main/x/unlisted.h", "Minimal until"),
        ]
        r = run(root)
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        found = findings(root, r.stdout)
        unmatched = set(found)
        for kind, path, piece in expected:
            hits = {f for f in found if f[0] == kind and f[1] == path and piece in f[2]}
            self.assertEqual(len(hits), 1, f"{kind} at {piece!r}:\n{r.stdout}")
            unmatched -= hits
        self.assertEqual(unmatched, set(), r.stdout)
        self.assertIn("8 finding(s)", r.stdout)

    def test_unreadable_table_is_an_error(self):
        with tempfile.TemporaryDirectory(prefix="standins-") as work:
            root = os.path.join(work, "tree")
            shutil.copytree(os.path.join(HERE, "good"), root)
            doc = os.path.join(root, "docs", "startup.md")
            with open(doc, encoding="utf-8") as f:
                text = f.read()
            cases = [
                ("no section", text.replace("## Stand-ins", "## Placeholders"),
                 'no "## Stand-ins" section'),
                ("no table", text.replace("| stand-in | where | answers |\n", "", 1),
                 "no table"),
                ("a short row", text.replace(" | nothing |", " |", 1), "2 cells, expected 3"),
            ]
            for what, changed, message in cases:
                with self.subTest(what):
                    with open(doc, "w", encoding="utf-8") as f:
                        f.write(changed)
                    r = run(root)
                    self.assertEqual(r.returncode, 2, r.stdout + r.stderr)
                    self.assertIn(message, r.stderr)


if __name__ == "__main__":
    unittest.main()
