// Start-up: the terminal set-up for the machine type, the settings, the
// drives of the machine, then the loop.
#include <string>

#include "config/exit_path.h"
#include "app/app.h"
#include "list/list.h"
#include "jobs/jobs.h"
#include "config/config.h"
#include "config/field_text.h"
#include "machine/machine.h"

namespace vorn {

void vorn_main(Session& s) {
  cursor_off(s.con);
  read_config(s);
  build_drive_table(s);
  keyline_off(s.con);
  cursor_off(s.con);
  compose_scratch_path(s);
  for (;;) main_loop(s);
}


}  // namespace vorn
