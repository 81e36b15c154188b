#!/usr/bin/env python3
"""The boundary check on a small tree: clean.json describes it without breaches, breaches.json
adds components and a test that commit one breach of each kind. The archives are compiled
here with the real compiler and read with the real nm. Each expected breach is marked in the
tree by a comment `expect: RULE...` on its line."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "tree")
CHECKER = os.environ.get("TZVM_CHECKER",
                         os.path.join(HERE, "..", "..", "..", "scripts", "check_boundaries.py"))
CXX = os.environ.get("TZVM_CXX", "c++")
AR = os.environ.get("TZVM_AR", "ar")
NM = os.environ.get("TZVM_NM", "nm")

FINDING = re.compile(r"^(\S+?)(?::(\d+))?: ([a-z-]+): ")


def marked_breaches():
    """{(rule, 'file:line')} from the expect: markers in the tree."""
    out = set()
    for dirpath, _, files in os.walk(TREE):
        for fn in files:
            path = os.path.join(dirpath, fn)
            rel = os.path.relpath(path, TREE)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = re.search(r"expect: (.*)$", line)
                    if m:
                        out |= {(rule, f"{rel}:{number}") for rule in m.group(1).split()}
    return out


class BoundaryCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="boundaries-")
        cls.metadata = {name: cls.prepare(name) for name in ("clean", "breaches")}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def prepare(cls, name):
        """Builds the archives the metadata names and writes it with absolute paths."""
        with open(os.path.join(HERE, name + ".json"), encoding="utf-8") as f:
            meta = json.load(f)
        out = os.path.join(cls.work, name)
        os.makedirs(out)
        meta["root"] = TREE
        for t in meta["targets"]:
            if not t["archive"]:
                continue
            objects = []
            os.makedirs(os.path.join(out, t["name"]))
            for src in t["sources"]:
                obj = os.path.join(out, t["name"], os.path.basename(src) + ".o")
                # As the build compiles: in a directory of the tree, whose debug information
                # names the tree ".".
                subprocess.run([CXX, "-std=c++20", "-O0", "-g", f"-fdebug-prefix-map={TREE}=.",
                                "-I", TREE, "-c", os.path.join(TREE, src), "-o", obj],
                               cwd=TREE, check=True)
                objects.append(obj)
            t["archive"] = os.path.join(out, t["archive"])
            subprocess.run([AR, "rcs", t["archive"]] + objects, check=True)
        path = os.path.join(out, "components.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(meta, f)
        return path

    def check(self, name, *args):
        r = subprocess.run([sys.executable, CHECKER, self.metadata[name], "--nm", NM] +
                           list(args), capture_output=True, text=True)
        found = set()
        for line in r.stdout.splitlines():
            m = FINDING.match(line)
            if m:
                where = f"{m.group(1)}:{m.group(2)}" if m.group(2) else m.group(1)
                found.add((m.group(3), where))
        return r, found

    def test_clean_tree_passes(self):
        r, found = self.check("clean")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(found, set())

    def test_every_breach_is_reported_at_its_line(self):
        expected = marked_breaches() | {
            ("declared-header", "main/bad/CMakeLists.txt"),
            ("rank", "peers/bad/CMakeLists.txt"),   # no rank
            ("rank", "main/low/CMakeLists.txt"),    # links main_core of a higher rank
            ("rank", "main/loop_a/CMakeLists.txt"),  # links its equal
            ("rank", "main/loop_b/CMakeLists.txt"),
            ("cycle", "main/loop_a/CMakeLists.txt"),
        }
        r, found = self.check("breaches")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertEqual(found, expected, r.stdout)

    def test_baseline_holds_back_known_breaches_only(self):
        baseline = os.path.join(self.work, "boundaries.baseline")
        r, _ = self.check("breaches", "--baseline", baseline, "--update-baseline")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(baseline, encoding="utf-8") as f:
            lines = f.read().splitlines()
        keys = [l for l in lines if l and not l.startswith("#")]
        self.assertFalse(any(re.search(r":\d+\b", k) for k in keys), keys)

        r, found = self.check("breaches", "--baseline", baseline)
        self.assertEqual((r.returncode, found), (0, set()), r.stdout)
        self.assertIn(f"{len(keys)} baseline entries remain", r.stdout)

        # One entry mended in the baseline but not in the tree: only that breach fails the run.
        dropped = next(k for k in keys if k.startswith("host-symbol "))
        stale = "private-include main_core: main/core/core.cpp -> main/gone.h"
        with open(baseline, "w", encoding="utf-8") as f:
            f.write("\n".join([k for k in keys if k != dropped] + [stale]) + "\n")
        r, found = self.check("breaches", "--baseline", baseline)
        self.assertEqual(r.returncode, 1, r.stdout)
        self.assertEqual(found, {("host-symbol", "main/bad/bad.cpp:11")})
        self.assertIn(f"not seen in this build: {stale}", r.stdout)

    def test_missing_archive_is_an_error(self):
        with open(self.metadata["clean"], encoding="utf-8") as f:
            meta = json.load(f)
        meta["targets"][0]["archive"] = os.path.join(self.work, "libabsent.a")
        path = os.path.join(self.work, "absent.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(meta, f)
        r = subprocess.run([sys.executable, CHECKER, path, "--nm", NM],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 2)
        self.assertIn("libabsent.a is missing", r.stderr)
        r = subprocess.run([sys.executable, CHECKER, path, "--no-symbols"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
