// The machine's line input: the editor's keys from a key list, its echo on a
// screen model (a line that never wraps, and one that wraps past column 80,
// also at the bottom of the screen), and the console's read_line with a
// test's key source.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal/console_io.h"
#include "terminal/line_input.h"
#include "screen_model.h"

using dos::con::LineEnd;
using dos::con::LineHistory;
using dos::con::LineResult;
using dos::con::LineScreen;

namespace {

constexpr int kNothingYet = -1;  // in a key list: the key source has nothing at that moment

std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }
const std::string kLeft = scan(0x4B), kRight = scan(0x4D), kHome = scan(0x47), kEnd = scan(0x4F),
                  kUp = scan(0x48), kDown = scan(0x50), kF1 = scan(0x3B), kF3 = scan(0x3D),
                  kDelScan = scan(0x53);
std::string times(const std::string& key, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key;
  return out;
}

bool lead(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

const std::string kA = "\x82\xa0", kI = "\x82\xa2", kU = "\x82\xa4";  // あ い う

struct OutOfKeys {};

// Keys as DOS console bytes; the end of the list is the end of input, or
// (STOP) stops the editor where it stands.
struct Keys {
  std::vector<int> bytes;
  std::size_t at = 0;
  bool stop = false;
  explicit Keys(const std::string& s) {
    for (unsigned char c : s) bytes.push_back(c);
  }
  int next(int) {
    if (at < bytes.size()) return bytes[at++];
    if (stop) throw OutOfKeys{};
    return -2;
  }
};

struct Edited {
  LineResult result;
  std::string echo;
};

Edited edit(const std::string& keys, std::size_t capacity, std::string* templ = nullptr,
         LineHistory* history = nullptr, LineScreen screen = {}, bool esc_pairs = false,
         const std::vector<int>* raw = nullptr, bool stop = false) {
  Keys k(keys);
  k.stop = stop;
  if (raw) k.bytes = *raw;
  std::string own;
  std::string& t = templ ? *templ : own;
  Edited r;
  std::function<int(int)> next = [&](int ms) { return k.next(ms); };
  std::function<void(std::string_view)> echo = [&](std::string_view s) { r.echo.append(s); };
  try {
    r.result = dos::con::run_line_editor(capacity, history, t, screen, next, echo, esc_pairs);
  } catch (const OutOfKeys&) {
    r.result.end = LineEnd::kEndOfInput;  // stopped while the line was still being edited
  }
  return r;
}

TEST(LineEditor, Keys) {
  struct Case {
    const char* what;
    std::string keys;
    std::size_t capacity;
    std::string text;
    LineEnd end;
    bool refused;
  };
  const Case cases[] = {
      {"typed", "abc\r", 10, "abc", LineEnd::kReturn, false},
      {"LF ends too", "abc\n", 10, "abc", LineEnd::kReturn, false},
      {"inserted at the cursor", "ECHO abc" + kLeft + kLeft + "X\r", 20, "ECHO aXbc", LineEnd::kReturn, false},
      {"Home, End", "bc" + kHome + "a" + kEnd + "d\r", 10, "abcd", LineEnd::kReturn, false},
      {"Right to the end and no further", "ab" + kHome + kRight + kRight + kRight + "c\r", 10, "abc",
       LineEnd::kReturn, false},
      {"Left at the start", "a" + kLeft + kLeft + "b\r", 10, "ba", LineEnd::kReturn, false},
      {"Backspace", "abc\b\bx\r", 10, "ax", LineEnd::kReturn, false},
      {"Backspace at the start", "ab" + kHome + "\b\bc\r", 10, "cab", LineEnd::kReturn, false},
      {"Backspace inside", "abc" + kLeft + "\b\r", 10, "ac", LineEnd::kReturn, false},
      {"Delete (7F) under the cursor", "abc" + kHome + "\x7f\r", 10, "bc", LineEnd::kReturn, false},
      {"Delete (00 53)", "abc" + kHome + kRight + kDelScan + "\r", 10, "ac", LineEnd::kReturn, false},
      {"Delete at the end", "abc\x7f\r", 10, "abc", LineEnd::kReturn, false},
      {"Esc empties the line", "abc\x1b" "d\r", 10, "d", LineEnd::kReturn, false},
      {"Shift_JIS whole", kA + kI + "\r", 10, kA + kI, LineEnd::kReturn, false},
      {"Left over a double-byte character", kA + kI + kLeft + "x\r", 10, kA + "x" + kI, LineEnd::kReturn, false},
      {"Backspace takes both bytes", "a" + kA + "\b\r", 10, "a", LineEnd::kReturn, false},
      {"Delete takes both bytes", kA + kI + kHome + "\x7f\r", 10, kI, LineEnd::kReturn, false},
      {"half-width katakana", "\xb1\xdf\r", 10, "\xb1\xdf", LineEnd::kReturn, false},
      {"a lead byte without its trail", "a\x82\r", 10, "a", LineEnd::kReturn, false},
      {"control keys are ignored", "a\t\x1c\x01\x04\x1a\x1f" "b\r", 10, "ab", LineEnd::kReturn, false},
      {"Ctrl-D on an empty line: the end", "\x04" "ab\r", 10, "", LineEnd::kEndOfInput, false},
      {"Ctrl-D once the line is empty again", "a\b\x04" "b\r", 10, "", LineEnd::kEndOfInput, false},
      {"bytes that start no character", "a\x80\xa0\xfd\xfe\xff" "b\r", 10, "ab", LineEnd::kReturn, false},
      {"special keys it has no use for", "a" + scan(0x3C) + scan(0x52) + scan(0x49) + scan(0x0F) + "b\r", 10,
       "ab", LineEnd::kReturn, false},
      {"Up without a history", "a" + kUp + kDown + "\r", 10, "a", LineEnd::kReturn, false},
      {"Ctrl-C abandons", "abc\x03" "def\r", 10, "", LineEnd::kBreak, false},
      {"end of input", "ab", 10, "ab", LineEnd::kEndOfInput, false},
      {"end inside a special key", std::string("ab\0", 3), 10, "ab", LineEnd::kEndOfInput, false},
      {"end inside a character", "ab\x82", 10, "ab", LineEnd::kEndOfInput, false},
      // The capacity: one below, at, one above; a double-byte character whole
      // or not at all.
      {"one below", "ab\r", 3, "ab", LineEnd::kReturn, false},
      {"at", "abc\r", 3, "abc", LineEnd::kReturn, false},
      {"one above", "abcd\r", 3, "abc", LineEnd::kReturn, true},
      {"one above, inserted inside", "abc" + kHome + "x\r", 3, "abc", LineEnd::kReturn, true},
      {"double-byte at", "a" + kA + "\r", 3, "a" + kA, LineEnd::kReturn, false},
      {"double-byte one over", "ab" + kA + "\r", 3, "ab", LineEnd::kReturn, true},
      {"room again after Backspace", "abcd\bx\r", 3, "abx", LineEnd::kReturn, true},
      {"capacity 0", "a\r", 0, "", LineEnd::kReturn, true},
  };
  for (const Case& c : cases) {
    Edited r = edit(c.keys, c.capacity);
    EXPECT_EQ(r.result.text, c.text) << c.what;
    EXPECT_EQ(r.result.end, c.end) << c.what;
    EXPECT_EQ(r.result.refused, c.refused) << c.what;
  }
}

TEST(LineEditor, TheTemplateIsThePreviousLine) {
  struct Case {
    const char* what;
    std::string templ, keys;
    std::size_t capacity;
    std::string text;
    bool refused;
  };
  const Case cases[] = {
      {"F3 brings back all", "ECHO abc", kF3 + "\r", 20, "ECHO abc", false},
      {"F1 one at a time", "ECHO abc", kF1 + kF1 + "\r", 20, "EC", false},
      {"F3 after typed text: the rest from the same place", "ECHO abc", "DIR" + kF3 + "\r", 20, "DIRO abc",
       false},
      {"F1 over the character under the cursor", "abc", "xyz" + kHome + kF1 + "\r", 20, "ayz", false},
      {"F1 past the template's end", "ab", "abc" + kF1 + "\r", 20, "abc", false},
      {"double-byte characters whole", kA + kI + kU, "x" + kF1 + kF3 + "\r", 20, "x" + kI + kU, false},
      {"F1 over a double-byte character", "ab", kA + kHome + kF1 + "\r", 20, "a", false},
      {"bounded by the capacity", "ECHO abc", kF3 + "\r", 4, "ECHO", true},
      {"a double-byte character that does not fit", "a" + kA, kF3 + "\r", 2, "a", true},
      {"no template", "", kF1 + kF3 + "x\r", 20, "x", false},
  };
  for (const Case& c : cases) {
    std::string t = c.templ;
    Edited r = edit(c.keys, c.capacity, &t);
    EXPECT_EQ(r.result.text, c.text) << c.what;
    EXPECT_EQ(r.result.refused, c.refused) << c.what;
    EXPECT_EQ(t, c.text.empty() ? c.templ : c.text) << c.what << ": the line becomes the template";
  }
  // An empty line and an abandoned one leave the template as it was.
  std::string t = "keep";
  edit("\r", 20, &t);
  edit("abc\x03", 20, &t);
  EXPECT_EQ(t, "keep");
}

TEST(LineEditor, UpAndDownRecallEarlierLines) {
  LineHistory h;
  EXPECT_EQ(edit("one\r", 20, nullptr, &h).result.text, "one");
  EXPECT_EQ(edit("two\r", 20, nullptr, &h).result.text, "two");
  EXPECT_EQ(edit("two\r", 20, nullptr, &h).result.text, "two");  // not kept twice in a row
  edit("\r", 20, nullptr, &h);                                    // nor an empty line
  edit("gone\x03", 20, nullptr, &h);                              // nor an abandoned one
  ASSERT_EQ(h.size(), 2u);
  struct Case {
    const char* what;
    std::string keys, text;
  };
  const Case cases[] = {
      {"Up: the newest", kUp + "\r", "two"},
      {"Up twice", kUp + kUp + "\r", "one"},
      {"Up past the oldest stays there", kUp + kUp + kUp + "\r", "one"},
      {"Down back", kUp + kUp + kDown + "\r", "two"},
      {"Down past the newest: the line being typed", "dr" + kUp + kDown + "\r", "dr"},
      {"Down at once", kDown + "x\r", "x"},
      {"the cursor at the end of a recalled line", kUp + "s\r", "twos"},
      {"a recalled line edited", kUp + kHome + "\x7f" + "T\r", "Two"},
  };
  for (const Case& c : cases) {
    LineHistory copy = h;
    EXPECT_EQ(edit(c.keys, 20, nullptr, &copy).result.text, c.text) << c.what;
  }
  // A recalled line longer than this line's capacity comes cut.
  LineHistory copy = h;
  EXPECT_EQ(edit(kUp + kUp + "\r", 2, nullptr, &copy).result.text, "on");
  // At most KEEP lines are kept, the oldest go first.
  LineHistory small(2);
  for (const char* l : {"a", "b", "c"}) small.add(l);
  ASSERT_EQ(small.size(), 2u);
  EXPECT_EQ(small.at(0), "b");
}

TEST(LineEditor, AnEscapeWithAKeyRightBehindItIsAnAltKey) {
  // From a terminal: ESC with more bytes at once is one key, ignored whole;
  // ESC alone (nothing behind it) is the Esc key.
  std::vector<int> keys = {'a', 'b', 0x1B, 'x', 'c', 0x1B, 0, 0x48, 0x1B, 0x82, 0xA0, 'd', 'e', 0x1B,
                           kNothingYet, 'f', '\r'};
  Edited r = edit("", 20, nullptr, nullptr, {}, true, &keys);
  EXPECT_EQ(r.result.text, "f");
  keys = {'a', 0x1B, kNothingYet, 'b', 0x1B, 'y', '\r'};
  EXPECT_EQ(edit("", 20, nullptr, nullptr, {}, true, &keys).result.text, "b");
  keys = {'a', 'b', 0x1B};  // Esc, then the end
  r = edit("", 20, nullptr, nullptr, {}, true, &keys);
  EXPECT_EQ(r.result.text, "");
  EXPECT_EQ(r.result.end, LineEnd::kEndOfInput);
}

// ---- the echo

// The screen after PROMPT and the line's keys, with the line started where the
// prompt left the cursor (told to the editor when TELL_COLUMN).
vt::ScreenModel echoed(const std::string& prompt, const std::string& keys, std::size_t capacity, bool tell_column,
                       int rows = 25) {
  vt::ScreenModel screen(rows, 80);
  screen.feed(prompt);
  LineScreen where;
  if (tell_column) where.column = screen.cursor_col();
  Edited r = edit(keys, capacity, nullptr, nullptr, where, false, nullptr, true);
  screen.feed(r.echo);
  return screen;
}

TEST(LineEditor, EchoOfALineThatDoesNotWrap) {
  // Unknown column: Backspace moves left, a sequence right.
  vt::ScreenModel s = echoed("C:\\>", "ECHO abc" + kLeft + kLeft + "X", 100, false);
  EXPECT_EQ(s.row(1).substr(0, 13), "C:\\>ECHO aXbc");
  EXPECT_EQ(s.cursor_col(), 12);
  s = echoed("C:\\>", "ECHO abc" + kHome + "\x7f\x7f" + kEnd + "\b", 100, false);
  EXPECT_EQ(s.row(1).substr(0, 12), "C:\\>HO ab   ");
  s = echoed("C:\\>", "abc" + kHome + kRight + "\x1b" "z", 100, false);
  EXPECT_EQ(s.row(1).substr(0, 8), "C:\\>z   ");
  EXPECT_EQ(s.cursor_col(), 6);
  s = echoed("C:\\>", "ab" + kA + "c" + kLeft + kLeft + "\b", 100, false);
  EXPECT_EQ(s.row(1).substr(0, 11), "C:\\>a" + kA + "c   ");
  EXPECT_EQ(s.cursor_col(), 6);
  // Return: the cursor to the end of the line, then to the next row.
  s = echoed("C:\\>", "abc" + kHome + "\r", 100, false);
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_col(), 1);
  s = echoed("C:\\>", "abc\x03", 100, false);
  EXPECT_EQ(s.row(1).substr(0, 10), "C:\\>abc^C ");
}

// What the screen must show: the prompt, then the line's characters from
// START (a cell count from the top left), a double-byte character that would
// straddle two rows whole on the next one; where the cursor stands.
struct Expected {
  std::vector<std::string> rows;
  int cursor_row, cursor_col;
};

Expected expect_line(const std::string& prompt, const std::string& line, std::size_t cursor, int rows) {
  Expected e{std::vector<std::string>(rows, std::string(80, ' ')), 0, 0};
  int cell = 0;
  auto put = [&](char c) {
    e.rows[cell / 80][cell % 80] = c;
    ++cell;
  };
  for (char c : prompt) put(c);
  bool found = false;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t len = lead(line[i]) && i + 1 < line.size() ? 2 : 1;
    if (len == 2 && cell % 80 == 79) ++cell;
    if (i == cursor) {
      e.cursor_row = cell / 80 + 1;
      e.cursor_col = cell % 80 + 1;
      found = true;
    }
    for (std::size_t k = 0; k < len; ++k) put(line[i + k]);
    i += len;
  }
  if (!found) {
    // At the end; a full last row leaves the cursor in its last column.
    if (cell % 80 == 0 && !line.empty()) {
      e.cursor_row = cell / 80;
      e.cursor_col = 81;
    } else {
      e.cursor_row = cell / 80 + 1;
      e.cursor_col = cell % 80 + 1;
    }
  }
  return e;
}

TEST(LineEditor, EchoOfALineThatWrapsPastColumn80) {
  const std::string prompt(75, 'P');
  std::string line;
  for (char c = 'a'; c <= 'z'; ++c) line += c;
  struct Case {
    const char* what;
    std::string keys, text;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"typed across the wrap", line, line, 26},
      {"an insertion at the start shifts the rows", line + kHome + "X", "X" + line, 1},
      {"Backspace at the wrap", line + kHome + kRight + kRight + kRight + kRight + kRight + kRight + "\b",
       "abcdeghijklmnopqrstuvwxyz", 5},
      {"Left across the wrap", line + kHome + times(kRight, 6) + kLeft, line, 5},
      {"a line shortened to within the first row", line + kHome + "\x1b" "ab", "ab", 2},
      {"Esc then the whole again", line + "\x1b" + line, line, 26},
      {"double-byte at column 80 goes whole to the next row", "abcd" + kA + kI, "abcd" + kA + kI, 8},
      {"and back when there is room again", "abcd" + kA + kI + kHome + "\x7f", "bcd" + kA + kI, 0},
      {"exactly to column 80", "abcde", "abcde", 5},
      {"exactly to column 80, then one more", "abcdef", "abcdef", 6},
      {"exactly to column 80, then one less", "abcdef\b", "abcde", 5},
      {"exactly to column 80 and Left", "abcde" + kLeft, "abcde", 4},
      {"exactly to column 80, Left, then a key", "abcde" + kLeft + "X", "abcdXe", 5},
      {"End on a full row", "abcde" + kHome + kEnd, "abcde", 5},
      {"Up a row and down again", line + kHome + kEnd, line, 26},
  };
  for (const Case& c : cases) {
    vt::ScreenModel s = echoed(prompt, c.keys, 200, true);
    Expected e = expect_line(prompt, c.text, c.cursor, 25);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(s.row(r + 1), e.rows[r]) << c.what << " row " << r + 1;
    EXPECT_EQ(s.cursor_row(), e.cursor_row) << c.what;
    EXPECT_EQ(s.cursor_col(), e.cursor_col) << c.what;
  }
}

TEST(LineEditor, EchoOfAWrappingLineAtTheBottomOfTheScreen) {
  // The line starts on the last row: its wraps scroll the screen, and the
  // edits after that still land on the line.
  const std::string prompt = std::string(24, '\n') + std::string(70, 'P');
  std::string line(30, 'x');
  line[0] = 'A';
  line[29] = 'Z';
  vt::ScreenModel s = echoed(prompt, line + kHome + "B" + kEnd + "\b\bY", 100, true);
  EXPECT_EQ(s.row(24), std::string(70, 'P') + "BAxxxxxxxx");
  EXPECT_EQ(s.row(25), std::string(19, 'x') + "Y" + std::string(60, ' '));
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 21);
  // A line that ends exactly at column 80 of the last row does not scroll
  // until something is written after it.
  s = echoed(std::string(24, '\n') + std::string(70, 'P'), std::string(10, 'x') + kLeft + kRight, 100, true);
  EXPECT_EQ(s.row(25), std::string(70, 'P') + std::string(10, 'x'));
  EXPECT_EQ(s.row(24), std::string(80, ' '));
}

TEST(LineEditor, RandomEditsAlwaysShowTheLine) {
  // Whatever the keys, after each one the rows show the line and nothing of
  // what it held before, with the cursor where the editor says it is.
  const std::string keys_pool[] = {"a", "b", kA, kI, "\xb1", "\b", "\x7f", kLeft, kRight, kHome, kEnd, "\x1b",
                                   kDelScan};
  std::mt19937 rng(20261220);
  for (int round = 0; round < 200; ++round) {
    int prompt_len = static_cast<int>(rng() % 160);
    std::string prompt(static_cast<std::size_t>(prompt_len), 'P');
    std::string keys;
    int count = static_cast<int>(rng() % 120);
    for (int i = 0; i < count; ++i) keys += keys_pool[rng() % (sizeof keys_pool / sizeof keys_pool[0])];
    // The editor's own result says what the line is; the cursor is where a
    // marker typed after the keys goes in.
    Edited r = edit(keys, 150);
    vt::ScreenModel s = echoed(prompt, keys, 150, true, 8);
    Edited probe = edit(keys + "#", 150);
    if (probe.result.text.size() == r.result.text.size()) continue;  // full: the cursor cannot be told
    std::size_t cursor = probe.result.text.find('#');
    Expected e = expect_line(prompt, r.result.text, cursor, 8);
    for (int row = 0; row < 5; ++row) ASSERT_EQ(s.row(row + 1), e.rows[row]) << "round " << round << " row " << row + 1;
    ASSERT_EQ(s.cursor_row(), e.cursor_row) << "round " << round;
    ASSERT_EQ(s.cursor_col(), e.cursor_col) << "round " << round;
    // The same on the last row of a small screen, which the line scrolls:
    // from the prompt's row down, the rows read the same.
    std::string short_prompt(static_cast<std::size_t>(prompt_len % 79 + 1), 'P');
    vt::ScreenModel b = echoed(std::string(5, '\n') + short_prompt, keys, 150, true, 6);
    int top = b.find(short_prompt);
    ASSERT_GT(top, 0) << "round " << round;
    Expected f = expect_line(short_prompt, r.result.text, cursor, 8);
    for (int row = top; row <= 6; ++row) ASSERT_EQ(b.row(row), f.rows[row - top]) << "round " << round << " row " << row;
    ASSERT_EQ(b.cursor_row(), top + f.cursor_row - 1) << "round " << round;
    ASSERT_EQ(b.cursor_col(), f.cursor_col) << "round " << round;
  }
}

TEST(LineEditor, ReadLineWithATestsKeySource) {
  // The console's read_line on a key source: echoed into the screen sink,
  // edited, bounded; Ctrl-C gives an empty line after "^C" and a new row.
  struct Case {
    std::string keys;
    std::size_t max;
    std::string line, row1;
    int cursor_row;
  };
  const Case cases[] = {
      {"ab\bc\r", 10, "ac", ">ac", 2},
      {"abc" + kLeft + "X\r", 10, "abXc", ">abXc", 2},
      {"abcdef\r", 4, "abcd", ">abcd", 2},
      {"ab\x03", 10, "", ">ab^C", 2},
      {"ab", 10, "", ">ab", 2},  // the keys end before Return: the line is abandoned
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    vt::ScreenModel screen;
    std::string bytes;
    dos::con::set_key_source([&](int) { return at < c.keys.size() ? static_cast<unsigned char>(c.keys[at++]) : -2; });
    dos::con::set_screen_sink([&](const char* p, std::size_t n) {
      screen.feed(std::string_view(p, n));
      bytes.append(p, n);
    });
    dos::con::write(">");
    EXPECT_EQ(dos::con::read_line(c.max), c.line) << c.keys;
    EXPECT_EQ(screen.row(1).substr(0, c.row1.size() + 1), c.row1 + " ") << c.keys;
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.keys;
    EXPECT_EQ(screen.cursor_col(), 1) << c.keys;
    if (&c == &cases[0]) {
      EXPECT_EQ(bytes, ">ab\b \bc\r\n");  // as plain as a terminal's own echo
    }
    dos::con::reset_hooks();
  }
}

}  // namespace
