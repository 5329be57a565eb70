// A real terminal for a test (see tmux_session.h).
#include "tmux_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "files.h"
#include "machine_builder.h"
#include "program_support.h"

namespace vt {

namespace {

constexpr int kPollMs = 50;

// Runs ARGV with its output going nowhere: the tmux server it starts keeps
// what it inherits open, so a captured output would never end.
void run_quiet(const std::vector<std::string>& argv) {
  // Only the tmux client is waited for; the server it leaves behind runs on. The exit status is
  // not looked at, so a failed start shows up only in later calls.
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    std::vector<char*> v;
    for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which would otherwise run or be written twice.
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}

// Together with the process id this gives each session its own socket name, within one test
// program and between programs running side by side.
int counter = 0;

}  // namespace

std::string TmuxSession::tmux() { return lt::host_program("tmux"); }

// The private socket (-L) keeps the test off any tmux server the user has running, and -f
// /dev/null keeps the user's settings out.
TmuxSession::TmuxSession(const std::vector<std::string>& command, int cols, int rows)
    : socket_("vorn-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter)) {
  std::vector<std::string> argv = {tmux(), "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "t",
                                   "-x", std::to_string(cols), "-y", std::to_string(rows)};
  argv.insert(argv.end(), command.begin(), command.end());
  run_quiet(argv);
  // Keeps the pane once its command has ended, so the last screen can still be read and ended()
  // can ask for pane_dead.
  run({"set-option", "-t", "t", "remain-on-exit", "on"});
}

// The server goes first, which closes the pane whose output is piped into the record folder; then
// the folder is removed.
TmuxSession::~TmuxSession() {
  run({"kill-server"});
  if (!record_dir_.empty()) remove_tree(record_dir_);
}

std::string TmuxSession::run(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {tmux(), "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return lt::run(argv).output;
}

std::string TmuxSession::screen(bool colours) {
  if (colours) return run({"capture-pane", "-p", "-e", "-t", "t"});
  return run({"capture-pane", "-p", "-t", "t"});
}

// Skips r - 1 line ends: for row 3 of "a\nb\nc\n" the start moves from 0 to 2 to 4 and gives "c".
// A row past the end gives "". When no line end follows, the huge count from npos - at is cut by
// substr to what is left.
std::string TmuxSession::row(int r, bool colours) {
  std::string s = screen(colours);
  std::size_t at = 0;
  for (int i = 1; i < r && at != std::string::npos; ++i) {
    at = s.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  return s.substr(at, s.find('\n', at) - at);
}

// tmux counts rows and columns from 0, hence the + 1. std::stoi throws when tmux prints no number,
// for instance once the server is gone.
int TmuxSession::cursor_row() { return std::stoi(run({"display", "-p", "-t", "t", "#{cursor_y}"})) + 1; }
int TmuxSession::cursor_col() { return std::stoi(run({"display", "-p", "-t", "t", "#{cursor_x}"})) + 1; }
bool TmuxSession::cursor_visible() {
  return run({"display", "-p", "-t", "t", "#{cursor_flag}"}).rfind("1", 0) == 0;
}

int TmuxSession::pane_pid() {
  const std::string p = run({"display", "-p", "-t", "t", "#{pane_pid}"});
  return p.empty() ? -1 : std::atoi(p.c_str());
}

void TmuxSession::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  args.insert(args.end(), names.begin(), names.end());
  run(args);
}

// With -l tmux does not look up key names: "Enter" types five letters here, while keys() presses
// the key.
void TmuxSession::text(const std::string& literal) { run({"send-keys", "-t", "t", "-l", literal}); }

void TmuxSession::resize(int cols, int rows) {
  run({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

// All texts must be in one and the same snapshot. Only the sleeps are counted, not the time tmux
// takes, and the screen is checked before the time: a timeout of 100 looks at 0, 50, 100 and 150,
// then gives up.
bool TmuxSession::wait(const std::vector<std::string>& all, int timeout_ms) {
  for (int waited = 0;; waited += kPollMs) {
    std::string s = screen();
    bool found = true;
    for (const auto& t : all) found = found && s.find(t) != std::string::npos;
    if (found) return true;
    if (waited > timeout_ms) return false;
    usleep(kPollMs * 1000);
  }
}

bool TmuxSession::wait_cursor_on(const std::string& text, int timeout_ms) {
  for (int waited = 0;; waited += kPollMs) {
    if (row(cursor_row()).find(text) != std::string::npos) return true;
    if (waited > timeout_ms) return false;
    usleep(kPollMs * 1000);
  }
}

bool TmuxSession::ended(int timeout_ms) {
  for (int waited = 0;; waited += kPollMs) {
    if (run({"display", "-p", "-t", "t", "#{pane_dead}"}).rfind("1", 0) == 0) return true;
    if (waited > timeout_ms) return false;
    usleep(kPollMs * 1000);
  }
}

// The empty file is written before the pipe opens, so recorded() has something to read even if
// nothing was output yet. A second call keeps the folder but empties the log.
void TmuxSession::record() {
  if (record_dir_.empty()) record_dir_ = temp_dir("vorn-tmux");
  write_file(record_dir_ + "/out", "");
  run({"pipe-pane", "-t", "t", "cat >> '" + record_dir_ + "/out'"});
}

std::string TmuxSession::recorded() { return record_dir_.empty() ? "" : read_file(record_dir_ + "/out"); }

// FROM is an offset into the log: take recorded().size() before an action, and only output after
// it can match.
bool TmuxSession::wait_recorded(const std::string& text, std::size_t from, int timeout_ms) {
  for (int waited = 0;; waited += kPollMs) {
    const std::string got = recorded();
    if (got.size() > from && got.find(text, from) != std::string::npos) return true;
    if (waited > timeout_ms) return false;
    usleep(kPollMs * 1000);
  }
}

}  // namespace vt
