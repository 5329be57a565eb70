// The one way out of VORN: the settings are saved, the scratch file of the
// source tools is removed, and VORN ends with exit status 1 for the launcher.
// It lives with the settings because saving them is what it is for; every
// part that ends VORN calls it from below the app.
#include <string>

#include "config/config.h"
#include "config/exit_path.h"
#include "config/field_text.h"
#include "machine/machine.h"

namespace vorn {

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
