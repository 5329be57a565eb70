// The console's translations: host key sequences into DOS console bytes, and
// CP932 screen output into UTF-8 with the PC-9801 sequences made xterm ones.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "terminal/console_io.h"

using dos::con::KeyTranslator;
using dos::con::OutputTranslator;
using vt::utf8;

namespace {

std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

TEST(KeyTranslator, HostSequencesBecomeDosKeys) {
  struct { std::string host, dos; } cases[] = {
      {"\x1b[A", scan(0x48)}, {"\x1b[B", scan(0x50)}, {"\x1b[D", scan(0x4B)}, {"\x1b[C", scan(0x4D)},
      {"\x1bOA", scan(0x48)}, {"\x1bOB", scan(0x50)}, {"\x1bOD", scan(0x4B)}, {"\x1bOC", scan(0x4D)},
      {"\x1b[1;5A", scan(0x48)},  // modifiers are ignored
      {"\x1b[H", scan(0x47)}, {"\x1b[F", scan(0x4F)}, {"\x1bOH", scan(0x47)}, {"\x1bOF", scan(0x4F)},
      {"\x1b[1~", scan(0x47)}, {"\x1b[7~", scan(0x47)}, {"\x1b[4~", scan(0x4F)}, {"\x1b[8~", scan(0x4F)},
      {"\x1b[2~", scan(0x52)}, {"\x1b[3~", "\x7f"}, {"\x1b[5~", scan(0x49)}, {"\x1b[6~", scan(0x51)},
      {"\x1b[5;2~", scan(0x49)}, {"\x1b[5^", scan(0x49)}, {"\x1b[3$", "\x7f"}, {"\x1b[2@", scan(0x52)},
      {"\x1b[Z", scan(0x0F)},  // Shift-Tab
      {"\x1bOP", scan(0x3B)}, {"\x1bOQ", scan(0x3C)}, {"\x1bOR", scan(0x3D)}, {"\x1bOS", scan(0x3E)},
      {"\x1b[11~", scan(0x3B)}, {"\x1b[12~", scan(0x3C)}, {"\x1b[13~", scan(0x3D)}, {"\x1b[14~", scan(0x3E)},
      {"\x1b[15~", scan(0x3F)}, {"\x1b[17~", scan(0x40)}, {"\x1b[18~", scan(0x41)}, {"\x1b[19~", scan(0x42)},
      {"\x1b[20~", scan(0x43)}, {"\x1b[21~", scan(0x44)}, {"\x1b[1;2P", scan(0x3B)},
      {"\x1b[[A", scan(0x3B)}, {"\x1b[[E", scan(0x3F)},  // Linux console
      {"\x1b[23~", ""},                                   // F11: no such DOS/V key here
      {"\x1b[99999999999999~", ""}, {"\x1b[0000000000011~", scan(0x3B)},  // numbers of any length
      {"\x7f", "\x08"}, {"\x08", "\x08"}, {"\r", "\r"}, {"a\x1b" "b", "a\x1b" "b"}, {"\x1b\x1b[A", "\x1b" + scan(0x48)},
      {"x\x1b[Ay", "x" + scan(0x48) + "y"},
  };
  for (const auto& c : cases) {
    KeyTranslator k(false);
    EXPECT_EQ(k.feed(c.host), c.dos) << testing::PrintToString(c.host);
    EXPECT_FALSE(k.holding());
  }
}

TEST(KeyTranslator, ACursorReportPassesOnlyWhenOneWasAskedFor) {
  // Not asked for, "ESC [ row ; col R" is a stray answer (or a modified F3,
  // which is no F3 on the DOS keyboard either): it types nothing.
  struct { const char* host; std::string dos; } unasked[] = {
      {"\x1b[12;5R", ""}, {"\x1b[1;1R", ""}, {"\x1b[1;2R", ""}, {"\x1b[9999;9999R", ""},
      {"\x1b[10000;1R", ""},  // more digits than a screen has: no report, no key either
      {"a\x1b[12;5Rb", "ab"}, {"\x1b[R", scan(0x3D)}, {"\x1bOR", scan(0x3D)}, {"\x1b[13~", scan(0x3D)},
  };
  for (const auto& c : unasked) {
    KeyTranslator k(false);
    EXPECT_EQ(k.feed(c.host), c.dos) << testing::PrintToString(c.host);
    EXPECT_FALSE(k.holding());
  }
  KeyTranslator k(false);
  k.expect_report(true);
  EXPECT_EQ(k.feed("a\x1b[R"), "a" + scan(0x3D));  // no row and column: still F3
  EXPECT_EQ(k.feed("\x1b[12;"), "");              // in pieces
  EXPECT_EQ(k.feed("40Rb"), "\x1b[12;40Rb");
  EXPECT_EQ(k.feed("\x1b[1;2R"), "");  // once only
  k.expect_report(true);
  k.expect_report(false);  // no answer came: no longer waited for
  EXPECT_EQ(k.feed("\x1b[3;4R"), "");
  k.expect_report(true);
  EXPECT_EQ(k.feed("\x1b[12345;1R"), "");  // more digits than a screen has
  EXPECT_EQ(k.feed("\x1b[9999;9999R"), "\x1b[9999;9999R");
}

TEST(KeyTranslator, ALoneEscapeWaitsForThePause) {
  KeyTranslator k(false);
  EXPECT_EQ(k.feed("\x1b"), "");
  EXPECT_TRUE(k.holding());
  EXPECT_EQ(k.flush_escape(), "\x1b");
  EXPECT_FALSE(k.holding());
  // A sequence arriving in pieces is still one key.
  EXPECT_EQ(k.feed("\x1b"), "");
  EXPECT_EQ(k.feed("["), "");
  EXPECT_EQ(k.feed("6"), "");
  EXPECT_EQ(k.feed("~"), scan(0x51));
  // ESC then "[" typed slowly: after the pause both bytes pass unchanged.
  EXPECT_EQ(k.feed("\x1b["), "");
  EXPECT_EQ(k.flush_escape(), "\x1b[");
}

TEST(KeyTranslator, TypedTextBecomesShiftJis) {
  KeyTranslator k(true);
  std::string text = utf8(u8"あa表");
  EXPECT_EQ(k.feed(text.substr(0, 2)), "");  // half a character waits
  EXPECT_EQ(k.feed(text.substr(2)), "あa表");
  EXPECT_FALSE(k.holding());
  EXPECT_EQ(k.feed("\xff" "b"), "b");           // not text
  EXPECT_EQ(k.feed(utf8(u8"\U0001F600c")), "c");  // no such character in Shift_JIS
  KeyTranslator raw(false);
  EXPECT_EQ(raw.feed("\x82\xa0"), "\x82\xa0");    // a Shift_JIS terminal: unchanged
}

TEST(OutputTranslator, ShiftJisBecomesUtf8) {
  OutputTranslator t;
  EXPECT_EQ(t.feed("abc\r\n"), "abc\r\n");
  EXPECT_EQ(t.feed("漢字ｶﾅ"), utf8(u8"漢字ｶﾅ"));
  EXPECT_EQ(t.feed("ソ\\表"), utf8(u8"ソ\\表"));  // trail byte 0x5C is no backslash
  std::string kanji = "漢";
  EXPECT_EQ(t.feed(kanji.substr(0, 1)), "");
  EXPECT_EQ(t.feed(kanji.substr(1) + "x"), utf8(u8"漢x"));
  EXPECT_EQ(t.finish(), "");
}

TEST(OutputTranslator, InvalidBytesBecomeReplacementAtOnce) {
  const std::string bad = "\xEF\xBF\xBD";
  OutputTranslator t;
  EXPECT_EQ(t.feed("\x80" "a\xFF"), bad + "a" + bad);
  EXPECT_EQ(t.feed("\x81\x1b[m"), bad + "\x1b[m");  // a lead byte without a trail; ESC survives
  EXPECT_EQ(t.feed("\x85\x40"), bad);                // an unassigned code
  EXPECT_EQ(t.feed("\x88"), "");
  EXPECT_EQ(t.finish(), bad);
}

TEST(OutputTranslator, PrivateSequences) {
  OutputTranslator t;
  EXPECT_EQ(t.feed("\n\x1b[>5l"), "\n\x1b[?25h");
  EXPECT_EQ(t.feed("\n\x1b[>5h"), "\n\x1b[?25l");
  EXPECT_EQ(t.feed("\n\x1b[>1l\n\x1b[>1h"), "\n\n");
  EXPECT_EQ(t.feed("\x1b[>"), "");
  EXPECT_EQ(t.feed("5hz"), "\x1b[?25lz");
  EXPECT_EQ(t.feed("\x1b[2J\x1b[0;37m"), "\x1b[2J\x1b[H\x1b[0;37m");  // a DOS clear homes the cursor
  EXPECT_EQ(t.feed("\x1b[2"), "");
  EXPECT_EQ(t.feed("J"), "\x1b[2J\x1b[H");
  EXPECT_EQ(t.feed("\x1b[>3h"), "\x1b[>3h");
}

TEST(HomeAfterClear, EveryClearIsFollowedByHomeAlsoWhenCutBetweenWrites) {
  std::string carry;
  EXPECT_EQ(dos::con::home_after_clear("ab\x1b[2Jc", carry), "ab\x1b[2J\x1b[Hc");
  EXPECT_EQ(dos::con::home_after_clear("x\x1b[", carry), "x");
  EXPECT_EQ(carry, "\x1b[");
  EXPECT_EQ(dos::con::home_after_clear("2J\x1b[2K", carry), "\x1b[2J\x1b[H\x1b[2K");
  EXPECT_EQ(dos::con::home_after_clear("\x1b[2", carry), "");
  EXPECT_EQ(dos::con::home_after_clear("K\x82\x9f", carry), "\x1b[2K\x82\x9f");  // not a clear: unchanged
  EXPECT_TRUE(carry.empty());
}

}  // namespace

// The terminal's encoding: what VORN_TERMINAL forces, else the codeset.
TEST(TerminalEncoding, UTF8UnlessShiftJISIsSaidOrTheLocaleIsShiftJIS) {
  struct { const char* forced; const char* codeset; bool utf8; } cases[] = {
      {nullptr, nullptr, true},             // no locale at all
      {nullptr, "ANSI_X3.4-1968", true},    // LANG=C, LANG unset
      {nullptr, "UTF-8", true},
      {nullptr, "EUC-JP", true},
      {nullptr, "SHIFT_JIS", false},
      {nullptr, "SJIS", false},
      {nullptr, "CP932", false},
      {nullptr, "WINDOWS-31J", false},
      {nullptr, "SHIFT_JISX0213", true},    // another encoding than the machine's
      {"shift_jis", "UTF-8", false},
      {"SHIFT-JIS", nullptr, false},
      {"utf-8", "SJIS", true},
      {"UTF8", "SJIS", true},
      {"", "SJIS", false},                  // empty or unknown: the locale says
      {"latin1", "UTF-8", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.forced ? c.forced : "(none)") + " / " + (c.codeset ? c.codeset : "(none)"));
    EXPECT_EQ(dos::con::terminal_utf8(c.forced, c.codeset), c.utf8);
  }
}
