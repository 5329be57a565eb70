// The table of the console's sequences (see sequences.h).
#include "machine/sequences.h"

#include <string>

namespace dos::screen {

namespace {

constexpr int kAny = kAnyParameter;

// A DOS console puts the cursor home when it clears the screen; a host
// terminal leaves it where it was. An xterm has no function-key line and
// its own cursor switch.
constexpr const char* kClearHome = "\x1b[2J\x1b[H";

constexpr Sequence kTable[] = {
    {'[', 0, kAny, 'H', Act::kLocate, nullptr, nullptr},
    {'[', 0, kAny, 'f', Act::kLocate, nullptr, nullptr},
    {'[', 0, kAny, 'A', Act::kUp, nullptr, nullptr},
    {'[', 0, kAny, 'B', Act::kDown, nullptr, nullptr},
    {'[', 0, kAny, 'C', Act::kRight, nullptr, nullptr},
    {'[', 0, kAny, 'D', Act::kLeft, nullptr, nullptr},
    {'[', 0, kAny, 's', Act::kSavePlace, nullptr, nullptr},
    {'[', 0, kAny, 'u', Act::kRestorePlace, nullptr, nullptr},
    {'[', 0, 2, 'J', Act::kClear, kClearHome, kClearHome},  // before the other J
    {'[', 0, kAny, 'J', Act::kEraseScreen, nullptr, nullptr},
    {'[', 0, kAny, 'K', Act::kEraseLine, nullptr, nullptr},
    {'[', 0, kAny, 'L', Act::kInsertLines, nullptr, nullptr},
    {'[', 0, kAny, 'M', Act::kDeleteLines, nullptr, nullptr},
    {'[', 0, kAny, 'm', Act::kAttributes, nullptr, nullptr},
    {'[', '>', 5, 'l', Act::kCursorOn, "\x1b[?25h", nullptr},
    {'[', '>', 5, 'h', Act::kCursorOff, "\x1b[?25l", nullptr},
    {'[', '>', 1, 'l', Act::kKeyLineOn, "", nullptr},
    {'[', '>', 1, 'h', Act::kKeyLineOff, "", nullptr},
    {0, 0, kAny, '*', Act::kClear, nullptr, nullptr},
    {0, 0, kAny, 'D', Act::kIndex, nullptr, nullptr},
    {0, 0, kAny, 'E', Act::kNextLine, nullptr, nullptr},
    {0, 0, kAny, 'M', Act::kReverseIndex, nullptr, nullptr},
    {0, 0, kAny, '=', Act::kLocateBytes, nullptr, nullptr},
};

const char* host_of(const Sequence& s, HostTerminal t) {
  return t == HostTerminal::kUtf8 ? s.to_utf8_terminal : s.to_sjis_terminal;
}

// The bytes of a sequence as a program writes it (for the pass-through,
// which meets them unparsed).
std::string bytes_of(const Sequence& s) {
  std::string b = "\x1b";
  if (s.intro) b += s.intro;
  if (s.mode) b += s.mode;
  if (s.parameter != kAny) b += std::to_string(s.parameter);
  b += s.final;
  return b;
}

constexpr std::size_t kEntries = sizeof kTable / sizeof kTable[0];

// Never destroyed: output is still passed through by the exit handlers.
const std::string* table_bytes() {
  static const std::string* bytes = [] {
    auto* b = new std::string[kEntries];
    for (std::size_t i = 0; i < kEntries; ++i) b[i] = bytes_of(kTable[i]);
    return b;
  }();
  return bytes;
}

}  // namespace

const Sequence* find_control(char mode, int count, int first, char final) {
  for (const Sequence& s : kTable) {
    if (s.intro != '[' || s.mode != mode || s.final != final) continue;
    if (s.mode && count != 1) continue;
    if (s.parameter == kAny || s.parameter == first) return &s;
  }
  return nullptr;
}

const Sequence* find_escape(char final) {
  for (const Sequence& s : kTable)
    if (s.intro == 0 && s.final == final) return &s;
  return nullptr;
}

std::size_t host_form(std::string_view bytes, HostTerminal terminal, std::string_view& host) {
  const std::string* forms = table_bytes();
  bool cut = false;
  for (std::size_t i = 0; i < kEntries; ++i) {
    const char* to = host_of(kTable[i], terminal);
    if (!to) continue;
    std::string_view from = forms[i];
    if (bytes.substr(0, from.size()) == from) {
      host = to;
      return from.size();
    }
    if (bytes.size() < from.size() && from.substr(0, bytes.size()) == bytes) cut = true;
  }
  return cut ? kCut : 0;
}

}  // namespace dos::screen
