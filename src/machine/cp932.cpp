// CP932 byte helpers (double-byte aware splitting and folding) and the
// conversions between host names (UTF-8) and DOS names (CP932).
#include <iconv.h>

#include <cerrno>

#include "machine/internal.h"

namespace dos::detail {

namespace {

// The first LIMIT bytes of S, one less where that would split a character.
std::string_view cut_bytes(std::string_view s, std::size_t limit) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + n > limit) break;
    i += n;
  }
  return s.substr(0, i);
}

}  // namespace

// Cuts a name to eight bytes and an extension of three, counted in bytes and not in characters:
// "LONGFILENAME.TEXT" becomes "LONGFILE.TEX". Case is left alone.
std::string truncate_83(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  std::size_t dot = name.find('.');  // '.' is never a trail byte
  if (dot == std::string_view::npos) return std::string(cut_bytes(name, 8));
  // A name with a second dot has no single base and extension to cut, so it comes back whole, at
  // its full length.
  if (name.find('.', dot + 1) != std::string_view::npos) return std::string(name);
  std::string out(cut_bytes(name.substr(0, dot), 8));
  out += '.';
  out += cut_bytes(name.substr(dot + 1), 3);
  return out;
}

std::string upper_dos(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // The lead test comes first because a trail byte may have the value of a lower-case letter.
    // Folding it would turn the character into another one.
    if (is_lead(c) && i + 1 < out.size()) {
      ++i;  // the trail byte stays as it is
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::vector<std::string> split_dos_path(std::string_view s) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (is_lead(c) && i + 1 < s.size()) {
      parts.back() += s[i];
      parts.back() += s[++i];
    } else if (c == '\\' || c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += s[i];
    }
  }
  return parts;
}

std::size_t last_separator(std::string_view s) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (is_lead(c) && i + 1 < s.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      found = i;
    }
  }
  return found;
}

bool has_5c_trail(std::string_view s) {
  // Stops one byte early, since a lead byte in the last position has no trail to look at.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (is_lead(static_cast<unsigned char>(s[i]))) {
      if (s[i + 1] == '\\') return true;
      // Without this step the trail byte, which may itself have a lead byte's value, would be
      // taken as the start of the next character and shift every later pair.
      ++i;
    }
  }
  return false;
}

// Compares byte by byte without regard to pairs, so bytes in the letter range fold in trail
// positions too.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

namespace {

// One iconv descriptor per direction, opened on first use.
bool convert(const char* to, const char* from, iconv_t& cd, std::string_view in, std::string& out) {
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  }
  // The descriptor is kept between calls, and an earlier one may have stopped halfway. This puts
  // it back in its initial state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char buf[256];
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    // E2BIG only means that BUF is full. What it holds was appended above, and the loop goes on
    // from where SRC now stands with an empty buffer.
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* dst = buf;
  std::size_t room = sizeof buf;
  // With no input, iconv writes out whatever it still holds back and any closing sequence the
  // target needs.
  if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1)) return false;
  out.append(buf, static_cast<std::size_t>(dst - buf));
  return true;
}

// The value -1 marks a descriptor not yet opened. A failed open leaves it at -1, so the next call
// tries again. The descriptors are shared by all calls and carry state, so conversions in one
// direction must not overlap.
iconv_t g_to_cp932 = reinterpret_cast<iconv_t>(-1);
iconv_t g_to_utf8 = reinterpret_cast<iconv_t>(-1);

bool plain_ascii(std::string_view s) {
  // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and pass
  // as ASCII.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool utf8_to_cp932(std::string_view in, std::string& out) {
  // ASCII bytes are copied as they are, so such names work even when iconv cannot supply the
  // conversion.
  if (plain_ascii(in)) {
    out.assign(in);
    return true;
  }
  return convert("CP932", "UTF-8", g_to_cp932, in, out);
}

bool cp932_to_utf8(std::string_view in, std::string& out) {
  if (plain_ascii(in)) {
    out.assign(in);
    return true;
  }
  return convert("UTF-8", "CP932", g_to_utf8, in, out);
}

}  // namespace dos::detail
