#!/usr/bin/env python3
"""Prints the component table of docs/architecture.md from a build's components.json, or checks
the committed one.

    component_table.py BUILD/components.json                 print the table
    component_table.py BUILD/components.json --check DOC     exit 1 when DOC's table differs

The table lies between the markers below in the document; every component is one row, from the
highest rank down: its rank, directory, the components of the project it links and the console
libraries it links. The same check asks that every hook table the sources register
(QeRegisterHookTable) has a row in the document's hook-table section.
"""

import argparse
import json
import os
import re
import sys

BEGIN = "<!-- component table: written by scripts/component_table.py from the build; do not edit -->"
END = "<!-- end of component table -->"


def load(path):
    with open(path, encoding="utf-8") as f:
        meta = json.load(f)
    base = os.path.dirname(os.path.abspath(path))
    root = os.path.normpath(os.path.join(base, meta["root"]))
    comps = [t for t in meta["targets"] if t["kind"] == "component"]
    return root, comps


def table(comps):
    names = {c["name"] for c in comps}
    rows = ["| rank | component | directory | links (project) | links (console) |",
            "| --- | --- | --- | --- | --- |"]
    key = lambda c: (-(c.get("rank") or 0), c["name"])
    for c in sorted(comps, key=key):
        deps = sorted(d for d in c["deps"] if d in names)
        own = [d for d in deps if not d.startswith("console_")]
        con = [d[len("console_"):] for d in deps if d.startswith("console_")]
        rank = c.get("rank")
        rows.append(f"| {rank if rank is not None else '—'} | `{c['name']}` | {c['dir']} | "
                    f"{', '.join(own) or '—'} | {', '.join(con) or '—'} |")
    return "\n".join(rows) + "\n"


def registered_hook_tables(root):
    found = set()
    for top in ("main",):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for fn in files:
                if fn.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, fn), encoding="utf-8", errors="replace") as f:
                        found |= set(re.findall(r'QeRegisterHookTable\(\s*"(\w+)"', f.read()))
    return found


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("metadata")
    p.add_argument("--check", metavar="DOC")
    args = p.parse_args(argv)
    root, comps = load(args.metadata)
    text = table(comps)
    if not args.check:
        sys.stdout.write(text)
        return 0
    with open(args.check, encoding="utf-8") as f:
        doc = f.read()
    status = 0
    if BEGIN not in doc or END not in doc:
        print(f"{args.check}: no component table between its markers", file=sys.stderr)
        return 1
    committed = doc.split(BEGIN, 1)[1].split(END, 1)[0].strip("\n") + "\n"
    if committed != text:
        print(f"{args.check}: the component table differs from the build; write it anew with\n"
              f"  python3 scripts/component_table.py {args.metadata} and paste it between the markers")
        status = 1
    listed = set()
    for first in re.findall(r"^\| (`[^|]*) \|", doc, re.M):
        listed |= set(re.findall(r"`(\w+)`", first))
    for name in sorted(registered_hook_tables(root) - listed):
        print(f"{args.check}: hook table {name} is registered in the sources but has no row")
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
