#!/usr/bin/env python3
"""The DOS test programs run on this machine and in DOSBox (headless, with
SDL_VIDEODRIVER=dummy), each case from the same files; the files each leaves
(names case-insensitively, and bytes) and what it printed into a file are
compared. Not part of ./test: it needs dosbox and nasm, and skips without.

  tests/dosrun/dosbox_oracle.py [BUILD_DIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build")
VCOM = os.path.join(BUILD, "bin", "vcom")
VORNRUN = os.path.join(BUILD, "bin", "vornrun")
PROGRAMS = os.path.join(HERE, "programs")

IN_TXT = b"hello world\r\nline two\r\n"
# name, programs, files before, command line, sort the lines of these outputs.
# Not compared: a switch right after the name ("ARGS/W"), where DOSBox puts a
# blank before it in the tail and DOS does not.
CASES = [
    ("files", ["FILEIO.EXE"], {"IN.TXT": IN_TXT}, "FILEIO > R.TXT", []),
    ("directories", ["DIRS.COM"], {}, "DIRS > R.TXT", []),
    ("redirection", ["UPPER.COM"], {"IN.TXT": IN_TXT * 7}, "UPPER < IN.TXT > R.TXT", []),
    ("exec", ["PARENT.COM", "CHILD.COM"], {}, "PARENT > R.TXT", []),
    ("memory", ["MEM.COM"], {}, "MEM > R.TXT", []),
    ("tail and fcbs", ["ARGS.COM"], {}, "ARGS foo.c  /x b:bar.txt > R.TXT", []),
    ("find", ["FIND.COM"], {"A.C": b"a", "B.C": b"b", "SUB/IN.C": b"i", "READ.ME": b"r"},
     "FIND *.C > R.TXT", ["R.TXT"]),
    ("find in a folder", ["FIND.COM"], {"SUB/IN.C": b"i", "SUB/X.H": b"x"}, "FIND SUB\\*.* > R.TXT", ["R.TXT"]),
    ("overlay", ["OVERLAY.COM", "OVL.BIN", "FILEIO.EXE"], {}, "OVERLAY > R.TXT", []),
    ("own handlers, the timer", ["HOOK.COM"], {}, "HOOK > R.TXT", []),
    ("true name without its folders", ["TRUENAME.COM"], {}, "TRUENAME NOWHERE\\X.C > R.TXT", []),
    # What the text memory and INT 10h read back after drawing (SCREEN.DAT).
    ("text screen", ["VIDEO.COM"], {}, "VIDEO", []),
    ("scrolled windows at their bounds", ["SCROLL.COM"], {}, "SCROLL", []),
    ("DOS output in the colours of the screen", ["COLOUR.COM"], {}, "COLOUR", []),
]
# Built with bcc (dev86) where it is installed.
C_CASES = [
    ("C program", ["CTEST.COM"], {}, "CTEST one Two > R.TXT", []),
]


def megabyte():
    """The test's megabyte: a linear congruential sequence."""
    x, out = 12345, bytearray(1 << 20)
    for i in range(len(out)):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (x >> 23) & 0xFF
    return bytes(out)


# Long computations, a second or more each: on the machine they run on a
# slice of 1 ms, several times over, and every run must leave what DOSBox
# leaves.
LONG_RUNS = 3
LONG_CASES = [
    ("long: carry loop", ["CARRY.COM"], {}, "CARRY 6000 > R.TXT", []),
    ("long: stores into its own page", ["OWNPAGE.COM"], {}, "OWNPAGE 3000 > R.TXT", []),
    ("long: stores into a far segment", ["FARSEG.COM"], {}, "FARSEG 2000 > R.TXT", []),
    ("long: divide errors taken by its own handler", ["DIVIDE.COM"], {}, "DIVIDE 1000 > R.TXT", []),
    # Unicorn 2.1 stops checking stores for rewritten code; the machine
    # checks each block instead (docs/dosrun.md).
    ("long: code that rewrites itself", ["PATCH.COM"], {}, "PATCH 100 > R.TXT", []),
    ("long: arithmetic and the flags it defines", ["ARITH.COM"], {}, "ARITH 300 > R.TXT", []),
    # It rewrites an instruction too.
    ("long: far calls, own interrupt, other stack", ["MIXED.COM"], {}, "MIXED 2000 > R.TXT", []),
    ("long: string instructions across segment ends", ["STRWRAP.COM"], {}, "STRWRAP 3000 > R.TXT", []),
]
NUMBERED_IN = b"".join(b"word%d %d\r\n" % (i, i * 37 - 500) for i in range(400)) + b"no number\r\nlast line"
LONG_C_CASES = [
    ("long: CRC-32 of a megabyte in C", ["CRC32.COM"], {"DATA.BIN": None}, "CRC32 DATA.BIN 12 > R.TXT", []),
    ("long: Mandelbrot in C with longs", ["MANDEL.COM"], {}, "MANDEL 6 80 > R.TXT", []),
    ("long: C library files, seeks, renames, standard input", ["FILES.COM"], {"IN.TXT": NUMBERED_IN},
     "FILES 3 < IN.TXT > R.TXT", []),
]


def assemble(out_dir):
    for name in os.listdir(PROGRAMS):
        stem = name[:-4] if name.endswith(".asm") else name[:-2]
        if name.endswith(".asm"):
            ext = ".EXE" if stem == "FILEIO" else ".BIN" if stem == "OVL" else ".COM"
            subprocess.run(["nasm", "-f", "bin", "-I" + PROGRAMS + "/", os.path.join(PROGRAMS, name),
                            "-o", os.path.join(out_dir, stem + ext)], check=True)
        elif name.endswith(".c") and shutil.which("bcc"):
            subprocess.run(["bcc", "-ansi", "-Md", os.path.join(PROGRAMS, name), "-o",
                            os.path.join(out_dir, stem + ".COM")], check=True)


def put_files(root, programs, files, progs_dir):
    for p in programs:
        shutil.copy(os.path.join(progs_dir, p), os.path.join(root, p))
    for rel, data in files.items():
        if data is None:
            data = megabyte()
        path = os.path.join(root, *rel.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def snapshot(root, sort):
    out = {}
    for d, _, names in os.walk(root):
        for n in names:
            path = os.path.join(d, n)
            rel = os.path.relpath(path, root).upper()
            with open(path, "rb") as f:
                data = f.read()
            if rel in sort:
                data = b"\r\n".join(sorted(data.split(b"\r\n")))
            out[rel] = data
    return out


def main():
    for tool in ("dosbox", "nasm"):
        if not shutil.which(tool):
            print("dosbox_oracle: %s is not installed; skipping" % tool)
            return 0
    if not os.path.exists(VCOM):
        print("dosbox_oracle: %s is not built" % VCOM, file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="vorn-dos-oracle-")
    failed = 0
    try:
        progs = os.path.join(work, "progs")
        os.makedirs(progs)
        assemble(progs)
        conf = os.path.join(work, "dosbox.conf")
        with open(conf, "w") as f:
            f.write("[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n")
        bcc = shutil.which("bcc") is not None
        cases = [(c, 1, {}) for c in CASES + (C_CASES if bcc else [])]
        cases += [(c, LONG_RUNS, {"VORN_DOS_SLICE_MS": "1"}) for c in LONG_CASES + (LONG_C_CASES if bcc else [])]
        for i, ((name, programs, files, line, sort), runs, extra_env) in enumerate(cases):
            machine = os.path.join(work, "m%d" % i)
            subprocess.run([VORNRUN, "--init", machine], check=True, stdout=subprocess.DEVNULL)
            # The case is drive D: of both machines, its current drive.
            case_root = os.path.join(machine, "D")
            os.makedirs(case_root)
            put_files(case_root, programs, files, progs)
            env = dict(os.environ, VORN_MACHINE=machine, LANG="C", VORN_TERMINAL="shift_jis", **extra_env)
            subprocess.run([VCOM, "/C", "D:"], env=env, stdout=subprocess.DEVNULL)
            mine_runs = []
            for _ in range(runs):
                subprocess.run([VCOM, "/C", line], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                mine_runs.append(snapshot(case_root, sort))
            mine = mine_runs[0]

            box = os.path.join(work, "b%d" % i)
            os.makedirs(box)
            put_files(box, programs, files, progs)
            denv = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            subprocess.run(["dosbox", "-conf", conf, "-c", "mount d " + box, "-c", "d:", "-c", line, "-c", "exit"],
                           env=denv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            theirs = snapshot(box, sort)
            differs = [m for m in mine_runs if m != theirs]
            if not differs:
                print("same      %s (%d files%s)" % (name, len(mine), ", %d runs" % runs if runs > 1 else ""))
                continue
            failed += 1
            mine = differs[0]
            print("DIFFERENT %s (%d of %d runs)" % (name, len(differs), runs))
            for rel in sorted(set(mine) | set(theirs)):
                a, b = mine.get(rel), theirs.get(rel)
                if a != b:
                    print("  %s\n    machine: %r\n    dosbox:  %r" % (rel, a, b))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


sys.exit(main())
