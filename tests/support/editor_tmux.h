// A tmux server of a test's own, for the tests that drive the real host
// editors: a real terminal, keys in, the screen out, waits on what the
// screen shows.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_support.h"

namespace et {

inline std::string host_program(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (lt::executable(dir + name)) return dir + name;
  }
  return "";
}

constexpr int kPollMs = 100;

// Runs ARGV with its output going nowhere: the tmux server it starts keeps
// what it inherits open, so a captured output would never end.
inline void run_quiet(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    std::vector<char*> v;
    for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
}
inline void pause_ms(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// One tmux server of the test's own, one session in it running ARGV.
class Tmux {
 public:
  Tmux(const std::vector<std::string>& command, const std::string& socket) : socket_(socket) {
    std::vector<std::string> argv = {tmux(), "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "t",
                                     "-x",   "80", "-y",    "25"};
    argv.insert(argv.end(), command.begin(), command.end());
    run_quiet(argv);
    lt::run({tmux(), "-L", socket_, "set-option", "-t", "t", "remain-on-exit", "on"});
  }
  ~Tmux() { lt::run({tmux(), "-L", socket_, "kill-server"}); }
  static std::string tmux() { return host_program("tmux"); }
  // The process the session runs.
  int pane_pid() {
    std::string p = lt::run({tmux(), "-L", socket_, "display", "-p", "-t", "t", "#{pane_pid}"}).output;
    return p.empty() ? -1 : std::stoi(p);
  }

  std::string screen() { return lt::run({tmux(), "-L", socket_, "capture-pane", "-p", "-t", "t"}).output; }
  // The text of the row the cursor is on.
  std::string cursor_row() {
    std::string y = lt::run({tmux(), "-L", socket_, "display", "-p", "-t", "t", "#{cursor_y}"}).output;
    int row = std::stoi(y);
    std::string s = screen();
    std::size_t at = 0;
    for (int i = 0; i < row && at != std::string::npos; ++i) {
      at = s.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return s.substr(at, s.find('\n', at) - at);
  }
  // Until the cursor is on a row holding TEXT.
  bool wait_cursor_on(const std::string& text, int timeout_ms = 15000) {
    for (int waited = 0;; waited += kPollMs) {
      if (cursor_row().find(text) != std::string::npos) return true;
      if (waited > timeout_ms) return false;
      pause_ms(kPollMs);
    }
  }
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv = {tmux(), "-L", socket_, "send-keys", "-t", "t"};
    argv.insert(argv.end(), names.begin(), names.end());
    lt::run(argv);
  }
  void text(const std::string& literal) { lt::run({tmux(), "-L", socket_, "send-keys", "-t", "t", "-l", literal}); }
  bool wait(const std::vector<std::string>& all, int timeout_ms = 15000) {
    for (int waited = 0;; waited += kPollMs) {
      std::string s = screen();
      bool found = true;
      for (const auto& t : all) found = found && s.find(t) != std::string::npos;
      if (found) return true;
      if (waited > timeout_ms) return false;
      pause_ms(kPollMs);
    }
  }
  bool ended(int timeout_ms = 10000) {
    for (int waited = 0;; waited += kPollMs) {
      std::string dead = lt::run({tmux(), "-L", socket_, "display", "-p", "-t", "t", "#{pane_dead}"}).output;
      if (dead.rfind("1", 0) == 0) return true;
      if (waited > timeout_ms) return false;
      pause_ms(kPollMs);
    }
  }

 private:
  std::string socket_;
};


}  // namespace et
