// The error jump: from the compiler's output in ERR.TXT straight to the
// failing line of the selected source, with ERR.TXT open beside it in the
// same editor; and the box shown when there is nothing to jump to.
#include <memory>
#include <optional>
#include <string>

#include "session/session.h"
#include "screenkit/screenkit.h"
#include "machine/machine.h"
#include "edit/editor_command.h"
#include "report/error_scan.h"
#include "edit/edit.h"

namespace vorn {

namespace {

constexpr std::size_t kReadBlock = 4096;

std::optional<long> scan_err_txt(Session& s, const char* name) {
  std::string path = std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\ERR.TXT";
  std::unique_ptr<dos::File> file = dos::File::open(path, "rb");
  if (!file) return std::nullopt;
  ErrorScan scan(name, s.cfg.jump != 0);
  char block[kReadBlock];
  for (;;) {
    std::size_t n = file->read(block, sizeof block);
    if (n == 0) break;
    if (scan.feed(block, n)) break;
  }
  scan.finish();
  file->close();
  return scan.result();
}

void add_source_dir(const Session& s, CommandLine& line) {
  line.add(s.cfg.src_drive).add(s.cfg.src_dir).add("\\");
}

// "IF EXIST X.BAK DEL X.BAK" for a file of the source directory.
void add_backup_delete(const Session& s, CommandLine& line, const char* base) {
  line.add("IF EXIST ");
  add_source_dir(s, line);
  line.add(base).add(".BAK DEL ");
  add_source_dir(s, line);
  line.add(base).add(".BAK");
}

}  // namespace

void error_jump(Session& s) {
  const char* name = s.selected_name();
  std::optional<long> found = scan_err_txt(s, name);
  if (!found) {
    show_no_error_info(s);
    return;
  }
  long n = *found;
  EditorKind kind = n > 0 ? editor_kind(s.cfg.edit) : EditorKind::kOther;

  CommandLine lines[3];
  CommandLine& edit = lines[0];
  edit.add(s.cfg.edit).add(" ").add(s.cfg.eop2).add(" ");
  switch (kind) {
    case EditorKind::kSE3:
      add_source_dir(s, edit);
      edit.add(name).add(" -J").add_number(n).add(" ");
      add_source_dir(s, edit);
      edit.add("ERR.TXT ");
      break;
    case EditorKind::kVZ:
      add_source_dir(s, edit);
      edit.add("ERR.TXT ");
      add_source_dir(s, edit);
      edit.add(name).add(" -").add_number(n);
      break;
    case EditorKind::kJED:
      add_source_dir(s, edit);
      edit.add(name).add(" +").add_number(n).add(" ");
      add_source_dir(s, edit);
      edit.add("ERR.TXT ");
      break;
    case EditorKind::kOther:
      add_source_dir(s, edit);
      edit.add(name).add(" ");
      add_source_dir(s, edit);
      edit.add("ERR.TXT ");
      break;
  }
  edit.end_line();

  // The editor may leave backups of both files; they go under the same
  // setting as after the edit command.
  std::size_t count = 1;
  if (s.cfg.back == 0) {
    char base[kFieldCap + 1];
    name_base(name, base, kFieldCap);
    add_backup_delete(s, lines[count++], base);
    add_backup_delete(s, lines[count++], "ERR");
  }
  if (!lines_fit(s, lines, count)) return;

  hand_over(s.con, false);
  run_lines(s, lines, count);
  take_back(s.con);
}

void show_no_error_info(Session& s) {
  normal_attr();
  clear_screen();
  draw_title_line();
  draw_box(14, 9, 68, 11, 3, " ");
  normal_attr();
  move_to(10, 15);
  outf(" [%s] のコンパイルエラー情報は有りません\n", s.selected_name());
  show_message(16, 25, "", 2, 1);
}

}  // namespace vorn
