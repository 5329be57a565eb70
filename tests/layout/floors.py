#!/usr/bin/env python3
"""Checks the floors of src/.

Every folder of src/ that holds code is a library on a floor; a folder may
include headers of its own folder and of folders on lower floors only, and
the graph of includes between folders must have no cycle. The build enforces
the same through one include root per library; this check names the file and
the line, and catches a folder that has no floor yet.

  floors.py SRC_DIR     check the tree
  floors.py --self-test check that a cycle and an upward include are caught
"""
import os
import re
import sys
import tempfile

# Lowest first. Folders on one line share a floor and may not include each
# other. The Shift_JIS bytes and conversion are the ground; the terminal
# stack (parser, screen model, renderer, keys, line input) stands on them and
# knows nothing of DOS; the machine's DOS services stand on the terminal.
# Programs beside VORN stand on the machine (and the screen toolkit).
FLOORS = [
    ["encoding"],
    ["terminal"],
    ["machine"],
    ["screenkit", "report", "dosrun", "about"],
    ["vorn/session", "viewer", "vcom", "vornrun", "standins"],
    ["vorn/config"],
    ["vorn/list", "vorn/jobs", "vorn/edit"],
    ["vorn/ref"],
    ["vorn/app"],
]
# A folder's headers are included as "<name>/header.h" (the last part of its
# path); the stand-ins include their own headers without a folder.
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floor_of():
    table = {}
    for level, folders in enumerate(FLOORS):
        for f in folders:
            table[f] = level
    return table


def folders_of(src):
    """Folder (relative to src) -> list of its source files."""
    found = {}
    for root, _dirs, files in os.walk(src):
        code = [f for f in files if f.endswith((".cpp", ".h", ".c"))]
        if code:
            rel = os.path.relpath(root, src).replace(os.sep, "/")
            found[rel] = [os.path.join(root, f) for f in sorted(code)]
    return found


def check(src):
    errors = []
    floors = floor_of()
    folders = folders_of(src)
    by_name = {f.split("/")[-1]: f for f in folders}
    edges = {f: set() for f in folders}
    for folder, files in sorted(folders.items()):
        if folder not in floors:
            errors.append(f"{folder}: a folder of src/ without a floor (add it to tests/layout/floors.py)")
            continue
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = m.group(1).split("/")[0] if "/" in m.group(1) else None
                if target is None or target not in by_name:
                    continue
                to = by_name[target]
                if to == folder:
                    continue
                edges[folder].add(to)
                line = text.count("\n", 0, m.start()) + 1
                if to in floors and floors[to] >= floors[folder]:
                    how = "a folder above it" if floors[to] > floors[folder] else "a folder on its own floor"
                    errors.append(f"{os.path.relpath(path, src)}:{line}: includes {m.group(1)} of {how} ({to})")
    # A cycle, whatever the floors say.
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = trail[trail.index(nxt):] + [nxt] if nxt in trail else [node, nxt]
                errors.append("include cycle: " + " -> ".join(cycle))
            elif state.get(nxt) is None:
                visit(nxt, trail + [nxt])
        state[node] = 2

    for node in sorted(edges):
        if state.get(node) is None:
            visit(node, [node])
    return errors


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        def write(rel, text):
            path = os.path.join(tmp, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        write("machine/a.cpp", '#include "machine/a.h"\n')
        write("screenkit/b.cpp", '#include "machine/a.h"\n')
        if check(tmp):
            print("self-test: a clean tree was refused:", check(tmp))
            return 1
        write("machine/c.cpp", '#include "screenkit/b.h"\n')
        errors = check(tmp)
        if not any("folder above it" in e for e in errors) or not any("cycle" in e for e in errors):
            print("self-test: an upward include and a cycle went unseen:", errors)
            return 1
        write("vorn/newpart/d.cpp", "\n")
        if not any("without a floor" in e for e in check(tmp)):
            print("self-test: a folder without a floor went unseen")
            return 1
    print("self-test: upward include, cycle and folder without a floor are caught")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    errors = check(argv[1])
    for e in errors:
        print(e)
    if not errors:
        print("floors of", argv[1], "hold: no upward include, no cycle")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
