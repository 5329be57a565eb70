// Key reading of the selection screen with its running clock. The wait for
// a key ends at the next full second at the latest, so the clock changes
// once a second while an idle VORN sleeps in the console's poll().
#include <ctime>

#include "list/list.h"
#include "terminal/console_io.h"
#include "machine/machine.h"

namespace vorn {

namespace {

constexpr int kNoByte = -1;
constexpr int kEndOfInput = -2;
constexpr int kNoSecondShown = -1;
// A little past the boundary, so that the clock read after waking is
// already in the next second.
constexpr int kWakeSlackMs = 5;

int ms_to_next_second() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int>(1000 - now.tv_nsec / 1000000) + kWakeSlackMs;
}

void draw_clock(const dos::DateTime& t) {
  set_attr(7, 47);
  // The position goes out twice, as the console of old needed.
  move_to(24, 1);
  move_to(24, 1);
  outf("%02d:%02d:%02d", t.hour, t.minute, t.second);
  out("\x1b[>1h");
}

}  // namespace

KeyCode get_key_with_clock(Session& s) {
  cursor_off(s.con);
  // Nothing shown yet: the clock is drawn at once, whatever the second.
  int last_second = kNoSecondShown;
  // An escape or NUL byte read and waiting for the byte it prefixes; the
  // clock keeps running meanwhile.
  int prefix = kNoByte;
  for (;;) {
    dos::DateTime t = dos::now();
    if (t.second != last_second) {
      draw_clock(t);
      last_second = t.second;
    }
    flush_out();
    int b = dos::con::read_byte(ms_to_next_second());
    if (b == kNoByte) continue;
    KeyCode key;
    if (b == kEndOfInput) {
      // No key will ever come: Ctrl-C, which every mode takes as quit.
      key = kKeyCtrlC;
    } else if (prefix != kNoByte) {
      key = static_cast<KeyCode>((prefix == 0x1B ? 0x100 : 0x200) + b);
    } else if (b == 0x1B || b == 0) {
      prefix = b;
      continue;
    } else {
      key = static_cast<KeyCode>(b);
    }
    normal_attr();
    return key;
  }
}

}  // namespace vorn
