// FOR %V IN (set) DO command: runs the command once per item of the set, a
// wildcard item standing for every file it matches. In a batch file the
// variable is written %%V (the batch expansion leaves %V).
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

std::string substitute(std::string_view command, std::string_view var, std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < command.size();) {
    if (command.substr(i, var.size()) == var) {
      out += value;
      i += var.size();
      continue;
    }
    std::size_t n = char_len(command, i);
    out.append(command.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void cmd_for(Shell& sh, const Io& io, std::string_view tail) {
  std::string_view t = trim_left(tail);
  if (t.size() < 2 || t[0] != '%' || is_blank(t[1]) || is_lead(static_cast<unsigned char>(t[1]))) {
    sh.error(msg::kSyntaxError);
    return;
  }
  std::string var(t.substr(0, 2));
  t = trim_left(t.substr(2));
  if (!starts_with_word(t, "IN") && !(t.size() > 2 && iequal(t.substr(0, 2), "IN") && t[2] == '(')) {
    sh.error(msg::kSyntaxError);
    return;
  }
  t = trim_left(t.substr(2));
  std::size_t close = t.empty() || t[0] != '(' ? std::string_view::npos : find_char(t, ')');
  if (close == std::string_view::npos) {
    sh.error(msg::kSyntaxError);
    return;
  }
  std::vector<std::string> items = split_batch_args(t.substr(1, close - 1));
  t = trim_left(t.substr(close + 1));
  if (!starts_with_word(t, "DO")) {
    sh.error(msg::kSyntaxError);
    return;
  }
  std::string_view command = trim_left(t.substr(2));
  if (command.empty()) {
    sh.error(msg::kSyntaxError);
    return;
  }
  for (const auto& item : items) {
    if (sh.exit_requested) return;
    if (!has_wildcard(item)) {
      sh.run_command(substitute(command, var, item), io);
      continue;
    }
    std::vector<Match> matches;
    if (expand(item, 0, matches) != 0) continue;  // DOS skips a set item that names nothing
    for (const auto& m : matches) {
      if (sh.exit_requested) return;
      sh.run_command(substitute(command, var, m.path), io);
    }
  }
}

}  // namespace vcom
