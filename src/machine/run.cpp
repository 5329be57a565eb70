// Outside programs: the command processor named by COMSPEC, and host
// executables started with an argument vector (never through a shell), the
// terminal handed back around them.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "terminal/console_io.h"
#include "machine/disk_stamp.h"
#include "machine/internal.h"
#include "machine/programs.h"

namespace dos {

namespace {

constexpr const char* kDefaultComspec = "COMMAND";
constexpr int kNotStarted = 127;

std::function<int(const std::string&)>& runner_hook() {
  static std::function<int(const std::string&)> hook;
  return hook;
}

// The child being waited for, and an end signal (SIGTERM, SIGHUP) that came
// meanwhile. The signal is handed on to the child and this program ends by
// it only once the child has gone, so that VORN, the command processor and
// what it runs (DIROZO, an editor, a shell) end together instead of leaving
// the last of them on the terminal after the launcher has ended.
volatile sig_atomic_t waited_child = 0;
volatile sig_atomic_t end_signal = 0;

void pass_on(int sig) {
  if (end_signal == 0) end_signal = sig;
  pid_t child = static_cast<pid_t>(waited_child);
  if (child > 0) kill(child, sig);
}

// A child that ignores the signal (an interactive shell ignores SIGTERM) is
// given this long, then SIGHUP, then SIGKILL.
constexpr int kGraceMs = 2000;

int wait_for(pid_t pid) {
  int status = 0;
  int waited_ms = 0;
  bool hung_up = false;
  for (;;) {
    pid_t r = waitpid(pid, &status, end_signal ? WNOHANG : 0);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return -1;
    if (!end_signal) continue;
    if (r == 0) {
      struct timespec tick = {0, 10 * 1000 * 1000};
      nanosleep(&tick, nullptr);
      waited_ms += 10;
    }
    if (waited_ms >= kGraceMs) {
      kill(pid, hung_up ? SIGKILL : SIGHUP);
      if (hung_up) {
        while (waitpid(pid, &status, 0) < 0)
          if (errno != EINTR) return -1;
        return status;
      }
      hung_up = true;
      waited_ms = 0;
    }
  }
}

}  // namespace

void set_command_runner(std::function<int(const std::string&)> runner) { runner_hook() = std::move(runner); }

int run_command(const std::string& line) {
  if (runner_hook()) return runner_hook()(line);
  std::string comspec = has_env("COMSPEC") ? get_env("COMSPEC") : kDefaultComspec;
  Program found;
  std::string exe = find_program(comspec, Search::kPrograms, found) ? found.host : "";
  if (exe.empty()) {
    con::flush();
    std::fprintf(stderr, "command processor %s not found\n", detail::printable(comspec).c_str());
    return kNotStarted;
  }
  std::vector<std::string> argv{exe};
  if (!detail::ascii_iequal(line, comspec)) {
    argv.push_back("/C");
    argv.push_back(line);
  }
  std::string cwd = host_path(current_path());
  return spawn(exe, argv, cwd.empty() ? drive_root(current_drive()) : cwd);
}

int spawn(const std::string& host_exe, const std::vector<std::string>& argv, const std::string& cwd) {
  std::vector<std::string> env = child_host_environment();
  std::vector<char*> cargv, cenv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  if (cargv.empty()) cargv.push_back(const_cast<char*>(host_exe.c_str()));
  cargv.push_back(nullptr);
  for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
  cenv.push_back(nullptr);

  con::flush();
  con::suspend();
  // As system() does: the terminal's interrupt keys belong to the child now.
  struct sigaction ign {}, old_int {}, old_quit {};
  ign.sa_handler = SIG_IGN;
  sigemptyset(&ign.sa_mask);
  sigaction(SIGINT, &ign, &old_int);
  sigaction(SIGQUIT, &ign, &old_quit);
  // The end signals are handed on to the child (unless this program was
  // started with them ignored: then they stay ignored, for the child too).
  struct sigaction fwd {}, old_term {}, old_hup {};
  fwd.sa_handler = pass_on;
  sigemptyset(&fwd.sa_mask);
  end_signal = 0;
  waited_child = 0;
  sigaction(SIGTERM, nullptr, &old_term);
  sigaction(SIGHUP, nullptr, &old_hup);
  bool forward_term = old_term.sa_handler != SIG_IGN, forward_hup = old_hup.sa_handler != SIG_IGN;
  if (forward_term) sigaction(SIGTERM, &fwd, nullptr);
  if (forward_hup) sigaction(SIGHUP, &fwd, nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    sigaction(SIGTERM, &old_term, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    // The child gets the dispositions this program started with (handlers
    // are reset by execve; what we ignore on our own account is not its).
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    const char* what = "cannot enter ";
    const char* which = cwd.c_str();
    if (cwd.empty() || chdir(cwd.c_str()) == 0) {
      execve(host_exe.c_str(), cargv.data(), cenv.data());
      what = "cannot start ";
      which = host_exe.c_str();
    }
    const char* why = std::strerror(errno);
    for (const char* piece : {what, which, ": ", why, "\n"})
      if (::write(2, piece, std::strlen(piece)) < 0) break;
    _exit(kNotStarted);
  }
  int status = 0, result = kNotStarted;
  if (pid > 0) {
    waited_child = pid;
    if (end_signal) kill(pid, end_signal);  // it came before the child existed
    status = wait_for(pid);
    waited_child = 0;
    // The child may have changed the state and any folder.
    detail::forget_disk_reads();
    if (status != -1) {
      if (WIFEXITED(status)) result = WEXITSTATUS(status);
      else if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  sigaction(SIGHUP, &old_hup, nullptr);
  if (end_signal) {
    // Now this program ends by the signal, through its own handler (the
    // console gives the terminal back) or the default action.
    int sig = end_signal;
    end_signal = 0;
    raise(sig);
  }
  con::resume();
  return result;
}

}  // namespace dos
