// The console on top of the host terminal: raw mode and its restoration at
// every end, buffered output, and key input that waits in poll() so that an
// idle program uses no CPU.
//
// The test hooks work on the DOS side of the translations: a key source
// supplies DOS console bytes (NUL + scan code for special keys) and a screen
// sink receives the program's CP932 bytes, whatever the locale.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "terminal/console_internal.h"
#include "terminal/console_io.h"
#include "terminal/console_trace.h"
#include "terminal/screen_output.h"

namespace dos::con {

using detail::write_all;

namespace {

constexpr int kEscapePauseMs = 40;          // a lone ESC is a key of its own after this
constexpr std::size_t kOutputFlushAt = 16384;
constexpr std::size_t kReadChunk = 256;
constexpr char kCursorShow[] = "\x1b[?25h";
constexpr char kHandBack[] = "\x1b[0m\x1b[?25h";  // attributes reset, cursor shown
// The test hook's markers (console_trace.h).
constexpr const char* kTraceVar = trace::kVar;
constexpr std::string_view kTraceOpen = trace::kPassOpen;
constexpr std::string_view kTraceClose = trace::kEnd;
constexpr std::string_view kRenderOpen = trace::kRenderOpen;
constexpr std::string_view kRenderClose = trace::kRenderClose;
constexpr const char* kTerminalVar = "VORN_TERMINAL";

// An encoding name as locales spell it, compared without case, '-' or '_'.
bool same_name(const char* a, const char* b) {
  auto skip = [](const char*& p) {
    while (*p == '-' || *p == '_') ++p;
  };
  for (;;) {
    skip(a);
    skip(b);
    if (!*a || !*b) return !*a && !*b;
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
    ++a;
    ++b;
  }
}

struct State {
  bool handlers = false;
  bool exit_flush = false;  // output is flushed at exit even without init()
  bool tty = false;
  bool probed = false;
  bool screen_tty = false;  // stdout too: only then is the cursor switched back on
  bool have_saved = false;
  volatile sig_atomic_t raw = 0;
  bool suspended = false;
  termios saved{};
  termios raw_modes{};  // what enter_raw set, to set again after a stop
  int utf8 = -1;  // unknown until asked
  std::string out;
  OutputTranslator out_tr;
  std::string clear_carry;  // a clear sequence cut by the end of a write
  KeyTranslator* keys = nullptr;
  std::string queue;  // DOS bytes ready to be read
  bool ended = false;
  std::function<int(int)> source;
  std::function<void(const char*, std::size_t)> sink;
  std::terminate_handler previous_terminate = nullptr;
  volatile sig_atomic_t drawn = 0;  // the screen has been rendered on the terminal
  bool watching_resize = false;
  int trace = -1;  // -1: not looked up yet
};

State& st() {
  static State s;
  return s;
}

bool utf8_locale() {
  State& s = st();
  if (s.utf8 < 0) {
    const char* forced = std::getenv(kTerminalVar);
    const char* codeset = nullptr;
    // Asked without touching the program's own locale.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc) codeset = nl_langinfo_l(CODESET, loc);
    s.utf8 = terminal_utf8(forced, codeset) ? 1 : 0;
    if (loc) freelocale(loc);
  }
  return s.utf8 == 1;
}

KeyTranslator& keys() {
  State& s = st();
  if (!s.keys) s.keys = new KeyTranslator(utf8_locale());
  return *s.keys;
}

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void enter_raw() {
  State& s = st();
  if (!s.tty || !s.have_saved || s.raw) return;
  termios t = s.saved;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | BRKINT | ISTRIP);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &t) == 0) {
    s.raw_modes = t;
    s.raw = 1;
  }
}

void leave_raw() {
  State& s = st();
  if (!s.raw) return;
  tcsetattr(0, TCSANOW, &s.saved);
  s.raw = 0;
}

// Async-signal-safe: only tcsetattr and write.
void on_signal(int sig) {
  State& s = st();
  if (s.raw) {
    tcsetattr(0, TCSANOW, &s.saved);
    s.raw = 0;
    if (s.screen_tty && !s.drawn && ::write(1, kCursorShow, sizeof kCursorShow - 1) < 0) {}
  }
  if (s.drawn && ::write(1, kHandBack, sizeof kHandBack - 1) < 0) {}
  signal(sig, SIG_DFL);
  raise(sig);
}

// Async-signal-safe. A stop (SIGTSTP: the shell's job control, kill -TSTP)
// hands the terminal back as an end does and stops; on SIGCONT the terminal
// is taken again and the screen repainted, the interrupted key wait drawing
// it at once. A process the kernel does not stop (an orphaned group) goes
// straight on the same way.
void on_stop(int sig) {
  State& s = st();
  int saved_errno = errno;
  bool was_raw = s.raw;
  if (was_raw) {
    tcsetattr(0, TCSANOW, &s.saved);
    s.raw = 0;
  }
  if ((s.drawn || (was_raw && s.screen_tty)) && ::write(1, kHandBack, sizeof kHandBack - 1) < 0) {}
  struct sigaction dfl {}, mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  // Continued.
  sigaction(sig, &mine, nullptr);
  // Stopped while an outside program had the terminal, it is taken again
  // when that program ends, as always; stopped while this program had it,
  // it is taken and drawn now.
  if (was_raw && tcsetattr(0, TCSANOW, &s.raw_modes) == 0) {
    s.raw = 1;
    host_screen::note_stop();
  }
  errno = saved_errno;
}

void on_terminate() {
  restore();
  if (st().previous_terminate) st().previous_terminate();
  std::abort();
}

void at_exit() { restore(); }

void on_resize(int) { host_screen::note_resize(); }

// A resize interrupts a key wait, which then redraws at once.
void watch_resize() {
  State& s = st();
  if (s.watching_resize) return;
  s.watching_resize = true;
  struct sigaction sa {};
  sa.sa_handler = on_resize;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

// Typed keys read while the terminal was asked for its cursor.
void stray_keys(std::string_view bytes) {
  State& s = st();
  if (s.tty) s.queue += keys().feed(bytes);
  else s.queue.append(bytes);
}

bool tracing() {
  State& s = st();
  if (s.trace < 0) {
    const char* v = std::getenv(kTraceVar);
    s.trace = v && std::strcmp(v, "1") == 0;
    host_screen::set_trace(s.trace == 1);
  }
  return s.trace == 1;
}

// Appends to DATA the pass-through bytes BYTES as a trace string.
void add_trace(std::string& data, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (bytes.empty()) return;
  data += kTraceOpen;
  for (unsigned char c : bytes) {
    data += kHex[c >> 4];
    data += kHex[c & 15];
  }
  data += kTraceClose;
}

// Rendering on its way to the terminal (marked when tracing).
void send_rendered(std::string& data, const std::string& rendered) {
  if (rendered.empty()) return;
  if (tracing()) {
    data += kRenderOpen;
    data += rendered;
    data += kRenderClose;
  } else {
    data += rendered;
  }
}

void install_handlers() {
  State& s = st();
  if (s.handlers) return;
  s.handlers = true;
  if (!s.exit_flush) {
    s.exit_flush = true;
    std::atexit(at_exit);
  }
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // A crash too gives the terminal back before the program dies of it.
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // started with it ignored: keep it so
    sigaction(sig, &sa, nullptr);
  }
  struct sigaction stop {}, old_stop {};
  stop.sa_handler = on_stop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, nullptr, &old_stop);
  if (old_stop.sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
  watch_resize();
  s.previous_terminate = std::set_terminate(on_terminate);
}


// Reads what stdin has into the queue. Returns false at end of input.
bool take_input() {
  State& s = st();
  char buf[kReadChunk];
  ssize_t n;
  do n = ::read(0, buf, sizeof buf);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0 && errno == EAGAIN) return true;
    s.ended = true;
    if (s.tty) s.queue += keys().flush_escape();
    return false;
  }
  if (!s.tty) {
    s.queue.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  s.queue += keys().feed(std::string_view(buf, static_cast<std::size_t>(n)));
  // A lone ESC: wait a moment for the rest of a sequence.
  while (keys().holding()) {
    pollfd pf{0, POLLIN, 0};
    int r = poll(&pf, 1, kEscapePauseMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(pf.revents & POLLIN)) {
      s.queue += keys().flush_escape();
      break;
    }
    do n = ::read(0, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      s.ended = true;
      s.queue += keys().flush_escape();
      break;
    }
    s.queue += keys().feed(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  return true;
}

// Whether stdin is a terminal, also for a program that reads keys without
// init() (its terminal then stays in the mode it was given).
void probe_input() {
  State& s = st();
  if (s.probed) return;
  s.probed = true;
  if (!s.have_saved) s.tty = isatty(0);
}

int pop() {
  State& s = st();
  unsigned char c = static_cast<unsigned char>(s.queue[0]);
  s.queue.erase(0, 1);
  return c;
}

}  // namespace

bool terminal_utf8(const char* forced, const char* codeset) {
  if (forced && same_name(forced, "shift_jis")) return false;
  if (forced && same_name(forced, "utf-8")) return true;
  if (!codeset) return true;
  for (const char* sjis : {"shift_jis", "sjis", "cp932", "windows-31j", "ms_kanji"})
    if (same_name(codeset, sjis)) return false;
  return true;
}

void init() {
  State& s = st();
  install_handlers();
  s.probed = true;
  if (!s.have_saved && isatty(0) && tcgetattr(0, &s.saved) == 0) {
    s.tty = true;
    s.have_saved = true;
    s.screen_tty = isatty(1);
  }
  s.suspended = false;
  enter_raw();
  // The screen is there before the first output, for the line input to ask.
  host_screen::set_stray(stray_keys);
  (void)host_screen::active();
}

void restore() {
  State& s = st();
  flush();
  bool was_raw = s.raw;
  if (!s.sink && host_screen::active() && isatty(1)) {
    std::string back, data;
    host_screen::hand_back(back);
    send_rendered(data, back);
    if (was_raw && s.screen_tty && tracing()) add_trace(data, kCursorShow);
    write_all(data.data(), data.size());
  }
  leave_raw();
  s.suspended = false;
  if (was_raw && s.screen_tty && !s.sink && !host_screen::active()) write_all(kCursorShow, sizeof kCursorShow - 1);
}

void suspend() {
  State& s = st();
  flush();
  if (!s.sink && host_screen::active() && isatty(1)) {
    std::string back, data;
    host_screen::hand_back(back);
    send_rendered(data, back);
    write_all(data.data(), data.size());
  }
  if (s.raw) {
    leave_raw();
    s.suspended = true;
  }
}

void resume() {
  State& s = st();
  if (!s.sink) host_screen::outside_program_ran();
  if (!s.suspended) return;
  s.suspended = false;
  enter_raw();
}

bool utf8_output() { return utf8_locale(); }

screen::Screen* text_screen() {
  State& s = st();
  if (s.sink || !host_screen::active()) return nullptr;
  watch_resize();
  return host_screen::cells();
}

void text_screen_changed() {
  if (!st().sink) host_screen::cells_changed();
}

void write(const char* p, std::size_t n) {
  State& s = st();
  if (s.sink) {
    s.sink(p, n);
    return;
  }
  if (!s.exit_flush) {
    s.exit_flush = true;
    std::atexit(at_exit);
  }
  if (host_screen::active()) {
    watch_resize();
    if (tracing()) {
      if (utf8_locale()) s.out += s.out_tr.feed(std::string_view(p, n));
      else s.out += home_after_clear(std::string_view(p, n), s.clear_carry);
    }
    host_screen::feed(p, n, !s.raw, stray_keys);
    if (host_screen::pending() >= kOutputFlushAt) flush();
    return;
  }
  if (utf8_locale()) s.out += s.out_tr.feed(std::string_view(p, n));
  else s.out += home_after_clear(std::string_view(p, n), s.clear_carry);
  if (s.out.size() >= kOutputFlushAt) flush();
}

void flush() {
  State& s = st();
  if (!s.sink && host_screen::active()) {
    // Standard output sent elsewhere for a while (a command processor's
    // redirection around a program it starts): the screen waits.
    if (!isatty(1)) return;
    std::string data, rendered;
    if (tracing()) {
      s.out += s.clear_carry;
      s.clear_carry.clear();
      add_trace(data, s.out);
      s.out.clear();
    }
    host_screen::draw(rendered);
    if (!rendered.empty()) s.drawn = 1;
    send_rendered(data, rendered);
    if (!data.empty()) write_all(data.data(), data.size());
    return;
  }
  s.out += s.clear_carry;  // what is written must reach the screen before a key wait
  s.clear_carry.clear();
  if (s.out.empty()) return;
  std::string data;
  data.swap(s.out);
  write_all(data.data(), data.size());
}

int shown_rows() {
  State& s = st();
  if (s.sink || !host_screen::active()) return 25;
  return host_screen::shown_rows();
}

void show_cursor() {
  State& s = st();
  if (!s.sink && host_screen::active()) host_screen::show_cursor();
}

int read_byte(int timeout_ms) {
  State& s = st();
  if (!s.queue.empty()) return pop();
  flush();
  // The flush may have asked the terminal for its cursor (a redraw after a
  // resize) and found keys typed meanwhile.
  if (!s.queue.empty()) return pop();
  // A test's key source speaks for itself: its end of input lasts only as
  // long as it says so (a fixture may hand it more keys later).
  if (s.source) return s.source(timeout_ms);
  if (s.ended) return -2;  // and so on forever: a caller must not loop on it
  probe_input();
  long long deadline = timeout_ms < 0 ? -1 : now_ms() + timeout_ms;
  for (;;) {
    int wait = -1;
    if (deadline >= 0) {
      long long left = deadline - now_ms();
      wait = left < 0 ? 0 : static_cast<int>(left);
    }
    // A size change (or a continue after a stop) that came while the last
    // one was being drawn is drawn before the wait, never left for the next
    // key: its signal is held between the look and the wait.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGWINCH);
    sigaddset(&held, SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    if (host_screen::resize_noted()) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      flush();
      if (!s.queue.empty()) return pop();
      continue;
    }
    pollfd pf{0, POLLIN, 0};
    timespec span{wait / 1000, (wait % 1000) * 1000000L};
    int r = ppoll(&pf, 1, wait < 0 ? nullptr : &span, &before);
    int why = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = why;
    if (r < 0) {
      if (errno == EINTR) {
        if (host_screen::resize_noted()) flush();
        // Keys typed while the redrawn screen asked the terminal for its
        // cursor are in the queue now.
        if (!s.queue.empty()) return pop();
        continue;
      }
      s.ended = true;
      return -2;
    }
    if (r == 0) return -1;
    if (pf.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      if (pf.revents & POLLNVAL) s.ended = true;
      else take_input();
      if (!s.queue.empty()) return pop();
      if (s.ended) return -2;
    }
  }
}

bool key_ready() {
  State& s = st();
  flush();
  if (!s.queue.empty()) return true;
  if (s.source) {
    int b = s.source(0);
    if (b >= 0) s.queue += static_cast<char>(b);
    return b >= 0;
  }
  if (s.ended) return false;
  probe_input();
  pollfd pf{0, POLLIN, 0};
  if (poll(&pf, 1, 0) > 0 && (pf.revents & (POLLIN | POLLHUP | POLLERR))) take_input();
  return !s.queue.empty();
}

namespace detail {

void write_all(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(1, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && errno == EAGAIN) {
      pollfd pf{1, POLLOUT, 0};
      poll(&pf, 1, -1);
    } else {
      return;  // the screen is gone: nothing to do with the output
    }
  }
}

KeySide key_side() {
  State& s = st();
  if (s.source) return KeySide::kSource;
  probe_input();
  return s.tty ? KeySide::kTerminal : KeySide::kPipe;
}

std::string take_typed_ahead(bool& line_end) {
  State& s = st();
  std::string ahead;
  std::size_t nl = s.queue.find_first_of("\r\n");
  line_end = nl != std::string::npos;
  if (line_end) {
    ahead = s.queue.substr(0, nl);
    s.queue.erase(0, nl + 1);
  } else {
    ahead.swap(s.queue);
  }
  return ahead;
}

int read_unbuffered() {
  State& s = st();
  if (s.ended) return -2;
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    s.ended = true;
    return -2;
  }
}

}  // namespace detail

void set_key_source(std::function<int(int timeout_ms)> source) {
  State& s = st();
  s.source = std::move(source);
  s.queue.clear();
  s.ended = false;
}

void set_screen_sink(std::function<void(const char*, std::size_t)> sink) {
  State& s = st();
  flush();
  s.sink = std::move(sink);
}

void reset_hooks() {
  State& s = st();
  s.source = nullptr;
  s.sink = nullptr;
  s.queue.clear();
  s.ended = false;
}

}  // namespace dos::con
