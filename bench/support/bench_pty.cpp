// The benchmarks' terminal: starts a program on a pseudo-terminal, keeps the
// screen it draws in the tests' screen model, answers the cursor query
// (ESC [ 6 n) from that screen as a terminal does, and times the steps given
// on the command line from the moment before the program is started:
//
//   bench_pty [--rows R] [--cols C] [--timeout S] STEP... -- PROGRAM ARG...
//   --wait TEXT        until TEXT shows on the screen
//   --wait-at R:C:TEXT until row R from column C reads TEXT
//   --send KEYS        KEYS with \r \n \e \xHH \\ escapes, sent at once
//   --exit             until the program has ended
//
// Each timed step prints one line, "wait SECONDS" or "exit SECONDS STATUS
// MAXRSS-BYTES". When the steps are done a program still running is killed.
// A step that does not happen within the timeout (default 60 s) ends this
// with status 2 and the screen on stderr, so a benchmark cannot hang on it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "screen_model.h"

namespace {

double now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Step {
  enum Kind { kWait, kWaitAt, kSend, kExit } kind;
  std::string text;
  int row = 0, col = 0;
};

std::string unescape(const char* s) {
  std::string out;
  for (; *s; ++s) {
    if (*s != '\\' || !s[1]) {
      out += *s;
      continue;
    }
    ++s;
    switch (*s) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'e': out += '\x1b'; break;
      case 'x':
        if (s[1] && s[2]) {
          out += static_cast<char>(std::strtol(std::string(s + 1, 2).c_str(), nullptr, 16));
          s += 2;
        }
        break;
      default: out += *s;
    }
  }
  return out;
}

[[noreturn]] void usage() {
  std::fputs("usage: bench_pty [--rows R] [--cols C] [--timeout S] [--wait TEXT | --wait-at R:C:TEXT |"
             " --send KEYS | --exit]... -- PROGRAM ARG...\n",
             stderr);
  std::exit(64);
}

class Terminal {
 public:
  Terminal(int fd, int rows, int cols) : fd_(fd), screen_(rows, cols), cols_(cols) {}

  // Reads what is there (waiting up to TIMEOUT seconds for the first
  // bytes); false once the program has closed its side.
  bool pump(double timeout) {
    if (closed_) return false;
    struct pollfd p = {fd_, POLLIN, 0};
    int ms = timeout <= 0 ? 0 : static_cast<int>(timeout * 1000) + 1;
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[1 << 16];
    for (;;) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n > 0) {
        feed(std::string_view(buf, static_cast<std::size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      closed_ = true;
      return false;
    }
  }
  bool closed() const { return closed_; }
  vt::ScreenModel& screen() { return screen_; }

 private:
  // A cursor query cut by the end of a read is kept until the rest comes.
  void feed(std::string_view chunk) {
    static constexpr std::string_view kAsk = "\x1b[6n";
    std::string data = held_ + std::string(chunk);
    held_.clear();
    std::size_t from = 0;
    for (;;) {
      std::size_t at = data.find(kAsk, from);
      if (at == std::string::npos) break;
      screen_.feed(std::string_view(data).substr(from, at + kAsk.size() - from));
      int col = screen_.cursor_col();
      if (col > cols_) col = cols_;
      char answer[32];
      int n = std::snprintf(answer, sizeof answer, "\x1b[%d;%dR", screen_.cursor_row(), col);
      if (write(fd_, answer, static_cast<std::size_t>(n)) < 0) {}
      from = at + kAsk.size();
    }
    std::size_t keep = 0;
    for (std::size_t k = 1; k < kAsk.size() && k <= data.size() - from; ++k)
      if (data.compare(data.size() - k, k, kAsk.substr(0, k)) == 0) keep = k;
    screen_.feed(std::string_view(data).substr(from, data.size() - from - keep));
    held_ = data.substr(data.size() - keep);
  }

  int fd_;
  vt::ScreenModel screen_;
  int cols_;
  bool closed_ = false;
  std::string held_;
};

bool shows(vt::ScreenModel& screen, const Step& step) {
  if (step.kind == Step::kWait) return screen.find(step.text) != 0;
  return screen.text(step.row, step.col, static_cast<int>(step.text.size())) == step.text;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 25, cols = 80;
  double timeout = 60;
  std::vector<Step> steps;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") break;
    if (a == "--exit") {
      steps.push_back({Step::kExit, ""});
      continue;
    }
    if (i + 1 >= argc) usage();
    const char* v = argv[++i];
    if (a == "--rows") rows = std::atoi(v);
    else if (a == "--cols") cols = std::atoi(v);
    else if (a == "--timeout") timeout = std::atof(v);
    else if (a == "--wait") steps.push_back({Step::kWait, unescape(v)});
    else if (a == "--send") steps.push_back({Step::kSend, unescape(v)});
    else if (a == "--wait-at") {
      Step s{Step::kWaitAt, ""};
      char* end = nullptr;
      s.row = static_cast<int>(std::strtol(v, &end, 10));
      if (*end != ':') usage();
      s.col = static_cast<int>(std::strtol(end + 1, &end, 10));
      if (*end != ':') usage();
      s.text = unescape(end + 1);
      steps.push_back(s);
    } else usage();
  }
  if (i + 1 >= argc || rows < 1 || cols < 1) usage();
  char** program = argv + i + 1;

  struct winsize ws = {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int fd = -1;
  const double start = now();
  pid_t pid = forkpty(&fd, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("bench_pty: forkpty");
    return 1;
  }
  if (pid == 0) {
    execvp(program[0], program);
    std::fprintf(stderr, "bench_pty: cannot start %s: %s\n", program[0], std::strerror(errno));
    _exit(127);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  Terminal term(fd, rows, cols);
  int result = 0;
  bool reaped = false;
  for (const Step& step : steps) {
    const double deadline = now() + timeout;
    if (step.kind == Step::kSend) {
      std::size_t done = 0;
      while (done < step.text.size()) {
        ssize_t n = write(fd, step.text.data() + done, step.text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EAGAIN) term.pump(0.01);
        else if (!(n < 0 && errno == EINTR)) break;
      }
      continue;
    }
    if (step.kind == Step::kExit) {
      int status = 0;
      struct rusage usage = {};
      for (;;) {
        pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) break;
        if (now() >= deadline) {
          std::fputs("bench_pty: the program did not end\n", stderr);
          result = 2;
          break;
        }
        // Its output keeps flowing (a full terminal would stop it); once
        // it has closed the terminal only its end is left to wait for.
        if (!term.closed()) term.pump(0.05);
        else if (wait4(pid, &status, 0, &usage) == pid) break;
      }
      if (result) break;
      reaped = true;
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::printf("exit %.6f %d %ld\n", now() - start, code, usage.ru_maxrss * 1024L);
      break;
    }
    while (!shows(term.screen(), step)) {
      const double left = deadline - now();
      if (left <= 0 || term.closed()) {
        std::fprintf(stderr, "bench_pty: \"%s\" did not show; the screen:\n%s\n", step.text.c_str(),
                     term.screen().dump().c_str());
        result = 2;
        break;
      }
      term.pump(left);
    }
    if (result) break;
    std::printf("wait %.6f\n", now() - start);
  }
  std::fflush(stdout);
  if (!reaped) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(fd);
  return result;
}
