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
  int errorlevel = 0;
  bool echo_on = true;
  bool exit_requested = false;

  // A whole command line: length check, "@", REM, pipes, redirections.
  void run_line(std::string_view line);
  // One command whose redirections are already in IO. CALLED: a batch file
  // named here returns to the caller instead of replacing the running batch.
  void run_command(std::string_view text, const Io& io, bool called = false);
  // Runs the batch file DOS_PATH with %0 = NAME and parameters from TAIL.
  void run_batch(const std::string& dos_path, std::string_view name, std::string_view tail, bool called);
  // Interactive prompt until EXIT or the end of input.
  void interactive_loop(bool banner);

  // A failure message on the console; ERRORLEVEL becomes 1.
  void error(std::string_view message);
  // "SUBJECT - MESSAGE" (or MESSAGE alone when SUBJECT is empty).
  void error_about(std::string_view subject, std::string_view message);
  std::string prompt() const;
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
