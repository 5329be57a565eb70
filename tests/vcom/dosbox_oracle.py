#!/usr/bin/env python3
"""Runs each case of the oracle table in vcom and in DOSBox and compares what
each leaves on drive C: (directories, upper-cased file names and bytes).
Called by dosbox_oracle.sh; exit status 1 when any case differs."""
import os
import shutil
import subprocess
import sys
import tempfile

FIXTURE = {
    "SRC/A.C": b"int a;\r\n",
    "SRC/B.C": b"int b;\r\n",
    "SRC/A.OBJ": b"obj-a",
    "SRC/B.OBJ": b"obj-b",
    "TXT/A.TXT": b"aaa\r\n",
    "TXT/B.TXT": b"bbb\r\n",
}
DIRS = ["OUT"]


def read_cases(path):
    cases, case, current = [], None, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("== "):
                case = {"name": line[3:].strip(), "files": {}}
                cases.append(case)
                current = None
            elif line.startswith("-- ") and case is not None:
                current = line[3:].strip()
                case["files"][current] = []
            elif current is not None:
                if line == "" or line.startswith("#"):
                    continue
                case["files"][current].append(line)
    return cases


def make_drive(root, case):
    for rel, data in FIXTURE.items():
        p = os.path.join(root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(data)
    for d in DIRS:
        os.makedirs(os.path.join(root, d), exist_ok=True)
    for name, lines in case["files"].items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(b"".join(l.encode("cp932") + b"\r\n" for l in lines))


def listing(root):
    out = []
    for base, dirs, files in os.walk(root):
        rel = os.path.relpath(base, root)
        if rel != ".":
            out.append("D " + rel.upper())
        for n in files:
            with open(os.path.join(base, n), "rb") as f:
                data = f.read()
            out.append("F %s %r" % (os.path.normpath(os.path.join(rel, n)).upper(), data))
    return sorted(out)


def main():
    vcom, table, only = sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else ""
    cases = [c for c in read_cases(table) if only in c["name"]]
    failed = 0
    for case in cases:
        work = tempfile.mkdtemp(prefix="vorn-oracle-")
        try:
            mine, dos = os.path.join(work, "vcom"), os.path.join(work, "dosbox")
            os.makedirs(os.path.join(mine, "C"))
            os.makedirs(os.path.join(dos, "C"))
            make_drive(os.path.join(mine, "C"), case)
            make_drive(os.path.join(dos, "C"), case)
            with open(os.path.join(mine, "machine.cfg"), "w") as f:
                f.write("set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\\n")
            env = dict(os.environ, VORN_MACHINE=mine, LANG="C", VORN_TERMINAL="shift_jis")
            subprocess.run([vcom, "/C", "CALL T.BAT"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
            denv = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            subprocess.run(["dosbox", "-noconsole", "-c", "mount c " + os.path.join(dos, "C"), "-c", "c:",
                            "-c", "CALL T.BAT", "-c", "exit"], env=denv, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
            a, b = listing(os.path.join(dos, "C")), listing(os.path.join(mine, "C"))
            if a == b:
                print("same     %s" % case["name"])
            else:
                failed += 1
                print("DIFFERS  %s" % case["name"])
                for l in sorted(set(a) - set(b)):
                    print("    - dosbox %s" % l)
                for l in sorted(set(b) - set(a)):
                    print("    + vcom   %s" % l)
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("dosbox_oracle: %d of %d cases the same" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
