// The hang-up terminal of line_pty.h.
#include "line_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace faults {

namespace {

// Milliseconds of the monotonic clock (<chrono> does not build with the
// Shift_JIS execution character set).
long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
constexpr int kRows = 25, kCols = 80;
constexpr int kPollStepMs = 50;
}  // namespace

LinePty::LinePty(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
    : screen_(kRows, kCols) {
  struct winsize ws = {};
  ws.ws_row = kRows;
  ws.ws_col = kCols;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid == 0) {
    // These two would take precedence over LANG. ENV is applied afterwards, so a caller can still
    // set any of the three.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] has to be a path. If it fails, _exit leaves without
    // running the exit handlers copied from the test, and wait_exit reports 127.
    execv(args[0], args.data());
    _exit(127);
  }
  fd_ = master;
  pid_ = pid;
  // Without O_NONBLOCK the read loop in pump would block once the waiting bytes were taken.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

// A program already collected by wait_exit is left alone, as its pid may belong to another process
// by now.
LinePty::~LinePty() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (fd_ >= 0) close(fd_);
}

// Waits up to TIMEOUT_MS for output, then takes all there is into both the raw record and the
// screen. True means that bytes arrived.
bool LinePty::pump(int timeout_ms) {
  if (fd_ < 0) return false;
  struct pollfd pfd = {fd_, POLLIN, 0};
  if (poll(&pfd, 1, timeout_ms) <= 0) return false;
  bool got = false;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      output_.append(buf, static_cast<std::size_t>(n));
      screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return got;  // EAGAIN, or EIO once the program has closed its side
  }
}

void LinePty::send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && fd_ >= 0) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The program may itself be stuck writing output; reading it lets the program get back to
      // its input.
      pump(kPollStepMs);
    } else {
      return;
    }
  }
}

bool LinePty::wait_screen(std::string_view text, int timeout_ms) {
  const long long end = now_ms() + timeout_ms;
  // find gives 0 when the text is absent. The screen is looked at before the clock, so text
  // already shown counts even with a timeout of 0.
  while (screen_.find(text) == 0) {
    if (now_ms() >= end) return false;
    pump(kPollStepMs);
  }
  return true;
}

void LinePty::settle(int quiet_ms, int timeout_ms) {
  const long long end = now_ms() + timeout_ms;
  // Ends at the first stretch of QUIET_MS without output, or once the time is up.
  while (pump(quiet_ms) && now_ms() < end) {
  }
}

bool LinePty::cooked() const {
  struct termios t;
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

void LinePty::hang_up() {
  if (fd_ >= 0) close(fd_);
  // With -1 here, pump, send and cooked give up at once instead of using a closed descriptor.
  fd_ = -1;
}

// The status is kept, so a later call returns it without waiting again. A program killed by
// SIGKILL gives 128 + 9 = 137.
int LinePty::wait_exit(int timeout_ms) {
  const long long end = now_ms() + timeout_ms;
  while (!exited_) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (now_ms() >= end) return -1;
    // Reading on keeps the program from blocking on a full terminal as it ends. After hang_up,
    // pump returns at once, and the sleep keeps the loop from spinning.
    if (!pump(kPollStepMs)) usleep(kPollStepMs * 1000);
  }
  // Picks up what the program wrote just before it ended.
  pump(0);
  return status_;
}

}  // namespace faults
