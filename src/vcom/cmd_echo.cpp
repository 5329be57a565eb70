// ECHO and the small commands that only write or end: PAUSE, CLS, EXIT, REM, VER.
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// Characters that may follow ECHO directly and are not part of the text
// ("ECHO." prints an empty line, "ECHO:X" prints "X").
bool echo_separator(char c) {
  switch (c) {
    case ' ': case '\t': case '.': case ',': case ';': case '=': case ':': case '/': case '+':
    case '[': case ']': case '\\':
      return true;
    default:
      return false;
  }
}

}  // namespace

void cmd_echo(Shell& sh, const Io& io, std::string_view tail) {
  if (trim(tail).empty() && (tail.empty() || is_blank(tail[0]))) {
    io.line(sh.echo_on ? msg::kEchoOn : msg::kEchoOff);
    return;
  }
  std::string_view text = tail;
  bool blank = is_blank(text[0]);
  if (echo_separator(text[0])) text.remove_prefix(1);
  if (blank) {
    std::string_view word = trim(text);
    if (iequal(word, "ON")) {
      sh.echo_on = true;
      return;
    }
    if (iequal(word, "OFF")) {
      sh.echo_on = false;
      return;
    }
  }
  io.line(text);  // byte for byte: escape sequences and Shift_JIS pass unchanged
}

void cmd_pause(Shell&, const Io& io, std::string_view) {
  io.write(msg::kPause);
  (void)io.read_key();
  io.write("\r\n");
}

void cmd_cls(Shell&, const Io& io, std::string_view) { io.write("\x1b[2J\x1b[1;1H"); }

void cmd_exit(Shell& sh, const Io&, std::string_view) { sh.exit_requested = true; }

void cmd_rem(Shell&, const Io&, std::string_view) {}

void cmd_ver(Shell&, const Io& io, std::string_view) {
  io.line("");
  io.line(msg::kVersion);
  io.line("");
}

}  // namespace vcom
