// Outside programs that return to VORN: every command line goes through the
// machine's command processor; the shell and the key help hand the terminal
// over and take it back around it.
#include <string>

#include "session/outside.h"
#include "app/app.h"
#include "list/list_texts.h"
#include "machine/machine.h"

namespace vorn {

namespace {
// What to run when COMSPEC is not set: the command processor falls back to
// the same name.
constexpr char kDefaultShell[] = "COMMAND";
}  // namespace

void run_shell(Session& s) {
  normal_attr();
  clear_screen();
  out(list_text::kShellBanner);
  normal_attr();
  keyline_on(s.con);
  cursor_on(s.con);
  // Start on the drive of the built programs; come back to the start
  // directory afterwards, whatever the user did in the shell.
  if (s.cfg.exe_drive[0] != '\0') run_command(s, s.cfg.exe_drive);
  std::string shell = dos::get_env("COMSPEC");
  if (shell.empty()) shell = kDefaultShell;
  run_command(s, shell.c_str());
  run_command(s, s.cfg.home_drive);
  run_command(s, "CD\\LSIC86");
  keyline_off(s.con);
  cursor_off(s.con);
}

void show_key_help(Session& s) {
  run_command(s, s.con.machine_type == kDOSV ? "DIROZO KEY.TXT /V" : "DIROZO KEY.TXT");
  keyline_off(s.con);
  cursor_off(s.con);
}

}  // namespace vorn
