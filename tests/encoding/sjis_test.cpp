// The Shift_JIS byte helpers every program of the machine shares: no trail
// byte is ever taken for a character of its own.
#include <gtest/gtest.h>

#include <string>

#include "encoding/sjis.h"

namespace {

using namespace dos::sjis;

// ソ = 83 5C (trail "\"), ポ = 83 7C (trail "|"), ア = 83 41, ャ = 83 61 (trail "a").
const std::string kSo = "\x83\x5C";
const std::string kPo = "\x83\x7C";
const std::string kSmallYa = "\x83\x61";

TEST(Sjis, LeadAndTrailRangesAtTheirBounds) {
  struct Case { unsigned char byte; bool lead; bool trail; };
  // The bytes sit on both sides of every edge: leads run 81-9F and E0-FC, trails 40-7E and 80-FC,
  // so 7F is the one hole among the trails.
  const Case cases[] = {
      {0x3F, false, false}, {0x40, false, true},  {0x7E, false, true}, {0x7F, false, false},
      {0x80, false, true},  {0x81, true, true},   {0x9F, true, true},  {0xA0, false, true},
      {0xDF, false, true},  {0xE0, true, true},   {0xFC, true, true},  {0xFD, false, false},
  };
  for (const Case& c : cases) {
    // Without the cast the byte would be printed as a character, not as a hex number.
    EXPECT_EQ(is_lead(c.byte), c.lead) << std::hex << int(c.byte);
    EXPECT_EQ(is_trail(c.byte), c.trail) << std::hex << int(c.byte);
  }
  EXPECT_TRUE(is_pair('\x83', '\x5C'));
  EXPECT_FALSE(is_pair('\x83', '\x7F'));
  EXPECT_FALSE(is_pair('A', 'B'));
}

TEST(Sjis, CharacterLengthAndALeadByteAtTheEnd) {
  const std::string s = "A" + kSo + "\x83";
  EXPECT_EQ(char_len(s, 0), 1u);
  EXPECT_EQ(char_len(s, 1), 2u);
  EXPECT_EQ(char_len(s, 3), 1u);  // nothing after it: it stands alone
}

TEST(Sjis, FittingLengthNeverCutsACharacter) {
  const std::string s = "AB" + kSo + "C";  // 5 bytes: A B [83 5C] C
  struct Case { std::size_t max; std::size_t fits; };
  // A limit of 3 would fall between 83 and 5C, so it drops back to 2; a limit of 6 is past the end
  // and gives the whole 5.
  const Case cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4}, {5, 5}, {6, 5}};
  for (const Case& c : cases) EXPECT_EQ(fitting_length(s, c.max), c.fits) << "max " << c.max;
  EXPECT_EQ(fitting_length("\x83", 1), 1u);  // a lone lead byte is one character
}

TEST(Sjis, FoldingLeavesTrailBytesAlone) {
  EXPECT_EQ(upper_dos("ab" + kSmallYa + "z"), "AB" + kSmallYa + "Z");
  // The 41 after 83 has the code of A but must stay, while the Z behind the pair is folded again.
  EXPECT_EQ(lower_dos("AB\x83\x41Z"), "ab\x83\x41z");
  std::string buf = "c:" + kSmallYa + ".c";
  upper_dos_in_place(buf.data());
  EXPECT_EQ(buf, "C:" + kSmallYa + ".C");
  // The explicit length keeps the inner NUL in the string, so the fold has to go on past it to
  // reach b.
  std::string with_nul("a\0b", 3);
  EXPECT_EQ(upper_dos(with_nul), std::string("A\0B", 3));
}

TEST(Sjis, SeparatorsInsideACharacterAreNotSeparators) {
  const std::string path = "C:\\" + kSo + "\\X" + kSo;
  EXPECT_EQ(last_separator(path), 5u);
  EXPECT_EQ(last_of(path, '\\'), 5u);
  EXPECT_EQ(last_separator(kSo), std::string::npos);
  EXPECT_EQ(last_of(kSo, '\\'), std::string::npos);
  EXPECT_EQ(last_of("A" + kPo, '|'), std::string::npos);
  const auto parts = split_dos_path(path);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1], kSo);
  EXPECT_EQ(parts[2], "X" + kSo);
  EXPECT_TRUE(has_5c_trail(path));
  // Both 5C bytes here are separators, so finding the byte alone is not enough for a yes.
  EXPECT_FALSE(has_5c_trail("C:\\A\\B"));
}

TEST(Sjis, BlankSplitting) {
  // Runs of mixed blanks and tabs make one gap, and blanks at either end give no empty word.
  const std::string line = "  LCC \t-o  " + kSo + ".EXE ";
  const auto words = split_blanks(line);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "LCC");
  EXPECT_EQ(words[1], "-o");
  EXPECT_EQ(words[2], kSo + ".EXE");
  EXPECT_TRUE(split_blanks(" \t ").empty());
}

}  // namespace
