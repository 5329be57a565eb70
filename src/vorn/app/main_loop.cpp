// One pass of the main loop: a fresh scan, the selection screen, and the
// command carried out by the part that owns it. Commands that need the
// compiler package, and quitting, leave the loop: the job batch is written
// and VORN ends through the exit path.
#include <cstring>

#include "config/exit_path.h"
#include "list/list.h"
#include "app/app.h"
#include "jobs/jobs.h"
#include "config/config.h"
#include "edit/edit.h"
#include "ref/ref.h"

namespace vorn {

namespace {

using Handler = void (*)(Session&);

bool name_has(const Session& s, const char* text) { return str_find(s.selected_name(), text) > 0; }

void do_quit(Session& s) {
  MainLoop& ml = s.ml;
  if (ml.list_mode == kMakeMode) {
    ml.list_mode = kMainMode;
    ml.resume_index = ml.saved_main_index;
    ml.command_code = kCmdNone;
  }
  // In main mode the code stays: the loop ends.
}

void do_new_source(Session& s) {
  create_new_source(s);
  // Back here only when the name was refused: the selection stays on the
  // last entry, where N put it.
  s.ml.resume_index = s.cfg.cursor_index;
  s.ml.command_code = kCmdNone;
}

void do_edit(Session& s) {
  if (s.cfg.cursor_index < s.ft.first_file_index) {
    char before[kFieldCap + 1];
    copy_text(before, kFieldCap, s.cfg.surc);
    change_directory(s);
    // A refused change (a path too deep for the source directory) lists
    // the same directory again: the selection stays where it was.
    s.ml.resume_index = std::strcmp(before, s.cfg.surc) == 0 ? s.cfg.cursor_index : 1;
  } else {
    edit_selected_source(s);
    s.ml.resume_index = s.cfg.cursor_index;
  }
  s.ml.command_code = kCmdNone;
}

void do_run_args(Session& s) {
  if (edit_run_arguments(s) != 0 || s.cfg.optn[0] == '\0') s.ml.command_code = kCmdNone;
  s.ml.resume_index = s.cfg.cursor_index;
}

void do_build(Session& s) {
  s.ml.resume_index = s.cfg.cursor_index;
  if (s.ml.list_mode == kMakeMode) {
    s.ml.command_code = kCmdMake;
    return;
  }
  bool cancelled = false;
  if (name_has(s, ".R")) cancelled = edit_preprocessor_options(s) != 0 || cancelled;
  if (name_has(s, ".S")) cancelled = edit_preprocessor_options(s) != 0 || cancelled;
  if (name_has(s, ".A")) cancelled = edit_linker_options(s) != 0 || cancelled;
  if (cancelled) s.ml.command_code = kCmdNone;
}

void do_make_mode(Session& s) {
  MainLoop& ml = s.ml;
  ml.list_mode = kMakeMode;
  ml.saved_main_index = s.cfg.cursor_index;
  ml.saved_main_count = s.ft.entry_count;
  ml.resume_index = s.cfg.cursor_index;
  ml.command_code = kCmdNone;
}

void do_delete(Session& s) {
  KeyCode answer = delete_selected(s);
  s.ml.resume_index = (answer == 'y' || answer == 'Y') ? s.cfg.cursor_index - 1 : s.cfg.cursor_index;
  s.ml.command_code = kCmdNone;
}

void do_functions(Session& s) {
  MainLoop& ml = s.ml;
  ml.resume_index = s.cfg.cursor_index;
  ml.command_code = kCmdNone;
  if (name_has(s, ".A")) return;
  ml.list_mode = kFunctionMode;
  ml.saved_main_index = s.cfg.cursor_index;
  copy_text(ml.function_source_name, kFieldCap, s.selected_name());
  list_user_functions(s);
  ml.list_mode = kMainMode;
  ml.resume_index = ml.saved_main_index;
  ml.saved_main_index = 0;
  ml.command_code = kCmdNone;
}

// A command carried out here that returns to the list with the selection
// where it was.
template <void (*Operation)(Session&)>
void and_stay(Session& s) {
  Operation(s);
  s.ml.resume_index = s.cfg.cursor_index;
  s.ml.command_code = kCmdNone;
}

// The codes that leave the loop as they are.
void leave(Session&) {}

struct Dispatch {
  std::int16_t code;
  Handler handler;
};

constexpr Dispatch kDispatch[] = {
    {kCmdQuit, do_quit},
    {kCmdNew, do_new_source},
    {kCmdEdit, do_edit},
    {kCmdDebug, and_stay<error_jump>},
    {kCmdRun, leave},
    {kCmdSearch, and_stay<search_reference>},
    {kCmdRunArgs, do_run_args},
    {kCmdConfig, and_stay<edit_config>},
    {kCmdBuild, do_build},
    {kCmdMakeMode, do_make_mode},
    {kCmdMake, leave},
    {kCmdDelete, do_delete},
    {kCmdShell, and_stay<run_shell>},
    {kCmdLink, and_stay<write_makefile>},
    {kCmdPrint, and_stay<print_selected>},
    {kCmdFunctions, do_functions},
    {kCmdKeyHelp, and_stay<show_key_help>},
    {kCmdRemake, leave},
    {kCmdTool, and_stay<run_other_tool>},
    {kCmdCompilerFile, and_stay<edit_compiler_file>},
};

void carry_out(Session& s) {
  for (const Dispatch& d : kDispatch) {
    if (d.code == s.ml.command_code) {
      d.handler(s);
      return;
    }
  }
  // A code that has no meaning here (function mode's own) starts the next pass.
  s.ml.resume_index = s.cfg.cursor_index;
  s.ml.command_code = kCmdNone;
}

}  // namespace

void main_loop(Session& s) {
  s.ls.page_drawn = 0;
  s.ml.command_code = kCmdNone;
  build_file_table(s);
  select_command(s);
  const char* name = s.selected_name();
  int dot = str_find(name, ".");
  if (dot > 0) str_left(name, dot - 1, s.ml.base_name);
  clear_screen();
  carry_out(s);
  if (s.ml.command_code != kCmdNone) {
    write_job_batch(s);
    exit_path(s);
  }
}

}  // namespace vorn
