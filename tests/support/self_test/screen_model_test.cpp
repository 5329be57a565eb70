// The screen model against byte streams whose result on a terminal is known.
#include <gtest/gtest.h>

#include "screen_model.h"

using vt::ScreenModel;

TEST(ScreenModel, PositionsTextAndTreatsColumnZeroAsOne) {
  ScreenModel s;
  s.feed("\x1b[3;5Habc\x1b[4;0Hxy\x1b[Hz");
  EXPECT_EQ(s.text(3, 5, 3), "abc");
  EXPECT_EQ(s.text(4, 1, 2), "xy");
  EXPECT_EQ(s.text(1, 1, 1), "z");
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 2);
  EXPECT_EQ(s.find("abc"), 3);
  EXPECT_EQ(s.find("nowhere"), 0);
}

TEST(ScreenModel, ClearForwardAndEraseLine) {
  ScreenModel s;
  s.feed("\x1b[2;1Hhello world\x1b[2J\x1b[5;1Hab\x1b[3Ccd");
  EXPECT_EQ(s.find("hello"), 0);
  EXPECT_EQ(s.text(5, 1, 7), "ab   cd");
  s.feed("\x1b[5;4H\x1b[K");
  EXPECT_EQ(s.row(5), std::string("ab") + std::string(78, ' '));
}

TEST(ScreenModel, ControlBytes) {
  ScreenModel s;
  s.feed("ab\tc\r\nxyz\bQ");
  EXPECT_EQ(s.text(1, 1, 9), "ab      c");
  // LF moves down only; the CR before it went back to column 1.
  EXPECT_EQ(s.text(2, 1, 3), "xyQ");
  s.feed("\x1b[6;5H1\n2");
  EXPECT_EQ(s.text(7, 6, 1), "2");
}

TEST(ScreenModel, WrapsAtColumn80AndScrollsAtTheBottom) {
  ScreenModel s;
  s.feed("\x1b[1;79Habcd");
  EXPECT_EQ(s.text(1, 79, 2), "ab");
  EXPECT_EQ(s.text(2, 1, 2), "cd");
  // A line of exactly 80 bytes followed by CR LF takes one row, not two.
  ScreenModel t;
  t.feed(std::string(80, 'x') + "\r\nnext");
  EXPECT_EQ(t.text(2, 1, 4), "next");
  // A bare line feed there moves down and cancels the wrap.
  ScreenModel w;
  w.feed(std::string(80, 'y') + "\nz");
  EXPECT_EQ(w.text(2, 80, 1), "z");
  EXPECT_EQ(w.text(3, 1, 1), " ");
  ScreenModel u;
  u.feed("\x1b[1;1Htop\x1b[25;1Hbottom\n");
  EXPECT_EQ(u.text(24, 1, 6), "bottom");
  EXPECT_EQ(u.find("top"), 0);
}

TEST(ScreenModel, InsertAndDeleteLineAtTheCursorRow) {
  ScreenModel s;
  for (int r = 1; r <= 25; ++r) s.feed("\x1b[" + std::to_string(r) + ";1Hrow" + std::to_string(r));
  s.feed("\x1b[1;1H\x1b[1M");
  EXPECT_EQ(s.text(1, 1, 4), "row2");
  EXPECT_EQ(s.text(24, 1, 5), "row25");
  EXPECT_EQ(s.text(25, 1, 3), "   ");
  s.feed("\x1b[3;1H\x1b[1L");
  EXPECT_EQ(s.text(2, 1, 4), "row3");
  EXPECT_EQ(s.text(3, 1, 4), "    ");
  EXPECT_EQ(s.text(4, 1, 4), "row4");
  EXPECT_EQ(s.text(25, 1, 5), "row25");
}

TEST(ScreenModel, AttributesAsText) {
  ScreenModel s;
  s.feed("a\x1b[1;46mb\x1b[7mc\x1b[0;37md");
  EXPECT_EQ(s.attr(1, 1), "0;37");
  EXPECT_EQ(s.attr(1, 2), "1;46");
  EXPECT_EQ(s.attr(1, 3), "7");
  EXPECT_EQ(s.attr(1, 4), "0;37");
  EXPECT_EQ(s.attr(9, 9), "0;37");
}

TEST(ScreenModel, CursorVisibilityAndIgnoredPrivateSequences) {
  ScreenModel s;
  EXPECT_TRUE(s.cursor_visible());
  s.feed("\x1b[>5h");
  EXPECT_FALSE(s.cursor_visible());
  s.feed("\x1b[>5l");
  EXPECT_TRUE(s.cursor_visible());
  s.feed("\x1b[?25l");
  EXPECT_FALSE(s.cursor_visible());
  s.feed("\x1b[?25h\x1b[>1h\x1b[>1lok");
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.text(1, 1, 2), "ok");
}

TEST(ScreenModel, SequenceSplitAcrossFeedsAndShiftJisBytes) {
  ScreenModel s;
  s.feed("\x1b[2");
  s.feed(";3H");
  // Shift_JIS bytes as sent: a full-width letter takes two columns, and a
  // trail byte of 0x5C or 0x7B is text, not a control.
  s.feed("\x83\x5c\x83\x7b!");
  EXPECT_EQ(s.text(2, 3, 5), "\x83\x5c\x83\x7b!");
  EXPECT_EQ(s.dump(), "\n  \x83\x5c\x83\x7b!" + std::string(23, '\n'));
}
