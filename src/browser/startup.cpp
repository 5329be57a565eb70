// Start-up and the one way out: the terminal set-up for the machine type,
// the settings, the drives of the machine, then the loop; at the end the
// settings are saved and VORN ends with exit status 1 for the launcher.
#include <string>

#include "browser/browser.h"
#include "build/build.h"
#include "config/config.h"
#include "config/field_text.h"
#include "machine/machine.h"

namespace vorn {

namespace {

constexpr int kRemovableInvalid = 15;  // the removable-media query's "invalid drive"

// "<source dir>\VORN.TMP"; left empty when it would not fit its 40
// characters (the configuration editor and the directory change keep the
// source directory short enough for it).
void compose_scratch_path(Session& s) {
  std::string path = std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\VORN.TMP";
  if (path.size() > static_cast<std::size_t>(kFieldCap)) path.clear();
  store_text(s.ml.scratch_path, kFieldCap, path.c_str());
}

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

void vorn_main(Session& s) {
  cursor_off(s.con);
  read_config(s);
  build_drive_table(s);
  keyline_off(s.con);
  cursor_off(s.con);
  compose_scratch_path(s);
  for (;;) main_loop(s);
}

void exit_path(Session& s) {
  write_config(s);
  if (s.ml.scratch_used == 1) {
    compose_scratch_path(s);
    outf("\n%s\n", s.ml.scratch_path);
    if (s.ml.scratch_path[0] != '\0') dos::delete_file(s.ml.scratch_path);
  }
  keyline_on(s.con);
  cursor_on(s.con);
  flush_out();
  end_vorn(1);
}

}  // namespace vorn
