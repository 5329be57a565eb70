// The printer pages of a listing, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "edit/print_layout.h"

namespace {

// Feeds text to a PrintLayout and compares all it sends with the expected printer bytes. The
// helper print() gives the layout a sink that appends to a string and a clock that stands still,
// passes the whole text to feed() and then calls finish(), which sends the closing line end and
// form feed. The expected strings are put together from the header, the rows and the page change
// below. Tests that need a moving clock build their own layout.
const dos::DateTime kTime{2026, 3, 7, 9, 5, 2};

std::string print(const std::string& text, bool numbers, int width, const char* path = "C:\\SRC\\A.C") {
  // Declared before the layout, because the sink keeps a reference to it.
  std::string out;
  vorn::PrintLayout layout(path, numbers, width, [&out](const char* p, std::size_t n) { out.append(p, n); },
                           [] { return kTime; });
  layout.feed(text.data(), text.size());
  layout.finish();
  return out;
}

// The ten characters of the path are padded to twelve. Month and day have no leading zero, but
// hour, minute and second have two digits.
const std::string kHeader = "[C:\\SRC\\A.C  ] 2026.3.7. 09:05:02\r\n\r\n";
const std::string kNewPage = "\r\n\f";

TEST(PrintLayout, EmptyFileSendsOnlyTheEnd) {
  EXPECT_EQ(print("", true, 80), "\r\n\f");
  // The byte 0x1A ends the text. Nothing after it is printed, and with nothing before it there is
  // no header either.
  EXPECT_EQ(print("\x1a" "ignored\n", true, 80), "\r\n\f");
}

TEST(PrintLayout, NumberedLinesTabsAndTheEnd) {
  // A tab becomes four blanks wherever it stands, not a move to the next tab stop. LF alone ends a
  // line like CR LF, an empty line gets its number, and the last line is printed without a line
  // end of its own.
  EXPECT_EQ(print("a\tb\r\n\nxy", true, 80),
            kHeader + "0001 a    b\r\n" "0002 \r\n" "0003 xy\r\n" "\r\n\f");
  EXPECT_EQ(print("a\tb\nxy\n", false, 80), kHeader + "a    b\r\n" "xy\r\n" "\r\n\f");
}

TEST(PrintLayout, HeaderPadsShortPathsAndKeepsLongOnes) {
  EXPECT_EQ(print("x\n", false, 80, "C:\\A.C"), "[C:\\A.C      ] 2026.3.7. 09:05:02\r\n\r\nx\r\n\r\n\f");
  // A path of more than twelve characters is neither cut nor padded.
  EXPECT_EQ(print("x\n", false, 80, "C:\\LSIC86\\SOURCE\\PROG.C"),
            "[C:\\LSIC86\\SOURCE\\PROG.C] 2026.3.7. 09:05:02\r\n\r\nx\r\n\r\n\f");
}

TEST(PrintLayout, LongLinesBreakAtTheWidth) {
  struct Case {
    bool numbers;
    int width;
    std::string want_rows;
  };
  const std::string line(200, 'x');
  // The breaks come before each column that is a multiple of the width, less four with numbers.
  // For 80 with numbers these are 76 and 152, which splits 200 characters into 75, 76 and 49; for
  // 135 without numbers it is 135, giving 134 and 66.
  const Case cases[] = {
      // 80 columns with numbers: 75, then rows of 76 under the text.
      {true, 80, "0001 " + std::string(75, 'x') + "\r\n     " + std::string(76, 'x') + "\r\n     " +
                     std::string(49, 'x') + "\r\n"},
      // Without numbers: 79, then rows of 80.
      {false, 80, std::string(79, 'x') + "\r\n" + std::string(80, 'x') + "\r\n" + std::string(41, 'x') + "\r\n"},
      {true, 135, "0001 " + std::string(130, 'x') + "\r\n     " + std::string(70, 'x') + "\r\n"},
      {false, 135, std::string(134, 'x') + "\r\n" + std::string(66, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(print(line + "\n", c.numbers, c.width), kHeader + c.want_rows + "\r\n\f")
        << "numbers " << c.numbers << " width " << c.width;
  }
}

TEST(PrintLayout, TabPastABreakColumnDoesNotBreakThere) {
  // 73 characters, then a tab from column 74 to 77: column 76 is jumped over,
  // and the break comes at column 152.
  std::string text = std::string(73, 'a') + "\t" + std::string(80, 'b') + "\n";
  // The b's start in column 78, so 74 of them fit before column 152 and six go to the next row.
  EXPECT_EQ(print(text, true, 80),
            kHeader + "0001 " + std::string(73, 'a') + "    " + std::string(74, 'b') + "\r\n     " +
                std::string(6, 'b') + "\r\n\r\n\f");
}

TEST(PrintLayout, BreakMayFallInsideADoubleByteCharacter) {
  // 78 bytes, then a double-byte character from byte 79: its two bytes go to
  // two rows.
  std::string text = std::string(78, 'a') + "あ\n";
  std::string out = print(text, false, 80);
  // The break before column 80 counts bytes, not characters.
  EXPECT_EQ(out, kHeader + std::string(78, 'a') + "あ"[0] + "\r\n" + "あ"[1] + "\r\n\r\n\f");
}

TEST(PrintLayout, Row61StartsASecondPage) {
  std::string text;
  std::string want = kHeader;
  for (int i = 1; i <= 61; ++i) {
    text += "L\n";
    // A page holds 60 rows, and the change comes only when row 61 is about to be printed. A text
    // of exactly 60 rows therefore gets no empty second page.
    if (i == 61) want += kNewPage + kHeader;
    char row[16];
    std::snprintf(row, sizeof row, "%04d L\r\n", i);
    want += row;
  }
  EXPECT_EQ(print(text, true, 80), want + "\r\n\f");
}

TEST(PrintLayout, ContinuationRowAsRow61StartsTheNewPageBeforeItsIndent) {
  std::string text;
  std::string want = kHeader;
  for (int i = 1; i <= 59; ++i) {
    text += "L\n";
    char row[16];
    std::snprintf(row, sizeof row, "%04d L\r\n", i);
    want += row;
  }
  text += std::string(100, 'x') + "\n";
  // The 60th line takes two rows, and the second of them is row 61. Continuation rows count
  // towards the page like numbered ones, and the header must come before the five blanks of the
  // indent.
  want += "0060 " + std::string(75, 'x') + "\r\n" + kNewPage + kHeader + "     " + std::string(25, 'x') + "\r\n";
  EXPECT_EQ(print(text, true, 80), want + "\r\n\f");
}

TEST(PrintLayout, EveryPageReadsTheClock) {
  int calls = 0;
  std::string out;
  // The clock moves on by a second with each call, so the header of a page shows which call it
  // came from.
  vorn::PrintLayout layout("C:\\A.C", false, 80, [&out](const char* p, std::size_t n) { out.append(p, n); },
                           [&calls] { return dos::DateTime{2026, 12, 31, 23, 59, 50 + calls++}; });
  std::string text;
  for (int i = 0; i < 61; ++i) text += "L\n";
  layout.feed(text.data(), text.size());
  layout.finish();
  // 61 lines make two pages: one reading for each header and none for the rows.
  EXPECT_EQ(calls, 2);
  EXPECT_NE(out.find("[C:\\A.C      ] 2026.12.31. 23:59:50\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n\f[C:\\A.C      ] 2026.12.31. 23:59:51\r\n"), std::string::npos);
}

TEST(PrintLayout, SourceLinesAreTakenIn254CharacterPieces) {
  // 300 characters: two numbered lines of 254 and 46.
  std::string out = print(std::string(300, 'x') + "\nend\n", true, 135);
  // Each piece counts as a source line with its own number, so the rest of the long line becomes
  // 0002 and "end" 0003. The first piece then breaks at the width into 130 and 124.
  std::string want = kHeader + "0001 " + std::string(130, 'x') + "\r\n     " + std::string(124, 'x') + "\r\n" +
                     "0002 " + std::string(46, 'x') + "\r\n" + "0003 end\r\n" + "\r\n\f";
  EXPECT_EQ(out, want);
  // Exactly 254 characters: one line, not followed by an empty one.
  out = print(std::string(254, 'y') + "\nend\n", true, 135);
  EXPECT_EQ(out, kHeader + "0001 " + std::string(130, 'y') + "\r\n     " + std::string(124, 'y') + "\r\n" +
                     "0002 end\r\n" + "\r\n\f");
}

TEST(PrintLayout, LineNumbersAboveFourDigits) {
  std::string text;
  for (int i = 0; i < 10001; ++i) text += "\n";
  std::string out = print(text, true, 80);
  EXPECT_NE(out.find("\r\n9999 \r\n10000 \r\n10001 \r\n"), std::string::npos);
}

TEST(PrintLayout, SettingsOfTheConfigFile) {
  EXPECT_FALSE(vorn::print_numbers_on(1));
  EXPECT_TRUE(vorn::print_numbers_on(0));
  // Only 1 turns the numbers off; 2 still counts as on.
  EXPECT_TRUE(vorn::print_numbers_on(2));
  EXPECT_EQ(vorn::print_columns(1), 135);
  EXPECT_EQ(vorn::print_columns(0), 80);
}

}  // namespace
