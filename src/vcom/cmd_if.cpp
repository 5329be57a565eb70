// IF [NOT] EXIST name, IF [NOT] ERRORLEVEL n, IF [NOT] a==b, then a command.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// ERRORLEVEL values are 0..255; more digits than this are no number.
constexpr std::size_t kMaxLevelDigits = 5;

// The first blank-delimited word of S; REST gets what follows it.
std::string_view first_word(std::string_view s, std::string_view& rest) {
  s = trim_left(s);
  std::size_t i = 0;
  while (i < s.size() && !is_blank(s[i])) i += char_len(s, i);
  rest = s.substr(i);
  return s.substr(0, i);
}

bool exists(const std::string& name) {
  if (device_of(name) == Device::kNul) {
    // "DIR\NUL" is the DOS way to ask whether a directory exists.
    std::string dir = dir_part(name);
    return dir.empty() || dos::directory_exists(dir + ".");
  }
  dos::FindState st;
  dos::FindData fd;
  return dos::find_first(name, 0, st, fd) == 0;
}

}  // namespace

void cmd_if(Shell& sh, const Io& io, std::string_view tail) {
  std::string_view t = trim_left(tail);
  bool negate = false;
  if (starts_with_word(t, "NOT")) {
    negate = true;
    t = trim_left(t.substr(3));
  }
  bool cond = false;
  std::string_view rest;
  if (starts_with_word(t, "EXIST")) {
    std::string_view name = first_word(t.substr(5), rest);
    if (name.empty()) {
      sh.error(msg::kSyntaxError);
      return;
    }
    cond = exists(std::string(name));
  } else if (starts_with_word(t, "ERRORLEVEL")) {
    std::string_view num = first_word(t.substr(10), rest);
    if (num.empty() || num.size() > kMaxLevelDigits) {
      sh.error(msg::kSyntaxError);
      return;
    }
    int n = 0;
    for (char c : num) {
      if (c < '0' || c > '9') {
        sh.error(msg::kSyntaxError);
        return;
      }
      n = n * 10 + (c - '0');
    }
    cond = sh.errorlevel >= n;
  } else {
    std::size_t eq = t.find("==");  // "=" is never a trail byte
    if (eq == std::string_view::npos) {
      sh.error(msg::kSyntaxError);
      return;
    }
    std::string_view left = trim(t.substr(0, eq));
    std::string_view right = first_word(t.substr(eq + 2), rest);
    if (left.empty() && right.empty()) {
      sh.error(msg::kSyntaxError);
      return;
    }
    cond = left == right;  // DOS compares case-sensitively
  }
  if (trim(rest).empty()) {
    sh.error(msg::kSyntaxError);
    return;
  }
  if (cond != negate) sh.run_command(trim_left(rest), io);
}

}  // namespace vcom
