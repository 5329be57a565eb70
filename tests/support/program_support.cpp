// Test helpers for running the built programs (see program_support.h).
#include "program_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "program_runner.h"
#include "pty_driver.h"

namespace lt {

// Runs built programs for tests and waits on what they leave behind. Both run functions go through
// vt::run_program and hand back its status and merged output. The waiting helpers poll a file or
// /proc against a monotonic deadline, pausing 5 ms between looks, so they return soon after the
// event. The rest are small file and DOS text helpers.
Result run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
           const std::string& cwd) {
  return run_with(argv, env, cwd, nullptr);
}

Result run_with(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const std::string& cwd, const std::function<void(int pid)>& meanwhile) {
  // The fields not named keep their defaults: no input, a bare environment, and standard error
  // merged into out, which is why r.err is not passed on.
  const vt::Ran r = vt::run_program({.argv = argv, .env = env, .cwd = cwd, .meanwhile = meanwhile});
  return {r.status, r.out};
}

std::string bin(const std::string& program) { return vt::bin_dir() + "/" + program; }

std::string host_program(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (executable(dir + name)) return dir + name;
  }
  return "";
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}
bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

void write_script(const std::string& path, const std::string& body) {
  vt::write_file(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

void set_mtime(const std::string& path, long long seconds) {
  struct timespec t[2];
  t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(seconds);
  t[0].tv_nsec = t[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

// Follows symbolic links, unlike exists(); -1 when the file cannot be examined.
long long mtime_ns(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

std::string dos_lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

std::string sjis_view(const std::string& dos_text) {
  std::string s;
  // Only a CR directly before an LF is dropped, so "a\r\nb\r" becomes "a\nb\r".
  for (std::size_t i = 0; i < dos_text.size(); ++i)
    if (!(dos_text[i] == '\r' && i + 1 < dos_text.size() && dos_text[i + 1] == '\n')) s += dos_text[i];
  return s;
}

}  // namespace lt

namespace lt {

namespace {

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

constexpr long long kPatienceMs = 10000;  // only a failing test waits this long

void pause_briefly() {
  timespec tick = {0, 5 * 1000 * 1000};
  nanosleep(&tick, nullptr);
}

}  // namespace

int wait_for_pid_file(const std::string& path) {
  // The file is opened afresh on each round, since it may not exist yet or may have been
  // rewritten.
  for (long long end = now_ms() + kPatienceMs; now_ms() < end; pause_briefly()) {
    std::ifstream in(path);
    int pid = 0;
    std::string line;
    // Whole once its line ends: the writer may be half-way.
    if (in && std::getline(in, line) && !in.eof() && (pid = std::atoi(line.c_str())) > 0) return pid;
  }
  return 0;
}

bool wait_gone(int pid) {
  for (long long end = now_ms() + kPatienceMs; now_ms() < end; pause_briefly()) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!stat || !std::getline(stat, text)) return true;
    // The state letter follows the program's name in parentheses. The name may itself hold a ")",
    // so the last one counts: in "12 (a) b) Z 1" the letter two places after it is Z.
    std::size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') return true;
  }
  return false;
}

}  // namespace lt
