// Key reading: the console's byte stream becomes one KeyCode per key. The
// PC-9801 console prefixes special keys with ESC, the IBM-compatible one
// with NUL; both are accepted everywhere, so one table of codes serves all
// machine types.
#include "screenkit/screenkit.h"
#include "terminal/console_io.h"

namespace vorn {

namespace {
constexpr int kEscape = 0x1B;
constexpr int kEscPrefix = 0x100;
constexpr int kNulPrefix = 0x200;
constexpr int kNoByte = -1;
constexpr int kEndOfInput = -2;

bool g_input_ended = false;

// The next byte, waiting as long as it takes. At end of input (the terminal
// hung up, or keys came from a file that is used up) no key will ever come:
// this is reported as -2 so that the caller can turn it into Ctrl-C, which
// every screen treats as quit or cancel, instead of waiting forever.
int next_byte() {
  for (;;) {
    int b = dos::con::read_byte(-1);
    if (b == kNoByte) continue;
    g_input_ended = b == kEndOfInput;
    return b;
  }
}
}  // namespace

KeyCode get_key() {
  dos::con::flush();
  int b = next_byte();
  if (b == kEndOfInput) return kKeyCtrlC;
  if (b == kEscape || b == 0) {
    const int prefix = b == kEscape ? kEscPrefix : kNulPrefix;
    int second = next_byte();
    if (second == kEndOfInput) return kKeyCtrlC;
    return static_cast<KeyCode>(prefix + second);
  }
  return static_cast<KeyCode>(b);
}

bool input_ended() { return g_input_ended; }

bool is_up_key(KeyCode k) {
  return k == 'A' || k == 'a' || k == kKeyEscUp || k == kKey98Up || k == kKeyUp;
}

bool is_down_key(KeyCode k) {
  return k == 'Z' || k == 'z' || k == kKeyEscDown || k == kKey98Down || k == kKeyDown;
}

bool is_home_key(KeyCode k) { return k == kKey98Home || k == kKeyHome; }

}  // namespace vorn
