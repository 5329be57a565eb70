#!/usr/bin/env python3
"""Puts together the template of a fresh machine.

The texts of the template are kept as UTF-8 with LF line ends so that they
can be read and reviewed; a DOS machine reads Shift_JIS with CR LF, so every
text below C/ is converted on the way.  machine.cfg is read by the host side
of the machine and stays as it is.  Program files are copied from the build
under their DOS names.

usage: build_template.py SRC_DIR OUT_DIR [DOS_REL_PATH=HOST_FILE ...]
"""
import os
import shutil
import sys

# Folders every fresh machine has, even when git keeps nothing in them.
EMPTY_DIRS = ["C/LSIC86/SOURCE/EXEC", "C/LSIC86/MAN", "C/LSIC86/BIN"]
HOST_FILES = {"machine.cfg"}
SKIP = {"CMakeLists.txt", "build_template.py", "man"}


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def to_dos_text(raw, name):
    text = raw.decode("utf-8")
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as e:
        sys.exit(f"{name}: character not in CP932: {e}")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for d in EMPTY_DIRS:
        os.makedirs(os.path.join(out, d), exist_ok=True)
    for root, dirs, files in os.walk(src):
        rel_root = os.path.relpath(root, src)
        if rel_root == ".":
            dirs[:] = [d for d in dirs if d not in SKIP]
        for d in dirs:
            os.makedirs(os.path.join(out, rel_root, d), exist_ok=True)
        for name in files:
            rel = os.path.normpath(os.path.join(rel_root, name))
            if rel_root == "." and name in SKIP:
                continue
            with open(os.path.join(root, name), "rb") as f:
                raw = f.read()
            data = raw if rel in HOST_FILES else to_dos_text(raw, rel)
            write_if_changed(os.path.join(out, rel), data)
    # One program under several names (the host editors' stand-in) is one
    # file: the other names are links to the first copy in the same folder,
    # which the machine follows like the file itself.
    first_copy = {}
    for entry in sys.argv[3:]:
        rel, host = entry.split("=", 1)
        dest = os.path.join(out, rel)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        tmp = dest + ".tmp"
        if os.path.lexists(tmp):
            os.remove(tmp)
        earlier = first_copy.get(host)
        if earlier and os.path.dirname(earlier) == os.path.dirname(dest):
            os.symlink(os.path.basename(earlier), tmp)
        else:
            shutil.copy2(host, tmp)
            first_copy[host] = dest
        os.replace(tmp, dest)


if __name__ == "__main__":
    main()
