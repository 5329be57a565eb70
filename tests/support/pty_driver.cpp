// Runs a program of the project on a pseudo-terminal: keys go in as bytes,
// everything it writes is kept as a byte stream and fed to a screen model.
// Reading is poll()-based; nothing here sleeps for a fixed time.
#include "pty_driver.h"

#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt {

namespace {

// Monotonic milliseconds. (<chrono> cannot be used here: its micro sign has
// no Shift_JIS form, and every source is compiled for Shift_JIS.)
long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int remaining_ms(long long deadline) {
  long long left = deadline - now_ms();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

void set_terminal_for_lang(const std::map<std::string, std::string>& env) {
  if (env.count("VORN_TERMINAL")) return;
  const char* lang = std::getenv("LANG");
  if (const char* terminal = terminal_for_lang(lang ? lang : "")) setenv("VORN_TERMINAL", terminal, 1);
  else unsetenv("VORN_TERMINAL");
}

PtyDriver::PtyDriver(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& cwd, int rows, int cols)
    : screen_(rows, cols) {
  if (argv.empty()) throw std::runtime_error("PtyDriver: no program given");
  struct winsize ws = {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) throw std::runtime_error(std::string("PtyDriver: forkpty failed: ") + std::strerror(errno));
  if (pid == 0) {
    // The byte stream is compared as sent: no locale conversion unless the
    // test asks for one.
    if (!env.count("LC_ALL")) unsetenv("LC_ALL");
    if (!env.count("LC_CTYPE")) unsetenv("LC_CTYPE");
    if (!env.count("LANG")) setenv("LANG", "C", 1);
    setenv(kTraceVar, "1", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    set_terminal_for_lang(env);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
      std::fprintf(stderr, "PtyDriver: cannot enter %s\n", cwd.c_str());
      _exit(126);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    std::fprintf(stderr, "PtyDriver: cannot start %s: %s\n", argv[0].c_str(), std::strerror(errno));
    _exit(127);
  }
  fd_ = master;
  pid_ = pid;
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

PtyDriver::PtyDriver(PtyDriver&& other) noexcept
    : fd_(other.fd_),
      pid_(other.pid_),
      status_(other.status_),
      exited_(other.exited_),
      ended_(other.ended_),
      output_(std::move(other.output_)),
      terminal_(std::move(other.terminal_)),
      trace_(other.trace_),
      mark_(other.mark_),
      terminal_mark_(other.terminal_mark_),
      screen_(std::move(other.screen_)) {
  other.fd_ = -1;
  other.pid_ = -1;
  other.exited_ = true;
}

PtyDriver::~PtyDriver() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (fd_ >= 0) close(fd_);
}

void PtyDriver::resize(int rows, int cols) {
  struct winsize ws = {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (fd_ >= 0) ioctl(fd_, TIOCSWINSZ, &ws);
}

void PtyDriver::send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The program is not reading yet; drain its output meanwhile so that
      // neither side blocks the other.
      pump(50);
      continue;
    }
    return;  // the program is gone
  }
}

// Waits up to TIMEOUT_MS for output and takes all that is there. True when
// something was read.
namespace {

// Feeds CHUNK to the screen and, as a terminal does, answers each cursor
// report request in it with where the cursor stands at that point.
void feed_answering(int fd, ScreenModel& screen, std::string_view chunk) {
  static constexpr std::string_view kAsk = "\x1b[6n";
  std::size_t from = 0;
  for (;;) {
    std::size_t at = chunk.find(kAsk, from);
    if (at == std::string_view::npos) {
      screen.feed(chunk.substr(from));
      return;
    }
    screen.feed(chunk.substr(from, at + kAsk.size() - from));
    struct winsize ws = {};
    ioctl(fd, TIOCGWINSZ, &ws);
    int col = screen.cursor_col();
    if (ws.ws_col > 0 && col > ws.ws_col) col = ws.ws_col;  // in the wrap after the last column
    char answer[32];
    int n = std::snprintf(answer, sizeof answer, "\x1b[%d;%dR", screen.cursor_row(), col);
    if (::write(fd, answer, static_cast<std::size_t>(n)) < 0) {}
    from = at + kAsk.size();
  }
}

}  // namespace

bool PtyDriver::pump(int timeout_ms) {
  if (fd_ < 0 || ended_) return false;
  struct pollfd pfd = {fd_, POLLIN, 0};
  int r = poll(&pfd, 1, timeout_ms);
  if (r <= 0) return false;
  bool got = false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      std::string shown;
      trace_.feed(std::string_view(buf, static_cast<std::size_t>(n)), output_, shown);
      terminal_ += shown;
      if (answers_) feed_answering(fd_, screen_, shown);
      else screen_.feed(shown);
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // EIO or end: the program has closed the terminal. The master stays open
    // so that the terminal's modes can still be read (cooked()).
    ended_ = true;
    break;
  }
  return got;
}

bool PtyDriver::wait_screen(std::string_view text, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (screen_.find(text) != 0) return true;
    if (fd_ < 0 || ended_ || now_ms() >= deadline) return false;
    pump(remaining_ms(deadline));
  }
}

bool PtyDriver::wait_output(std::string_view text, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (output_.find(text, mark_) != std::string::npos) return true;
    if (fd_ < 0 || ended_ || now_ms() >= deadline) return false;
    pump(remaining_ms(deadline));
  }
}

bool PtyDriver::wait_terminal(std::string_view text, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (terminal_.find(text, terminal_mark_) != std::string::npos) return true;
    if (fd_ < 0 || ended_ || now_ms() >= deadline) return false;
    pump(remaining_ms(deadline));
  }
}

void PtyDriver::settle(int quiet_ms, int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  while (fd_ >= 0 && !ended_ && now_ms() < deadline) {
    int wait = remaining_ms(deadline);
    if (!pump(wait < quiet_ms ? wait : quiet_ms)) return;
  }
}

void PtyDriver::mark() {
  mark_ = output_.size();
  terminal_mark_ = terminal_.size();
}

std::string PtyDriver::terminal_since_mark() const {
  return terminal_.substr(terminal_mark_ < terminal_.size() ? terminal_mark_ : terminal_.size());
}

std::string PtyDriver::output_since_mark() const { return output_.substr(mark_ < output_.size() ? mark_ : output_.size()); }

int PtyDriver::wait_exit(int timeout_ms) {
  const int status = wait_status(timeout_ms);
  if (status == -1) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int PtyDriver::wait_status(int timeout_ms) {
  const long long deadline = now_ms() + timeout_ms;
  for (;;) {
    if (!running()) {
      // Take what the program wrote before it ended. Its last bytes may not
      // have reached the master yet when it is reaped (the kernel moves them
      // across later): a read with nothing there is not the end, the
      // terminal's hang-up is, which comes after the last of them.
      drain_to_hang_up(deadline);
      return status_;
    }
    if (now_ms() >= deadline) return -1;
    // Keep its output flowing so it cannot block on a full terminal; poll
    // wakes when it writes or closes the terminal, otherwise check again soon.
    const int left = remaining_ms(deadline);
    if (fd_ >= 0 && !ended_) {
      pump(left < 20 ? left : 20);
    } else {
      struct timespec ts = {0, 5 * 1000 * 1000};
      nanosleep(&ts, nullptr);
    }
  }
}

void PtyDriver::drain_to_hang_up(long long deadline) {
  while (fd_ >= 0 && !ended_ && now_ms() < deadline) pump(remaining_ms(deadline));
}

bool PtyDriver::cooked() const {
  const termios t = modes();
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

termios PtyDriver::modes() const {
  termios t{};
  if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return termios{};
  return t;
}

void PtyDriver::hang_up() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool PtyDriver::running() {
  if (exited_ || pid_ <= 0) return false;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    exited_ = true;
    status_ = status;
    return false;
  }
  return true;
}

}  // namespace vt
