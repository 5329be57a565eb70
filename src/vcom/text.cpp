// Byte-level text helpers (see text.h).
#include "vcom/text.h"

namespace vcom {

std::string upper(std::string_view s) { return dos::sjis::upper_dos(s); }

std::string lower_ascii(std::string_view s) { return dos::sjis::lower_dos(s); }

// Comparing sizes first avoids building two folded copies when the lengths already differ.
bool iequal(std::string_view a, std::string_view b) { return a.size() == b.size() && upper(a) == upper(b); }

bool starts_with_word(std::string_view s, std::string_view word) {
  if (s.size() < word.size() || !iequal(s.substr(0, word.size()), word)) return false;
  // The size test comes first so that the index stays in range; with the word REM, "REM" and "REM
  // X" match but "REMARK" does not.
  return s.size() == word.size() || is_blank(s[word.size()]);
}

std::string_view trim_left(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim_right(std::string_view s) {
  // A trailing blank is never a trail byte (trail bytes start at 0x40).
  std::size_t n = s.size();
  while (n > 0 && (is_blank(s[n - 1]) || s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
  return s.substr(0, n);
}

std::string_view trim(std::string_view s) { return trim_right(trim_left(s)); }

std::size_t last_separator(std::string_view s) {
  std::size_t found = std::string_view::npos;
  // Scans forward because, read from the end, a 0x5C byte can't be told from a trail byte. For the
  // bytes 41 5C 83 5C the pair at 2 is stepped over whole, and the result is 1.
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = char_len(s, i);
    if (n == 1 && s[i] == '\\') found = i;
    i += n;
  }
  return found;
}

std::size_t find_char(std::string_view s, char c, std::size_t from) {
  // FROM must lie on a character boundary, or a trail byte could be taken for a character; at or
  // past the end the result is npos.
  for (std::size_t i = from; i < s.size();) {
    std::size_t n = char_len(s, i);
    if (n == 1 && s[i] == c) return i;
    i += n;
  }
  return std::string_view::npos;
}

bool looks_like_path(std::string_view s) {
  return find_char(s, ':') != std::string_view::npos || find_char(s, '\\') != std::string_view::npos;
}

std::string to_decimal(long long v) { return std::to_string(v); }

std::string pad_left(std::string_view v, std::size_t width) {
  std::string out;
  // The test keeps the unsigned subtraction from wrapping; text wider than WIDTH is returned
  // uncut. Width counts bytes: "42" in 5 gets three blanks.
  if (v.size() < width) out.assign(width - v.size(), ' ');
  out += v;
  return out;
}

std::string pad_right(std::string_view v, std::size_t width) {
  std::string out(v);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace vcom
