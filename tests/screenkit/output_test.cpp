// Output of the screen toolkit: the machine-type rule for the private
// sequences, the box, the title line and the two standard messages.
#include <gtest/gtest.h>

#include "screenkit/screenkit.h"
#include "screenkit_fixture.h"
#include "screen_model.h"

using namespace vorn;

namespace {
// The parentheses pick the count-and-character constructor. `n` must not be negative, since the
// cast would turn it into a huge length.
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
}  // namespace

// Each call sends a line feed and then its own sequence, so the first string reads cursor on,
// cursor off, keyline on, keyline off. `kW95V` gets the cursor pair alone and `kDOSV` nothing.
TEST_F(ConsoleTest, PrivateSequencesFollowTheMachineType) {
  struct Case {
    std::int16_t type;
    const char* expected;
  } cases[] = {
      {kPC98, "\n\x1b[>5l\n\x1b[>5h\n\x1b[>1l\n\x1b[>1h"},
      {kW95V, "\n\x1b[>5l\n\x1b[>5h"},
      {kDOSV, ""},
  };
  for (const auto& c : cases) {
    Console con;
    con.machine_type = c.type;
    cursor_on(con);
    cursor_off(con);
    keyline_on(con);
    keyline_off(con);
    EXPECT_EQ(take(), c.expected) << "machine type " << c.type;
  }
}

// In the order of the first string, the attribute is reset, keyline and cursor are switched on,
// the screen is cleared, then keyline and cursor are switched off again. The `kDOSV` console,
// handed over with `false`, gets the attribute reset alone.
TEST_F(ConsoleTest, HandOverAndTakeBack) {
  Console pc98;
  pc98.machine_type = kPC98;
  hand_over(pc98, true);
  take_back(pc98);
  EXPECT_EQ(take(), "\x1b[0;37m\n\x1b[>1l\n\x1b[>5l\x1b[2J\n\x1b[>1h\n\x1b[>5h");
  Console dosv;
  dosv.machine_type = kDOSV;
  hand_over(dosv, false);
  take_back(dosv);
  EXPECT_EQ(take(), "\x1b[0;37m");
}

TEST_F(ConsoleTest, BasicSequences) {
  set_attr(4, 36);
  // The row comes first here, and the 0 goes out as given, not raised to 1.
  move_to(3, 0);
  cursor_forward(12);
  clear_screen();
  normal_attr();
  outf("%s=%d", "n", 42);
  EXPECT_EQ(take(), "\x1b[4;36m\x1b[3;0H\x1b[12C\x1b[2J\x1b[0;37mn=42");
}

TEST_F(ConsoleTest, OutfFormatsLongTextWhole) {
  const std::string long_text(2000, 'x');
  outf("<%s>", long_text.c_str());
  EXPECT_EQ(take(), "<" + long_text + ">");
}

TEST_F(ConsoleTest, DrawBoxBytes) {
  // Column and row of the top left corner, then of the bottom right. The right column is
  // exclusive: 74 - 12 gives 62 cells, columns 12 to 73. The middle row writes one blank, skips 60
  // columns and writes the other. Colour 3 becomes background 43.
  draw_box(12, 9, 74, 11, 3, " ");
  const std::string expected = "\x1b[0;43m" "\x1b[9;12H" + repeat(' ', 62) + "\x1b[10;12H \x1b[60C " +
                               "\x1b[11;12H" + repeat(' ', 62) + "\x1b[0;37m";
  EXPECT_EQ(take(), expected);
}

TEST_F(ConsoleTest, DrawBoxOnTheScreen) {
  vt::ScreenModel s;
  // The text has to be on the model before the box is fed, or the check that the inside survives
  // would prove nothing.
  s.feed("\x1b[10;20Hinside");
  draw_box(12, 9, 74, 11, 3, " ");
  s.feed(take());
  EXPECT_EQ(s.text(9, 12, 62), repeat(' ', 62));
  EXPECT_EQ(s.attr(9, 12), "0;43");
  EXPECT_EQ(s.attr(9, 73), "0;43");
  EXPECT_EQ(s.attr(9, 74), "0;37");
  EXPECT_EQ(s.attr(10, 12), "0;43");
  EXPECT_EQ(s.attr(10, 73), "0;43");
  EXPECT_EQ(s.attr(10, 13), "0;37");
  EXPECT_EQ(s.text(10, 20, 6), "inside");  // the inside is left as it was
  EXPECT_EQ(s.attr(11, 73), "0;43");
}

TEST_F(ConsoleTest, DrawBoxLabelIsCutOrPaddedToTheWidth) {
  struct Case {
    const char* label;
    std::string bottom;
  } cases[] = {
      {"ABCDEFGHIJ", "ABCDE"},
      {"AB", "AB   "},
      {"", "     "},
  };
  for (const auto& c : cases) {
    // Columns 1 to 6 give a width of 5, so ten letters lose five and two gain three blanks.
    draw_box(1, 1, 6, 3, 2, c.label);
    const std::string out = take();
    const std::string tail = "\x1b[3;1H" + c.bottom + "\x1b[0;37m";
    // Without this stop a shorter output would make the subtraction below wrap around and `substr`
    // throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << c.label;
  }
}

TEST_F(ConsoleTest, TitleLine) {
  draw_title_line();
  const std::string out = take();
  const std::string head = "\x1b[1;1H\x1b[1;46m";
  ASSERT_EQ(out.substr(0, head.size()), head);
  ASSERT_EQ(out.back(), '\n');
  // Drops the leading sequences and the final line feed, both asserted above, so the sizes and
  // offsets below count bytes of the title alone.
  const std::string title = out.substr(head.size(), out.size() - head.size() - 1);
  EXPECT_EQ(title.size(), 79u);
  EXPECT_EQ(title.substr(0, 3), "   ");
  EXPECT_NE(title.substr(3, 3), "   ");
  EXPECT_EQ(title.substr(77), "  ");
  EXPECT_EQ(title.find("ＶＯＲＮ (Ver1.52)"), 3u);
  EXPECT_EQ(out.find("\x1b[0;37m"), std::string::npos);  // the caller sets the next attribute
}

// An unknown kind such as 7 shows no text, yet the colour, the cursor move and the key wait still
// take place.
TEST_F(ConsoleTest, FileErrorMessages) {
  struct Case {
    int kind;
    std::string text;
  } cases[] = {
      {0, "［C:\\SRC\\A.Cは読み込みエラー！］\n"},
      {1, "［C:\\SRC\\A.Cは書き込みエラー！］\n"},
      {7, ""},
  };
  for (const auto& c : cases) {
    keys("x");
    EXPECT_EQ(show_file_error(5, 22, "C:\\SRC\\A.C", c.kind), 'x');
    EXPECT_EQ(take(), "\x1b[0;31m\x1b[22;5H" + c.text + "\x1b[0;37m") << c.kind;
  }
}

// ESC before a key adds 0x100 to its code: `}` is 0x7D, so 0x17D comes back. With 1 as the last
// argument the standard prompt replaces the caller's text.
TEST_F(ConsoleTest, ShowMessageFormsAndKeyWait) {
  keys("\x1b}");
  EXPECT_EQ(show_message(3, 25, "done", 2, 0), 0x17D);
  EXPECT_EQ(take(), "\x1b[0;32m\x1b[25;3Hdone\n\x1b[0;37m");
  keys("q");
  EXPECT_EQ(show_message(3, 25, "not shown", 1, 1), 'q');
  EXPECT_EQ(take(), "\x1b[0;31m\x1b[25;3H［何にかキーを押して下さい！］\n\x1b[0;37m");
}
