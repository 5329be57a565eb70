#!/usr/bin/env python3
"""Copies a source tree, rewriting every non-ASCII character inside string and
character literals as octal escapes of its CP932 bytes.

The programs are compiled with g++ -fexec-charset=CP932; clang, which the
fuzzers need, only knows UTF-8 as execution character set. Rewriting the
literals gives the fuzz build byte-for-byte the same texts as the real build.

usage: sjis_mirror.py SRC_DIR OUT_DIR
"""
import os
import sys


def convert(text: str) -> str:
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c in "\"'":
            # A raw string R"(...)" holds no escapes; the project does not use them.
            j = i + 1
            lit = [c]
            while j < n and text[j] != c:
                if text[j] == "\\" and j + 1 < n:
                    lit.append(text[j:j + 2])
                    j += 2
                    continue
                ch = text[j]
                if ord(ch) > 0x7F:
                    lit.append("".join("\\%03o" % b for b in ch.encode("cp932")))
                else:
                    lit.append(ch)
                j += 1
            lit.append(c)
            out.append("".join(lit))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main() -> None:
    src, dst = sys.argv[1], sys.argv[2]
    for root, _dirs, files in os.walk(src):
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(dst, rel), exist_ok=True)
        for f in files:
            if not f.endswith((".cpp", ".h", ".hpp", ".cc")):
                continue
            with open(os.path.join(root, f), encoding="utf-8") as fh:
                text = fh.read()
            target = os.path.join(dst, rel, f)
            new = convert(text)
            old = None
            if os.path.exists(target):
                with open(target, encoding="utf-8") as fh:
                    old = fh.read()
            if new != old:  # keep timestamps of unchanged files for make
                with open(target, "w", encoding="utf-8") as fh:
                    fh.write(new)


if __name__ == "__main__":
    main()
