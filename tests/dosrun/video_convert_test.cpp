// The conversions between the text memory and the screen: the console's
// PC-9801 attributes in IBM colour attributes, the PC-9801 text attribute
// byte, and JIS codes (the PC-9801's kanji cells) against Shift_JIS.
#include <gtest/gtest.h>

#include "dosrun/video.h"

namespace {

using dos::screen::Cell;
using namespace dosrun::detail::video;
namespace s = dos::screen;

TEST(TextMemory, ConsoleAttributesInIbmColours) {
  struct Case {
    std::uint8_t model;
    std::uint8_t ibm;
    const char* what;
  } cases[] = {
      {s::kNormal, 0x07, "normal text: light grey on black"},
      {1, 0x04, "red text"},
      {3, 0x06, "yellow text: the IBM's brown"},
      {4, 0x01, "blue text"},
      {6 | s::kReverse, 0x30, "cyan reversed: black on cyan"},
      {7 | s::kReverse, 0x70, "white reversed"},
      {0 | s::kReverse, 0x07, "black reversed is shown as normal text"},
      {7 | s::kBlink, 0x87, "blinking"},
      {2 | s::kSecret, 0x00, "secret: the text in the background's colour"},
      {6 | s::kReverse | s::kSecret, 0x33, "secret on cyan"},
      {5 | s::kUnderline, 0x05, "underline has no IBM colour form"},
  };
  for (const auto& c : cases) {
    Cell cell;
    cell.attr = c.model;
    EXPECT_EQ(ibm_attribute(cell), c.ibm) << c.what;
  }
  Cell stored{'A', 0, 0x4F, s::Width::kSingle, true};
  EXPECT_EQ(ibm_attribute(stored), 0x4F) << "a cell the program stored keeps its attribute";
}

TEST(TextMemory, Pc9801AttributesBothWays) {
  struct Case {
    std::uint8_t pc98;
    std::uint8_t model;
    const char* what;
  } cases[] = {
      {0xE1, 7, "white, shown"},
      {0x41, 1, "red"},
      {0x81, 2, "green"},
      {0x21, 4, "blue"},
      {0xC1, 3, "red and green: yellow"},
      {0xE0, 7 | s::kSecret, "bit 0 clear: secret"},
      {0xE3, 7 | s::kBlink, "blink"},
      {0xE5, 7 | s::kReverse, "reverse"},
      {0x89, 2 | s::kUnderline, "underline"},
      {0x01, 0, "black"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model_attribute(c.pc98), c.model) << c.what;
    EXPECT_EQ(pc98_attribute(c.model), c.pc98) << c.what;
  }
  // Every model attribute survives the way there and back.
  for (unsigned colour = 0; colour < 8; ++colour)
    for (unsigned flags = 0; flags < 16; ++flags) {
      auto m = static_cast<std::uint8_t>(colour | (flags << 3));
      EXPECT_EQ(model_attribute(pc98_attribute(m)), m) << std::hex << unsigned(m);
    }
}

TEST(TextMemory, JisAndShiftJisCodes) {
  struct Case {
    unsigned j1, j2;
    unsigned char s1, s2;
  } cases[] = {
      {0x21, 0x21, 0x81, 0x40},  // the first cell of the table
      {0x24, 0x22, 0x82, 0xA0},  // hiragana a
      {0x46, 0x7C, 0x93, 0xFA},  // a kanji of an odd row's end
      {0x25, 0x5F, 0x83, 0x7E},  // just below the gap at 7Fh
      {0x25, 0x60, 0x83, 0x80},  // just above it
      {0x5E, 0x7E, 0x9F, 0xFC},  // the last row below E0h
      {0x5F, 0x21, 0xE0, 0x40},  // the first row from E0h
      {0x7E, 0x7E, 0xEF, 0xFC},  // the last cell of the table
  };
  for (const auto& c : cases) {
    unsigned char s1 = 0, s2 = 0;
    ASSERT_TRUE(jis_to_sjis(c.j1, c.j2, s1, s2)) << std::hex << c.j1 << c.j2;
    EXPECT_EQ(s1, c.s1) << std::hex << c.j1 << " " << c.j2;
    EXPECT_EQ(s2, c.s2) << std::hex << c.j1 << " " << c.j2;
    unsigned j1 = 0, j2 = 0;
    ASSERT_TRUE(sjis_to_jis(c.s1, c.s2, j1, j2)) << std::hex << unsigned(c.s1) << unsigned(c.s2);
    EXPECT_EQ(j1, c.j1);
    EXPECT_EQ(j2, c.j2);
  }
  unsigned char s1, s2;
  unsigned j1, j2;
  EXPECT_FALSE(jis_to_sjis(0x20, 0x21, s1, s2)) << "below the table";
  EXPECT_FALSE(jis_to_sjis(0x7F, 0x21, s1, s2)) << "above it";
  EXPECT_FALSE(jis_to_sjis(0x21, 0x7F, s1, s2)) << "past a row's end";
  EXPECT_FALSE(sjis_to_jis(0x81, 0x7F, j1, j2)) << "no trail byte";
  EXPECT_FALSE(sjis_to_jis(0xF0, 0x40, j1, j2)) << "the user's own characters have no JIS code";
  EXPECT_FALSE(sjis_to_jis(0x41, 0x40, j1, j2)) << "no lead byte";
}

}  // namespace
