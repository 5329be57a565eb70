// The command processor's state and its line runner: a line is split into
// pipe segments, each segment's redirections are opened, and the command is
// carried out by an internal command from the table or as an outside
// program (a host executable or a batch file).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcom {

// Where a command's output goes and its input comes from: a host file
// descriptor, or -1 for the console.
struct Io {
  int out_fd = -1;
  int in_fd = -1;
  // Where a failed write to OUT_FD records its errno (the first one), so that
  // the redirection can say the disk is full; null: nobody asks.
  int* out_errno = nullptr;
  void write(std::string_view s) const;
  // S followed by CR LF, as DOS ends its lines.
  void line(std::string_view s) const;
  // One key (a byte; an extended key's NUL and scan code count as one key),
  // or -2 at end of input.
  int read_key() const;
  // A line answered to a question (without its end), false at end of input.
  bool read_answer(std::string& answer) const;
};

// Nested batch calls allowed (a batch that calls itself stops here).
constexpr std::size_t kMaxBatchDepth = 16;

struct BatchLine {
  std::string text;
  bool too_long = false;
};

struct BatchFrame {
  std::string path;                 // canonical DOS path of the file
  std::vector<std::string> params;  // %0 (the name as typed), %1, ...
  std::vector<BatchLine> lines;
  std::size_t pos = 0;              // next line to run
};

class Shell {
 public:
  // Set by programs only, as in DOS: a failing internal command leaves it as
  // it was, so "IF ERRORLEVEL 1" after a compiler and a DEL that matched
  // nothing still tests the compiler.
  int errorlevel = 0;
  // The last command ended in a failure message (an internal command, a
  // program not found). Only the exit status of the processor reports it.
  bool last_failed = false;
  bool echo_on = true;
  bool exit_requested = false;
  // Batch lines that may still run in this processor. Unbounded for the
  // user, whose batch may loop on purpose (Ctrl-C ends it); a caller that runs
  // batch text it does not know (a fuzzer) bounds its GOTO loops with it.
  std::size_t batch_line_budget = static_cast<std::size_t>(-1);

  // A whole command line: length check, "@", REM, pipes, redirections.
  void run_line(std::string_view line);
  // One command whose redirections are already in IO. CALLED: a batch file
  // named here returns to the caller instead of replacing the running batch.
  void run_command(std::string_view text, const Io& io, bool called = false);
  // Runs the batch file DOS_PATH with %0 = NAME and parameters from TAIL.
  void run_batch(const std::string& dos_path, std::string_view name, std::string_view tail, bool called);
  // Interactive prompt until EXIT or the end of input.
  void interactive_loop(bool banner);

  // A failure message on the console; marks the command failed (ERRORLEVEL stays).
  void error(std::string_view message);
  // "SUBJECT - MESSAGE" (or MESSAGE alone when SUBJECT is empty).
  void error_about(std::string_view subject, std::string_view message);
  std::string prompt() const;
  // What the processor ends with: the ERRORLEVEL, or 1 when it is 0 and the
  // last command failed, so a caller of "/C LINE" (MAKE) still sees a failure.
  int exit_status() const { return (errorlevel & 0xFF) != 0 ? errorlevel & 0xFF : (last_failed ? 1 : 0); }
  BatchFrame* current_batch();

 private:
  std::vector<std::unique_ptr<BatchFrame>> batches_;
  void run_segment(std::string_view segment, int pipe_in, int pipe_out);
  void run_batch_line(BatchFrame& frame, const BatchLine& line);
  friend void cmd_goto(Shell&, const Io&, std::string_view);
  friend void cmd_shift(Shell&, const Io&, std::string_view);
};

// Writes bytes to the console (the screen of the machine).
void console_write(std::string_view s);
void console_flush();

// A mkstemp template for a host temporary file ($TMPDIR, else /tmp).
std::string temp_file_template(std::string_view what);

}  // namespace vcom
