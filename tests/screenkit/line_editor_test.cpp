// The one-line field editor: results, the edited text, the change flag, the
// capacity bound and what it draws.
#include <gtest/gtest.h>

#include <cstring>

#include "screenkit/screenkit.h"
#include "screenkit_fixture.h"
#include "screen_model.h"

using namespace vorn;

namespace {
const std::string kLeft = std::string("\0\x4b", 2);
const std::string kRight = std::string("\0\x4d", 2);
const std::string kHome = std::string("\0\x47", 2);
constexpr std::size_t kField = 40;
}  // namespace

TEST_F(ConsoleTest, EditLineCases) {
  struct Case {
    const char* name;
    const char* start;
    std::string keys;
    const char* text;
    int result;
    int changed;
  } cases[] = {
      {"return at once", "ABC", "\r", "ABC", 0, 0},
      {"home at once", "ABC", "\x1a", "ABC", 1, 0},
      {"IBM home", "ABC", kHome, "ABC", 1, 0},
      {"three backspaces from the end", "ABC", kRight + kRight + kRight + "\b\b\b\r", "", 1, 1},
      {"blanks are emptied", "  ", "\r", "", 1, 0},
      {"control bytes only", "\x01\x02", "\r", "", 1, 0},
      {"insert at position 1", "ABC", kRight + "X\r", "AXBC", 0, 1},
      {"insert then home keeps the edit", "ABC", "Q\x1a", "QABC", 1, 1},
      {"backspace at 0 does nothing", "ABC", "\b\x7f\x1b" "D" + kLeft + "\r", "ABC", 0, 0},
      {"right at the end does nothing", "AB", kRight + kRight + kRight + "\x1b>\x0c" + "Z\r", "ABZ", 0, 1},
      {"left keys step back", "ABCD", kRight + kRight + kRight + "\x1b<" + "\x1bS" + "\x7f" + "x\r", "xABCD",
       0, 1},
      {"ignored keys", "AB", "\t\x03\x0b\x0a\x1b}" + std::string("\0\x49", 2) + "\r", "AB", 0, 0},
      {"Shift_JIS bytes inserted one by one", "", "\x82\xa0\r", "\x82\xa0", 0, 1},
      {"empty field with return", "", "\r", "", 1, 0},
  };
  for (const auto& c : cases) {
    char text[kField + 1];
    std::strcpy(text, c.start);
    Console con;
    keys(c.keys);
    EXPECT_EQ(edit_line(con, 10, 5, 3, text, kField), c.result) << c.name;
    EXPECT_STREQ(text, c.text) << c.name;
    EXPECT_EQ(con.config_changed, c.changed) << c.name;
    EXPECT_EQ(keys_left(), 0u) << c.name;
    take();
  }
}

TEST_F(ConsoleTest, EditLineRefusesBytesBeyondTheCapacity) {
  // A buffer with a guard behind the field: nothing may be written there.
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  std::strcpy(buffer, "AB");
  Console con;
  keys("cdefgh\r");
  EXPECT_EQ(edit_line(con, 1, 1, 7, buffer, 4), 0);
  EXPECT_STREQ(buffer, "cdAB");  // typing starts at the front
  EXPECT_EQ(buffer[5], '#');
  // Deleting makes room again.
  keys(std::string("\0\x4d", 2) + "\bX\r");
  EXPECT_EQ(edit_line(con, 1, 1, 7, buffer, 4), 0);
  EXPECT_STREQ(buffer, "XdAB");
}

TEST_F(ConsoleTest, EditLineTakesADoubleByteCharacterWholeOrNotAtAll) {
  struct Case {
    const char* name;
    const char* start;
    std::string keys;
    const char* text;
  } cases[] = {
      // One byte free: the character (and only it) is refused; "x" still fits.
      {"one byte free", "ABC", "\x82\xa0x\r", "xABC"},
      // Two bytes free: it goes in, even with a second byte in the lead range.
      {"two bytes free", "AB", "\x82\x9f\r", "\x82\x9f" "AB"},
      {"full field", "ABCD", "\x83\x5c\r", "ABCD"},
  };
  for (const auto& c : cases) {
    char text[8];
    std::memset(text, '#', sizeof text);
    std::strcpy(text, c.start);
    Console con;
    keys(c.keys);
    edit_line(con, 1, 1, 7, text, 4);
    EXPECT_STREQ(text, c.text) << c.name;
    EXPECT_EQ(keys_left(), 0u) << c.name;
    take();
  }
}

TEST_F(ConsoleTest, EditLineEndsAtEndOfInput) {
  // The key stream runs out while the field is open: the editor ends as with
  // HOME instead of reading Ctrl-C for ever; a typed Ctrl-C is still ignored.
  char text[kField + 1] = "AB";
  Console con;
  keys("\x03" "C");
  EXPECT_EQ(edit_line(con, 1, 1, 7, text, kField), 1);
  EXPECT_STREQ(text, "CAB");
  EXPECT_TRUE(input_ended());
}

TEST_F(ConsoleTest, EditLineDrawsTheFieldByMachineType) {
  // PC98: the field at its column, the cursor sequences around it.
  {
    char text[kField + 1] = "AB";
    Console con;
    con.machine_type = kPC98;
    keys("\r");
    edit_line(con, 10, 5, 3, text, kField);
    EXPECT_EQ(take(), "\n\x1b[>5l\x1b[5;10H\x1b[0;33mAB\x1b[5;10HAB\x1b[5;10H\x1b[0;37m\n\x1b[>5h");
  }
  // DOS/V: a ">" left of the field, no cursor sequences.
  {
    char text[kField + 1] = "AB";
    Console con;
    con.machine_type = kDOSV;
    keys("\r");
    edit_line(con, 10, 5, 3, text, kField);
    EXPECT_EQ(take(), "\x1b[5;10H\x1b[0;33mAB\x1b[5;9H>AB\x1b[5;10H\x1b[0;37m");
  }
}

TEST_F(ConsoleTest, EditLineScreenAfterInsertAndBackspace) {
  vt::ScreenModel s;
  char text[kField + 1] = "HELLO";
  Console con;  // W95/V
  keys(kRight + kRight + kRight + kRight + kRight + "\b\b" + "P!" + "\r");
  EXPECT_EQ(edit_line(con, 20, 3, 6, text, kField), 0);
  s.feed(take());
  EXPECT_STREQ(text, "HELP!");
  EXPECT_EQ(s.text(3, 19, 8), ">HELP!  ");
  EXPECT_EQ(s.attr(3, 20), "0;36");
  EXPECT_FALSE(s.cursor_visible());
}
