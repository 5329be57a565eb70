// Keyboard input through the machine's console (see keyboard.h).
#include "vcom/keyboard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/console_io.h"
#include "terminal/line_input.h"

namespace vcom {

bool keyboard_is_terminal() { return ::isatty(0) == 1; }

namespace {

volatile sig_atomic_t g_interrupted = 0;
bool g_catching = false;

void on_interrupt(int) { g_interrupted = 1; }

// The console puts its own handlers in place when it first takes the
// terminal; the prompt's are put back over them, or a Ctrl-C in the next
// batch would end the command processor instead of the batch.
void keep_catching() {
  if (g_catching) catch_interrupts();
}

// The lines typed at the prompt, for Up/Down.
dos::con::LineHistory& prompt_history() {
  static dos::con::LineHistory h;
  return h;
}

}  // namespace

void catch_interrupts() {
  g_catching = true;
  struct sigaction sa {};
  sa.sa_handler = on_interrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a pending read returns
  sigaction(SIGINT, &sa, nullptr);
}

bool interrupt_pending() { return g_interrupted != 0; }
void clear_interrupt() { g_interrupted = 0; }

// The terminal is raw before what asks for the key is drawn: a key typed as
// soon as it shows is never taken by the cooked terminal (DEL as its erase,
// Ctrl-C as its interrupt).
int console_key() {
  dos::con::init();
  dos::con::flush();
  keep_catching();
  int k = dos::con::read_byte();
  if (k == 0) (void)dos::con::read_byte(50);  // the scan code of an extended key
  dos::con::suspend();  // back to cooked mode without touching the cursor
  return k;
}

namespace {

// A piped line is read as it comes; this many raw bytes may stand for one of
// the line's capacity before it is known to be too long.
constexpr std::size_t kRawBytesPerByte = 4;

bool piped_line(std::string& line, std::size_t max, bool& too_long) {
  std::string raw;
  bool any = false;
  for (;;) {
    int c = dos::con::read_byte();
    if (c == -1) continue;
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
  line = raw;
  if (line.size() > max) {
    line.resize(max);
    too_long = true;
  }
  return true;
}

}  // namespace

bool console_line(std::string& line, std::size_t max, bool& too_long, bool prompt) {
  line.clear();
  too_long = false;
  if (!keyboard_is_terminal()) return piped_line(line, max, too_long);
  // Raw keys, edited and echoed by the machine's line input. The signal keys
  // are off meanwhile: Ctrl-C abandons the line, Ctrl-\ is a key like any
  // other the line has no use for. The prompt is drawn only once they are.
  dos::con::init();
  keep_catching();
  dos::con::LineResult r = dos::con::input_line(max, prompt ? &prompt_history() : nullptr);
  dos::con::suspend();
  if (r.end == dos::con::LineEnd::kEndOfInput && !r.any_key) return false;
  line = r.text;
  // A key that did not fit: what is shown is not all that was typed (a
  // pasted line, say), so the line is refused rather than run cut.
  too_long = r.refused;
  return true;
}

}  // namespace vcom
