// Choosing a drive or directory entry of the list makes it the source
// directory. The new directory reaches VORN.CFG through the exit path.
#include <cstring>
#include <string>

#include "list/list.h"
#include "machine/machine.h"
#include "list/list_texts.h"
#include "config/config.h"
#include "config/field_text.h"
#include "encoding/sjis.h"

namespace vorn {

namespace {

// "D:\" for a text that is at least a drive; the text itself otherwise.
std::string root_of(std::string dir) {
  if (dir.size() >= 2) {
    dir.resize(2);
    dir += '\\';
  }
  return dir;
}

}  // namespace

void change_directory(Session& s) {
  const char* e = s.selected_name();
  const std::size_t n = std::strlen(e);
  std::string dir = s.cfg.surc;
  if (n >= 3 && e[0] == '<' && e[1] == ' ') {
    // A drive entry "< D >": the root of that drive.
    dir = root_of(dir.size() >= 2 ? dir : std::string("C:"));
    dir[0] = e[2];
  } else if (n >= 3 && e[1] == '.' && e[2] == '.') {
    std::size_t cut = dos::sjis::last_of(dir, '\\');
    if (cut != std::string::npos) {
      dir.resize(cut);
      if (dir.size() < 3) dir += '\\';
    }
  } else if (n >= 2 && e[1] == '.') {
    dir = root_of(dir);
  } else if (n >= 2) {
    if (dir.size() > 3) dir += '\\';
    dir.append(e + 1, n - 2);
  }
  // Cutting the text would name another directory; refuse the change.
  if (dir.size() > kSourceDirCap) {
    show_message(23, 12, list_text::kPathTooLong, 1, 0);
    return;
  }
  store_text(s.cfg.surc, kFieldCap, dir.c_str());
  split_source_dir(s);
}

namespace {
constexpr int kRemovableInvalid = 15;  // the removable-media query's "invalid drive"
}  // namespace

void build_drive_table(Session& s) {
  MainLoop& ml = s.ml;
  ml.drive_count = 0;
  const int letters = dos::drive_count();
  // The table holds 20 drives; drives after the twentieth are not offered.
  for (int d = 1; d <= letters && ml.drive_count < kDriveTableCap; ++d) {
    if (dos::drive_removable(d) != kRemovableInvalid) ml.drive_table[ml.drive_count++] = static_cast<std::int16_t>(d);
  }
}

}  // namespace vorn
