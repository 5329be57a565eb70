// Splits what a terminal receives from the programs of the machine when they
// run with VORN_CONSOLE_TRACE=1: the console then sends, at every flush, the
// bytes it would have passed straight through (hex inside "ESC _ vornT ...
// ESC \") before its rendering of the screen (between "ESC _ vornR ESC \" and
// "ESC _ vornr ESC \"). The program's byte stream is those bytes plus
// everything outside the markers (host programs, stderr); the terminal's
// picture is the rendering plus everything outside the markers.
#pragma once

#include <string>
#include <string_view>

#include "terminal/console_trace.h"

namespace vt {

inline constexpr const char* kTraceVar = dos::con::trace::kVar;

class ConsoleTrace {
 public:
  // Takes the next bytes from the terminal; appends the program's bytes to
  // PROGRAM and what the terminal shows to SCREEN.
  void feed(std::string_view bytes, std::string& program, std::string& screen);

 private:
  std::string pending_;  // a marker cut by the end of a read
  bool rendering_ = false;
};

}  // namespace vt
