// Byte-string helpers used to pick names, extensions, settings and manual
// text apart. They work on bytes, not characters, and count positions from
// 1 (0 means not found), except copy_text and append_text, which keep a
// double-byte character whole when they have to cut.
#include <cstring>

#include "screenkit/screenkit.h"
#include "encoding/sjis.h"

namespace vorn {

namespace {
// Positions above this are not reported by str_find.
constexpr std::size_t kFindLimit = 256;

using dos::sjis::fitting_length;
}  // namespace

std::int16_t str_find(const char* text, const char* pattern) {
  const std::size_t t = std::strlen(text);
  const std::size_t p = std::strlen(pattern);
  if (p > t) return 0;
  for (std::size_t i = 0; i <= t - p && i < kFindLimit; ++i) {
    if (std::memcmp(text + i, pattern, p) == 0) return static_cast<std::int16_t>(i + 1);
  }
  return 0;
}

// Bytes behind the source's NUL are not read (they may not belong to it);
// the destination is filled with NULs there instead, so it reads the same.
void str_left(const char* source, int n, char* destination) {
  if (n < 0) n = 0;
  int i = 0;
  for (; i < n && source[i] != '\0'; ++i) destination[i] = source[i];
  for (; i <= n; ++i) destination[i] = '\0';
}

// A position behind the end of the source (or below 1) gives the empty text
// rather than reading past the source.
void str_mid(const char* source, int position, int n, char* destination) {
  const std::size_t length = std::strlen(source);
  if (position < 1 || n <= 0 || static_cast<std::size_t>(position - 1) > length) {
    destination[0] = '\0';
    return;
  }
  const char* s = source + position - 1;
  for (int k = 0; k < n; ++k) {
    const char c = s[k];
    if (c == '\r') {
      destination[k] = '\0';
      return;
    }
    destination[k] = c;
    if (c == '\0') return;
  }
  destination[n] = '\0';
}

// Exchanges the texts byte by byte in place: no temporary buffer that a long
// text could overrun. Each buffer must hold the other's text.
void str_swap(char* a, char* b) {
  const std::size_t la = std::strlen(a);
  const std::size_t lb = std::strlen(b);
  const std::size_t n = (la > lb ? la : lb) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const char t = a[i];
    a[i] = b[i];
    b[i] = t;
  }
}

void copy_text(char* destination, std::size_t capacity, const char* source) {
  const std::size_t n = fitting_length(source, capacity);
  std::memmove(destination, source, n);
  destination[n] = '\0';
}

bool append_text(char* destination, std::size_t capacity, const char* source) {
  const std::size_t have = std::strlen(destination);
  const std::size_t add = std::strlen(source);
  if (have > capacity || add > capacity - have) return false;
  std::memmove(destination + have, source, add + 1);
  return true;
}

}  // namespace vorn
