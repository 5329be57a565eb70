// The temporary machine and the subprocess runner of the command processor
// tests (and of the DOS program tests, which run their programs through it).
#include "vcom_machine.h"

#include "pty_driver.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace vcomtest {

namespace {

vt::MachineSpec spec(const std::vector<std::string>& extra_settings) {
  vt::MachineSpec m{"vcom-test", {"C", "D", "C/BIN"}, "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n", true};
  for (const auto& s : extra_settings) m.settings += s + "\n";
  return m;
}

const std::string& vcom_path() {
  static const std::string path = vt::bin_dir() + "/vcom";
  return path;
}

}  // namespace

TestMachine::TestMachine(const std::vector<std::string>& extra_settings) : vt::Machine(spec(extra_settings)) {}

void TestMachine::put_script(const std::string& rel, const std::string& body) const {
  put(rel, "#!/bin/sh\n" + body);
  fs::permissions(host(rel), fs::perms::owner_all, fs::perm_options::add);
}

void TestMachine::put_recorder(const std::string& rel, const std::string& args_file, int status) const {
  put_script(rel, "pwd > '" + args_file + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args_file +
                      "'; done\nexit " + std::to_string(status) + "\n");
}

std::string TestMachine::get(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestMachine::has(const std::string& rel) const { return fs::exists(host(rel)); }

Result TestMachine::run(const std::vector<std::string>& args, const std::string& input,
                        const std::map<std::string, std::string>& env) const {
  signal(SIGPIPE, SIG_IGN);  // vcom may end before it has read all its input
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    setenv("VORN_MACHINE", dir().c_str(), 1);
    setenv("LANG", "C", 1);
    unsetenv("LC_ALL");
    unsetenv("VORN_DOSENV");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    vt::set_terminal_for_lang(env);
    std::vector<char*> argv{const_cast<char*>(vcom_path().c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(vcom_path().c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  Result r;
  std::size_t written = 0;
  int in_fd = in_pipe[1];
  if (input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    std::vector<pollfd> fds;
    if (out_open) fds.push_back({out_pipe[0], POLLIN, 0});
    if (err_open) fds.push_back({err_pipe[0], POLLIN, 0});
    if (in_fd >= 0) fds.push_back({in_fd, POLLOUT, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (const auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == in_fd) {
        ssize_t n = ::write(in_fd, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == input.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[4096];
      ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        if (p.fd == out_pipe[0]) out_open = false;
        else err_open = false;
        continue;
      }
      (p.fd == out_pipe[0] ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Under the sanitizers a fault inside vcom shows only on its standard error.
  if (r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
    ADD_FAILURE() << "vcom reported a fault:\n" << r.err;
  return r;
}

std::string TestMachine::cwd() const {
  std::string out = line("CD").out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace vcomtest
