// The printer stream PRN: appended to the printer file of the settings, or
// fed on standard input to the printer command (started directly, no shell).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "machine/file_impl.h"
#include "machine/internal.h"

extern char** environ;

namespace dos {

std::unique_ptr<File> File::open_printer() {
  if (!machine_open()) { errno = ENOENT; return nullptr; }
  const Settings& s = settings();
  if (!s.printer_file.empty()) {
    FILE* fp = std::fopen(s.printer_file.c_str(), "ab");
    if (!fp) return nullptr;
    return Impl::make(fp, false);
  }
  if (s.printer_command.empty()) { errno = ENODEV; return nullptr; }

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  std::vector<char*> argv;
  for (const auto& a : s.printer_command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    errno = e;
    return nullptr;
  }
  if (pid == 0) {
    if (dup2(fds[0], 0) < 0) _exit(127);
    if (chdir(machine_dir().c_str()) != 0) _exit(127);
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ::close(fds[0]);
  FILE* fp = fdopen(fds[1], "wb");
  if (!fp) {
    int e = errno;
    ::close(fds[1]);
    waitpid(pid, nullptr, 0);
    errno = e;
    return nullptr;
  }
  return Impl::make(fp, false, pid);
}

}  // namespace dos
