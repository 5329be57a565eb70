// The machine's console: a byte-oriented DOS console on top of the host
// terminal. Keys arrive as the bytes a DOS/V console sends (special keys as
// NUL + scan code); output is CP932 bytes, converted to UTF-8 (with the
// PC-9801 private sequences turned into their xterm equivalents) unless the
// terminal speaks Shift_JIS (terminal_utf8), and passed unchanged otherwise. The terminal is
// given back at every end: normal exit, exit(), a signal, an exception.
//
// Key translation (host sequence -> DOS bytes):
//   arrows Up/Down/Left/Right -> 00 48 / 00 50 / 00 4B / 00 4D
//   Home 00 47, End 00 4F, PgUp 00 49, PgDn 00 51, Insert 00 52,
//   F1..F10 -> 00 3B .. 00 44, Backspace (7F) -> 08, Delete -> 7F,
//   a lone ESC -> 1B after a short pause; ESC + other byte and every other
//   byte pass unchanged. On a UTF-8 terminal typed text becomes CP932.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/screen_model.h"

namespace dos::con {

// Puts the terminal in raw mode (no echo, no signals, no CR translation) when
// standard input is a terminal; installs the restore handlers. Idempotent.
// When stdin is not a terminal, keys are read from it unchanged.
void init();

// Gives the terminal back (cooked mode, cursor shown). Safe to call twice.
void restore();

// Around an outside program: back to cooked mode, then raw again.
void suspend();
void resume();

// Waits up to TIMEOUT_MS (negative: forever) for a key byte, in poll(), never
// busy-waiting. Returns the byte (0..255) or -1 when none came in time.
// Returns -2 at end of input (hang-up or end of a non-tty stdin).
int read_byte(int timeout_ms);

// Blocks for the next key byte (-2 at end of input).
inline int read_byte() { return read_byte(-1); }

// True when a key byte is waiting (no wait).
bool key_ready();

// Writes bytes to the screen (buffered; flushed before every key wait,
// before an outside program and at every end).
void write(const char* p, std::size_t n);
inline void write(std::string_view s) { write(s.data(), s.size()); }
void flush();

// Shows the cursor without writing anything: a DOS/V console, which takes no
// cursor-off sequence, always shows it, so a program of that machine type
// says so here where the others send their cursor-on sequence.
void show_cursor();

// The system's own line input (see line_input.h): a line of at most MAX_LEN
// bytes of CP932, without the line end, edited and echoed by the machine;
// empty when Ctrl-C abandoned it or the keys ended before its Return.
std::string read_line(std::size_t max_len);

// The machine's text screen as the terminal shows it, for a DOS program's
// text memory to be; null when the output is not drawn on a terminal. A
// caller that set cells itself says so with text_screen_changed(), and the
// next flush draws them.
screen::Screen* text_screen();
void text_screen_changed();

// The rows of the machine's 25-row screen the terminal shows: 25, or the
// terminal's height when it is smaller (a pager pages by these, so that no
// line of a page is out of view). 25 when the output is no terminal.
int shown_rows();

// True when the output is converted to UTF-8: the terminal's encoding, read
// once (see terminal_utf8).
bool utf8_output();

// The terminal's encoding from FORCED (VORN_TERMINAL, which the machine's
// terminal= setting fills in: "shift_jis" or "utf-8") and else the locale's
// CODESET: Shift_JIS only for a Shift_JIS codeset (SJIS, CP932), UTF-8 for
// every other one, the C locale and an unset one included, since no terminal
// of today speaks Shift_JIS unless told to. Null for either: not known.
bool terminal_utf8(const char* forced, const char* codeset);

// ---- test hooks: replace the keyboard and the screen sink.
// SOURCE(timeout_ms) returns a byte, -1 for none in time, -2 at end of input.
void set_key_source(std::function<int(int timeout_ms)> source);
void set_screen_sink(std::function<void(const char*, std::size_t)> sink);
void reset_hooks();

// Stateful CP932 -> UTF-8 converter of the output path (exposed for tests):
// a double-byte character split across two calls still converts; invalid
// bytes become U+FFFD.
class OutputTranslator {
 public:
  std::string feed(std::string_view bytes);
  std::string finish();  // flushes a dangling lead byte as U+FFFD
 private:
  std::string pending_;
};

// The output path of a non-UTF-8 terminal: bytes unchanged, but every clear
// of the screen ("ESC[2J") is followed by "ESC[H", since a DOS console puts
// the cursor home when it clears and a host terminal does not. CARRY holds a
// clear sequence cut by the end of a write until the next one.
std::string home_after_clear(std::string_view bytes, std::string& carry);

// Key translator of the input path (exposed for tests): host terminal bytes
// in, DOS console bytes out. A lone ESC is held until flush_escape().
class KeyTranslator {
 public:
  explicit KeyTranslator(bool utf8_input);
  std::string feed(std::string_view host_bytes);
  std::string flush_escape();  // called after the pause following an ESC
  bool holding() const;
  // While set, the next "ESC [ ROW ; COL R" is a cursor report (passed on as
  // those bytes); cleared by that report. Unasked for, "ESC [ ... ; ... R"
  // is dropped: a stray or pasted report is never a key.
  void expect_report(bool on);
 private:
  bool utf8_;
  bool report_ = false;
  std::string pending_;
};

}  // namespace dos::con
