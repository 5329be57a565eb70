// The table of the console's sequences (see sequences.h).
#include "terminal/sequences.h"

#include <string>
#include <vector>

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
    {'[', '>', 1, 'l', Act::kKeyLineOn, "", nullptr},
    {'[', '>', 5, 'h', Act::kCursorOff, "\x1b[?25l", nullptr},
    {'[', '>', 1, 'h', Act::kKeyLineOff, "", nullptr},
    {0, 0, kAny, '*', Act::kClear, nullptr, nullptr},
    {0, 0, kAny, 'D', Act::kIndex, nullptr, nullptr},
    {0, 0, kAny, 'E', Act::kNextLine, nullptr, nullptr},
    {0, 0, kAny, 'M', Act::kReverseIndex, nullptr, nullptr},
    {0, 0, kAny, '=', Act::kLocateBytes, nullptr, nullptr},
};

constexpr std::size_t kEntries = sizeof kTable / sizeof kTable[0];
constexpr std::uint8_t kNone = 0xFF;

// Where the entries of each final byte begin, for the parser to find one
// without reading the whole table at every sequence: [intro is '['][final].
struct Index {
  std::uint8_t first[2][128];
};

constexpr Index make_index() {
  Index x{};
  for (auto& row : x.first)
    for (auto& v : row) v = kNone;
  for (std::size_t i = kEntries; i-- > 0;)
    x.first[kTable[i].intro ? 1 : 0][static_cast<unsigned char>(kTable[i].final)] = static_cast<std::uint8_t>(i);
  return x;
}
constexpr Index kIndex = make_index();

// The entries of one intro and final byte stand together, and a parameter
// of their own comes before "any parameter".
constexpr bool entries_together() {
  for (std::size_t i = 0; i < kEntries; ++i)
    for (std::size_t j = i + 2; j < kEntries; ++j)
      if (kTable[i].intro == kTable[j].intro && kTable[i].final == kTable[j].final)
        for (std::size_t k = i + 1; k < j; ++k)
          if (kTable[k].intro != kTable[i].intro || kTable[k].final != kTable[i].final) return false;
  for (std::size_t i = 0; i + 1 < kEntries; ++i)
    if (kTable[i].intro == kTable[i + 1].intro && kTable[i].final == kTable[i + 1].final &&
        kTable[i].mode == kTable[i + 1].mode && kTable[i].parameter == kAny && kTable[i + 1].parameter != kAny)
      return false;
  return kEntries < kNone;
}
static_assert(entries_together(), "the entries of one final byte stand together, the particular ones first");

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

struct Form {
  std::string from;
  std::string_view to;
};

struct Forms {
  std::vector<Form> list;
  // The bytes that come third in one of them: most sequences a program
  // writes are told apart from these by that byte alone.
  bool third[256] = {};
};

// The sequences a terminal is sent something else for, with their bytes.
// Never destroyed: output is still passed through by the exit handlers.
const Forms& forms(HostTerminal t) {
  static const Forms* table = [] {
    auto* v = new Forms[2];
    for (const Sequence& s : kTable) {
      const char* to[2] = {s.to_utf8_terminal, s.to_sjis_terminal};
      for (int k = 0; k < 2; ++k) {
        if (!to[k]) continue;
        v[k].list.push_back({bytes_of(s), to[k]});
        v[k].third[static_cast<unsigned char>(v[k].list.back().from[2])] = true;
      }
    }
    return v;
  }();
  return table[t == HostTerminal::kUtf8 ? 0 : 1];
}

}  // namespace

const Sequence* find_control(char mode, int count, int first, char final) {
  const auto f = static_cast<unsigned char>(final);
  if (f >= 128) return nullptr;
  for (std::size_t i = kIndex.first[1][f]; i < kEntries && kTable[i].intro == '[' && kTable[i].final == final; ++i) {
    const Sequence& s = kTable[i];
    if (s.mode != mode || (s.mode && count != 1)) continue;
    if (s.parameter == kAny || s.parameter == first) return &s;
  }
  return nullptr;
}

const Sequence* find_escape(char final) {
  const auto f = static_cast<unsigned char>(final);
  if (f >= 128 || kIndex.first[0][f] == kNone) return nullptr;
  return &kTable[kIndex.first[0][f]];
}

std::size_t host_form(std::string_view bytes, HostTerminal terminal, std::string_view& host) {
  const Forms& all = forms(terminal);
  if (bytes.size() > 2 && !all.third[static_cast<unsigned char>(bytes[2])]) return 0;
  bool cut = false;
  for (const Form& f : all.list) {
    std::string_view from = f.from;
    if (bytes.substr(0, from.size()) == from) {
      host = f.to;
      return from.size();
    }
    if (bytes.size() < from.size() && from.substr(0, bytes.size()) == bytes) cut = true;
  }
  return cut ? kCut : 0;
}

}  // namespace dos::screen
