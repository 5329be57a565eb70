// Finding the failing line of a source in the compiler's output.
//
// A piece counts for the selected source only where the name stands as a
// whole file name: at the start of the piece or after a character that
// cannot be part of a file name (a blank, "\", "/", ":", "(" ...), and not
// followed by one that can. (A plain substring test would take an error of
// DATA.C for A.C, and one of X.CPP for X.C.)
// The line number is read after the first extension marker from that name
// on, so that a header named further along the line does not move it.
#include "report/error_scan.h"
#include "encoding/sjis.h"

#include <climits>
#include <cstring>

namespace vorn {

namespace {

struct Marker {
  const char* text;
  std::size_t len;
  std::size_t offset;  // from the marker's "." to where the number begins
};

constexpr Marker kMarkers[] = {
    {".H", 2, 3},   {".C", 2, 3},   {".A86", 4, 5},
    {".ASM(", 5, 5}, {".RA ", 4, 3}, {".SA ", 4, 3},
};

using dos::sjis::is_lead;
using dos::sjis::is_trail;

// kind[i]: 0 a single-byte character, 1 the lead and 2 the trail of a
// double-byte one.
void classify(const unsigned char* p, std::size_t n, bool first_is_trail, unsigned char* kind) {
  std::size_t i = 0;
  if (first_is_trail && n > 0 && is_trail(p[0])) kind[i++] = 2;
  while (i < n) {
    if (is_lead(p[i]) && i + 1 < n && is_trail(p[i + 1])) {
      kind[i] = 1;
      kind[i + 1] = 2;
      i += 2;
    } else {
      kind[i++] = 0;
    }
  }
}

// Characters that can be part of a DOS file name ("(" and ")" are left out:
// compilers put the line number in parentheses right after the name).
bool continues_name(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("._$~!#%&@^`{}'-", c) != nullptr;
}

// First position at or after FROM where TEXT starts on a character boundary.
std::size_t find_at_boundary(const unsigned char* p, std::size_t n, const unsigned char* kind,
                             std::size_t from, const char* text, std::size_t len) {
  if (len == 0 || len > n) return n;
  for (std::size_t i = from; i + len <= n; ++i) {
    if (kind[i] != 2 && std::memcmp(p + i, text, len) == 0) return i;
  }
  return n;
}

// atoi's reading without its overflow: a number too large for a line is no
// line at all.
long read_number(const unsigned char* p, std::size_t n, std::size_t at) {
  std::size_t i = at;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
  long value = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
    int digit = p[i] - '0';
    if (value > (INT_MAX - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

ErrorScan::ErrorScan(const char* name, bool last) : last_(last) {
  std::size_t n = 0;
  while (name[n] != '\0' && n < kErrNameCap) ++n;
  unsigned char kind[kErrNameCap];
  classify(reinterpret_cast<const unsigned char*>(name), n, false, kind);
  for (std::size_t i = 0; i < n; ++i) {
    char c = name[i];
    name_[i] = (kind[i] == 0 && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  name_[n] = '\0';
  name_len_ = n;
}

bool ErrorScan::feed(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && !stopped_; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '\r') continue;
    if (c == 0x1A) {
      finish();
      break;
    }
    piece_[piece_len_++] = c;
    if (c == '\n' || piece_len_ == kErrPieceLen) take_piece();
  }
  return stopped_;
}

void ErrorScan::finish() {
  if (!stopped_ && piece_len_ > 0) take_piece();
  stopped_ = true;
}

std::optional<long> ErrorScan::result() const {
  if (!decided_) return std::nullopt;
  return line_;
}

void ErrorScan::take_piece() {
  look_at(piece_, piece_len_);
  piece_len_ = 0;
}

void ErrorScan::look_at(unsigned char* p, std::size_t n) {
  unsigned char kind[kErrPieceLen];
  classify(p, n, lead_pending_, kind);
  lead_pending_ = n > 0 && kind[n - 1] == 0 && is_lead(p[n - 1]);
  for (std::size_t i = 0; i < n; ++i) {
    if (kind[i] == 0 && p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<unsigned char>(p[i] - 'a' + 'A');
  }

  // The first place where the name stands as a whole file name.
  std::size_t at = n;
  for (std::size_t from = 0; from < n;) {
    std::size_t i = find_at_boundary(p, n, kind, from, name_, name_len_);
    if (i >= n) break;
    // The second byte of a double-byte character is part of a name.
    bool starts = i == 0 || (kind[i - 1] == 0 && !continues_name(p[i - 1]));
    bool ends = i + name_len_ == n || !continues_name(p[i + name_len_]);
    if (starts && ends) {
      at = i;
      break;
    }
    from = i + 1;
  }
  if (at >= n) return;

  // The extension marker that follows the name: the nearest one from it on.
  std::size_t marker_at = n;
  const Marker* marker = nullptr;
  for (const Marker& m : kMarkers) {
    std::size_t i = find_at_boundary(p, n, kind, at, m.text, m.len);
    if (i < marker_at) {
      marker_at = i;
      marker = &m;
    }
  }

  if (marker != nullptr) {
    long number = read_number(p, n, marker_at + marker->offset);
    line_ = number;
    decided_ = true;
    if (!last_) stopped_ = true;
    return;
  }
  if (!last_ && find_at_boundary(p, n, kind, 0, "SYMBOL", 6) < n) {
    line_ = 0;
    decided_ = true;
    stopped_ = true;
  }
}

std::optional<long> scan_error_text(std::string_view bytes, const char* name, bool last) {
  ErrorScan scan(name, last);
  scan.feed(bytes.data(), bytes.size());
  scan.finish();
  return scan.result();
}

}  // namespace vorn
