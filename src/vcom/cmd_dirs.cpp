// MD / MKDIR, RD / RMDIR and REN / RENAME.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// Drops switch words from the tail, and the three commands work on what is left. MD and RD act on
// the first word alone and report an invalid drive apart from other failures. REN needs two words
// and expands the first into a list of files to rename.
std::vector<std::string> plain_words(std::string_view tail) {
  std::vector<std::string> out;
  for (auto& w : split_words(tail))
    if (w[0] != '/') out.push_back(w);
  return out;
}

}  // namespace

void cmd_md(Shell& sh, const Io&, std::string_view tail) {
  auto words = plain_words(tail);
  if (words.empty()) {
    sh.error(msg::kMissingParameter);
    return;
  }
  int rc = dos::make_directory(words[0]);
  if (rc == dos::kErrInvalidDrive) sh.error(msg::kInvalidDrive);
  else if (rc != 0) sh.error(msg::kMkdirFailed);
}

void cmd_rd(Shell& sh, const Io&, std::string_view tail) {
  auto words = plain_words(tail);
  if (words.empty()) {
    sh.error(msg::kMissingParameter);
    return;
  }
  int rc = dos::remove_directory(words[0]);
  if (rc == dos::kErrInvalidDrive) sh.error(msg::kInvalidDrive);
  else if (rc != 0) sh.error(msg::kRmdirFailed);
}

void cmd_ren(Shell& sh, const Io&, std::string_view tail) {
  auto words = plain_words(tail);
  if (words.size() < 2) {
    sh.error(msg::kMissingParameter);
    return;
  }
  const std::string& from = words[0];
  const std::string& to = words[1];
  if (looks_like_path(to)) {  // the new name is a name, never a place
    sh.error(msg::kInvalidParameter);
    return;
  }
  // The list is complete before the first rename, so files that already have their new name are
  // not picked up again.
  std::vector<Match> matches;
  int rc = expand(from, 0, matches);
  if (rc == dos::kErrInvalidDrive) {
    sh.error(msg::kInvalidDrive);
    return;
  }
  if (rc != 0 || matches.empty()) {
    sh.error(msg::kRenameFailed);
    return;
  }
  for (const auto& m : matches) {
    // A wildcard name is worked out afresh from each match; a plain one is used as it stands for
    // all of them. Prefixing the match's own directory keeps the file where it is, and a failed
    // rename does not stop the rest.
    std::string name = has_wildcard(to) ? map_wild_name(m.data.name, to) : to;
    if (dos::rename_file(m.path, dir_part(m.path) + name) != 0) sh.error(msg::kRenameFailed);
  }
}

}  // namespace vcom
