// The byte-string helpers: positions from 1, 0 for not found.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screenkit/screenkit.h"

using namespace vorn;

// An empty pattern matches at 1, even in an empty text. The last position found is 256: an X
// behind 255 dashes is found, behind 256 dashes it counts as missing.
TEST(StrFind, Cases) {
  struct Case {
    std::string text;
    const char* pattern;
    int position;
  } cases[] = {
      {"PROG.C", ".", 5},
      {"PROG.A86", ".A", 5},
      {"PROG.C", ".A", 0},
      {"AB", "ABC", 0},
      {"", "", 1},
      {"XYZ", "", 1},
      {"abc", "B", 0},  // case-sensitive
      {"aaab", "aab", 2},
      {std::string(300, '-') + "X", "X", 0},
      {std::string(255, '-') + "X", "X", 256},
      {std::string(256, '-') + "X", "X", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(str_find(c.text.c_str(), c.pattern), c.position) << c.text.size();
}

// The `#` fill shows which bytes a call wrote. With `n` = 6 the NUL lands in `d[6]` and `d[7]`
// stays untouched, so the destination needs `n` + 1 bytes even when the source is shorter.
TEST(StrLeft, Cases) {
  char d[16];
  std::memset(d, '#', sizeof d);
  str_left("PROG.C", 4, d);
  EXPECT_STREQ(d, "PROG");
  str_left("PROG.C", 0, d);
  EXPECT_STREQ(d, "");
  // A shorter source reads as itself, and nothing behind its NUL is read.
  const char shorter[] = "AB";
  std::memset(d, '#', sizeof d);
  str_left(shorter, 6, d);
  EXPECT_STREQ(d, "AB");
  EXPECT_EQ(d[6], '\0');
  EXPECT_EQ(d[7], '#');
}

// A CR ends the result but an LF does not. In the first case position 6 skips the five bytes of
// `surc=`, and the copy stops at the CR well before 80.
TEST(StrMid, Cases) {
  struct Case {
    const char* source;
    int position, n;
    const char* result;
  } cases[] = {
      {"surc=C:\\SRC\r\n", 6, 80, "C:\\SRC"},
      {"<SUB>", 2, 3, "SUB"},
      {"<SUB>", 2, 0, ""},
      {"A\nB\rC", 1, 9, "A\nB"},
      {"ABCDEF", 3, 2, "CD"},
      {"ABC", 4, 5, ""},   // just at the end
      {"ABC", 9, 5, ""},   // behind the end: not read
      {"ABC", 0, 5, ""},
  };
  for (const auto& c : cases) {
    char d[100];
    // Refilled for each case, so an empty result must come from a NUL that `str_mid` wrote.
    std::memset(d, '#', sizeof d);
    str_mid(c.source, c.position, c.n, d);
    EXPECT_STREQ(d, c.result) << c.source << " " << c.position << " " << c.n;
  }
}

TEST(StrSwap, ExchangesTexts) {
  char a[41] = "B.C";
  char b[41] = "A.C";
  str_swap(a, b);
  EXPECT_STREQ(a, "A.C");
  EXPECT_STREQ(b, "B.C");
  char c[41] = "LONGER.TXT";
  char d[41] = "X";
  str_swap(c, d);
  EXPECT_STREQ(c, "X");
  EXPECT_STREQ(d, "LONGER.TXT");
  // Longer than the 256 bytes a temporary copy would hold.
  std::string big(300, 'q');
  std::vector<char> e(big.begin(), big.end());
  e.push_back('\0');
  // Each buffer must have room for the other's text: 300 bytes and the NUL make 301, although `f`
  // starts with a single letter.
  std::vector<char> f(301, '\0');
  f[0] = 'r';
  str_swap(e.data(), f.data());
  EXPECT_STREQ(e.data(), "r");
  EXPECT_EQ(std::string(f.data()), big);
}

// The capacity counts text bytes without the NUL: with 5, the NUL goes to `d[5]` and `d[6]` keeps
// its fill.
TEST(CopyAndAppend, StayWithinTheCapacity) {
  char d[8];
  std::memset(d, '#', sizeof d);
  copy_text(d, 5, "ABCDEFGH");
  EXPECT_STREQ(d, "ABCDE");
  EXPECT_EQ(d[6], '#');
  copy_text(d, 5, "AB");
  EXPECT_STREQ(d, "AB");
  // A double-byte character is never cut in half.
  copy_text(d, 5, "ABCD\x82\xa0");
  EXPECT_STREQ(d, "ABCD");
  copy_text(d, 6, "ABCD\x82\xa0");
  EXPECT_STREQ(d, "ABCD\x82\xa0");

  char e[8] = "AB";
  // The capacity is that of the whole text, not of the addition: 2 + 3 just fits 5. A refused
  // addition leaves the text as it was, and an empty one succeeds even when the text is full.
  EXPECT_TRUE(append_text(e, 5, "CDE"));
  EXPECT_STREQ(e, "ABCDE");
  EXPECT_FALSE(append_text(e, 5, "F"));
  EXPECT_STREQ(e, "ABCDE");
  EXPECT_TRUE(append_text(e, 5, ""));
}
