// The input path's translation of host terminal key sequences (xterm, VT and
// Linux console forms, modifiers ignored) into the bytes a DOS/V console
// gives: NUL + scan code for the special keys. Sequences that are recognised
// as such but name no key of the DOS keyboard (F11, focus reports, ...) are
// swallowed rather than typed as text.
#include "terminal/console_io.h"
#include "encoding/convert.h"

namespace dos::con {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 16;  // longer "sequences" are noise

// Scan codes of the DOS/V keyboard.
enum : unsigned char {
  kScanF1 = 0x3B, kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
  kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52,
  kScanShiftTab = 0x0F,
};

std::string scan(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

// Final byte of ESC [ ... X or ESC O ... X.
std::string by_final(char f) {
  switch (f) {
    case 'A': return scan(kScanUp);
    case 'B': return scan(kScanDown);
    case 'C': return scan(kScanRight);
    case 'D': return scan(kScanLeft);
    case 'H': return scan(kScanHome);
    case 'F': return scan(kScanEnd);
    case 'P': case 'Q': case 'R': case 'S': return scan(static_cast<unsigned char>(kScanF1 + (f - 'P')));
    case 'Z': return scan(kScanShiftTab);
    default: return "";
  }
}

// ESC [ N ~ forms.
std::string by_number(int n) {
  switch (n) {
    case 1: case 7: return scan(kScanHome);
    case 4: case 8: return scan(kScanEnd);
    case 2: return scan(kScanIns);
    case 3: return "\x7f";  // Delete
    case 5: return scan(kScanPgUp);
    case 6: return scan(kScanPgDn);
    default: break;
  }
  if (n >= 11 && n <= 15) return scan(static_cast<unsigned char>(kScanF1 + n - 11));
  if (n >= 17 && n <= 21) return scan(static_cast<unsigned char>(kScanF1 + 5 + n - 17));
  return "";
}

bool param_byte(char c) { return (c >= '0' && c <= '9') || c == ';'; }

// "ROW;COL": two numbers of at most 4 digits.
bool cursor_report(std::string_view params) {
  std::size_t semi = params.find(';');
  if (semi == std::string_view::npos || params.find(';', semi + 1) != std::string_view::npos) return false;
  std::size_t a = semi, b = params.size() - semi - 1;
  return a >= 1 && a <= 4 && b >= 1 && b <= 4;
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot.
std::size_t utf8_length(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

}  // namespace

KeyTranslator::KeyTranslator(bool utf8_input) : utf8_(utf8_input) {}

void KeyTranslator::expect_report(bool on) { report_ = on; }

bool KeyTranslator::holding() const { return !pending_.empty() && pending_[0] == kEsc; }

std::string KeyTranslator::flush_escape() {
  if (!holding()) return "";
  // No sequence followed in time: the bytes were typed, ESC first.
  std::string out = pending_;
  pending_.clear();
  return out;
}

std::string KeyTranslator::feed(std::string_view host_bytes) {
  pending_.append(host_bytes);
  const std::string& p = pending_;
  std::string out;
  std::size_t i = 0, n = p.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == kEsc) {
      if (i + 1 >= n) break;  // held until more comes or the pause ends
      char kind = p[i + 1];
      if (kind != '[' && kind != 'O') {
        out += kEsc;  // ESC + another byte: both pass as they are
        ++i;
        continue;
      }
      std::size_t j = i + 2;
      if (kind == '[' && j < n && p[j] == '[') {  // Linux console F1..F5: ESC [ [ A..E
        if (j + 1 >= n) break;
        char f = p[j + 1];
        if (f >= 'A' && f <= 'E') out += scan(static_cast<unsigned char>(kScanF1 + (f - 'A')));
        i = j + 2;
        continue;
      }
      while (j < n && param_byte(p[j]) && j - i < kMaxSequence) ++j;
      if (j >= n) break;  // incomplete
      unsigned char f = static_cast<unsigned char>(p[j]);
      // rxvt marks Shift, Ctrl and both on the numbered keys by the final byte.
      bool numbered = kind == '[' && (f == '~' || f == '^' || f == '$' || f == '@') && j > i + 2;
      if (!numbered && (f < 0x40 || f > 0x7E)) {
        // Not a sequence after all: ESC and the following bytes were typed.
        out += kEsc;
        ++i;
        continue;
      }
      if (report_ && kind == '[' && f == 'R' && cursor_report(std::string_view(p).substr(i + 2, j - i - 2))) {
        // The answer to a cursor report request reaches the program as the
        // DOS console gives it, not as the F3 key it resembles.
        out.append(p, i, j + 1 - i);
        report_ = false;
        i = j + 1;
        continue;
      }
      if (kind == '[' && f == 'R' && std::string_view(p).substr(i + 2, j - i - 2).find(';') != std::string_view::npos) {
        // A cursor report nobody asked for (a stray answer, or one pasted):
        // never a key. Its modified-F3 reading is no F3 on the DOS keyboard
        // either, which has other codes for Shift- and Ctrl-F3.
        i = j + 1;
        continue;
      }
      // No key has a number past two digits: a longer one is held at a value
      // that names none, instead of overflowing.
      constexpr int kNoKeyNumber = 1000;
      int first = 0;
      for (std::size_t k = i + 2; k < j && p[k] != ';'; ++k)
        first = first >= kNoKeyNumber ? kNoKeyNumber : first * 10 + (p[k] - '0');
      out += numbered ? by_number(first) : by_final(static_cast<char>(f));
      i = j + 1;
    } else if (c == 0x7F) {
      out += '\x08';  // the Backspace key
      ++i;
    } else if (c >= 0x80 && utf8_) {
      std::size_t len = utf8_length(c);
      if (len == 0) { ++i; continue; }  // not text: dropped
      if (i + len > n) {
        bool ok = true;
        for (std::size_t k = i + 1; k < n; ++k) ok = ok && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80;
        if (ok) break;  // the rest of the character is still coming
        ++i;
        continue;
      }
      bool ok = true;
      for (std::size_t k = i + 1; k < i + len; ++k) ok = ok && (static_cast<unsigned char>(p[k]) & 0xC0) == 0x80;
      if (!ok) { ++i; continue; }
      std::string sjis;
      if (dos::utf8_to_cp932(std::string_view(p).substr(i, len), sjis)) out += sjis;
      i += len;  // a character CP932 lacks cannot be typed
    } else {
      out += static_cast<char>(c);
      ++i;
    }
  }
  pending_.erase(0, i);
  return out;
}

}  // namespace dos::con
