// The command processor's batch files: loading, labels, GOTO, CALL, SHIFT,
// parameters and chaining, run in-process on the fuzzing machine. The
// machine has no programs, so only internal commands run; a budget of lines
// bounds GOTO loops, and the screen and keyboard are the test hooks.
#include <cstdint>
#include <string>

#include "common.h"
#include "terminal/console_io.h"
#include "vcom/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::machine();
  static bool hooked = [] {
    dos::con::set_screen_sink([](const char*, std::size_t) {});
    dos::con::set_key_source([](int) { return -2; });
    return true;
  }();
  (void)hooked;
  // The batch itself, and a second one it may CALL or chain to.
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t cut = text.find('\x1e');
  fuzz::write_host(dir + "/C/SRC/T.BAT", reinterpret_cast<const std::uint8_t*>(text.data()),
                   cut == std::string::npos ? text.size() : cut);
  std::string second = cut == std::string::npos ? "@ECHO %1 %2\r\nSHIFT\r\nGOTO END\r\n:END\r\n" : text.substr(cut + 1);
  fuzz::write_host(dir + "/C/SRC/U.BAT", reinterpret_cast<const std::uint8_t*>(second.data()), second.size());
  dos::set_current_drive(3);
  dos::change_directory("C:\\SRC");
  vcom::Shell sh;
  sh.batch_line_budget = 2000;
  sh.run_line("T.BAT A B \"C D\" E,F;G=H");
  return 0;
}
