// A person's seat at a fresh machine: the real launcher under a
// pseudo-terminal, a scripted editor that records how it was started and
// edits files as the test asks, and the moves a user makes on the lists
// (select an entry, start a job and wait for its PAUSE, wait for the list).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pty_driver.h"

namespace seat {

// Bounds on waiting, not assertions on speed: a job compiles with the host
// compiler, everything else answers at once.
constexpr int kJobWaitMs = 90000;
constexpr int kScreenWaitMs = 20000;
// More presses than any list of these tests has entries.
constexpr int kMaxMoves = 60;
// The list takes rows 2 to 21, the menu rows 22 to 24.
constexpr int kLastListRow = 21;

extern const char kMainMenu[];   // the menu row of main mode
extern const char kMakeMenu[];   // the menu row of make mode
extern const char kPause[];      // the end of the PAUSE prompt
extern const char kUnderCursor[];  // attribute of the entry under the cursor

class Seat {
 public:
  Seat();  // a fresh machine with the scripted editor installed
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  const std::string& machine() const { return machine_; }
  // Host path of REL on drive C: ("LSIC86/SOURCE/DAY.C").
  std::string host(const std::string& rel) const { return machine_ + "/C/" + rel; }
  // Appends a line to the machine's settings file.
  void add_machine_setting(const std::string& line);

  // Starts vornrun on the machine; the environment names the scripted editor
  // (and holds EXTRA_ENV besides).
  void start(const std::map<std::string, std::string>& extra_env = {});
  bool running() const { return pty_ != nullptr && pty_->running(); }
  vt::PtyDriver& pty() { return *pty_; }
  vt::ScreenModel& screen() { return pty_->screen(); }
  int wait_exit(int timeout_ms = kJobWaitMs);
  void stop() { pty_.reset(); }

  // Sends KEYS, then waits until TEXT is sent (counted from before KEYS).
  bool keys_then(std::string_view keys, std::string_view text, int timeout_ms = kScreenWaitMs);
  // Sends KEYS that start a job and waits for its PAUSE; the job's output is
  // kept in job_output(). The job is left waiting at its PAUSE.
  bool job(std::string_view keys);
  const std::string& job_output() const { return job_output_; }

  // The list entry NAME is on the screen / under the cursor.
  int entry_row(const std::string& name);
  bool selected(const std::string& name);
  // NAME is on the screen in the attribute of the entry under the cursor
  // (wherever the screen shows it: the main list, make mode, a dialog).
  bool shows_under_cursor(const std::string& name);
  // Q on the list; the launcher's exit status (-1 when it still runs).
  int quit(int timeout_ms = kJobWaitMs);
  // Moves the cursor with A and Z until NAME is under it.
  bool select(const std::string& name);
  // The entry names of the list shown, top to bottom.
  std::vector<std::string> entries();

  // The scripted editor. Each start is numbered from 1; for each it keeps
  // its arguments and a copy of every file it was given, as it was then.
  int editor_starts() const;
  std::vector<std::string> editor_argv(int start) const;
  std::string editor_saw(int start, const std::string& file_name) const;
  // At its next start the editor replaces the host file PATH with BYTES.
  void editor_will_write(const std::string& path, std::string_view bytes);
  // At its next start the editor runs the shell commands SCRIPT (with the
  // editor's arguments as $1 ...), on the terminal.
  void editor_will_run(const std::string& script);
  // The scripted editor itself, for programs started outside start().
  std::string editor_program() const { return editor_dir_ + "/edit"; }

 private:
  std::string machine_, editor_dir_;
  std::unique_ptr<vt::PtyDriver> pty_;
  std::string job_output_;
  void settle() { pty_->settle(150, kScreenWaitMs); }
};

// The editor stand-ins give an editor a view of each file (a copy under its
// DOS name in a folder of their own): ARGV with each view shown as
// view(NAME).
std::vector<std::string> views_named(std::vector<std::string> argv);
inline std::string view(const std::string& name) { return "view:" + name; }

}  // namespace seat
