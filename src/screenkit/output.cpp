// Terminal output of the screen toolkit: plain text, printf-style text and
// the escape sequences every screen is built from. Everything goes through
// the machine's console in program order; nothing is buffered here.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "screenkit/screenkit.h"
#include "terminal/console_io.h"

namespace vorn {

namespace {
// Room for every formatted piece the screens write; longer results are
// formatted a second time into a buffer of their exact size.
constexpr std::size_t kFormatBuffer = 512;
}  // namespace

void out(const char* text) { dos::con::write(text, std::strlen(text)); }

void out_bytes(const char* p, std::size_t n) { dos::con::write(p, n); }

void outf(const char* fmt, ...) {
  char buffer[kFormatBuffer];
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof buffer) {
    dos::con::write(buffer, static_cast<std::size_t>(n));
  } else {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, again);
    dos::con::write(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
}

void flush_out() { dos::con::flush(); }

void set_attr(int attribute, int colour_code) { outf("\x1b[%d;%dm", attribute, colour_code); }

void move_to(int row, int column) { outf("\x1b[%d;%dH", row, column); }

void cursor_forward(int n) { outf("\x1b[%dC", n); }

void clear_screen() { out("\x1b[2J"); }

void normal_attr() { out("\x1b[0;37m"); }

// The PC-9801 private sequences: cursor ones on PC98 and W95/V, key-line
// ones on PC98 only. The type is read at every call, so a change made by
// the configuration editor is in force for the very next sequence.
// A DOS/V console takes no cursor-off sequence and always shows its cursor,
// also after one sent before the machine type was known (the start hides it
// as W95/V until VORN.CFG is read): both say so to the machine's console.
void cursor_on(const Console& c) {
  if (c.machine_type < kDOSV) out("\n\x1b[>5l");
  else dos::con::show_cursor();
}

void cursor_off(const Console& c) {
  if (c.machine_type < kDOSV) out("\n\x1b[>5h");
  else dos::con::show_cursor();
}

void keyline_on(const Console& c) {
  if (c.machine_type == kPC98) out("\n\x1b[>1l");
}

void keyline_off(const Console& c) {
  if (c.machine_type == kPC98) out("\n\x1b[>1h");
}

void hand_over(const Console& c, bool clear) {
  normal_attr();
  keyline_on(c);
  cursor_on(c);
  if (clear) clear_screen();
  flush_out();
}

void take_back(const Console& c) {
  keyline_off(c);
  cursor_off(c);
}

}  // namespace vorn
