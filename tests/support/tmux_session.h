// A real terminal for a test: one tmux server of the test's own with one
// session of the given size running a command, keys sent by name or as
// text, and the screen read back with or without its colours. Every wait
// looks at the screen until what it waits for is there (or the time is up,
// which the caller reports as a failure).
#pragma once

#include <string>
#include <vector>

namespace vt {

class TmuxSession {
 public:
  // "" when tmux is not installed (a test then skips).
  static std::string tmux();

  TmuxSession(const std::vector<std::string>& command, int cols, int rows);
  ~TmuxSession();

  // The screen's text, rows joined with "\n"; with COLOURS the SGR sequences
  // tmux gives for the cells (capture-pane -e).
  std::string screen(bool colours = false);
  // Row R (from 1) of the screen.
  std::string row(int r, bool colours = false);
  int cursor_row();  // from 1
  int cursor_col();  // from 1
  bool cursor_visible();
  int pane_pid();  // the process the session runs; -1 when there is none

  void keys(const std::vector<std::string>& names);
  void text(const std::string& literal);
  void resize(int cols, int rows);

  // Until every text of ALL is on the screen.
  bool wait(const std::vector<std::string>& all, int timeout_ms = 15000);
  // Until the row the cursor is on holds TEXT.
  bool wait_cursor_on(const std::string& text, int timeout_ms = 15000);
  // Until the command has ended.
  bool ended(int timeout_ms = 10000);

  // What the command writes is kept from here on (tmux's pipe-pane), for a
  // test that must know the program has answered something that changes
  // nothing on the screen, such as a size change it draws nothing for.
  void record();
  // The bytes kept since record().
  std::string recorded();
  // Until what is kept past its first FROM bytes holds TEXT.
  bool wait_recorded(const std::string& text, std::size_t from, int timeout_ms = 15000);

 private:
  std::string socket_;
  std::string record_dir_;  // "" until record()
  std::string run(const std::vector<std::string>& args);
};

}  // namespace vt
