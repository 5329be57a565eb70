// The editor views of DOS texts and the write-back, as pure functions: which
// bytes come back as they were, which form a changed character takes, and
// what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_list.h"
#include "line_match.h"
#include "sjis_view.h"

namespace {

using standin::ViewKind;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The view of BEFORE, with FROM replaced by TO (once), written back.
standin::WriteBack edit_view(const std::string& before, const std::string& from, const std::string& to,
                             ViewKind kind = ViewKind::kUtf8) {
  standin::DosText t = standin::read_dos_text(before, kind);
  std::string view = standin::view_text(t);
  std::size_t at = view.find(from);
  EXPECT_NE(at, std::string::npos) << from << " in " << view;
  if (at != std::string::npos) view.replace(at, from.size(), to);
  return standin::write_back(t, view);
}

TEST(SjisView, WriteBackTakesEveryUntouchedLineAsItWas) {
  struct Case {
    const char* what;
    std::string before, from, to, after;
  } cases[] = {
      // Lines between two edits keep their own line ends.
      {"two edits far apart", "a\r\nb\nc\r\nd\ne\r\n", "a\nb\nc\nd\ne\n", "A\nb\nc\nd\nE\n",
       "A\r\nb\nc\r\nd\nE\r\n"},
      {"a changed line keeps its LF among CR LF", "a\r\nb\nc\r\n", "b\n", "B\n", "a\r\nB\nc\r\n"},
      {"a new line takes the usual end", "a\r\nb\r\nc\n", "b\n", "b\nnew\n", "a\r\nb\r\nnew\r\nc\n"},
      {"a line added after a last line without end", "a\r\nb", "b", "b\nc\n", "a\r\nb\r\nc\r\n"},
      {"the last line edited keeps having no end", "a\r\nb", "b", "B", "a\r\nB"},
      {"the last line edited and ended by the editor keeps having no end", "a\r\nb", "b", "B\n", "a\r\nB"},
      {"the only line edited and ended by the editor keeps having no end", "b", "b", "B\n", "B"},
      {"an editor's added last line end is no change", "a\r\nb", "b", "b\n", "a\r\nb"},
      {"a moved line stays byte for byte", "x\x87\x90\r\ny\r\nz\r\n", u8s(u8"x≒\ny\n"), u8s(u8"y\nx≒\n"),
       "y\r\nx\x87\x90\r\nz\r\n"},
      {"Ctrl-Z kept after an edit before it", "a\r\n\x1a", "a", "b", "b\r\n\x1a"},
      {"everything removed", "a\r\nb\r\n", "a\nb\n", "", ""},
  };
  for (const Case& c : cases) {
    standin::WriteBack wb = edit_view(c.before, c.from, c.to);
    ASSERT_TRUE(wb.ok) << c.what;
    EXPECT_EQ(wb.bytes, c.after) << c.what;
  }
}

// A changed character with two byte forms takes the form of the line it
// replaces, else the form the file used, else the converter's.
TEST(SjisView, ACharacterWithTwoFormsKeepsTheFormOfItsFile) {
  struct Case {
    const char* what;
    std::string before, from, to, after;
  } cases[] = {
      {"NEC row 13 on the edited line", "\x87\x90\r\n", u8s(u8"≒"), u8s(u8"≒≒"), "\x87\x90\x87\x90\r\n"},
      {"JIS row 2 on the edited line", "\x81\xe0\r\n", u8s(u8"≒"), u8s(u8"≒≒"), "\x81\xe0\x81\xe0\r\n"},
      {"the file's form on a new line", "\x87\x90\r\na\r\n", "a", u8s(u8"a≒"), "\x87\x90\r\na\x87\x90\r\n"},
      {"the line's form before the file's", "\x87\x90\r\n\x81\xe0\r\n", u8s(u8"\n≒\n"), u8s(u8"\n≒x\n"),
       "\x87\x90\r\n\x81\xe0x\r\n"},
      {"NEC-selected IBM kanji", "\xed\x40\r\n", u8s(u8"纊"), u8s(u8"纊纊"), "\xed\x40\xed\x40\r\n"},
      {"IBM extension", "\xfa\x58\r\n", u8s(u8"㈱"), u8s(u8"㈱x"), "\xfa\x58x\r\n"},
      {"not in the file: the converter's form", "a\r\n", "a", u8s(u8"≒㈱纊"), "\x81\xe0\x87\x8a\xfa\x5c\r\n"},
  };
  for (const Case& c : cases) {
    standin::WriteBack wb = edit_view(c.before, c.from, c.to);
    ASSERT_TRUE(wb.ok) << c.what;
    EXPECT_EQ(wb.bytes, c.after) << c.what;
  }
}

TEST(SjisView, WhatShiftJisCannotHoldIsRefused) {
  struct Case {
    const char* what;
    std::string before, from, to;
    ViewKind kind;
    long bad_line;
  } cases[] = {
      {"an emoji", "a\r\nb\r\n", "b", "b\xf0\x9f\x98\x80", ViewKind::kUtf8, 2},
      {"not UTF-8 at all (latin1)", "a\r\n", "a", "\xe9", ViewKind::kUtf8, 1},
      // A byte that stood for no character is given back only as a byte of
      // the file: typed anew, it is none.
      {"a byte stand-in the file did not hold", "a\r\n", "a", "\xef\x9e\x81", ViewKind::kUtf8, 1},
      // On a Shift_JIS terminal: text typed as UTF-8 (合計), and a lone lead byte.
      {"UTF-8 in a Shift_JIS view", "a\r\n", "a", "\xe5\x90\x88\xe8\xa8\x88", ViewKind::kBytes, 1},
      {"a lone lead byte typed", "a\r\n", "a", "a\x82", ViewKind::kBytes, 1},
  };
  for (const Case& c : cases) {
    standin::WriteBack wb = edit_view(c.before, c.from, c.to, c.kind);
    EXPECT_FALSE(wb.ok) << c.what;
    EXPECT_EQ(wb.bad_line, c.bad_line) << c.what;
  }
  // The stand-in of a byte the file held goes back as that byte.
  standin::WriteBack wb = edit_view("a\x80\r\n", "a", "b");
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.bytes, "b\x80\r\n");
  // Shift_JIS typed on a Shift_JIS terminal (表示).
  wb = edit_view("a\r\n", "a", "\x95\x5c\x8e\xa6", ViewKind::kBytes);
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.bytes, "\x95\x5c\x8e\xa6\r\n");
}

// A Shift_JIS view an editor wrote back with the other form of a character
// has not changed that line.
TEST(SjisView, AShiftJisViewSavedInAnotherFormIsNoChange) {
  standin::DosText t = standin::read_dos_text("\x87\x90\r\nint a;\r\n", ViewKind::kBytes);
  EXPECT_EQ(standin::view_text(t), "\x87\x90\nint a;\n");
  standin::WriteBack wb = standin::write_back(t, "\x81\xe0\nint b;\n");
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.bytes, "\x87\x90\r\nint b;\r\n");
}

TEST(SjisView, ANewFileIsADosText) {
  standin::DosText none = standin::read_dos_text("", ViewKind::kUtf8);
  standin::WriteBack wb = standin::write_back(none, u8s(u8"表示\nx"));
  ASSERT_TRUE(wb.ok);
  EXPECT_EQ(wb.bytes, "\x95\x5c\x8e\xa6\r\nx");
}

TEST(LineMatch, UnchangedLinesAreFoundAroundTheChanges) {
  using V = std::vector<std::string>;
  using P = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* what;
    V a, b;
    P pairs;
  } cases[] = {
      {"same", {"a", "b"}, {"a", "b"}, {{0, 0}, {1, 1}}},
      {"one changed in the middle", {"a", "b", "c"}, {"a", "B", "c"}, {{0, 0}, {2, 2}}},
      {"inserted at the top", {"a", "b"}, {"n", "a", "b"}, {{0, 1}, {1, 2}}},
      {"two changes apart", {"a", "b", "c", "d", "e"}, {"A", "b", "c", "d", "E"}, {{1, 1}, {2, 2}, {3, 3}}},
      {"repeated lines", {"x", "x", "y"}, {"x", "y"}, {{0, 0}, {2, 1}}},
      {"all new", {"a"}, {"b"}, {}},
      {"empty to something", {}, {"a"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(standin::match_lines(c.a, c.b), c.pairs) << c.what;
}

TEST(ErrorList, LccLinesArePlacesTheRestIsText) {
  std::vector<standin::ErrorEntry> e = standin::read_error_list(
      "BAD.C(10) : \x83\x47\x83\x89\x81\x5b: x\r\nC:\\S\\SUB.H(3): w\r\nLINK : y\r\nBAD.C(0) : z\r\n\x1a"
      "BAD.C(99) : after the end\r\n");
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].file, "BAD.C");
  EXPECT_EQ(e[0].line, 10);
  EXPECT_EQ(e[0].message, u8s(u8"エラー: x"));
  EXPECT_EQ(e[1].file, "SUB.H");
  EXPECT_EQ(e[1].line, 3);
  EXPECT_EQ(e[2].file, "");
  EXPECT_EQ(e[3].file, "") << "line 0 is no place";
  // The first shown: the entry of the decided line, first or last.
  e = standin::read_error_list("A.C(5) : p\r\nA.C(9) : q\r\nA.C(5) : r\r\nB.C(5) : s\r\n");
  EXPECT_EQ(standin::first_shown(e, "a.c", 5, false), 0);
  EXPECT_EQ(standin::first_shown(e, "A.C", 5, true), 2);
  EXPECT_EQ(standin::first_shown(e, "A.C", 7, true), 2);
  EXPECT_EQ(standin::first_shown(e, "A.C", 7, false), 0);
  EXPECT_EQ(standin::first_shown(e, "C.C", 5, false), -1);
  // vim: the source's entries go to its view, others stay text.
  std::string script = standin::vim_error_script(e, {{"A.C", "/v/A.C"}}, 1);
  EXPECT_NE(script.find("{'filename': '/v/A.C', 'module': 'A.C', 'lnum': 9, 'text': 'q'}"), std::string::npos)
      << script;
  EXPECT_NE(script.find("{'text': 'B.C(5) : s', 'valid': 0}"), std::string::npos) << script;
  EXPECT_NE(script.find("silent! cc 2\n"), std::string::npos) << script;
  // A quote in a message cannot end vim's string.
  e = standin::read_error_list("A.C(1) : it's\r\n");
  EXPECT_NE(standin::vim_error_script(e, {{"A.C", "/v/A.C"}}, 0).find("'text': 'it''s'"), std::string::npos);
}

}  // namespace
