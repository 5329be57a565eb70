// The screen's buffered output goes out before the command processor takes
// the terminal, so what VORN drew is on the screen first.
#include "session/outside.h"

#include "machine/machine.h"

namespace vorn {

void run_command(Session&, const char* line) {
  flush_out();
  dos::run_command(line);
}

}  // namespace vorn
