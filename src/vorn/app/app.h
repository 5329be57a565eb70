// The program on top of VORN's parts: start-up, the main loop and its one
// dispatch table, and the outside programs that return to the list (the
// shell and the key help).
#pragma once

#include "session/session.h"

namespace vorn {

// Program entry without the argument and exception plumbing: start-up and
// the loop; ends by throwing VornExit.
[[noreturn]] void vorn_main(Session& s);

// One pass of the loop and its dispatch (exposed for in-process tests).
void main_loop(Session& s);

void run_shell(Session& s);
void show_key_help(Session& s);

}  // namespace vorn
