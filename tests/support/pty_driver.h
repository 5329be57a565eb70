// Runs a real program of the project under a pseudo-terminal and drives it
// key by key: bytes in, screen model (and the raw byte stream) out.
#pragma once

#include <termios.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console_trace.h"
#include "files.h"
#include "machine_builder.h"
#include "screen_model.h"

namespace vt {

// In a child about to start a program of the machine: the terminal's
// encoding for the LANG it now has (vt::terminal_for_lang). A VORN_TERMINAL
// in ENV (the test's own entries) is kept.
void set_terminal_for_lang(const std::map<std::string, std::string>& env);

class PtyDriver {
 public:
  // Starts ARGV[0] (a host path) with the host environment plus ENV (LANG=C
  // and a Shift_JIS terminal unless ENV says otherwise) in CWD (empty: unchanged), on a ROWS x COLS
  // pseudo-terminal.
  PtyDriver(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::string& cwd = "", int rows = 25, int cols = 80);
  ~PtyDriver();  // kills the program if it still runs
  // One driver owns the program and its terminal: it can be moved, not copied.
  PtyDriver(PtyDriver&& other) noexcept;
  PtyDriver(const PtyDriver&) = delete;
  PtyDriver& operator=(const PtyDriver&) = delete;

  void send(std::string_view bytes);
  // Changes the terminal's size as a terminal window does (the program gets
  // SIGWINCH); the screen model keeps its own size.
  void resize(int rows, int cols);
  // Reads output until TEXT shows on the screen (or, for wait_output, in the
  // byte stream since the last mark) or TIMEOUT_MS passes; false on timeout.
  bool wait_screen(std::string_view text, int timeout_ms = 10000);
  bool wait_output(std::string_view text, int timeout_ms = 10000);
  // The same for what reached the terminal since the last mark.
  bool wait_terminal(std::string_view text, int timeout_ms = 10000);
  // Reads output until nothing new comes for QUIET_MS.
  void settle(int quiet_ms = 200, int timeout_ms = 10000);
  // Marks the current end of the byte stream for wait_output / output_since_mark.
  void mark();
  std::string output_since_mark() const;
  // The byte stream as the programs wrote it (with the console's rendering
  // left out, see console_trace.h), and what reached the terminal.
  const std::string& output() const { return output_; }
  const std::string& terminal_output() const { return terminal_; }
  std::string terminal_since_mark() const;

  ScreenModel& screen() { return screen_; }
  // Waits for the program to end; its exit status (128 + signal when it was
  // killed), or -1 on timeout.
  int wait_exit(int timeout_ms = 10000);
  // The same as waitpid() gives it (WIFSIGNALED ...), or -1 on timeout.
  int wait_status(int timeout_ms = 10000);
  bool running();
  int pid() const { return pid_; }

  // The terminal's line discipline as the program left it: canonical input
  // with echo (cooked) or not.
  bool cooked() const;
  termios modes() const;  // the whole of it (zeroed when it cannot be read)
  // Like a terminal the driver answers a cursor report request (ESC[6n) with
  // the screen model's cursor; a test that answers them itself turns that off
  // before the program writes.
  void answer_cursor_reports(bool on) { answers_ = on; }
  // Closes the master: the terminal hangs up under the program.
  void hang_up();

 private:
  int fd_ = -1;
  int pid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  bool ended_ = false;  // the program closed its side of the terminal
  bool answers_ = true;
  std::string output_;
  std::string terminal_;
  ConsoleTrace trace_;
  std::size_t mark_ = 0;
  std::size_t terminal_mark_ = 0;
  ScreenModel screen_;
  bool pump(int timeout_ms);
  // Reads until the terminal hangs up (every holder of its other side has
  // closed it) or DEADLINE (monotonic milliseconds) passes.
  void drain_to_hang_up(long long deadline);
};

}  // namespace vt
