// Keyboard input through the machine's console (see keyboard.h).
#include "vcom/keyboard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "machine/console_io.h"

namespace vcom {

bool keyboard_is_terminal() { return ::isatty(0) == 1; }

namespace {

volatile sig_atomic_t g_interrupted = 0;

void on_interrupt(int) { g_interrupted = 1; }

}  // namespace

void catch_interrupts() {
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a pending read returns, so the line is abandoned
  sigaction(SIGINT, &sa, nullptr);
}

bool interrupt_pending() { return g_interrupted != 0; }
void clear_interrupt() { g_interrupted = 0; }

int console_key() {
  dos::con::flush();
  dos::con::init();
  int k = dos::con::read_byte();
  if (k == 0) (void)dos::con::read_byte(50);  // the scan code of an extended key
  dos::con::suspend();  // back to cooked mode without touching the cursor
  return k;
}

namespace {

// Typed UTF-8 takes up to 3 bytes where CP932 takes 2: the raw line may be
// this many times the line's capacity before it is known to be too long.
constexpr std::size_t kRawBytesPerByte = 4;

// Next byte of a cooked-mode terminal line, -2 at end of input, -3 when
// Ctrl-C abandoned the line.
int tty_byte() {
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(0, &c, 1);
    if (n == 1) return c;
    if (n == 0) return -2;
    if (errno != EINTR) return -2;
    if (interrupt_pending()) return -3;
  }
}

}  // namespace

bool console_line(std::string& line, std::size_t max, bool& too_long) {
  line.clear();
  too_long = false;
  dos::con::flush();
  bool tty = keyboard_is_terminal();
  std::string raw;
  bool any = false;
  for (;;) {
    int c = tty ? tty_byte() : dos::con::read_byte();
    if (c == -1) continue;
    if (c == -3) {
      line.clear();
      return true;  // an empty line: the prompt comes again
    }
    if (c == -2) {
      if (!any) return false;
      break;
    }
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (raw.size() < max * kRawBytesPerByte) raw.push_back(static_cast<char>(c));
    else too_long = true;
  }
  if (tty && dos::con::utf8_output()) {
    // Typed text reaches programs in CP932, as the rest of the console gives it.
    dos::con::KeyTranslator tr(true);
    line = tr.feed(raw);
    line += tr.flush_escape();
  } else {
    line = raw;
  }
  if (line.size() > max) {
    line.resize(max);
    too_long = true;
  }
  return true;
}

}  // namespace vcom
