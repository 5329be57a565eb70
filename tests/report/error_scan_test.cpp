// The scan of ERR.TXT: which line of the selected source decides the jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "report/error_scan.h"

using namespace std::string_literals;

namespace {

struct ScanCase {
  const char* label;
  const char* name;
  bool last;
  std::string text;
  std::optional<long> want;
};

const ScanCase kCases[] = {
    {"lower case, number in parentheses", "FOO.C", false, "foo.c(12): error: x\n", 12},
    {"number after a blank and colon", "FOO.C", false, "FOO.C 12: warning\n", 12},
    {"path in front of the name", "FOO.C", false, "C:\\SRC\\FOO.C(4) : error\n", 4},
    {"after a slash", "FOO.C", false, "src/foo.c(6): e\n", 6},
    {"after a colon", "FOO.C", false, "C:FOO.C(8): e\n", 8},
    {"after an opening parenthesis", "FOO.C", false, "(FOO.C(9))\n", 9},
    {"after a tab", "FOO.C", false, "error\tFOO.C(10)\n", 10},
    {"quoted name", "FOO.C", false, "\"FOO.C\"(11): error\n", 0},
    {"after a comma", "FOO.C", false, "X.C,FOO.C(10)\n", 10},
    {"after a name character", "FOO.C", false, "_FOO.C(10)\n", std::nullopt},
    {"only other files", "FOO.C", false, "BAR.C(3): error\nBAZ.H(4): error\n", std::nullopt},
    {"first of two errors", "FOO.C", false, "FOO.C(5): a\nFOO.C(9): b\n", 5},
    {"last of two errors", "FOO.C", true, "FOO.C(5): a\nFOO.C(9): b\n", 9},
    {"last: an assembler line without a parenthesis keeps the earlier one", "FOO.ASM", true,
     "FOO.ASM(5): bad operand\nFOO.ASM 9 warning\n", 5},
    {"assembler marker with parenthesis", "BOOT.ASM", false, "BOOT.ASM(27): e\n", 27},
    {"A86 marker", "INT.A86", false, "INT.A86 15: error\n", 15},
    {"RPP marker ends in a blank", "PP.RA", false, "PP.RA 21 syntax\n", 21},
    {"SAPP marker ends in a blank", "PP.SA", false, "pp.sa 33 syntax\n", 33},
    // A.C must not take DATA.C's errors, nor X.CPP's.
    {"name inside a longer name", "A.C", false, "DATA.C(7): error\n", std::nullopt},
    {"longer name first, then the name", "A.C", false, "DATA.C(7): error\nA.C(3): error\n", 3},
    {"name continued by more letters", "A.C", false, "A.CPP(3): error\n", std::nullopt},
    {"whole name later in the same line", "A.C", false, "DATA.C includes A.C(11)\n", 11},
    // The number follows the marker after the name, not a sum of markers.
    {"header named after the source", "FOO.C", false, "FOO.C(12): cannot open STDIO.H\n", 12},
    {"header named before the source", "FOO.C", false, "STDIO.H(3) included by FOO.C(40)\n", 40},
    {"assembler marker elsewhere does not move a C number", "FOO.C", false,
     "FOO.C(12): see X.ASM(3)\n", 12},
    {"not a number gives 0", "FOO.C", false, "FOO.C(x): error\n", 0},
    {"marker at the end of the piece gives 0", "FOO.C", false, "see FOO.C", 0},
    {"negative number", "FOO.C", false, "FOO.C(-5): e\n", -5},
    {"twenty digits is no line", "FOO.C", false, "FOO.C(12345678901234567890): e\n", 0},
    {"largest line that fits", "FOO.C", false, "FOO.C(2147483647): e\n", 2147483647L},
    {"symbol without a marker decides with 0", "FOO.ASM", false,
     "FOO.ASM: undefined Symbol _x\nFOO.ASM(4): e\n", 0},
    {"symbol is not looked at for the last error", "FOO.ASM", true, "FOO.ASM: undefined symbol _x\n",
     std::nullopt},
    {"name without marker and no symbol goes on", "FOO.ASM", false, "FOO.ASM: bad\nFOO.ASM(4): e\n", 4},
    {"CR dropped", "FOO.C", false, "FOO.C(1\r2): e\r\n", 12},
    {"Ctrl-Z ends the text", "FOO.C", false, "ok\n\x1a" "FOO.C(3): e\n", std::nullopt},
    {"NUL before the name separates like a blank", "FOO.C", false, "\0FOO.C(3)\n"s, 3},
    {"NUL ends the number", "FOO.C", false, "FOO.C(3\0" "4)\n"s, 3},
    {"NUL later in the piece is harmless", "FOO.C", false, "FOO.C(3): \0\0\n"s, 3},
    // 79-character pieces: a name cut by the piece boundary is not found...
    {"name cut by the piece boundary", "FOO.C", false, std::string(76, 'x') + " FOO.C(3)\n", std::nullopt},
    // ...and a piece that starts with the name counts.
    {"name at the start of a second piece", "FOO.C", false, std::string(79, 'x') + "FOO.C(3)\n", 3},
    {"line of exactly 79 characters", "FOO.C", false, "FOO.C(5)" + std::string(71, ' ') + "\nFOO.C(6)\n", 5},
    // Double-byte text: a trail byte 0x5C is no backslash, and a trail byte in
    // the lower-case range is not upper-cased.
    {"trail byte 0x5C before the name", "FOO.C", false, "ソFOO.C(3)\n", std::nullopt},
    {"double-byte name", "テスト.C", false, "テスト.c(8): エラー\n", 8},
    {"double-byte message before the name", "FOO.C", false, "エラー FOO.C(2)\n", 2},
    {"empty file", "FOO.C", false, "", std::nullopt},
};

TEST(ErrorScan, Cases) {
  for (const ScanCase& c : kCases) {
    EXPECT_EQ(vorn::scan_error_text(c.text, c.name, c.last), c.want) << c.label;
  }
}

TEST(ErrorScan, FedInAnyChunksGivesTheSameResult) {
  for (const ScanCase& c : kCases) {
    for (std::size_t chunk : {1, 3, 80}) {
      vorn::ErrorScan scan(c.name, c.last);
      for (std::size_t i = 0; i < c.text.size(); i += chunk) {
        if (scan.feed(c.text.data() + i, std::min(chunk, c.text.size() - i))) break;
      }
      scan.finish();
      EXPECT_EQ(scan.result(), c.want) << c.label << " in chunks of " << chunk;
    }
  }
}

TEST(ErrorScan, FirstErrorStopsReading) {
  vorn::ErrorScan scan("FOO.C", false);
  EXPECT_TRUE(scan.feed("FOO.C(5): e\n", 12));
  EXPECT_EQ(scan.result(), 5);
}

TEST(ErrorScan, LargeFiles) {
  // 100,000 lines of other files' errors, then the one that counts.
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "BAR.C(" + std::to_string(i) + "): error\n";
  EXPECT_EQ(vorn::scan_error_text(many + "FOO.C(77): e\n", "FOO.C", false), 77);
  EXPECT_EQ(vorn::scan_error_text("FOO.C(1): e\n" + many + "FOO.C(78): e\n", "FOO.C", true), 78);
  // Lines of 10,000 characters: only the 79-character pieces are looked at.
  std::string wide = std::string(10000, 'y') + "\n";
  std::string text;
  for (int i = 0; i < 50; ++i) text += wide;
  EXPECT_EQ(vorn::scan_error_text(text + std::string(79 * 3, 'z') + "FOO.C(21)\n", "FOO.C", false), 21);
}

}  // namespace

namespace {

// Random ERR.TXT texts built from the pieces that matter (names, markers,
// numbers, separators, double-byte bytes, CR, NUL, Ctrl-Z): the scan never
// reads outside its piece (the sanitizer build checks that) and its result
// does not depend on how the bytes were split when they were read.
TEST(ErrorScan, RandomTextsGiveTheSameResultInAnyChunks) {
  const char* const kTokens[] = {"FOO.C", "foo.c", "XFOO.C", "(", ")", ":", " ", "\t", "\\", "/", "\n", "\r",
                                 "12", "99999999999999999999", "-", ".H", ".C", ".A86", ".ASM(", ".RA ",
                                 ".SA ", "symbol", "\x83\x5c", "\x83", "\x1a", "x", "FOO.ASM", "FOO.RA"};
  std::mt19937 random(20261220);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    int tokens = static_cast<int>(random() % 60);
    for (int i = 0; i < tokens; ++i) {
      if (random() % 17 == 0) {
        text.push_back('\0');
      } else if (random() % 23 == 0) {
        text.append(random() % 200, 'z');
      } else {
        text += kTokens[random() % (sizeof kTokens / sizeof kTokens[0])];
      }
    }
    for (const char* name : {"FOO.C", "FOO.ASM", "FOO.RA"}) {
      for (bool last : {false, true}) {
        std::optional<long> whole = vorn::scan_error_text(text, name, last);
        vorn::ErrorScan scan(name, last);
        std::size_t chunk = 1 + random() % 7;
        for (std::size_t i = 0; i < text.size(); i += chunk) {
          if (scan.feed(text.data() + i, std::min(chunk, text.size() - i))) break;
        }
        scan.finish();
        ASSERT_EQ(scan.result(), whole) << "round " << round << " name " << name;
      }
    }
  }
}

}  // namespace
