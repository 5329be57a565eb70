// Asks /proc: a process's parent (stat), the system call it sleeps in with
// its arguments (syscall) and what its descriptors are (fd/).
#include "terminal_reader.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vt {

namespace {

std::string link_of(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
}

struct Process {
  int pid = 0, parent = 0;
  long terminal = 0;  // the controlling terminal's device number, 0 for none
};

// Every process there is.
std::vector<Process> processes() {
  std::vector<Process> all;
  DIR* d = opendir("/proc");
  if (!d) return all;
  while (dirent* e = readdir(d)) {
    int pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // The command name in parentheses may hold blanks and parentheses: the
    // fields after it start at the last ')'.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    Process p;
    p.pid = pid;
    long group = 0, session = 0;
    if (rest >> state >> p.parent >> group >> session >> p.terminal) all.push_back(p);
  }
  closedir(d);
  return all;
}

// ROOT and the processes below it, ROOT first (none when it is gone).
std::vector<Process> tree(int root) {
  const std::vector<Process> all = processes();
  std::vector<Process> in;
  std::set<int> seen;
  for (const Process& p : all)
    if (p.pid == root) {
      in.push_back(p);
      seen.insert(root);
    }
  for (bool grew = !in.empty(); grew;) {
    grew = false;
    for (const Process& p : all)
      if (seen.count(p.parent) && seen.insert(p.pid).second) {
        in.push_back(p);
        grew = true;
      }
  }
  return in;
}

// Whether P sleeps in read() on TERMINAL (a path; /dev/tty when it is P's
// controlling terminal, numbered TERMINAL_NUMBER). TOLD: the system said.
bool reads(const Process& p, const std::string& terminal, long terminal_number, bool& told) {
  std::ifstream in("/proc/" + std::to_string(p.pid) + "/syscall");
  std::string call, fd;
  if (!(in >> call)) return false;
  told = true;
  if (call != std::to_string(SYS_read) || !(in >> fd)) return false;
  const long n = std::strtol(fd.c_str(), nullptr, 16);
  const std::string what = link_of("/proc/" + std::to_string(p.pid) + "/fd/" + std::to_string(n));
  return what == terminal || (what == "/dev/tty" && p.terminal != 0 && p.terminal == terminal_number);
}

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalRead wait_for_terminal_read(int root, int timeout_ms) {
  const std::string terminal = link_of("/proc/" + std::to_string(root) + "/fd/0");
  if (terminal.rfind("/dev/", 0) != 0) return TerminalRead::kUnknown;
  const long long deadline = now_ms() + timeout_ms;
  bool told = false;
  for (;;) {
    const std::vector<Process> all = tree(root);
    const long number = all.empty() ? 0 : all.front().terminal;
    for (const Process& p : all)
      if (reads(p, terminal, number, told)) return TerminalRead::kReading;
    if (!told) return TerminalRead::kUnknown;
    if (now_ms() >= deadline) return TerminalRead::kNotReading;
    // A look at the processes again soon: no event says a process went to sleep.
    timespec ts = {0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
}

}  // namespace vt
