// The configuration editor: the item loop over the menu, the text items
// edited with the line editor, the directory items with their tidying and
// the existence test of the EXE directory, and the save on leaving.
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/config_texts.h"
#include "config/field_text.h"
#include "machine/machine.h"
#include "encoding/sjis.h"

namespace vorn {

namespace {

constexpr std::size_t kDirEditCap = 80;  // the directory edit buffer
// The editor options travel through VORN.CFG as 20 characters only; a
// longer text would be cut silently at the next start.
constexpr std::size_t kEditorOptionCap = kShortOptionCap;
constexpr int kEditColumn = 28;
constexpr int kEditColour = 3;

enum : std::int16_t {
  kSelBack = 1,
  kSelExe = 2,
  kSelSource = 3,
  kSelBackup = 4,
  kSelEditor = 5,
  kSelJump = 6,
  kSelTool = 7,
  kSelMachine = 8,
  kSelPrint = 9,
};

void set_first_start_defaults(Session& s) {
  Config& c = s.cfg;
  store_text(c.surc, kFieldCap, "C:\\LSIC86\\SOURCE");
  store_text(c.exec, kFieldCap, "C:\\LSIC86\\SOURCE\\EXEC");
  store_text(c.edit, kFieldCap, "SE3");
  store_text(c.eop1, kFieldCap, "-T4 -C -L");
  store_text(c.eop2, kFieldCap, "-T4 -C");
  c.cursor_index = 1;
  c.print_numbering = 0;
  c.print_width = 0;
  s.con.config_changed = 1;
}

void show_hints(std::int16_t selection) {
  set_attr(0, 32);
  switch (selection) {
    case kSelBackup:
    case kSelJump:
    case kSelMachine:
    case kSelPrint:
      move_to(15, 20);
      out(config_text::kHintTab);
      break;
    case kSelExe:
    case kSelSource:
    case kSelEditor:
    case kSelTool:
      move_to(14, 20);
      out(config_text::kHintReturn);
      move_to(15, 20);
      out(config_text::kHintEdit);
      if (selection == kSelTool) {
        move_to(16, 20);
        out(config_text::kHintTool);
      }
      if (selection == kSelEditor) {
        move_to(16, 20);
        out(config_text::kHintEditor);
      }
      break;
  }
  normal_attr();
  move_to(17, 22);
}

// A trailing "\" goes (one of them); otherwise trailing blanks go. Texts of
// three characters or fewer ("C:\") stay as typed.
void tidy_directory(char* text) {
  std::size_t n = std::strlen(text);
  if (n <= 3) return;
  // Only a "\" that is a character of its own, not the trail byte of one.
  std::size_t last = 0;
  for (std::size_t i = 0; i < n; i += dos::sjis::char_len(text, i)) last = i;
  if (last == n - 1 && text[last] == '\\') {
    text[last] = '\0';
    return;
  }
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

bool exe_directory_exists(const Session& s) {
  const char* exec = s.cfg.exec;
  if (std::strlen(exec) > 3) {
    dos::FindState state;
    dos::FindData found;
    return dos::find_first(std::string(exec) + "\\*.*", dos::kAttrReadOnly | dos::kAttrDirectory, state,
                           found) == dos::kOk;
  }
  for (int i = 0; i < s.ml.drive_count; ++i) {
    if (exec[0] == static_cast<char>('A' + s.ml.drive_table[i] - 1)) return true;
  }
  return false;
}

// Items 1 and 2. A text longer than the field (or, for the source
// directory, than leaves room for the scratch file's path) is refused, as
// a missing EXE directory is: the user corrects it on the spot.
void edit_directory(Session& s, char* field, std::size_t capacity, bool must_exist) {
  char buffer[kDirEditCap + 1];
  char before[kFieldCap + 1];
  store_text(buffer, kDirEditCap, field);
  store_text(before, kFieldCap, field);
  for (;;) {
    set_attr(0, 33);
    edit_line(s.con, kEditColumn, 18, kEditColour, buffer, kDirEditCap);
    // No key will come to correct a refused text: the field gets back what
    // it held before the item was chosen.
    if (input_ended()) {
      store_text(field, kFieldCap, before);
      return;
    }
    tidy_directory(buffer);
    std::string result = buffer;
    if (result.size() == 2) result += '\\';
    if (result.size() > capacity) {
      show_message(25, 20, config_text::kDirTooLong, 1, 0);
      continue;
    }
    store_text(field, kFieldCap, result.c_str());
    if (!must_exist || exe_directory_exists(s)) return;
    show_message(25, 20, config_text::kExeDirMissing, 1, 0);
    store_text(buffer, kDirEditCap, field);
  }
}

void edit_text(Session& s, int row, char* field, std::size_t capacity) {
  set_attr(0, 33);
  edit_line(s.con, kEditColumn, row, kEditColour, field, capacity);
}

void edit_editor(Session& s) {
  Config& c = s.cfg;
  out(config_text::kLabelEditor);
  edit_text(s, 18, c.edit, kFieldCap);
  move_to(19, 22);
  normal_attr();
  out(config_text::kLabelSourceOptions);
  edit_text(s, 20, c.eop1, kEditorOptionCap);
  move_to(21, 22);
  normal_attr();
  out(config_text::kLabelErrorOptions);
  edit_text(s, 22, c.eop2, kEditorOptionCap);
}

void leave_editor(Session& s) {
  if (s.con.config_changed == 1) {
    write_config(s);
    move_to(15, 30);
    set_attr(7, 43);
    out(config_text::kConfigChanged);
    show_message(25, 17, "", 5, 1);
    s.con.config_changed = 0;
  }
  split_source_dir(s);
  split_exe_dir(s);
}

}  // namespace

void edit_config(Session& s) {
  Config& c = s.cfg;
  std::int16_t selection = kSelBack;
  if (c.first_run == 1) set_first_start_defaults(s);
  for (;;) {
    selection = show_config_menu(s, selection);
    if (selection == kSelBack) break;
    show_hints(selection);
    switch (selection) {
      case kSelExe:
        out(config_text::kLabelExeDir);
        edit_directory(s, c.exec, kFieldCap, true);
        break;
      case kSelSource:
        out(config_text::kLabelSourceDir);
        edit_directory(s, c.surc, kSourceDirCap, false);
        c.cursor_index = 1;
        break;
      case kSelBackup: choose_backup(s); break;
      case kSelEditor: edit_editor(s); break;
      case kSelJump: choose_error_jump(s); break;
      case kSelTool:
        out(config_text::kLabelTool);
        edit_text(s, 18, c.tool, kToolCap);
        c.tool_cut = false;  // the user has seen and taken the field's text
        break;
      case kSelMachine: choose_machine_type(s); break;
      case kSelPrint: choose_print_settings(s, c.print_numbering, c.print_width); break;
      default: break;
    }
  }
  leave_editor(s);
}

}  // namespace vorn
