// SET and PATH: the DOS environment, passed on to every program started.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/text.h"

namespace vcom {

// Shows or changes the machine's environment directly, keeping no copy here. SET upper-cases just
// the name, PATH its whole value.
void cmd_set(Shell& sh, const Io& io, std::string_view tail) {
  std::string_view t = trim_left(tail);
  if (trim(t).empty()) {
    for (const auto& [name, value] : dos::environment()) io.line(name + "=" + value);
    return;
  }
  // The first "=" splits, so "A=B=C" sets A to "B=C".
  std::size_t eq = find_char(t, '=');
  if (eq == std::string_view::npos) {
    sh.error(msg::kSyntaxError);
    return;
  }
  std::string name = upper(trim(t.substr(0, eq)));
  if (name.empty()) {
    sh.error(msg::kSyntaxError);
    return;
  }
  dos::set_env(name, std::string(t.substr(eq + 1)));  // value byte for byte; empty removes
}

void cmd_path(Shell&, const Io& io, std::string_view tail) {
  std::string_view t = trim(tail);
  // "PATH=X" and "PATH X" mean the same; "PATH=" alone prints the path.
  if (!t.empty() && t[0] == '=') t = trim(t.substr(1));
  if (t.empty()) {
    std::string p = dos::get_env("PATH");
    io.line(p.empty() ? std::string(msg::kNoPath) : "PATH=" + p);
    return;
  }
  // An empty tail already means print, so clearing needs the lone ";".
  if (t == ";") {
    dos::set_env("PATH", "");
    return;
  }
  dos::set_env("PATH", upper(t));
}

}  // namespace vcom
