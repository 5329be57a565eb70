// DEL / ERASE: deletes the files a name or wildcard matches. A whole
// directory ("*.*" or the directory's own name) is only emptied after a Y.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

bool whole_directory(std::string_view name) { return name == "*.*" || name == "*" || name == "????????.???"; }

bool confirm_delete_all(const Io& io) {
  io.write(msg::kDeleteAll);
  std::string answer;
  if (!io.read_answer(answer)) {
    io.write("\r\n");
    return false;
  }
  std::string_view a = trim(answer);
  return !a.empty() && (a[0] == 'Y' || a[0] == 'y');
}

void delete_one(Shell& sh, const Io& io, std::string arg) {
  if (device_of(arg) != Device::kNone) return;
  std::string pattern = arg;
  if (!has_wildcard(arg) && dos::directory_exists(arg)) pattern = join_path(arg, "*.*");
  if (whole_directory(name_part(pattern)) && !confirm_delete_all(io)) return;

  std::vector<Match> matches;
  int rc = expand(pattern, 0, matches);
  if (rc == dos::kErrInvalidDrive) {
    sh.error(msg::kInvalidDrive);
    return;
  }
  if (rc != 0) {
    sh.error(msg::kPathNotFound);
    return;
  }
  if (matches.empty()) {
    if (whole_directory(name_part(pattern))) return;  // an empty directory is no failure
    sh.error(msg::kFileNotFound);
    return;
  }
  for (const auto& m : matches) {
    int r = dos::delete_file(m.path);
    if (r == dos::kErrAccessDenied) sh.error_about(m.path, msg::kAccessDenied);
    else if (r != 0) sh.error_about(m.path, msg::kFileNotFound);
  }
}

}  // namespace

void cmd_del(Shell& sh, const Io& io, std::string_view tail) {
  std::vector<std::string> names;
  for (auto& w : split_words(tail))
    if (w[0] != '/') names.push_back(w);  // /P and the like are accepted and ignored
  if (names.empty()) {
    sh.error(msg::kMissingParameter);
    return;
  }
  for (const auto& n : names) delete_one(sh, io, n);
}

}  // namespace vcom
