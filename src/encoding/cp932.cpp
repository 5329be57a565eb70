// The conversions between host text (UTF-8) and DOS text (CP932) (see
// convert.h); the double-byte aware splitting and folding is in sjis.cpp.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

#include "encoding/convert.h"
#include "encoding/sjis.h"

namespace dos {

namespace {

// The length of the character at S[I] for the "?" policy: a whole UTF-8
// sequence, or a lead byte and its trail.
std::size_t bad_length(std::string_view s, std::size_t i, bool from_utf8) {
  if (!from_utf8) return sjis::char_len(s, i);
  std::size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// One iconv descriptor per direction, opened on first use.
bool convert(const char* to, const char* from, iconv_t& cd, std::string_view in, std::string& out,
             Unconvertible bad) {
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  }
  const bool from_utf8 = std::string_view(from) == "UTF-8";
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
    bool failed = r == static_cast<std::size_t>(-1) && errno != E2BIG;
    // A character the target lacks may also come out replaced and counted.
    if (r != static_cast<std::size_t>(-1) && r > 0 && bad == Unconvertible::kFail) return false;
    if (!failed) continue;
    if (bad == Unconvertible::kFail) return false;
    std::size_t at = static_cast<std::size_t>(src - in.data());
    std::size_t skip = std::min(bad_length(in, at, from_utf8), left);
    out.push_back('?');
    src += skip;
    left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buf;
  std::size_t room = sizeof buf;
  if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1)) return false;
  out.append(buf, static_cast<std::size_t>(dst - buf));
  return true;
}

iconv_t g_to_cp932 = reinterpret_cast<iconv_t>(-1);
iconv_t g_to_utf8 = reinterpret_cast<iconv_t>(-1);

bool plain_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool utf8_to_cp932(std::string_view in, std::string& out, Unconvertible bad) {
  if (plain_ascii(in)) {
    out.assign(in);
    return true;
  }
  return convert("CP932", "UTF-8", g_to_cp932, in, out, bad);
}

bool cp932_to_utf8(std::string_view in, std::string& out, Unconvertible bad) {
  if (plain_ascii(in)) {
    out.assign(in);
    return true;
  }
  return convert("UTF-8", "CP932", g_to_utf8, in, out, bad);
}

const std::string& double_byte_utf8(unsigned char lead, unsigned char trail) {
  // Never destroyed: output is still drawn by the exit handlers.
  static auto& cache = *new std::unordered_map<unsigned, std::string>;
  unsigned key = lead << 8 | trail;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string in{static_cast<char>(lead), static_cast<char>(trail)}, out;
  if (!cp932_to_utf8(in, out)) out.clear();
  return cache.emplace(key, out).first->second;
}

}  // namespace dos
