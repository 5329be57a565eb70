// The console's sequences mean one thing wherever the bytes go: into the
// machine's text screen, through to a UTF-8 terminal, through to a Shift_JIS
// one. Each case is also cut at every byte, as two writes would bring it.
#include <gtest/gtest.h>

#include <string>

#include "terminal/console_io.h"
#include "terminal/screen_model.h"

namespace {

// What the machine's screen model holds once both pieces are in; col counts from 0, so "ab" leaves
// it at 2.
struct Seen {
  bool cursor_on;
  bool cleared;
  int col;
};

struct Passed {
  Seen seen;
  std::string to_utf8;
  std::string to_sjis;
};

// Each of the three readers gets the same two pieces in order and keeps its own state between
// them, so a sequence split by the cut can still be joined.
Passed through_all(const std::string& first, const std::string& second) {
  dos::screen::Screen screen;
  screen.feed(first);
  screen.feed(second);
  dos::con::OutputTranslator utf8;
  std::string to_utf8 = utf8.feed(first);
  to_utf8 += utf8.feed(second);
  // An unfinished sequence is held back until finish, so without this the case ending in ESC [ > 5
  // would lose its tail.
  to_utf8 += utf8.finish();
  std::string carry;
  // An unfinished start stays in carry for the next call: "abc ESC [" then "2J" gives "abc" first,
  // then the whole clear with its home.
  std::string to_sjis = dos::con::home_after_clear(first, carry);
  to_sjis += dos::con::home_after_clear(second, carry);
  // What is still in carry after the last piece was never returned, so it is added here.
  to_sjis += carry;
  return {{screen.cursor_visible(), screen.cleared(), screen.cursor_col()}, to_utf8, to_sjis};
}

TEST(ConsoleSequences, TheScreenAndThePassThroughReadOneTable) {
  struct Case {
    const char* what;
    std::string bytes;
    Seen seen;
    const char* to_utf8;  // null: the bytes as they are
    const char* to_sjis;
  };
  constexpr const char* same = nullptr;
  const Case cases[] = {
      {"cursor off", "ab\x1b[>5h", {false, false, 2}, "ab\x1b[?25l", same},
      {"cursor off, on", "\x1b[>5h\x1b[>5l", {true, false, 0}, "\x1b[?25l\x1b[?25h", same},
      {"a mode without its number", "\x1b[>h", {true, false, 0}, same, same},
      {"a mode with a second parameter", "\x1b[>5;1h", {true, false, 0}, same, same},
      {"a mode this screen has not", "\x1b[>3h", {true, false, 0}, same, same},
      {"the function-key line off, on", "a\x1b[>1h\x1b[>1lb", {true, false, 2}, "ab", same},
      {"xterm's own cursor switch is no DOS sequence", "\x1b[?25l", {true, false, 0}, same, same},
      {"clear", "abc\x1b[2J", {true, true, 0}, "abc\x1b[2J\x1b[H", "abc\x1b[2J\x1b[H"},
      {"erase up to the cursor", "abc\x1b[1J", {true, false, 3}, same, same},
      {"no such erase", "abc\x1b[3J", {true, false, 3}, same, same},
      {"the PC-9801 clear", "abc\x1b*", {true, true, 0}, same, same},
      {"a sequence cut off at the end", "a\x1b[>5", {true, false, 1}, same, same},
  };
  for (const Case& c : cases) {
    // Both ends count: cut 0 and cut size leave one piece empty, which also tests the sequence in
    // a single write. The 7 bytes of "clear" make 8 runs, and all must agree.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.what) + ", cut after byte " + std::to_string(cut));
      Passed got = through_all(c.bytes.substr(0, cut), c.bytes.substr(cut));
      EXPECT_EQ(got.seen.cursor_on, c.seen.cursor_on);
      EXPECT_EQ(got.seen.cleared, c.seen.cleared);
      EXPECT_EQ(got.seen.col, c.seen.col);
      EXPECT_EQ(got.to_utf8, c.to_utf8 ? c.to_utf8 : c.bytes);
      EXPECT_EQ(got.to_sjis, c.to_sjis ? c.to_sjis : c.bytes);
    }
  }
}

}  // namespace
