"""The benchmarks' side of bench_pty (built with the project): runs a program
on a pseudo-terminal that keeps a screen model and answers the cursor query
from it, and returns the times of the steps, in seconds from the start.

Steps: ("wait", TEXT) until TEXT shows on the screen, ("at", ROW, COL, TEXT)
until row ROW from column COL reads TEXT, ("send", KEYS) keys sent at once,
("exit",) until the program has ended, ("idle",) until every process on the
terminal waits for input, ("dump",) what came since the last dump. The
result is one entry per timed step: a float for a wait or an idle, (seconds,
status, peak RSS bytes) for the exit; run_full gives the dumps (bytes) too.
With trace=True the stream carries the console's trace (VORN_CONSOLE_TRACE=1)
and the screen is the rendering in it.
"""
import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("VORN_BUILD_DIR") or os.path.join(ROOT, "build")
BENCH_PTY = os.path.join(BUILD, "bin", "bench_pty")


class NotShown(Exception):
    pass


def _escape(text):
    if isinstance(text, str):
        text = text.encode("latin-1")
    out = []
    for b in text:
        if b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def available():
    return os.access(BENCH_PTY, os.X_OK)


def run(argv, steps, env=None, cwd=None, rows=25, cols=80, timeout=60):
    return run_full(argv, steps, env, cwd, rows, cols, timeout)[0]


def run_full(argv, steps, env=None, cwd=None, rows=25, cols=80, timeout=60, trace=False):
    args = [BENCH_PTY, "--rows", str(rows), "--cols", str(cols), "--timeout", str(timeout)]
    if trace:
        args.append("--trace")
    for s in steps:
        if s[0] == "wait":
            args += ["--wait", _escape(s[1])]
        elif s[0] == "at":
            args += ["--wait-at", "%d:%d:%s" % (s[1], s[2], _escape(s[3]))]
        elif s[0] == "send":
            args += ["--send", _escape(s[1])]
        elif s[0] in ("exit", "idle", "dump"):
            args += ["--" + s[0]]
        else:
            raise ValueError(s[0])
    args += ["--"] + list(argv)
    r = subprocess.run(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True)
    if r.returncode != 0:
        raise NotShown("%s: %s" % (os.path.basename(argv[0]), r.stderr.decode("latin-1", "replace")[-3000:]))
    times, dumps = [], []
    for line in r.stdout.decode().split("\n"):
        f = line.split()
        if not f:
            continue
        if f[0] == "wait":
            times.append(float(f[1]))
        elif f[0] == "exit":
            times.append((float(f[1]), int(f[2]), int(f[3])))
        elif f[0] == "dump":
            dumps.append(bytes.fromhex(f[1]) if len(f) > 1 else b"")
    return times, dumps
