// The machine's text screen: how program bytes land in the 80x25 model, and
// what the renderer sends to a host terminal of any size. The renderer's
// output is read back with the project's test screen model, which must show
// what the machine's model holds.
#include <gtest/gtest.h>

#include <string>

#include "terminal/screen_model.h"
#include "terminal/screen_render.h"
#include "encoding/sjis.h"
#include "screen_model.h"

namespace {

using dos::screen::Cell;
using dos::screen::kCols;
using dos::screen::kRows;
using dos::screen::Renderer;
using dos::screen::Screen;
using dos::screen::Width;

std::string row_text(const Screen& s, int r) {
  std::string out;
  for (int c = 0; c < kCols; ++c) {
    const Cell& cell = s.at(r, c);
    if (cell.width == Width::kRight) continue;
    out += static_cast<char>(cell.lead);
    if (cell.width == Width::kLeft) out += static_cast<char>(cell.trail);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int look(const char* sgr) { return vt::ScreenModel::look_of(sgr); }

TEST(ScreenModel, SequencesMoveWriteAndErase) {
  struct Case {
    const char* what;
    std::string bytes;
    int row;           // 1-based row to read
    std::string text;  // its text, trailing blanks removed
    int cursor_row, cursor_col;
  } cases[] = {
      {"text and CR LF", "ab\r\ncd", 2, "cd", 2, 3},
      {"LF alone is a new line", "ab\ncd", 2, "cd", 2, 3},
      {"CUP", "\x1b[3;5Hx", 3, "    x", 3, 6},
      {"CUP defaults", "\x1b[5;5H\x1b[Hx", 1, "x", 1, 2},
      {"CUP f and clamps", "\x1b[99;99fx", 25, std::string(79, ' ') + "x", 25, 80},
      {"cursor forward", "a\x1b[3Cb", 1, "a   b", 1, 6},
      {"up down back", "\x1b[5;5H\x1b[2A\x1b[1B\x1b[2Dx", 4, "  x", 4, 4},
      {"save and restore", "\x1b[2;3H\x1b[s\x1b[9;9H\x1b[ux", 2, "  x", 2, 4},
      {"clear homes", "abc\x1b[2Jx", 1, "x", 1, 2},
      {"PC-9801 clear", "abc\x1b*x", 1, "x", 1, 2},
      {"PC-9801 locate", "\x1b=\x22\x24x", 3, "    x", 3, 6},
      {"erase to end of line", "abcdef\x1b[1;3H\x1b[K", 1, "ab", 1, 3},
      {"erase to start of line", "abcdef\x1b[1;3H\x1b[1K", 1, "   def", 1, 3},
      {"erase line", "abcdef\x1b[2K", 1, "", 1, 7},
      {"erase below", "ab\r\ncd\x1b[1;2H\x1b[J", 2, "", 1, 2},
      {"tab writes blanks", "a\tb", 1, "a       b", 1, 10},
      {"backspace", "ab\bX", 1, "aX", 1, 3},
      {"80 columns then CR LF takes one row", std::string(80, 'x') + "\r\ny", 2, "y", 2, 2},
      {"81st character wraps", std::string(81, 'x'), 2, "x", 2, 2},
      {"insert line", "a\r\nb\x1b[1;1H\x1b[1L", 3, "b", 1, 1},
      {"delete line", "a\r\nb\x1b[1;1H\x1b[1M", 1, "b", 1, 1},
      {"reverse index at the top", "a\x1bMb", 2, "a", 1, 3},
      {"scroll at the bottom", "\x1b[25;1Hlast\r\n", 24, "last", 25, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.feed(c.bytes);
    EXPECT_EQ(row_text(s, c.row - 1), c.text);
    EXPECT_EQ(s.cursor_row() + 1, c.cursor_row);
    EXPECT_EQ(s.cursor_col() + 1, c.cursor_col);
  }
}

TEST(ScreenModel, WhatNoDosConsoleKnewLeavesNoTrace) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"OSC ended by BEL", "\x1b]2;title\x07"},
      {"OSC ended by ST", "\x1b]52;c;aGVsbG8=\x1b\\"},
      {"DCS", "\x1bPq#0;2;0;0;0~\x1b\\"},
      {"APC", "\x1b_payload\x1b\\"},
      {"PM", "\x1b^private\x1b\\"},
      {"SOS", "\x1bXstring\x1b\\"},
      {"unknown CSI", "\x1b[?1049h\x1b[>4;2m\x1b[3 q\x1b[12t"},
      {"report request", "\x1b[6n\x1b[c"},
      {"idle controls", "\x01\x02\x0b\x0c\x0e\x0f\x1a\x1c\x7f"},
      {"character sets", "\x1b(0\x1b)B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.feed("[" + c.bytes + "]");
    EXPECT_EQ(row_text(s, 0), "[]");
    EXPECT_EQ(s.cursor_col(), 2);
  }
}

TEST(ScreenModel, ShiftJisTakesTwoCellsAndWrapsWhole) {
  Screen s;
  s.feed("\x82\xa0" "b");  // "あ" then b
  EXPECT_EQ(s.at(0, 0).width, Width::kLeft);
  EXPECT_EQ(s.at(0, 1).width, Width::kRight);
  EXPECT_EQ(s.at(0, 2).lead, 'b');
  // A lead byte in column 80: the character goes whole to the next row.
  Screen w;
  w.feed(std::string(79, '-') + "\x82\xa0");
  EXPECT_EQ(w.at(0, 79).lead, ' ');
  EXPECT_EQ(w.at(1, 0).width, Width::kLeft);
  EXPECT_EQ(w.cursor_row(), 1);
  // Cut between two writes, it still comes out whole.
  Screen cut;
  cut.feed("\x82");
  cut.feed("\xa0");
  EXPECT_EQ(cut.at(0, 0).width, Width::kLeft);
  // Overwriting half of it leaves no half behind.
  cut.feed("\x1b[1;2Hx");
  EXPECT_EQ(cut.at(0, 0).lead, ' ');
  EXPECT_EQ(cut.at(0, 0).width, Width::kSingle);
}

TEST(ScreenModel, AttributesReadThePc9801Way) {
  struct Case {
    const char* sgr;
    int colour;
    bool reverse, underline;
  } cases[] = {
      {"0;37", 7, false, false}, {"7;47", 7, true, false}, {"1;46", 6, true, false},
      {"4;36", 6, false, true},  {"0;43", 3, true, false}, {"4;43", 3, true, true},
      {"7;37", 7, true, false},  {"0;31", 1, false, false}, {"", 7, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sgr);
    int a = look(c.sgr);
    EXPECT_EQ(a & dos::screen::kColourMask, c.colour);
    EXPECT_EQ((a & dos::screen::kReverse) != 0, c.reverse);
    EXPECT_EQ((a & dos::screen::kUnderline) != 0, c.underline);
  }
  // The colour code states the colour whole: cyan text after a reversed piece.
  Screen s;
  s.feed("\x1b[0;43mA\x1b[4;36mB");
  EXPECT_EQ(s.at(0, 1).attr, look("4;36"));
  // Without a colour code the rest is kept: the title after the cursor entry
  // is cyan reversed and still underlined, its text readable.
  s.feed("\x1b[4;36mC\x1b[1;46mD");
  EXPECT_EQ(s.at(0, 3).attr, look("4;46"));
}

// Renders SCREEN on a ROWS x COLS terminal and reads it back.
struct Host {
  Renderer r{false};
  vt::ScreenModel term;
  std::string sent;
  int rows, cols;
  Host(int rows_, int cols_) : term(rows_, cols_), rows(rows_), cols(cols_) {}
  std::string draw(Screen& s) {
    std::string out;
    r.render(s, rows, cols, out);
    sent += out;
    term.feed(out);
    return out;
  }
};

// Only the controls the renderer is meant to send: CSI with H, m, J, L, M,
// ?25h/l, and BEL.
bool only_known_controls(const std::string& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x07) continue;
    if (c == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return false;
      std::size_t j = i + 2;
      if (j < out.size() && out[j] == '?') ++j;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j >= out.size() || std::string_view("HmJLMhl").find(out[j]) == std::string_view::npos) return false;
      i = j;
      continue;
    }
    if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0 && !(i > 0))) return false;
  }
  return true;
}

TEST(ScreenRenderer, TheTerminalShowsTheModelAtEverySize) {
  const std::string screen_bytes =
      "\x1b[1;1H\x1b[1;46mTitle\x1b[0;37m\x1b[2;1H\x1b[4;36mentry\x1b[0;37m"
      "\x1b[24;1H\x1b[7;47m12:00:00\x1b[0;37m\x1b]2;pwned\x07\x1b[12;40H\x82\xa0";
  struct Size {
    int rows, cols;
  } sizes[] = {{25, 80}, {24, 80}, {40, 120}, {1, 1}, {10, 30}, {25, 79}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.rows) + "x" + std::to_string(z.cols));
    Screen s;
    s.feed(screen_bytes);
    Host h(z.rows, z.cols);
    std::string out = h.draw(s);
    EXPECT_TRUE(only_known_controls(out)) << testing::PrintToString(out);
    EXPECT_EQ(out.find("pwned"), std::string::npos);
    // The cursor is in view, where the model has it.
    int top = s.cursor_row() - (z.rows < kRows ? z.rows : kRows) + 1;
    if (top < 0) top = 0;
    int left = s.cursor_col() - (z.cols < kCols ? z.cols : kCols) + 1;
    if (left < 0) left = 0;
    EXPECT_EQ(h.term.cursor_row(), s.cursor_row() - top + 1);
    EXPECT_EQ(h.term.cursor_col(), s.cursor_col() - left + 1);
    // Every cell in view reads as in the model, attribute included.
    for (int r = top; r < top + (z.rows < kRows ? z.rows : kRows); ++r)
      for (int c = left; c < left + (z.cols < kCols ? z.cols : kCols); ++c) {
        const Cell& m = s.at(r, c);
        if (m.width != Width::kSingle) continue;
        ASSERT_EQ(h.term.text(r - top + 1, c - left + 1, 1), std::string(1, static_cast<char>(m.lead)))
            << r << "," << c;
        if (m.lead != ' ') {
          EXPECT_EQ(h.term.look(r - top + 1, c - left + 1), m.attr) << r << "," << c;
        }
      }
  }
}

TEST(ScreenRenderer, ColoursAreStatedWholeAndReadable) {
  Screen s;
  s.feed("\x1b[4;36mA\x1b[1;46mB\x1b[0;37m\x1b[7;47mC\x1b[0;44mD");
  Host h(25, 80);
  std::string out = h.draw(s);
  // Every attribute change starts from nothing.
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    std::size_t m = out.find_first_of("HmJLMhl", at + 2);
    if (out[m] == 'm') {
      EXPECT_EQ(out.substr(at, 3), "\x1b[0") << testing::PrintToString(out);
    }
  }
  // Reversed cells: black text on the colour, never a colour on itself.
  EXPECT_NE(out.find("\x1b[0;30;47mC"), std::string::npos) << testing::PrintToString(out);
  EXPECT_NE(out.find("\x1b[0;30;44mD"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;4;36mA"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;4;30;46mB"), std::string::npos);
  std::string back;
  h.r.hand_back(back);
  EXPECT_EQ(back, "\x1b[0m\x1b[?25h");
}

TEST(ScreenRenderer, OnlyWhatChangedIsSentAgain) {
  Screen s;
  s.feed("\x1b[2J\x1b[5;1Hhello world\x1b[24;1H12:00:00");
  Host h(25, 80);
  h.draw(s);
  s.feed("\x1b[2J\x1b[5;1Hhello world\x1b[24;1H12:00:01");  // the same page, one second on
  std::string out = h.draw(s);
  EXPECT_EQ(out, "\x1b[24;8H1") << testing::PrintToString(out);
  EXPECT_EQ(h.term.text(5, 1, 11), "hello world");
}

TEST(ScreenRenderer, RowMovesUseTheTerminalsInsertAndDeleteLine) {
  struct Case {
    int rows;
    std::string expect_prefix;
  } cases[] = {
      {25, "\x1b[M\x1b[25;1Hline 26"},                // the terminal's bottom is the screen's
      {40, "\x1b[M\x1b[25;1H\x1b[L\x1b[25;1Hline 26"},  // rows below the screen stay put
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    Screen s;
    for (int r = 1; r <= 25; ++r) s.feed("\x1b[" + std::to_string(r) + ";1Hline " + std::to_string(r));
    s.feed("\x1b[1;1H");
    Host h(c.rows, 80);
    h.draw(s);
    s.feed("\x1b[1;1H\x1b[1M\x1b[25;1Hline 26");
    std::string out = h.draw(s);
    EXPECT_EQ(out.substr(0, c.expect_prefix.size()), c.expect_prefix) << testing::PrintToString(out);
    EXPECT_LT(out.size(), 40u) << testing::PrintToString(out);
    EXPECT_EQ(h.term.text(1, 1, 6), "line 2");
    EXPECT_EQ(h.term.text(25, 1, 7), "line 26");
  }
}

TEST(ScreenRenderer, ASmallTerminalFollowsTheCursorByMovingItsRows) {
  Screen s;
  for (int r = 1; r <= 24; ++r) s.feed("\x1b[" + std::to_string(r) + ";1Hrow " + std::to_string(r));
  Host h(24, 80);
  h.draw(s);
  EXPECT_EQ(h.term.text(1, 1, 5), "row 1");
  s.feed("\r\nrow 25");  // the cursor onto the 25th row
  std::string out = h.draw(s);
  EXPECT_EQ(out.substr(0, 9), "\x1b[1;1H\x1b[M") << testing::PrintToString(out);
  EXPECT_LT(out.size(), 30u) << testing::PrintToString(out);
  EXPECT_EQ(h.term.text(1, 1, 5), "row 2");
  EXPECT_EQ(h.term.text(24, 1, 6), "row 25");
  s.feed("\x1b[1;1H");  // and back to the top
  out = h.draw(s);
  EXPECT_EQ(h.term.text(1, 1, 6), "row 1 ");
  EXPECT_EQ(h.term.text(24, 1, 6), "row 24");
  EXPECT_LT(out.size(), 30u) << testing::PrintToString(out);
}

TEST(ScreenRenderer, AnUnknownTerminalKeepsWhatIsOnItUntilCleared) {
  Screen s;
  Host h(25, 80);
  h.term.feed("host program output\r\n");
  h.r.forget_contents();
  s.forget(1, 0);
  s.feed("C:\\>");
  h.draw(s);
  EXPECT_EQ(h.term.text(1, 1, 19), "host program output");
  EXPECT_EQ(h.term.text(2, 1, 4), "C:\\>");
  s.feed("\x1b[2J");
  h.draw(s);
  EXPECT_EQ(h.term.find("host program"), 0);
}

TEST(ScreenRenderer, UnderAUtf8LocaleCharactersAreUtf8) {
  Screen s;
  s.feed("\x82\xa0\xb1" "\x80");  // あ, half-width ｱ, a byte CP932 leaves undefined
  Renderer r(true);
  std::string out;
  r.render(s, 25, 80, out);
  EXPECT_NE(out.find("\xe3\x81\x82\xef\xbd\xb1\xef\xbf\xbd"), std::string::npos) << testing::PrintToString(out);
  Renderer c(false);
  Screen t;
  t.feed("\x82\xa0\x80");  // a lone byte of the C1 range would be a control on an 8-bit terminal
  std::string raw;
  c.render(t, 25, 80, raw);
  EXPECT_NE(raw.find("\x82\xa0?"), std::string::npos) << testing::PrintToString(raw);
}

TEST(ScreenRenderer, BadInputNeverBreaksTheScreen) {
  // Random bytes with every kind of sequence in them, a line of 10,000
  // characters, and sizes changing between writes, 1x1 among them.
  std::string noise;
  unsigned x = 12345;
  const std::string pieces[] = {"\x1b[", "\x1b]", "\x1bP", "\x1b\\", ";", "m", "H", "\x07", "\x82", "\x1b[>5l"};
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245u + 12345u;
    if ((x >> 16) % 4 == 0) noise += pieces[(x >> 8) % 10];
    else noise += static_cast<char>(x >> 24);
  }
  noise += std::string(10000, 'y');
  struct Size {
    int rows, cols;
  } sizes[] = {{25, 80}, {1, 1}, {24, 80}, {40, 120}, {3, 7}};
  Screen s;
  Renderer r(false), u(true);
  for (std::size_t at = 0, k = 0; at < noise.size(); at += 997, ++k) {
    s.feed(std::string_view(noise).substr(at, 997));
    const Size& z = sizes[k % 5];
    std::string out, out8;
    Screen copy = s;
    r.render(s, z.rows, z.cols, out);
    u.render(copy, z.rows, z.cols, out8);
    ASSERT_TRUE(only_known_controls(out)) << at;
    for (unsigned char c : out8) ASSERT_TRUE(c >= 0x20 || c == 0x1b || c == 0x07) << at;
  }
  // Back at 80x25 the whole screen is drawn from the model.
  Host h(25, 80);
  h.r.repaint();
  h.draw(s);
  EXPECT_EQ(h.term.text(25, 1, 5), "yyyyy");
}

}  // namespace

namespace {

TEST(ScreenRenderer, ACharacterOfUncertainWidthLeavesNoStaleCell) {
  Screen s;
  s.feed("abcd");
  Renderer r(true);
  std::string out;
  r.render(s, 25, 80, out);
  s.feed("\x1b[1;1H\x84\xaa");  // a box-drawing line, one column wide on many terminals
  out.clear();
  r.render(s, 25, 80, out);
  EXPECT_EQ(out, "\x1b[1;1H  \x1b[1;1H\xe2\x94\x81\x1b[1;3H") << testing::PrintToString(out);
}

}  // namespace

namespace {

TEST(ScreenRenderer, SecretCellsAreBlanksAndBlinkIsSent) {
  Screen s;
  s.feed("\x1b[0;8mpw\x82\xa0\x1b[0;5;31mB");
  Host h(25, 80);
  std::string out = h.draw(s);
  EXPECT_EQ(h.term.text(1, 1, 4), "    ");
  EXPECT_EQ(out.find("pw"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;5;31mB"), std::string::npos) << testing::PrintToString(out);
}

}  // namespace

// A size change over a terminal that shows what others left (the shell, an
// outside program): nothing is cleared and the cells this screen drew are
// drawn again; over one that shows only the model, everything is redrawn.
TEST(ScreenRenderer, AResizeClearsOnlyATerminalTheModelKnowsWhole) {
  struct Case {
    const char* name;
    bool others;  // the terminal shows something the model does not know
  } cases[] = {{"others' lines", true}, {"the model's own", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    Host h(25, 80);
    if (c.others) {
      h.term.feed("host program output\r\n");
      h.r.forget_contents();
      s.forget(1, 0);
    } else {
      s.feed("\x1b[2J");
    }
    s.feed("C:\\>");
    h.draw(s);
    EXPECT_EQ(h.r.resized(), !c.others);
    std::string out = h.draw(s);
    EXPECT_EQ(out.find("\x1b[2J") != std::string::npos, !c.others) << testing::PrintToString(out);
    EXPECT_NE(out.find("C:\\>"), std::string::npos) << testing::PrintToString(out);  // drawn again
    EXPECT_EQ(h.term.find("host program output") > 0, c.others);
    EXPECT_EQ(h.term.text(c.others ? 2 : 1, 1, 4), "C:\\>");
    // And after it, only what changes is sent, as before.
    s.feed("x");
    EXPECT_EQ(h.draw(s), "x");
  }
}

// What a terminal does at its last column: a colour change right after a
// full line, or a line one short of it, still lands where and as the model
// has it.
TEST(ScreenRenderer, AColourChangeRightAfterAFullLineLandsOnTheNextRow) {
  for (int width : {79, 80}) {
    SCOPED_TRACE(width);
    Screen s;
    s.feed("\x1b[2J" + std::string(static_cast<std::size_t>(width), 'a') + (width < 80 ? "\r\n" : "") +
           "\x1b[0;31mb\x1b[0;37mc");
    Host h(25, 80);
    h.draw(s);
    EXPECT_EQ(h.term.text(1, 1, width), std::string(static_cast<std::size_t>(width), 'a'));
    EXPECT_EQ(h.term.look(1, width), look("0"));
    EXPECT_EQ(h.term.text(2, 1, 2), "bc") << testing::PrintToString(h.sent);
    EXPECT_EQ(h.term.look(2, 1), look("0;31"));
    EXPECT_EQ(h.term.look(2, 2), look("0"));
  }
}

// Normal text is the terminal's own colour (no "37", which on a light theme
// is white on white); every other colour is stated.
TEST(ScreenRenderer, NormalTextIsSentInTheTerminalsOwnColour) {
  struct Case {
    const char* in;
    const char* sgr;
  } cases[] = {{"0;37", "0"}, {"0", "0"}, {"37", "0"}, {"0;36", "0;36"}, {"0;30", "0;30"}, {"4;37", "0;4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Screen s;
    s.feed(std::string("\x1b[2J\x1b[0;31mr\x1b[") + c.in + "mN");
    Host h(25, 80);
    std::string out = h.draw(s);
    EXPECT_NE(out.find(std::string("\x1b[") + c.sgr + "mN"), std::string::npos) << testing::PrintToString(out);
  }
}

// A double-byte character that the right edge of a narrow terminal cuts is
// a blank there, never written past the edge.
TEST(ScreenRenderer, ADoubleByteCharacterCutByTheRightEdgeIsABlank) {
  struct Case {
    int cols;
    bool whole;  // the character fits
  } cases[] = {{9, false}, {10, true}, {11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cols);
    Screen s;
    s.feed("\x1b[2Jxxxxxxxx\x82\xa0\x1b[2;1H");  // columns 9 and 10
    Host h(25, c.cols);
    std::string out = h.draw(s);
    EXPECT_EQ(out.find("\x82\xa0") != std::string::npos, c.whole) << testing::PrintToString(out);
    if (!c.whole) {
      EXPECT_EQ(h.term.text(1, 9, 1), " ");
      EXPECT_EQ(h.term.cursor_row(), 2);  // nothing wrapped onto the next row
      EXPECT_EQ(h.term.text(2, 1, 1), " ");
    }
  }
}

// No byte of the C1 range reaches the terminal as a control: on a UTF-8
// terminal no byte 0x80-0x9F is sent but inside a UTF-8 character (nor is a
// C1 character), on a Shift_JIS one only as a half of a Shift_JIS character.
TEST(ScreenRenderer, NoC1ControlReachesTheTerminal) {
  std::string every;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; trail += 3) {
      every += static_cast<char>(lead);
      every += static_cast<char>(trail);
    }
    every += "\r\n";
  }
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Shift_JIS");
    Screen s;
    Renderer r(utf8);
    for (std::size_t at = 0; at < every.size(); at += 160) {
      s.feed(std::string_view(every).substr(at, 160));
      std::string out;
      r.render(s, 25, 80, out);
      for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (utf8) {
          ASSERT_FALSE(c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0) << at;
          if (c >= 0x80 && c < 0xC0) {
            ASSERT_TRUE(i > 0 && static_cast<unsigned char>(out[i - 1]) >= 0x80) << at;
          }
        } else if (c >= 0x80 && c < 0xA0) {
          bool lead = dos::sjis::is_lead(c) && i + 1 < out.size();
          bool trail = i > 0 && dos::sjis::is_lead(static_cast<unsigned char>(out[i - 1]));
          ASSERT_TRUE(lead || trail) << at << ": " << testing::PrintToString(out.substr(i > 8 ? i - 8 : 0, 16));
          if (lead) ++i;  // its trail, whatever it is
        } else if (dos::sjis::is_lead(c)) {
          ++i;
        }
      }
    }
  }
}

// Cells a DOS program stored into the IBM text memory carry its colour
// attribute: foreground (bright in the 90s) and background, blink; nothing
// in it is read as the PC-9801 flags (40h is a red background, not secret).
TEST(ScreenRenderer, IbmCellsAreDrawnInTheirForegroundAndBackground) {
  struct Case {
    std::uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x07, "0"},        {0x00, "0;30"},     {0x0F, "0;97"},    {0x1E, "0;93;44"},
      {0x17, "0;37;44"},  {0x70, "0;30;47"},  {0x47, "0;37;41"}, {0x8F, "0;5;97"},
      {0xCE, "0;5;93;41"}, {0x06, "0;33"},    {0x08, "0;90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sgr);
    EXPECT_EQ(Renderer::ibm_sgr(c.attr), c.sgr);
    Screen s;
    s.set_cell(3, 4, Cell{'S', 0, c.attr, Width::kSingle, true});
    Host h(25, 80);
    h.draw(s);
    EXPECT_EQ(h.term.text(4, 5, 1), "S") << "shown, not secret";
    EXPECT_NE(h.sent.find(std::string("\x1b[") + c.sgr + "mS"), std::string::npos) << testing::PrintToString(h.sent);
  }
}

// A control byte a program stored into a cell is shown as the PC's glyph
// for it (a dot on a Shift_JIS terminal), never sent as the control.
TEST(ScreenRenderer, ControlBytesInCellsAreGlyphs) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Shift_JIS");
    Screen s;
    for (int c = 0; c < 0x20; ++c) s.set_cell(0, c, Cell{static_cast<unsigned char>(c), 0, 7, Width::kSingle, true});
    s.set_cell(0, 0x20, Cell{0x7F, 0, 7, Width::kSingle, true});
    s.set_cell(0, 0x21, Cell{'E', 0, 7, Width::kSingle, true});
    Renderer r(utf8);
    std::string out;
    r.render(s, 25, 80, out);
    EXPECT_TRUE(only_known_controls(out)) << testing::PrintToString(out);
    if (utf8) {
      EXPECT_NE(out.find("\xE2\x98\xBA"), std::string::npos) << "01h: a smiling face";
      EXPECT_NE(out.find("\xE2\x86\x90"), std::string::npos) << "1Bh: an arrow";
      EXPECT_NE(out.find("\xE2\x8C\x82"), std::string::npos) << "7Fh: a house";
      vt::ScreenModel term;
      term.feed(out);
      EXPECT_EQ(term.text(1, 34, 1), "E") << "the cell after the glyphs where it belongs";
    } else {
      vt::ScreenModel term;
      term.feed(out);
      EXPECT_EQ(term.text(1, 1, 34), " " + std::string(32, '.') + "E");
    }
  }
}
