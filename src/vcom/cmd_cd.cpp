// CD / CHDIR: show or change a drive's current directory. A failed change
// leaves the machine state as it was.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

void cmd_cd(Shell& sh, const Io& io, std::string_view tail) {
  std::vector<std::string> words = split_words(tail);
  std::string arg = words.empty() ? "" : words[0];
  if (arg.empty()) {
    io.line(dos::current_path());
    return;
  }
  if (arg.size() == 2 && arg[1] == ':') {
    int d = upper(arg)[0] - 'A' + 1;
    if (d < 1 || d > 26 || !dos::drive_valid(d)) {
      sh.error(msg::kInvalidDrive);
      return;
    }
    std::string dir = dos::current_directory(d);
    std::string shown = upper(arg) + "\\" + dir;
    io.line(shown);
    return;
  }
  // "CD \SRC\" means \SRC; the root's own "\" stays.
  std::size_t sep = last_separator(arg);
  if (sep != std::string::npos && sep + 1 == arg.size() && sep > 0 && arg[sep - 1] != ':') arg.pop_back();
  int rc = dos::change_directory(arg);
  if (rc == dos::kErrInvalidDrive) sh.error(msg::kInvalidDrive);
  else if (rc != 0) sh.error(msg::kInvalidDirectory);
}

}  // namespace vcom
