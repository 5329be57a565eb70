// A pseudo-terminal whose line can be hung up: the launcher runs on it as
// on any terminal, the test reads the screen, looks at the terminal's modes
// from the master side, and can close the master in the middle of a screen.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen_model.h"

namespace faults {

class LinePty {
 public:
  LinePty(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
  ~LinePty();  // kills the program if it still runs
  LinePty(const LinePty&) = delete;
  LinePty& operator=(const LinePty&) = delete;

  void send(std::string_view bytes);
  bool wait_screen(std::string_view text, int timeout_ms);
  void settle(int quiet_ms, int timeout_ms);
  vt::ScreenModel& screen() { return screen_; }
  const std::string& output() const { return output_; }

  // The terminal's line discipline as the program left it: canonical input
  // with echo (cooked) or not.
  bool cooked() const;

  // Closes the master: the terminal hangs up under the program.
  void hang_up();
  // Waits for the program to end; its exit status (128 + signal when it was
  // killed), or -1 when it still runs after TIMEOUT_MS.
  int wait_exit(int timeout_ms);
  pid_t pid() const { return pid_; }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = -1;
  std::string output_;
  vt::ScreenModel screen_;
  bool pump(int timeout_ms);
};

}  // namespace faults
