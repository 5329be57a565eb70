#!/usr/bin/env python3
"""Writes the library reference manual LSIC86.MAN from its readable source.

The entries are laid out on numbered pages (a header line holding
"C-86 Ref", a footer of 17 blanks, "- " and the page number) as a DOS text
file in Shift_JIS with CR LF.  The reference search starts reading at fixed
byte offsets chosen by the first letter of the searched word, so every letter
group is placed on fresh pages after its offset (the gap is filled with memo
pages) and must end within the pieces an exact search reads.  A layout that
breaks one of these bounds stops the build.

usage: make_manual.py SRC_DIR OUT_FILE
"""
import glob
import os
import sys

PAGE_LINES = 60        # lines per page, header and footer included
BODY_FIRST = 3         # header, blank, then the body
BODY_LAST = PAGE_LINES - 2
MAX_LINE = 76          # bytes of a line without CR LF: always one piece of 79
TEXT_WIDTH = 70        # bytes of wrapped text after the indent
INDENT = "    "
PIECE_CAP = 3200       # pieces an exact search reads after its offset
CONTAINS_OFFSET = 83000

NAME_MARK = "【名前】"
FORMAT_MARK = "【書式】"
DESCRIPTION_MARK = "【解説】"
FOOTER_TEXT = " " * 17 + "- "
HEADER_TEXT = "C-86 Ref"

# Starting offsets of the exact search, by the first letter of the word.
GROUPS = [("a", "b", 120000), ("c", "e", 129066), ("f", "h", 180420), ("i", "o", 219367),
          ("p", "r", 258518), ("s", "s", 279537), ("t", "\x7f", 320841)]

NO_BREAK_BEFORE = "、。，．）」』！？："


def fail(msg):
    sys.exit("make_manual: " + msg)


def width(text):
    return len(text.encode("cp932"))


def group_of(name):
    c = name[0].lower()
    for first, last, offset in GROUPS:
        if first <= c <= last:
            return offset
    fail(f"{name}: no letter group starts at this character")


# ------------------------------------------------------------------ source

class Entry:
    def __init__(self, heading, synopsis, body):
        names, _, short = heading.partition(" - ")
        self.names = [n.strip() for n in names.split(",")]
        self.short = short.strip()
        self.heading = heading
        self.synopsis = synopsis
        self.body = body
        self.header = next((s[len("#include <"):-1] for s in synopsis if s.startswith("#include <")), "")
        self.page = 0
        self.start = 0  # byte offsets of the name mark and of the end of the entry
        self.end = 0


def read_entries(src):
    entries = []
    for path in sorted(glob.glob(os.path.join(src, "entries_*.txt"))):
        with open(path, encoding="utf-8") as f:
            blocks = f.read().split("\n== ")
        for n, block in enumerate(blocks):
            block = block.strip("\n")
            if n == 0:
                if not block.startswith("== "):
                    fail(f"{path}: must start with an entry")
                block = block[3:]
            lines = block.split("\n")
            if "--" not in lines:
                fail(f"{path}: entry {lines[0]} has no '--' line")
            sep = lines.index("--")
            entries.append(Entry(lines[0], lines[1:sep], [l for l in lines[sep + 1:] if l.strip()]))
    seen = set()
    for e in entries:
        if not e.short or not e.synopsis or not e.body:
            fail(f"{e.heading}: name, synopsis and description are all needed")
        for name in e.names:
            if name in seen:
                fail(f"{name}: described twice")
            seen.add(name)
            if group_of(name) != group_of(e.names[0]):
                fail(f"{e.heading}: names of one entry must share a letter group")
    entries.sort(key=lambda e: e.names[0].lower())
    return entries


# ------------------------------------------------------------------ wrapping

def tokens(text):
    """Runs of ASCII without blanks, single blanks, single other characters."""
    out, word = [], ""
    for ch in text:
        if ch.isascii() and ch != " ":
            word += ch
            continue
        if word:
            out.append(word)
            word = ""
        out.append(ch)
    if word:
        out.append(word)
    return out


def wrap(text, limit):
    lines, line = [], ""
    for tok in tokens(text):
        over = width(line + tok) > limit
        if over and line and not (tok in NO_BREAK_BEFORE and width(line + tok) <= limit + 2):
            lines.append(line.rstrip())
            line = "" if tok == " " else tok
            continue
        line += tok
    if line.strip():
        lines.append(line.rstrip())
    return lines


def wrap_synopsis(text):
    """Declarations break after a comma, continued further in."""
    lines, rest, lead = [], text, INDENT
    while width(lead + rest) > MAX_LINE:
        cut = None
        for i, ch in enumerate(rest):
            if ch == "," and width(lead + rest[:i + 1]) <= MAX_LINE:
                cut = i + 1
        if cut is None:
            break
        lines.append(lead + rest[:cut])
        rest = rest[cut:].lstrip()
        lead = INDENT * 2
    lines.append(lead + rest)
    return lines


def entry_lines(e):
    name = [INDENT + l for l in wrap(", ".join(e.names) + " - " + e.short, TEXT_WIDTH)]
    lines = [NAME_MARK] + name + [FORMAT_MARK]
    for s in e.synopsis:
        lines += wrap_synopsis(s)
    lines.append(DESCRIPTION_MARK)
    for para in e.body:
        if para.startswith("  "):
            lines.append(INDENT + para)
        else:
            lines += [INDENT + l for l in wrap(para, TEXT_WIDTH)]
    lines.append("")
    return lines, len(name) + 2


# ------------------------------------------------------------------ pages

class Pages:
    def __init__(self):
        self.out = bytearray()
        self.page = 0
        self.line = PAGE_LINES  # as if a page had just ended
        self.chapter = ""

    def raw(self, text):
        data = text.encode("cp932")
        if len(data) > MAX_LINE:
            fail(f"line longer than {MAX_LINE} bytes: {text!r}")
        self.out += data + b"\r\n"
        self.line += 1

    def start_page(self):
        self.page += 1
        self.line = 0
        title = f"C-86 Reference Manual  {self.chapter}"
        self.raw(title + " " * max(1, 66 - width(title)) + f"{self.page:4d}")
        self.raw("")

    def end_page(self):
        if self.line == PAGE_LINES:
            return
        while self.line < BODY_LAST:
            self.raw("")
        self.raw("")
        self.raw(FOOTER_TEXT + str(self.page))

    def room(self):
        return 0 if self.line >= BODY_LAST else BODY_LAST - self.line

    def put(self, text, keep=1):
        """One body line; KEEP lines must stand on the same page."""
        if self.room() < keep:
            self.end_page()
            self.start_page()
        self.raw(text)

    def new_chapter(self, title):
        self.end_page()
        self.chapter = title
        self.start_page()

    def pos(self):
        return len(self.out)


def memo_page(p):
    # The search takes everything up to the next name mark as part of the
    # entry before it, dropping only page headers, footers and empty lines:
    # a memo page after a group's last entry must hold nothing else, or that
    # entry would be shown (and copied to the editor) with the memo attached.
    chapter = p.chapter
    p.chapter = "ＭＥＭＯ"
    p.start_page()
    while p.room() > 0:
        p.put("")
    p.end_page()
    p.chapter = chapter


def front_matter(p, src, entries):
    p.new_chapter("")
    for _ in range(20):
        p.put("")
    p.put(" " * 16 + "C-86 ライブラリ リファレンスマニュアル")
    p.put("")
    p.put(" " * 24 + "関数の名前・書式・解説")

    p.new_chapter("第1章 概要")
    with open(os.path.join(src, "intro.txt"), encoding="utf-8") as f:
        for para in f.read().split("\n"):
            if not para.strip():
                continue
            if para.startswith("* "):
                p.put("", 3)
                p.put("■ " + para[2:], 2)
                p.put("")
                continue
            for l in wrap(para, TEXT_WIDTH):
                p.put(INDENT + l)

    p.new_chapter("第2章 ヘッダファイル別関数一覧")
    headers = sorted({e.header for e in entries})
    for h in headers:
        p.put("", 3)
        p.put(f"■ {h}", 2)
        p.put("")
        for e in sorted((e for e in entries if e.header == h), key=lambda e: e.names[0]):
            for s in e.synopsis:
                if not s.startswith("#"):
                    for l in wrap_synopsis(s):
                        p.put(l)

    p.new_chapter("第3章 関数索引")
    p.put(INDENT + "関数名                ページ  内容")
    p.put("")
    for e in sorted(entries, key=lambda e: e.names[0].lower()):
        for name in e.names:
            line = f"{INDENT}{name:<20}{e.page:6d}  "
            short = ""
            for ch in e.short:
                if width(line + short + ch) > MAX_LINE:
                    break
                short += ch
            p.put(line + short)

    p.new_chapter("付録A 文字コード表")
    p.put(INDENT + "16進  10進   8進  文字")
    p.put("")
    for c in range(0x20, 0x7F):
        shown = "(空白)" if c == 0x20 else chr(c)
        p.put(f"{INDENT}0x{c:02X}  {c:4d}  {c:04o}  {shown}")

    p.new_chapter("付録B シフトJIS 漢字コード表")
    for lead in list(range(0x88, 0xA0)) + list(range(0xE0, 0xEB)):
        for start in range(0x40, 0xFD, 16):
            chars = ""
            for trail in range(start, min(start + 16, 0xFD)):
                try:
                    ch = bytes([lead, trail]).decode("cp932") if trail != 0x7F else "　"
                except UnicodeDecodeError:
                    ch = "　"
                chars += ch if width(ch) == 2 else "　"
            if chars.strip("　"):
                p.put(f"{INDENT}{lead:02X}{start:02X}  {chars}")
    p.end_page()


def layout(src, entries):
    p = Pages()
    front_matter(p, src, entries)
    groups = {}
    for e in entries:
        offset = group_of(e.names[0])
        if offset not in groups:
            # A group begins on a fresh page at or after its offset.
            p.end_page()
            while p.pos() < offset:
                memo_page(p)
            p.chapter = "第4章 ライブラリ関数"
            groups[offset] = [p.pos(), p.pos()]
        lines, keep = entry_lines(e)
        for n, l in enumerate(lines):
            p.put(l, keep if n == 0 else 1)
            if n == 0:
                e.page = p.page
                e.start = p.pos() - len(NAME_MARK.encode("cp932")) - 2
        e.end = p.pos()
        groups[offset][1] = p.pos()
    p.end_page()
    return p, groups


def is_furniture(line):
    return len(line) == 0 or HEADER_TEXT.encode() in line or line.startswith(FOOTER_TEXT.encode())


def check(p, groups, entries):
    data = bytes(p.out)
    # Marks anywhere but in the entries would open name sections of their own.
    for mark in (NAME_MARK, FORMAT_MARK, DESCRIPTION_MARK):
        if data.count(mark.encode("cp932")) != len(entries):
            fail(f"{mark} must stand once in every entry and nowhere else")
    # What follows an entry up to the next name mark is shown as part of it:
    # only furniture, which the search drops, may stand there.
    ordered = sorted(entries, key=lambda e: e.start)
    for e, after in zip(ordered, ordered[1:] + [None]):
        gap = data[e.end:after.start if after else len(data)]
        for line in gap.split(b"\r\n")[:-1]:
            if not is_furniture(line):
                fail(f"{e.heading}: followed by text that is no entry: {line.decode('cp932')!r}")
    for offset, (start, end) in groups.items():
        if start < offset:
            fail(f"group at {offset} starts before it, at {start}")
        if start < CONTAINS_OFFSET:
            fail(f"entries before byte {CONTAINS_OFFSET}")
        # Pieces an exact search reads up to the end of its group's last entry
        # and the name mark that ends it.
        pieces = data[offset:end].count(b"\n") + 2
        if pieces > PIECE_CAP:
            fail(f"group at {offset} needs {pieces} pieces, more than {PIECE_CAP}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1], sys.argv[2]
    entries = read_entries(src)
    # The index shows page numbers, so lay out twice: the first pass finds
    # them, the second (of the same length) prints them.
    layout(src, entries)
    p, groups = layout(src, entries)
    check(p, groups, entries)
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(bytes(p.out))
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
