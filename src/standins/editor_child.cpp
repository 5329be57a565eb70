// The host editor as a child of the stand-in (see editor_child.h).
#include "editor_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace standin {

namespace {

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_end = 0;

void pass_on(int sig) {
  if (g_end == 0) g_end = sig;
  pid_t child = static_cast<pid_t>(g_child);
  if (child > 0) ::kill(child, sig);
}

// The programs that started this one give it about two seconds before they
// hang it up and two more before they kill it; the editor gets part of that
// to end by the signal, and the rest is left for the write-back.
constexpr int kGraceMs = 1200;

int wait_child(pid_t pid) {
  int status = 0;
  int waited = 0;
  int escalation = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, g_end ? WNOHANG : 0);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return -1;
    if (!g_end || r != 0) continue;
    struct timespec tick = {0, 20 * 1000 * 1000};
    ::nanosleep(&tick, nullptr);
    waited += 20;
    if (waited >= kGraceMs / (escalation == 0 ? 1 : 2)) {
      ::kill(pid, escalation == 0 ? SIGHUP : SIGKILL);
      ++escalation;
      waited = 0;
      if (escalation > 1) {
        while (::waitpid(pid, &status, 0) < 0)
          if (errno != EINTR) return -1;
        return status;
      }
    }
  }
}

}  // namespace

EditorRun run_editor_child(const std::string& path, const std::vector<std::string>& argv, const std::string& locale) {
  std::vector<char*> v;
  for (const auto& a : argv) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  struct sigaction ignore {}, forward {}, old_int {}, old_quit {}, old_hup {}, old_term {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  forward.sa_handler = pass_on;
  sigemptyset(&forward.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  g_end = 0;
  g_child = 0;
  ::sigaction(SIGHUP, &forward, &old_hup);
  ::sigaction(SIGTERM, &forward, &old_term);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The editor gets the terminal's signals as a program started from a
    // shell does, not what this stand-in does with them.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) ::sigaction(sig, &dfl, nullptr);
    if (!locale.empty()) ::setenv("LC_ALL", locale.c_str(), 1);
    ::execv(path.c_str(), v.data());
    _exit(127);
  }
  EditorRun run;
  if (pid > 0) {
    g_child = pid;
    if (g_end) ::kill(pid, g_end);  // it came before the child existed
    int status = wait_child(pid);
    g_child = 0;
    if (status == -1) run.status = 127;
    else if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    else run.status = 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  run.end_signal = g_end;
  // From here an end signal only says the terminal has gone (the handler
  // stays, with no child to hand it to): the write-back is not cut short,
  // and the key wait of a message gives way to it.
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  (void)old_hup;
  (void)old_term;
  return run;
}

bool end_signal_came() { return g_end != 0; }

}  // namespace standin
