// Full-screen DOS programs: the text memory and the video BIOS on the
// machine's screen. VIDEO.COM draws through the memory, DOS output and INT
// 10h and writes what it reads back into SCREEN.DAT; without a terminal that
// file is checked cell by cell, in tmux the screen's cells and colours are,
// and the file the program read there must be the same. KEYS16.COM shows
// the words INT 16h gives for keys typed in tmux; PC98.COM is a PC-9801 text
// program on a machine set as one.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos_programs.h"
#include "program_support.h"
#include "pty_driver.h"
#include "tmux_session.h"
#include "vcom_machine.h"

namespace fs = std::filesystem;
using vcomtest::Result;
using vcomtest::TestMachine;

namespace {

// SCREEN.DAT: cursor (DX, CX), mode (AX, BH), six INT 10h AH=08h words, the
// BIOS data area's mode, columns, cursor word and rows, then rows 0..22 of
// the text memory.
struct ScreenFile {
  std::string bytes;
  unsigned word(std::size_t at) const {
    return static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8);
  }
  unsigned byte(std::size_t at) const { return static_cast<unsigned char>(bytes.at(at)); }
  static constexpr std::size_t kReads = 8, kBda = kReads + 12, kMemory = kBda + 6;
};

constexpr std::size_t kScreenFileSize = ScreenFile::kMemory + 23 * 80 * 2;

// Puts the test program PROGRAM.COM into C:\WORK and makes that the current
// directory, where the program leaves what it read back.
void put_in_work(TestMachine& m, const std::string& program) {
  m.mkdir("C/WORK");
  fs::copy_file(Programs::get().path(program + ".COM"), m.host("C/WORK/" + program + ".COM"));
  m.put("state.cfg", "");
  m.line("CD \\WORK");
}

// A cell the text memory should hold.
struct Cell {
  int row, col;
  char ch;
  unsigned attr;
  const char* what = "";
};

// Checks CELLS in DUMP, a copy of 80-column text memory (character and
// attribute pairs) from offset AT.
void expect_cells(const std::string& dump, std::size_t at, const std::vector<Cell>& cells) {
  for (const Cell& c : cells) {
    const std::size_t i = at + static_cast<std::size_t>((c.row * 80 + c.col) * 2);
    EXPECT_EQ(dump.at(i), c.ch) << c.what << " (" << c.row << "," << c.col << ")";
    EXPECT_EQ(static_cast<unsigned char>(dump.at(i + 1)), c.attr) << c.what << " (" << c.row << "," << c.col << ")";
  }
}

TEST(TextScreen, WhatIsDrawnReadsBackThroughTheMemoryAndTheBios) {
  NEED_PROGRAMS();
  TestMachine m;
  put_in_work(m, "VIDEO");
  Result r = m.line("VIDEO");
  ASSERT_EQ(r.status, 0) << r.out;
  ScreenFile f{m.get("C/WORK/SCREEN.DAT")};
  ASSERT_EQ(f.bytes.size(), kScreenFileSize);

  // What the BIOS answers: the cursor where the last AH=02h put it, its
  // shape, the mode, and the cells AH=08h reads.
  EXPECT_EQ(f.word(0), 0x131Eu);  // row 19, column 30
  EXPECT_EQ(f.word(2), 0x0607u);
  EXPECT_EQ(f.word(4), 0x5003u);  // 80 columns, mode 3
  EXPECT_EQ(f.byte(6), 0u);       // page 0
  const unsigned reads[] = {0x1E4D, 0x2F79, 0x7173, 0x1764, 0x5A20, 0x1F70};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.word(ScreenFile::kReads + 2 * i), reads[i]) << "read " << i;
  EXPECT_EQ(f.byte(ScreenFile::kBda), 3u);
  EXPECT_EQ(f.word(ScreenFile::kBda + 1), 80u);
  EXPECT_EQ(f.word(ScreenFile::kBda + 3), 0x1120u);  // where the last AH=02h put it
  EXPECT_EQ(f.byte(ScreenFile::kBda + 5), 24u);

  const std::vector<Cell> cells = {
      {0, 0, 'D', 0x07, "DOS output in the normal colour"},
      {0, 9, 't', 0x07, "its last letter"},
      {0, 10, ' ', 0x07, "behind it"},
      {2, 0, 'M', 0x1E, "stored into the memory"},
      {2, 5, 'Y', 0x73, "the last store"},
      {2, 6, ' ', 0x07, "after the stores"},
      {3, 4, ' ', 0x07, "before AH=09h"},
      {3, 5, 'X', 0x2F, "AH=09h"},
      {3, 6, 'y', 0x2F, "AH=0Ah over AH=09h keeps the colour"},
      {3, 7, 'y', 0x2F, "AH=0Ah's second"},
      {3, 8, ' ', 0x07, "past the count"},
      {4, 3, 'E', 0x07, "teletype: a backspace, then over it"},
      {4, 4, ' ', 0x07, "teletype: nothing after the backspace's cell"},
      {5, 0, 't', 0x07, "teletype: CR LF"},
      {7, 1, ' ', 0x07, "before the string"},
      {7, 2, 's', 0x71, "the string in BL's colour"},
      {7, 7, 'g', 0x71, "its end"},
      {7, 8, ' ', 0x07, "after it"},
      {8, 0, 'A', 0x1C, "pairs of character and colour"},
      {8, 2, 'C', 0xCE, "blinking"},
      // The window of rows 10..14, columns 10..19, moved up by two.
      {9, 10, ' ', 0x07, "above the window"},
      {10, 9, ' ', 0x07, "left of the window"},
      {10, 10, 'c', 0x17, "the window's top row: what was two below"},
      {10, 19, 'c', 0x17, "its right column"},
      {10, 20, ' ', 0x07, "right of the window"},
      {12, 10, 'e', 0x17, "the last row moved"},
      {13, 10, ' ', 0x4E, "a new row in the scroll's colour"},
      {14, 19, ' ', 0x4E, "the window's last cell"},
      {15, 10, ' ', 0x07, "below the window"},
      // Rows 16..19, columns 30..39, moved down by one.
      {16, 30, ' ', 0x5A, "a new top row"},
      {16, 29, ' ', 0x07, "left of the second window"},
      {17, 30, 'p', 0x1F, "the old top row, one down"},
      {19, 39, 'r', 0x1F, "the bottom row holds the row above it"},
      {19, 40, ' ', 0x07, "right of the second window"},
      {20, 30, ' ', 0x07, "below it"},
      // Rows 21..22 blanked whole in one colour.
      {21, 0, ' ', 0x30, "a blanked window"},
      {22, 79, ' ', 0x30, "to its last cell"},
  };
  expect_cells(f.bytes, ScreenFile::kMemory, cells);
}

TEST(TextScreen, WindowsScrollAtTheirBounds) {
  NEED_PROGRAMS();
  TestMachine m;
  put_in_work(m, "SCROLL");
  Result r = m.line("SCROLL +");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string d = m.get("C/WORK/SCROLL.DAT");
  ASSERT_EQ(d.size(), 25u * 80 * 2 + 2);
  auto attr = [&](int row, int col) {
    return static_cast<unsigned>(static_cast<unsigned char>(d[static_cast<std::size_t>((row * 80 + col) * 2 + 1)]));
  };
  // Rows as the program leaves them: its last teletype moved the whole
  // screen up by one, so each window stands a row higher than it was drawn.
  const std::vector<Cell> cells = {
      {0, 0, ' ', 0x1F, "up by one below the height: the rows that came in"},
      {1, 9, ' ', 0x1F, "  to the window's right column"},
      {1, 10, ' ', 0x07, "  right of the window"},
      {2, 0, ' ', 0x07, "  below it"},
      {3, 0, ' ', 0x1F, "up by the height: blanked"},
      {5, 9, ' ', 0x1F, "  to its last cell"},
      {6, 0, ' ', 0x07, "  below it"},
      {7, 0, ' ', 0x1F, "up by one above the height: blanked"},
      {9, 9, ' ', 0x1F, "  to its last cell"},
      {10, 0, ' ', 0x07, "  nothing moved out of it"},
      {11, 0, ' ', 0x1F, "down by one below the height: new rows"},
      {12, 9, ' ', 0x1F, "  the second new row"},
      {13, 0, 'a', 0x07, "  the old top row at the bottom, in its colour"},
      {13, 9, 'a', 0x07, "  to the window's right column"},
      {13, 10, ' ', 0x07, "  right of the window"},
      {14, 0, ' ', 0x07, "  below it"},
      {15, 0, ' ', 0x1F, "down by the height: blanked"},
      {17, 9, ' ', 0x1F, "  to its last cell"},
      {18, 0, ' ', 0x07, "  below it"},
      {19, 0, ' ', 0x1F, "down by one above the height: blanked"},
      {21, 9, ' ', 0x1F, "  to its last cell"},
      {22, 69, ' ', 0x07, "left of the window past the screen's edges"},
      {22, 70, 'x', 0x07, "  its first row: what was below it"},
      {22, 79, 'x', 0x07, "  to the screen's last column"},
      {23, 0, 'x', 0x07, "the last row as the teletype moved it up"},
      {23, 69, 'x', 0x07, "  left of the window"},
      {23, 70, ' ', 0x2E, "  the row that came into the window"},
      {23, 79, 'Z', 0x2E, "the teletype's character in the last cell, in the cell's colour"},
      {24, 0, ' ', 0x07, "the new last row, in the colour of the cell the cursor was on"},
      {24, 79, ' ', 0x07, "  to its end"},
  };
  expect_cells(d, 0, cells);
  // The window whose top is below its bottom changed nothing.
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) ASSERT_NE(attr(row, col), 0x4Fu) << row << "," << col;
  EXPECT_EQ(d.substr(4000), std::string("\x00\x18", 2));  // the cursor at the last row's start
}

// DOS output lands in the colours the screen has there (as DOS's console
// writes through the BIOS teletype), at a terminal as without one.
TEST(TextScreen, DosOutputTakesTheColourOfTheScreen) {
  NEED_PROGRAMS();
  TestMachine m;
  put_in_work(m, "COLOUR");
  Result r = m.line("COLOUR");
  ASSERT_EQ(r.status, 0) << r.out;
  std::string d = m.get("C/WORK/COLOUR.DAT");
  ASSERT_EQ(d.size(), 4u * 80 * 2);
  expect_cells(d, 0,
               {
                   {1, 1, ' ', 0x1F}, {1, 2, 'd', 0x1F}, {1, 10, 'Z', 0x1F}, {1, 11, ' ', 0x1F},
                   {2, 0, 'r', 0x1F}, {2, 79, ' ', 0x1F}, {3, 0, 'r', 0x07}, {3, 8, 'e', 0x07},
               });
}

// Each machine has its own text memory and video BIOS; the other's are
// graphics memory or not there, and end the program with the one line.
TEST(TextScreen, EachMachineHasItsOwnTextMemoryAndBios) {
  NEED_PROGRAMS();
  struct Case {
    const char* setting;
    const char* program;  // VRAM stores at A000:0000, GRAPHIC calls INT 10h
    int status;
    const char* out;
  } cases[] = {
      {"machine=pc9801", "VRAM", 0, ""},
      {"machine=pc9801", "GRAPHIC", 255, "GRAPHIC.COM: INT 10h is not available\r\n"},
      {"machine=pc9801", "PC98", 0, ""},
      {"machine=ibm", "PC98", 255, "PC98.COM: direct access to graphics memory (A00A:0000) is not available at "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.program);
    TestMachine m({c.setting});
    put_in_work(m, c.program);
    Result r = m.line(c.program, "xy");  // the two keys PC98 waits for
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out);
    if (c.status == 255) {
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
  }
}

// The text of the screen without trailing blanks.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
  return s;
}

class TmuxScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (vt::TmuxSession::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
    if (!Programs::get().missing().empty()) GTEST_SKIP() << Programs::get().missing();
    dir_ = vt::fresh_machine();
  }
  void TearDown() override {
    if (!dir_.empty()) vt::remove_tree(dir_);
  }
  void add(const std::string& program) { fs::copy_file(Programs::get().path(program), dir_ + "/C/" + program); }
  std::unique_ptr<vt::TmuxSession> start(int cols, int rows) {
    auto t = std::make_unique<vt::TmuxSession>(
        std::vector<std::string>{"env", "LANG=C.UTF-8", "VORN_MACHINE=" + dir_, dir_ + "/C/COMMAND.COM"}, cols, rows);
    EXPECT_TRUE(t->wait({"C:\\>"})) << t->screen();
    return t;
  }
  std::string dir_;
};

TEST_F(TmuxScreens, TheMemoryAndTheBiosDrawTheirCellsAndColours) {
  add("VIDEO.COM");
  // The file without a terminal, to compare with.
  std::string quiet;
  {
    lt::Result r = lt::run({lt::bin("vcom"), "/C", "VIDEO"}, {{"VORN_MACHINE", dir_}}, dir_ + "/C");
    ASSERT_EQ(r.status, 0) << r.output;
    quiet = vt::read_file(dir_ + "/C/SCREEN.DAT");
    fs::remove(dir_ + "/C/SCREEN.DAT");
    ASSERT_EQ(quiet.size(), kScreenFileSize);
  }
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    auto t = start(80, rows);
    t->text("VIDEO K");
    t->keys({"Enter"});
    ASSERT_TRUE(t->wait({"DOS output", "MEMORY", "     Xyy", "TelE", "  string", "ABC", "cccccccccc"})) << t->screen();
    struct Row {
      int row;  // from 1
      const char* text;
    } rows_text[] = {
        {1, "DOS output"}, {2, ""}, {3, "MEMORY"}, {4, "     Xyy"}, {5, "TelE"}, {6, "type"},
        {8, "  string"}, {9, "ABC"}, {11, "          cccccccccc"}, {13, "          eeeeeeeeee"},
        {14, ""}, {17, ""}, {18, "                              pppppppppp"},
        {20, "                              rrrrrrrrrr"}, {21, ""},
    };
    for (const auto& r : rows_text) EXPECT_EQ(trimmed(t->row(r.row)), r.text) << "row " << r.row;
    // The colours as tmux has them: each IBM attribute as foreground and
    // background, bright foregrounds in the 90s.
    struct Colour {
      int row;
      const char* sgr;
    } colours[] = {
        {3, "\x1b[93m\x1b[44mM\x1b[97m\x1b[42mE\x1b[30m\x1b[41mM\x1b[34m\x1b[45mO\x1b[32m\x1b[43mR\x1b[36m\x1b[47mY"},
        {4, "\x1b[97m\x1b[42mXyy"},
        {8, "\x1b[34m\x1b[47mstring"},
        {9, "\x1b[91m\x1b[44mA\x1b[95m\x1b[42mB\x1b[5m\x1b[93m\x1b[41mC"},
        {14, "\x1b[93m\x1b[41m          "},
        {17, "\x1b[92m\x1b[45m          "},
    };
    for (const auto& c : colours) EXPECT_NE(t->row(c.row, true).find(c.sgr), std::string::npos)
        << "row " << c.row << ": " << t->row(c.row, true);
    // The cursor where the last AH=02h put it.
    EXPECT_EQ(t->cursor_row(), 20);
    EXPECT_EQ(t->cursor_col(), 31);
    t->keys({"x"});
    ASSERT_TRUE(t->wait({"C:\\>"})) << t->screen();
    ASSERT_TRUE(lt::exists(dir_ + "/C/SCREEN.DAT"));
    EXPECT_EQ(vt::read_file(dir_ + "/C/SCREEN.DAT"), quiet) << "the screen read back at the terminal";
    fs::remove(dir_ + "/C/SCREEN.DAT");
  }
  add("COLOUR.COM");
  auto t = start(80, 25);
  t->text("COLOUR");
  t->keys({"Enter"});
  ASSERT_TRUE(t->wait({"row three"})) << t->screen();
  // Rows 1 to 3 in white on blue (tmux states a colour once, where it
  // begins), row 4 in the normal colour again.
  EXPECT_NE(t->screen(true).find("\x1b[97m\x1b[44m\n  dos textZ\nrow two\n\x1b[39m\x1b[49mrow three"),
            std::string::npos)
      << t->screen(true);
}

TEST_F(TmuxScreens, KeysTypedAheadReachInt16WithTheirCodes) {
  add("KEYS16.COM");
  auto t = start(80, 25);
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"KEYS16", "keys: 4800= 1E61= 3B00= 5300= 0E08= 1C0D= 4F00= 011B="},
      // The enhanced services give the grey keys with E0h.
      {"KEYS16 E", "keys: 48E0= 1E61= 3B00= 53E0= 0E08= 1C0D= 4FE0= 011B="},
  };
  for (const auto& c : cases) {
    // All the keys at once, before the program asks for them.
    t->text(c.line);
    t->keys({"Enter", "Up", "a", "F1", "DC", "BSpace", "Enter", "End", "Escape"});
    EXPECT_TRUE(t->wait({c.shown})) << t->screen();
  }
}

TEST_F(TmuxScreens, APc9801ProgramOnAPc9801Machine) {
  add("PC98.COM");
  {
    std::ofstream cfg(dir_ + "/machine.cfg", std::ios::app);
    cfg << "machine=pc9801\n";
  }
  auto t = start(80, 25);
  t->text("PC98");
  t->keys({"Enter"});
  ASSERT_TRUE(t->wait({"PC98", "blue  under"})) << t->screen();
  EXPECT_EQ(t->row(2).substr(0, 4), "PC98");
  // The kanji over columns 11 and 12 (from 1), reversed white.
  EXPECT_NE(t->row(2, true).find("\x1b[30m\x1b[47m\xe6\x97\xa5"), std::string::npos) << t->row(2, true);
  EXPECT_NE(t->row(2, true).find("\x1b[31mPC98"), std::string::npos) << t->row(2, true);
  EXPECT_NE(t->row(3, true).find("\x1b[34mblue"), std::string::npos) << t->row(3, true);
  EXPECT_NE(t->row(3, true).find("\x1b[4m\x1b[32munder"), std::string::npos) << t->row(3, true);
  EXPECT_EQ(t->cursor_row(), 4);
  EXPECT_EQ(t->cursor_col(), 6);
  t->keys({"Up"});
  EXPECT_TRUE(t->wait({"key=3A00"})) << t->screen();
  t->keys({"q"});
  // Ended: the prompt takes a command again.
  t->text("ECHO ended");
  t->keys({"Enter"});
  EXPECT_TRUE(t->wait({"ECHO ended\nended"})) << t->screen();
}

}  // namespace
