// Make-mode preparation: the target path, directory and drive line of the
// selected makefile's second line ("C:\EXE\PROG.EXE : C:\SRC\MAIN.OBJ ").
#include "jobs/make_target.h"

#include <cstring>

#include "screenkit/screenkit.h"
#include "machine/machine.h"

namespace vorn::build {

void read_make_target(const Session& s, MakeTarget& t) {
  t = MakeTarget{};
  if (!source_path(s, s.selected_name(), t.makefile, kPathCap)) return;
  MakefileHead head;
  read_makefile_head(t.makefile, head);
  if (!head.opened) {
    t.state = TargetState::kUnreadable;
    return;
  }
  if (head.first_state == LineRead::kBinary || head.second_state == LineRead::kBinary) {
    t.state = TargetState::kNotText;
    return;
  }
  const bool has_line2 = head.second_state == LineRead::kLine || head.second_state == LineRead::kTooLong;
  const char* line = head.second;
  const char* blank = has_line2 ? std::strchr(line, ' ') : nullptr;
  if (blank == nullptr) {
    t.state = TargetState::kNoTarget;
    return;
  }
  std::size_t n = static_cast<std::size_t>(blank - line);
  if (n > kPathCap) {
    t.state = TargetState::kNotPlain;
    return;
  }
  std::memcpy(t.path, line, n);
  t.path[n] = '\0';
  // A target that is a directory names no program: a remake's DEL of it
  // would empty the whole directory.
  if (!is_plain_dos_path(t.path) || dos::directory_exists(t.path)) {
    t.path[0] = '\0';
    t.state = TargetState::kNotPlain;
    return;
  }
  std::memcpy(t.drive_line, line, kDriveLineCap);
  t.drive_line[kDriveLineCap] = '\0';
  // The directory is what comes before the last "\" after the drive's root;
  // a target in a root directory keeps the root ("C:\").
  int cut = last_backslash(t.path, n, 3);
  if (cut < 0) {
    std::memcpy(t.dir, t.path, 2);
    t.dir[2] = '\\';
    t.dir[3] = '\0';
  } else {
    std::memcpy(t.dir, t.path, static_cast<std::size_t>(cut));
    t.dir[cut] = '\0';
  }
  t.state = TargetState::kOk;
}

void report_make_target(const MakeTarget& t) {
  char text[kPathCap + 64];
  switch (t.state) {
    case TargetState::kOk:
      return;
    case TargetState::kUnreadable:
      show_file_error(10, 12, t.makefile, 0);
      return;
    case TargetState::kNoTarget:
      compose(text, sizeof text - 1, "［%sに出力ファイルの行が有りません！］", t.makefile);
      break;
    case TargetState::kNotText:
      compose(text, sizeof text - 1, "［%sはメイクファイルでは有りません！］", t.makefile);
      break;
    case TargetState::kNotPlain:
      compose(text, sizeof text - 1, "［%sの出力ファイル名が正しく有りません！］", t.makefile);
      break;
  }
  show_refusal(10, 12, text);
}

}  // namespace vorn::build
