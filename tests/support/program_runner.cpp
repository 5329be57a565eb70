// The subprocess runner of the tests (see program_runner.h).
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

// Runs one program as a child process, feeds it input and gathers its output until it ends. The
// environment and argument arrays are complete before the fork; the child then only wires its
// descriptors, changes directory and execs. The parent moves all bytes in one poll loop, and reaps
// the child once the output pipes have ended, so the status comes last.
extern char** environ;

namespace vt {

namespace {

// Layers are laid in order and later ones win: the inherited entries, then LANG=C, then the test's
// own entries.
std::map<std::string, std::string> child_environment(const Run& run) {
  std::map<std::string, std::string> child;
  if (run.host_environment) {
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::size_t eq = entry.find('=');
      if (eq != std::string::npos) child[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    child.erase("LC_ALL");
    child.erase("LC_CTYPE");
    child.erase("VORN_DOSENV");
  } else {
    for (const char* keep : {"PATH", "TMPDIR"})
      if (const char* value = std::getenv(keep)) child[keep] = value;
  }
  child["LANG"] = "C";
  for (const auto& [k, v] : run.env) child[k] = v;
  // Decided last because it depends on the final LANG: a test that sets another LANG loses an
  // inherited VORN_TERMINAL here.
  if (!run.env.count("VORN_TERMINAL")) {
    if (const char* terminal = terminal_for_lang(child["LANG"])) child["VORN_TERMINAL"] = terminal;
    else child.erase("VORN_TERMINAL");
  }
  return child;
}

}  // namespace

const char* terminal_for_lang(std::string_view lang) { return lang == "C" ? "shift_jis" : nullptr; }

Ran run_program(const Run& run) {
  if (run.argv.empty()) throw std::runtime_error("run_program: no program given");
  // Built before the fork: the child only execs.
  std::vector<std::string> entries;
  for (const auto& [k, v] : child_environment(run)) entries.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : run.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  if (run.input) signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all its input
  int in_pipe[2] = {-1, -1}, out_pipe[2], err_pipe[2] = {-1, -1};
  if ((run.input && pipe(in_pipe) != 0) || pipe(out_pipe) != 0 || (run.separate_stderr && pipe(err_pipe) != 0))
    throw std::runtime_error("run_program: pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("run_program: fork");
  if (pid == 0) {
    if (run.input) dup2(in_pipe[0], 0);
    else dup2(open("/dev/null", O_RDONLY), 0);
    dup2(out_pipe[1], 1);
    dup2(run.separate_stderr ? err_pipe[1] : out_pipe[1], 2);
    // A child still holding the write end of its own input pipe would never see end of file on it.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      if (fd > 2) close(fd);
    // _exit leaves the stdio buffers copied from the parent unflushed. The caller sees 126 for a
    // directory that cannot be entered, 127 for a failed exec.
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent must drop its copies of the write ends, or the reads below would never report the
  // end of output.
  for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]})
    if (fd >= 0) close(fd);
  if (run.meanwhile) run.meanwhile(pid);

  Ran r;
  const std::string& input = run.input ? *run.input : std::string();
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  if (in_fd >= 0 && input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0], err_fd = err_pipe[0];
  // Only the outputs keep the loop going; input still unsent when they end is dropped.
  while (out_fd >= 0 || err_fd >= 0) {
    std::vector<pollfd> fds;
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (const auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == in_fd) {
        ssize_t n = ::write(in_fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A failed write, as when the reader is gone, ends the feeding but not the reading.
        if (n < 0 || written == input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[4096];
      ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        close(p.fd);
        (p.fd == out_fd ? out_fd : err_fd) = -1;
        continue;
      }
      (p.fd == out_fd ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
    }
  }
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by SIGKILL (9) gives 137.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

}  // namespace vt
