// The link screen: shows the sources marked for linking, asks for the name
// of the program and writes the makefile NAME.MKF into the source
// directory. The whole makefile is composed before the file is created, so
// a makefile that would not fit replaces nothing; it is written under a
// name of its own and renamed over NAME.MKF, so that a write that fails
// (a full disk) leaves the makefile that was there intact.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "jobs/jobs.h"
#include "jobs/build_text.h"
#include "screenkit/screenkit.h"
#include "terminal/console_io.h"
#include "machine/dos_files.h"
#include "machine/machine.h"

namespace vorn {
namespace {

using build::compose;
using build::kMakefileLineCap;

constexpr int kGridCap = 20;  // names shown on the screen; further ones still count
constexpr int kGridColumns = 5;
constexpr std::size_t kNameInputCap = kFieldCap;  // bytes kept of the typed name
constexpr int kMessageRow = 18;
constexpr int kMessageColumn = 30;
constexpr int kMakefileLines = 4;
// The makefile while it is written, in the source directory. A name of
// VORN's own, so that no file of the user's is taken for it.
constexpr char kNewMakefileName[] = "VORNMAKE.NEW";

struct Makefile {
  char lines[kMakefileLines][kMakefileLineCap + 1] = {};
  int count = 0;
};

struct Marks {
  int count = 0;
  int assembler = 0;
};

Marks show_marked(const Session& s) {
  Marks m;
  for (int i = 1; i <= s.ft.entry_count && i < kSlotCount; ++i) {
    if (s.ft.link_marks[i] == 0) continue;
    const char* name = s.ft.entries[i];
    if (m.count < kGridCap) {
      move_to(8 + m.count / kGridColumns, 10 + 12 * (m.count % kGridColumns));
      outf("[%s]", name);
    }
    ++m.count;
    if (str_find(name, ".A") > 0) ++m.assembler;
  }
  return m;
}

void show_nothing_marked() {
  move_to(8, 17);
  out("[nothing!]");
  draw_box(18, 11, 64, 13, 3, " ");
  set_attr(0, 37);
  move_to(12, 19);
  out("リンクするファイルを[TAB]で指定して下さい");
  show_message(25, 16, "", 3, 1);
}

// The program's name, read with the system's echoed line input.
std::string ask_program_name(const Session& s) {
  set_attr(0, 37);
  move_to(13, 17);
  out("EXE格納ドライブ＆ディレクトリは");
  set_attr(0, 36);
  outf(" %s ", s.cfg.exec);
  set_attr(0, 37);
  out("です");
  draw_box(16, 14, 58, 16, 3, " ");
  set_attr(0, 37);
  move_to(15, 17);
  out("実行ファイル名（拡張子不要）");
  cursor_on(s.con);
  set_attr(0, 33);
  move_to(15, 47);
  out(">");
  normal_attr();
  flush_out();
  std::string name = dos::con::read_line(kNameInputCap);
  cursor_off(s.con);
  return name;
}

bool blank_only(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

bool add_line(Makefile& mk, const char* fmt, const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  return compose(mk.lines[mk.count++], kMakefileLineCap, fmt, a, b);
}

bool compose_head(Session& s, const char* name, Makefile& mk) {
  char* first = mk.lines[mk.count++];
  std::strcpy(first, "#");
  for (int i = 1; i <= s.ft.entry_count && i < kSlotCount; ++i) {
    if (s.ft.link_marks[i] == 0) continue;
    char item[build::kPathCap + 2];
    if (!compose(item, build::kPathCap + 1, " %s%s\\%s", s.cfg.src_drive, s.cfg.src_dir, s.ft.entries[i]))
      return false;
    if (!append_text(first, kMakefileLineCap, item)) return false;
  }
  char prefix[build::kPathCap + 1];
  if (!compose(prefix, build::kPathCap, "%s%s\\%s.EXE : ", s.cfg.exe_drive, s.cfg.exe_dir, name)) return false;
  return add_line(mk, "%s%s", "", build_source_list(s, prefix, 1));
}

bool compose_commands(Session& s, const char* name, const Marks& m, Makefile& mk) {
  char target[build::kPathCap + 1];
  if (!compose(target, build::kPathCap, "%s%s\\%s.EXE ", s.cfg.exe_drive, s.cfg.exe_dir, name)) return false;
  if (m.assembler != m.count) return add_line(mk, "\t LCC -o %s%s", "", build_source_list(s, target, 1));
  edit_linker_options(s);
  if (!add_line(mk, "\t LCC -c %s%s", "", build_source_list(s, "", 2))) return false;
  return add_line(mk, "\t LLD %s -o %s", s.cfg.ldop, build_source_list(s, target, 3));
}

bool write_lines(const Session& s, const char* path, const Makefile& mk) {
  std::string fresh = std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\" + kNewMakefileName;
  // Until the new makefile has replaced the old one a hang-up waits, so that
  // no stray file is left beside it.
  dos::SignalHold hold;
  auto file = dos::File::open(fresh, "w");
  if (!file) return false;
  bool ok = true;
  for (int i = 0; i < mk.count && ok; ++i) ok = file->puts(mk.lines[i]) != EOF && file->puts("\n") != EOF;
  if (!file->close()) ok = false;
  file.reset();
  dos::ResolvedPath from, to;
  if (ok) {
    ok = dos::resolve(fresh, from) == dos::kOk && dos::resolve(path, to) == dos::kOk &&
         std::rename(from.host.c_str(), to.host.c_str()) == 0;
  }
  if (!ok) dos::delete_file(fresh);
  return ok;
}

// A read-only makefile is not replaced, as DOS would not open it for writing.
bool read_only(const char* path) {
  dos::ResolvedPath r;
  return dos::resolve(path, r) == dos::kOk && r.exists && !r.is_dir && dos::host_read_only(r.host);
}

}  // namespace

void write_makefile(Session& s) {
  set_attr(0, 37);
  clear_screen();
  draw_title_line();
  set_attr(0, 32);
  move_to(6, 15);
  out("【リンクファイル】");
  set_attr(0, 37);

  Marks marks = show_marked(s);
  if (marks.count == 0) {
    show_nothing_marked();
    return;
  }
  std::string name = ask_program_name(s);
  if (blank_only(name)) return;
  // The name goes into paths and command lines of the makefile and of
  // JOB.BAT: only a DOS name without an extension is taken. A device name
  // would send the makefile to the device (PRN, NUL) instead of a file.
  if (name.size() > build::kExeNameCap || !build::is_plain_dos_name(name.c_str(), false) ||
      build::is_device_name(name.c_str())) {
    build::show_refusal(kMessageColumn - 10, kMessageRow, "［実行ファイル名は拡張子なしの８文字以内のＤＯＳ名で！］");
    return;
  }
  char path[build::kPathCap + 1];
  if (!compose(path, build::kPathCap, "%s%s\\%s.MKF", s.cfg.src_drive, s.cfg.src_dir, name.c_str())) {
    show_file_error(kMessageColumn, kMessageRow, name.c_str(), 1);
    return;
  }
  Makefile mk;
  if (!compose_head(s, name.c_str(), mk) || !compose_commands(s, name.c_str(), marks, mk)) {
    build::show_refusal(kMessageColumn - 10, kMessageRow, "［リンクするファイルが多すぎて１行に入りません！］");
    return;
  }
  if (read_only(path) || !write_lines(s, path, mk)) show_file_error(kMessageColumn, kMessageRow, path, 1);
}

}  // namespace vorn
