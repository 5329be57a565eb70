// See console_trace.h.
#include "console_trace.h"

namespace vt {

namespace {

using dos::con::trace::kEnd;
using dos::con::trace::kPrefix;
using dos::con::trace::kRenderClose;
using dos::con::trace::kRenderOpen;
constexpr std::string_view kTraceOpen = dos::con::trace::kPassOpen;

// Uppercase hex digits also give -1, so only lowercase pairs decode in feed().
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// What the last call held back goes in front of BYTES, so a marker cut anywhere between reads is
// seen whole. `rendering_` also outlives the call, since a rendering may span several reads.
void ConsoleTrace::feed(std::string_view bytes, std::string& program, std::string& screen) {
  std::string in = pending_;
  in.append(bytes);
  pending_.clear();
  std::size_t i = 0;
  while (i < in.size()) {
    std::size_t esc = in.find(kPrefix, i);
    // A marker may begin in the last bytes: keep them for the next read.
    std::size_t keep = std::string::npos;
    // Without a whole prefix, only a tail that matches the prefix's beginning is held back, the
    // longest such tail first. A read of "ab" and a lone ESC passes on "ab" and keeps the ESC.
    if (esc == std::string::npos) {
      std::size_t from = in.size() > kPrefix.size() ? in.size() - kPrefix.size() : 0;
      if (from < i) from = i;
      for (std::size_t k = from; k < in.size(); ++k)
        if (in[k] == '\x1b' && kPrefix.substr(0, in.size() - k) == std::string_view(in).substr(k)) {
          keep = k;
          break;
        }
    }
    std::size_t plain_end = esc != std::string::npos ? esc : (keep != std::string::npos ? keep : in.size());
    std::string_view plain = std::string_view(in).substr(i, plain_end - i);
    screen.append(plain);
    // Text inside a rendering goes to the screen alone; the program's bytes for it come from the
    // trace marker.
    if (!rendering_) program.append(plain);
    if (esc == std::string::npos) {
      if (keep != std::string::npos) pending_ = in.substr(keep);
      return;
    }
    std::string_view rest = std::string_view(in).substr(esc);
    // "ESC _ vorn" and its letter; a render marker is two bytes longer.
    if (rest.size() < kTraceOpen.size() || (rest[kPrefix.size()] != 'T' && rest.size() < kRenderOpen.size())) {
      // The plain text before the marker is already passed on, so only the bytes from ESC wait;
      // keeping more would output them twice.
      pending_ = std::string(rest);
      return;
    }
    if (rest.substr(0, kRenderOpen.size()) == kRenderOpen) {
      rendering_ = true;
      i = esc + kRenderOpen.size();
    } else if (rest.substr(0, kRenderClose.size()) == kRenderClose) {
      rendering_ = false;
      i = esc + kRenderClose.size();
    } else if (rest.substr(0, kTraceOpen.size()) == kTraceOpen) {
      std::size_t end = in.find(kEnd, esc + kTraceOpen.size());
      // Nothing is decoded until the end mark has arrived, so a long trace is never appended in
      // part and then again.
      if (end == std::string::npos) {
        pending_ = std::string(rest);
        return;
      }
      // Two digits make a byte: "41" gives 4 << 4 | 1 = 0x41, 'A'. A pair with a bad digit is
      // skipped whole, and an odd last digit is dropped.
      for (std::size_t k = esc + kTraceOpen.size(); k + 1 < end; k += 2) {
        int hi = hex(in[k]), lo = hex(in[k + 1]);
        if (hi < 0 || lo < 0) continue;
        // As the terminal's output processing (ONLCR) would have passed it.
        char c = static_cast<char>(hi << 4 | lo);
        if (c == '\n') program += '\r';
        program += c;
      }
      i = end + kEnd.size();
    } else {
      // Not one of ours: an ordinary byte.
      screen += in[esc];
      if (!rendering_) program += in[esc];
      // Steps over one byte only, so a marker starting right behind it is still found.
      i = esc + 1;
    }
  }
}

}  // namespace vt
