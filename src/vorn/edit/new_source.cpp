// A new source from the compiler package's template: the name dialog, the
// template copy, the editor on the new file, and the end of VORN with an
// empty JOB.BAT so that the restarted VORN lists the new file.
#include <cstring>
#include <memory>
#include <string>

#include "config/exit_path.h"
#include "session/outside.h"
#include "screenkit/screenkit.h"
#include "machine/machine.h"
#include "terminal/console_io.h"
#include "edit/editor_command.h"
#include "edit/edit.h"
#include "encoding/sjis.h"

namespace vorn {

namespace {

constexpr std::size_t kNameMax = 12;  // NAME.EXT
// The line input keeps one character more than a name may have, so that a
// longer name is seen as too long rather than cut to a valid one.
constexpr std::size_t kNameInputCap = kNameMax + 1;

struct SourceKind {
  const char* marker;    // searched anywhere in the upper-case name
  const char* template_ext;  // nullptr: no template (headers)
};

constexpr SourceKind kKinds[] = {
    {".C", "C"}, {".H", nullptr}, {".A86", "A86"}, {".ASM", "ASM"}, {".RA", "RA"}, {".SA", "SA"},
};

using dos::sjis::is_lead;

// Characters that would make the command processor do something other than
// copy the template to one file and open that file: blanks, control
// characters and the word separators "," ";" "=" (the name would become
// several words), redirection and pipes, COPY's "+" (joining files) and "/"
// (switches), and the wildcards "*" and "?" (COPY would make up the target's
// name from the template's, and could overwrite a file of that name). None
// of them can stand in a DOS file name anyway. The second byte of a
// double-byte character is never taken for one of them: that of ポ is "|".
constexpr char kUnusableInName[] = "<>|\",;=+/*?";

bool splits_command(const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (is_lead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c <= ' ' || c == 0x7F) return true;
    if (std::strchr(kUnusableInName, c) != nullptr) return true;
  }
  return false;
}

void refuse_name(Session& s, const char* text) {
  move_to(15, 30);
  out(text);
  cursor_off(s.con);
  show_message(25, 17, "", 1, 1);
  cursor_on(s.con);
}

// The first of the kinds whose text occurs anywhere in the name: X.CPP is a
// C source, X.HPP a header.
const SourceKind* find_source_kind(const std::string& upper) {
  for (const SourceKind& k : kKinds) {
    if (upper.find(k.marker) != std::string::npos) return &k;
  }
  return nullptr;
}

}  // namespace

void create_new_source(Session& s) {
  normal_attr();
  clear_screen();
  draw_title_line();
  set_attr(0, 36);
  move_to(8, 26);
  out("【新規ソースファイルの作成】");
  normal_attr();
  draw_box(22, 9, 58, 11, 3, " ");
  normal_attr();
  move_to(10, 23);
  out("ファイル名");
  cursor_on(s.con);
  set_attr(0, 33);
  move_to(10, 37);
  out(">");
  flush_out();
  std::string name = dos::con::read_line(kNameInputCap);

  if (name.size() > kNameMax) {
    normal_attr();
    refuse_name(s, "ファイル名が１２文字を越えてます！");
    return;
  }
  normal_attr();
  const SourceKind* kind = find_source_kind(dos::sjis::upper_dos(name));
  if (kind == nullptr) {
    refuse_name(s, "拡張子が違います！");
    return;
  }
  if (splits_command(name)) {
    refuse_name(s, "ファイル名に使えない文字があります！");
    return;
  }

  std::string path = std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\" + name;
  bool copy = false;
  if (kind->template_ext != nullptr) {
    std::unique_ptr<dos::File> existing = dos::File::open(path, "r");
    if (existing) {
      existing->close();
    } else {
      copy = true;
    }
  }
  // lines[0] the template copy (when there is one to make), lines[1] the editor.
  CommandLine lines[2];
  if (copy) {
    lines[0].add("COPY ").add(s.cfg.home_drive).add("\\LSIC86\\COMMON.").add(kind->template_ext);
    lines[0].add(" ").add(path.c_str());
  }
  lines[1].add(s.cfg.edit).add(" ").add(s.cfg.eop1).add(" ").add(path.c_str());
  if (!lines_fit(s, lines, 2)) return;

  if (copy) {
    clear_screen();
    run_command(s, lines[0].text());
  }
  clear_screen();
  run_command(s, lines[1].text());
  cursor_off(s.con);

  // The launcher runs this (empty) job and starts VORN again.
  std::unique_ptr<dos::File> job = dos::File::open("JOB.BAT", "w");
  if (!job || !job->close()) show_file_error(30, 12, "JOB.BAT", 1);
  exit_path(s);
}

}  // namespace vorn
