// Keys from a host terminal: the key translation, fed in pieces the input
// decides, and the line input on what it gives. Whatever the bytes, the
// translation ends holding nothing once its pause is over, and the line holds
// only text (single-byte characters and whole double-byte ones) within its
// capacity, with an echo that keeps to a few known sequences.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/console_io.h"
#include "terminal/line_input.h"
#include "encoding/sjis.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool single_text(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

void check_line(const std::string& line, std::size_t capacity) {
  check(line.size() <= capacity);
  for (std::size_t i = 0; i < line.size();) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (dos::sjis::is_lead(c)) {
      check(i + 1 < line.size() && dos::sjis::is_trail(static_cast<unsigned char>(line[i + 1])));
      i += 2;
    } else {
      check(single_text(c));
      ++i;
    }
  }
}

// The echo: text, BS, CR LF, "^C", and ESC [ n A/B/C/D only.
void check_echo(const std::string& echo) {
  for (std::size_t i = 0; i < echo.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(echo[i]);
    if (c == 0x1B) {
      check(i + 1 < echo.size() && echo[i + 1] == '[');
      std::size_t j = i + 2;
      while (j < echo.size() && echo[j] >= '0' && echo[j] <= '9') ++j;
      check(j > i + 2 && j < echo.size());
      char f = echo[j];
      check(f == 'A' || f == 'B' || f == 'C' || f == 'D');
      i = j;
    } else if (c < 0x20) {
      check(c == '\b' || c == '\r' || c == '\n');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte: locale, where the line starts, its capacity.
  const bool utf8 = data[0] & 1;
  const int column = (data[0] >> 1) % 82;  // 0: not known; 81: beyond the screen
  const std::size_t capacity = data[1];
  std::string_view host(reinterpret_cast<const char*>(data + 2), size - 2);

  dos::con::KeyTranslator keys(utf8);
  std::string dos;
  // Pieces cut after every 0xFF byte; a 0xFE byte is a pause that lets a
  // held ESC go; a 0xFD byte asks for a cursor report.
  std::size_t from = 0;
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i < host.size() && static_cast<unsigned char>(host[i]) < 0xFD) continue;
    dos += keys.feed(host.substr(from, i - from));
    if (i < host.size()) {
      unsigned char mark = static_cast<unsigned char>(host[i]);
      if (mark == 0xFE) dos += keys.flush_escape();
      if (mark == 0xFD) keys.expect_report(true);
    }
    from = i + 1;
  }
  dos += keys.flush_escape();
  check(!keys.holding());

  for (bool esc_pairs : {false, true}) {
    std::size_t at = 0;
    std::string echo;
    std::string templ = "ECHO \x82\xa0";
    dos::con::LineHistory history(4);
    history.add("DIR");
    history.add(std::string("\x82\xa0\x82\xa2"));
    const std::function<int(int)> next = [&](int) {
      return at < dos.size() ? static_cast<int>(static_cast<unsigned char>(dos[at++])) : -2;
    };
    const std::function<void(std::string_view)> out = [&](std::string_view s) { echo.append(s); };
    // Line after line until the keys are used up.
    for (int lines = 0; lines < 64; ++lines) {
      dos::con::LineResult r =
          dos::con::run_line_editor(capacity, &history, templ, dos::con::LineScreen{column, 80}, next, out, esc_pairs);
      check_line(r.text, capacity);
      check_line(templ, 255);
      if (r.end == dos::con::LineEnd::kBreak) check(r.text.empty());
      if (r.end == dos::con::LineEnd::kEndOfInput && at >= dos.size()) break;
    }
    check_echo(echo);
  }
  return 0;
}
