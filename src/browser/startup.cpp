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

// "<source dir>\VORN.TMP" of the source directory as it is now.
std::string scratch_file(const Session& s) { return std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\VORN.TMP"; }

// scratch_path is left empty when the path would not fit its 40 characters
// (the configuration editor and the directory change keep the source
// directory short enough for it; only a hand-written VORN.CFG can hold a
// longer one).
void compose_scratch_path(Session& s) {
  std::string path = scratch_file(s);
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
    // The tools write VORN.TMP by the whole path, which a source directory
    // of more than 31 characters makes longer than scratch_path: the file
    // they wrote is the one to name and delete.
    const std::string path = scratch_file(s);
    outf("\n%s\n", path.c_str());
    dos::delete_file(path);
  }
  keyline_on(s.con);
  cursor_on(s.con);
  flush_out();
  end_vorn(1);
}

}  // namespace vorn
