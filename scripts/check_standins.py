#!/usr/bin/env python3
"""Checks docs/startup.md's stand-ins table against the minimal marks in the sources.

A stand-in is marked in its file by a comment with "minimal until ..." (also "(minimal until"
across a line break) or "minimal entry points". Every file carrying a mark must be named in a
row's "where" column; every file a row names must exist and carry a mark; every name a row's
"stand-in" column gives in backticks (for a member its last `::` part, without "()") must occur
as an identifier in one of the row's files.

Usage: check_standins.py [--root DIR] [--doc PATH]
Findings go to stdout as "path[:line]: kind: message"; exit 1 with findings, 2 when the table
cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_DIRS = ("main", "console", "peers", "tools")
SOURCE_EXTS = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
SECTION = "## Stand-ins"
HEADER = ("stand-in", "where", "answers")

_GAP = r"[\s/*]+"  # spaces, and the comment leaders of a line break
MARK = re.compile(rf"\bminimal{_GAP}(?:until\b|entry{_GAP}points?\b)", re.IGNORECASE)
PATH = re.compile(r"[A-Za-z0-9_.+-]+(?:/[A-Za-z0-9_.+-]+)+")
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")


class TableError(Exception):
    pass


def marked_files(root):
    """{relative path: line of its first mark} for every source file with a minimal mark."""
    out = {}
    for top in SOURCE_DIRS:
        base = os.path.join(root, top)
        for dirpath, dirs, files in os.walk(base):
            dirs.sort()
            for fn in sorted(files):
                if not fn.endswith(SOURCE_EXTS):
                    continue
                path = os.path.join(dirpath, fn)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                m = MARK.search(text)
                if m:
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    out[rel] = text.count("\n", 0, m.start()) + 1
    return out


def cells(line):
    body = line.strip()
    if not (body.startswith("|") and body.endswith("|")):
        return None
    return [c.strip() for c in body[1:-1].split("|")]


def read_table(doc):
    """[(line number, stand-in cell, [paths])] of the stand-ins table."""
    with open(doc, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = lines.index(SECTION)
    except ValueError:
        raise TableError(f'no "{SECTION}" section')
    rows = []
    in_table = False
    for number in range(start + 1, len(lines)):
        line = lines[number]
        if line.startswith("## "):
            break
        row = cells(line)
        if not in_table:
            if row is not None and tuple(row) == HEADER:
                in_table = True
            continue
        if row is None:
            break
        if all(set(c) <= set("-: ") for c in row):
            continue  # the separator line
        if len(row) != len(HEADER):
            raise TableError(f"line {number + 1}: {len(row)} cells, expected {len(HEADER)}")
        rows.append((number + 1, row[0], PATH.findall(row[1])))
    if not in_table:
        raise TableError(f"no table | {' | '.join(HEADER)} | in the section")
    return rows


def names_of(cell):
    """The backticked names of a stand-in cell: a member's last part, without "()"."""
    out = []
    for quoted in re.findall(r"`([^`]+)`", cell):
        name = quoted.strip()
        if name.endswith("()"):
            name = name[:-2]
        out.append((quoted, name.split("::")[-1]))
    return out


def check(root, doc):
    findings = []
    rel_doc = os.path.relpath(doc, root).replace(os.sep, "/")
    marks = marked_files(root)
    listed = set()
    for number, standin, paths in read_table(doc):
        at = f"{rel_doc}:{number}"
        if not paths:
            findings.append(f"{at}: no-file: the row names no file in its \"where\" column")
        texts = []
        for p in paths:
            listed.add(p)
            full = os.path.join(root, p)
            if not os.path.isfile(full):
                what = "a directory, not a file" if os.path.isdir(full) else "does not exist"
                findings.append(f"{at}: missing-file: {p} {what}")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
            if p not in marks:
                findings.append(f"{at}: unmarked: {p} carries no minimal mark; if its stand-in "
                                "is real now, drop it from the row")
        names = names_of(standin)
        if not names:
            findings.append(f"{at}: no-name: the row names no stand-in in backticks")
        for quoted, name in names:
            if not IDENT.match(name):
                findings.append(f"{at}: unknown-name: `{quoted}` is not a name")
            elif texts and not any(re.search(rf"(?<![A-Za-z0-9_]){name}(?![A-Za-z0-9_])", t)
                                   for t in texts):
                findings.append(f"{at}: unknown-name: `{quoted}` occurs in none of "
                                f"{', '.join(paths)}")
    for path, line in sorted(marks.items()):
        if path not in listed:
            findings.append(f"{path}:{line}: unlisted: a minimal mark, but no row of "
                            f"{rel_doc}'s stand-ins table names the file")
    return findings, len(marks)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="the source tree")
    ap.add_argument("--doc", help="the document (default ROOT/docs/startup.md)")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    doc = os.path.abspath(args.doc or os.path.join(root, "docs", "startup.md"))
    try:
        findings, marked = check(root, doc)
    except (TableError, OSError) as e:
        print(f"check_standins: {doc}: {e}", file=sys.stderr)
        return 2
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} finding(s): the stand-ins table of {doc} and the minimal marks "
              "in the sources disagree")
        return 1
    print(f"stand-ins table matches the {marked} files with minimal marks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
