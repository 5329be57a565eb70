// Starting the user's editor: on the selected source, on a file of the
// source directory (the scratch file), and on a file at a given line.
// The editor runs through the command processor while VORN waits; commands
// that change drive or directory are followed by the home drive and
// "CD\LSIC86", so that VORN is in its start directory again afterwards.
#include <cstdint>

#include "session/outside.h"
#include "screenkit/screenkit.h"
#include "edit/editor_command.h"
#include "edit/edit.h"

namespace vorn {

namespace {

// Makes the source directory the current one: the drive, then its directory.
void add_source_dir_commands(const Session& s, CommandLine* lines) {
  lines[0].add(s.cfg.src_drive);
  lines[1].add("CD ").add(s.cfg.src_dir);
  lines[2].add("ECHO ON");
}

void add_home_commands(const Session& s, CommandLine* lines) {
  lines[0].add(s.cfg.home_drive);
  lines[1].add("CD\\LSIC86");
}

// "edit eop1 " — every source edit starts this way.
void add_editor(const Session& s, CommandLine& line) {
  line.add(s.cfg.edit).add(" ").add(s.cfg.eop1).add(" ");
}

void add_source_path(const Session& s, CommandLine& line, const char* name) {
  line.add(s.cfg.src_drive).add(s.cfg.src_dir).add("\\").add(name);
}

}  // namespace

void edit_selected_source(Session& s) {
  const char* name = s.selected_name();
  CommandLine lines[7];
  std::size_t n = 0;
  add_source_dir_commands(s, lines);
  n += 3;
  add_editor(s, lines[n]);
  add_source_path(s, lines[n], name);
  ++n;
  // Makefiles keep their backups: only sources of the main list lose theirs.
  if (s.ml.list_mode == kMainMode && s.cfg.back == 0) {
    char base[kFieldCap + 1];
    name_base(name, base, kFieldCap);
    CommandLine& del = lines[n++];
    del.add("IF EXIST ").add(s.cfg.src_drive).add(s.cfg.src_dir).add("\\").add(base).add(".BAK");
    del.add(" DEL ").add(s.cfg.src_drive).add(s.cfg.src_dir).add("\\").add(base).add(".BAK");
  }
  add_home_commands(s, lines + n);
  n += 2;
  if (!lines_fit(s, lines, n)) return;
  hand_over(s.con, true);
  run_lines(s, lines, n);
  take_back(s.con);
}

void run_editor_in_source_dir(Session& s, const char* file, const char* second) {
  CommandLine lines[6];
  add_source_dir_commands(s, lines);
  add_editor(s, lines[3]);
  lines[3].add(file);
  if (second != nullptr && second[0] != '\0') lines[3].add(" ").add(second);
  add_home_commands(s, lines + 4);
  // The scratch file has been written by now: it is removed at the end of the
  // run even when its editor cannot be started.
  s.ml.scratch_used = 1;
  if (!lines_fit(s, lines, 6)) return;
  hand_over(s.con, true);
  run_lines(s, lines, 6);
  take_back(s.con);
}

void edit_at_line(Session& s, const char* path, std::int16_t line) {
  if (line <= 0) return;
  CommandLine command;
  add_editor(s, command);
  command.add(path);
  // An editor without a known line option still gets the file: opening it
  // at the top beats opening nothing.
  switch (editor_kind(s.cfg.edit)) {
    case EditorKind::kSE3: command.add(" -J").add_number(line); break;
    case EditorKind::kVZ: command.add(" -").add_number(line); break;
    case EditorKind::kJED: command.add(" +").add_number(line); break;
    case EditorKind::kOther: break;
  }
  command.end_line();
  if (!lines_fit(s, &command, 1)) return;
  hand_over(s.con, true);
  run_command(s, command.text());
  take_back(s.con);
}

}  // namespace vorn
