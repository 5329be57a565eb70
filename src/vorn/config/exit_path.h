// The one way out of VORN and the scratch file it cleans up.
#pragma once

#include <string>

#include "session/session.h"

namespace vorn {

// "<source dir>\VORN.TMP" of the source directory as it is now.
std::string scratch_file(const Session& s);

// Puts the scratch file's path into scratch_path, or leaves it empty when it
// would not fit its 40 characters.
void compose_scratch_path(Session& s);

// Writes VORN.CFG, deletes VORN.TMP when it was used, gives the terminal
// back and ends VORN with exit status 1.
[[noreturn]] void exit_path(Session& s);

}  // namespace vorn
