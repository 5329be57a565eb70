// Running a command line through the machine's command processor, for every
// part of VORN that starts an outside program.
#pragma once

#include "session/session.h"

namespace vorn {

// Runs one command line through the command processor (COMSPEC /C LINE).
void run_command(Session& s, const char* line);

}  // namespace vorn
