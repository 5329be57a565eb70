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
//   --idle             until every process on the terminal waits for input
//                      (blocked reading or polling; nothing left to read)
//   --dump             prints what came since the last dump (hex), untimed
//   --trace            before the steps: the console's trace is in the stream
//                      (VORN_CONSOLE_TRACE=1); the screen is its rendering
//
// Each timed step prints one line, "wait SECONDS" (also for --idle) or
// "exit SECONDS STATUS MAXRSS-BYTES"; --dump prints "dump HEX". When the steps are done a program still running is killed.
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

#include <dirent.h>

#include <cerrno>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console_trace.h"
#include "screen_model.h"

namespace {

double now() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Step {
  enum Kind { kWait, kWaitAt, kSend, kExit, kIdle, kDump } kind;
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
  Terminal(int fd, int rows, int cols, bool traced) : fd_(fd), screen_(rows, cols), cols_(cols), traced_(traced) {}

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
  // Everything received since the last call, as it came.
  std::string take_raw() { return std::exchange(raw_, std::string()); }

 private:
  // A cursor query cut by the end of a read is kept until the rest comes.
  void feed(std::string_view chunk) {
    raw_ += chunk;
    std::string shown(chunk);
    if (traced_) {
      std::string program;
      shown.clear();
      trace_.feed(chunk, program, shown);
    }
    answer(shown);
  }
  void answer(std::string_view chunk) {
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
  bool traced_;
  vt::ConsoleTrace trace_;
  bool closed_ = false;
  std::string held_;
  std::string raw_;
};

// True when every process of the terminal's session (the program and what
// it started) is blocked in a call that waits for input or for a child.
bool session_waits(pid_t session) {
  DIR* d = opendir("/proc");
  if (!d) return false;
  bool any = false, waiting = true;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const std::string dir = std::string("/proc/") + e->d_name;
    FILE* f = std::fopen((dir + "/stat").c_str(), "r");
    if (!f) continue;
    char buf[1024];
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    const char* close_paren = std::strrchr(buf, ')');
    if (!close_paren) continue;
    char state = 0;
    int ppid = 0, pgrp = 0, sid = 0;
    if (std::sscanf(close_paren + 2, "%c %d %d %d", &state, &ppid, &pgrp, &sid) != 4 || sid != session) continue;
    any = true;
    if (state != 'S') {
      waiting = false;
      break;
    }
    f = std::fopen((dir + "/syscall").c_str(), "r");
    long call = -1;
    if (f) {
      if (std::fscanf(f, "%ld", &call) != 1) call = -1;
      std::fclose(f);
    }
    // read, poll, select, wait4, epoll_wait, pselect6, ppoll, epoll_pwait,
    // futex (a thread waiting for another), clock_nanosleep excluded: a
    // program that sleeps is not waiting for the user.
    static const long kWaits[] = {0, 7, 23, 61, 232, 270, 271, 281, 202};
    bool known = false;
    for (long w : kWaits) known = known || call == w;
    if (!known) {
      waiting = false;
      break;
    }
  }
  closedir(d);
  return any && waiting;
}

bool shows(vt::ScreenModel& screen, const Step& step) {
  if (step.kind == Step::kWait) return screen.find(step.text) != 0;
  return screen.text(step.row, step.col, static_cast<int>(step.text.size())) == step.text;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = 25, cols = 80;
  double timeout = 60;
  bool traced = false;
  std::vector<Step> steps;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") break;
    if (a == "--exit") {
      steps.push_back({Step::kExit, ""});
      continue;
    }
    if (a == "--idle") {
      steps.push_back({Step::kIdle, ""});
      continue;
    }
    if (a == "--dump") {
      steps.push_back({Step::kDump, ""});
      continue;
    }
    if (a == "--trace") {
      traced = true;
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
  Terminal term(fd, rows, cols, traced);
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
    if (step.kind == Step::kDump) {
      std::printf("dump ");
      for (unsigned char c : term.take_raw()) std::printf("%02x", c);
      std::printf("\n");
      continue;
    }
    if (step.kind == Step::kIdle) {
      // Idle twice in a row with nothing read between: the program had
      // written all it would before it went to wait.
      int quiet = 0;
      while (quiet < 2) {
        if (now() >= deadline || term.closed()) {
          std::fputs("bench_pty: the program did not come to wait for input\n", stderr);
          result = 2;
          break;
        }
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
          term.pump(0);
          quiet = 0;
          continue;
        }
        if (session_waits(pid)) {
          ++quiet;
        } else {
          quiet = 0;
          term.pump(0.001);  // woken at once by output; else look again
        }
      }
      if (result) break;
      std::printf("wait %.6f\n", now() - start);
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
