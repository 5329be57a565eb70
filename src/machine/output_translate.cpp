// The output path's CP932 -> UTF-8 conversion for a UTF-8 terminal, with the
// PC-9801 private cursor sequences turned into their xterm forms and the
// function-key line sequences dropped (an xterm has no such line). The
// conversion keeps state across writes, so a double-byte character or a
// private sequence split between two writes still comes out whole; a byte
// that cannot start or finish a character becomes U+FFFD at once and never
// holds later output back.
#include <unordered_map>

#include "machine/console_io.h"
#include "machine/internal.h"

namespace dos::con {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEsc = 0x1B;

struct Private {
  std::string_view from, to;
};
constexpr Private kPrivate[] = {
    {"\x1b[>5l", "\x1b[?25h"},  // cursor on
    {"\x1b[>5h", "\x1b[?25l"},  // cursor off
    {"\x1b[>1l", ""},           // function-key line on
    {"\x1b[>1h", ""},           // function-key line off
    // A DOS console puts the cursor home when it clears the screen; a host
    // terminal leaves it where it was.
    {"\x1b[2J", "\x1b[2J\x1b[H"},
};

// UTF-8 of one double-byte character, "" when CP932 has none.
const std::string& double_byte(unsigned char lead, unsigned char trail) {
  // Never destroyed: output is still drawn by the exit handlers.
  static auto& cache = *new std::unordered_map<unsigned, std::string>;
  unsigned key = lead << 8 | trail;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::string in{static_cast<char>(lead), static_cast<char>(trail)}, out;
  if (!dos::detail::cp932_to_utf8(in, out)) out.clear();
  return cache.emplace(key, out).first->second;
}

void katakana(unsigned char c, std::string& out) {
  unsigned cp = 0xFF61 + (c - 0xA1);  // half-width katakana block
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

std::string OutputTranslator::feed(std::string_view bytes) {
  std::string in = pending_;
  in.append(bytes);
  pending_.clear();
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  std::size_t i = 0, n = in.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == kEsc) {
      std::string_view rest = std::string_view(in).substr(i);
      bool done = false, partial = false;
      for (const auto& p : kPrivate) {
        if (rest.substr(0, p.from.size()) == p.from) {
          out.append(p.to);
          i += p.from.size();
          done = true;
          break;
        }
        if (rest.size() < p.from.size() && p.from.substr(0, rest.size()) == rest) partial = true;
      }
      if (done) continue;
      if (partial) {
        pending_.assign(rest);
        break;
      }
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (dos::detail::is_lead(c)) {
      if (i + 1 >= n) {
        pending_.assign(1, static_cast<char>(c));
        break;
      }
      unsigned char t = static_cast<unsigned char>(in[i + 1]);
      if (!dos::detail::is_trail(t)) {
        out.append(kReplacement);  // the next byte starts afresh
        ++i;
        continue;
      }
      const std::string& u = double_byte(c, t);
      out.append(u.empty() ? kReplacement : std::string_view(u));
      i += 2;
    } else if (c >= 0xA1 && c <= 0xDF) {
      katakana(c, out);
      ++i;
    } else {
      out.append(kReplacement);
      ++i;
    }
  }
  return out;
}

std::string home_after_clear(std::string_view bytes, std::string& carry) {
  static constexpr std::string_view kClear = "\x1b[2J";
  const std::string joined = carry + std::string(bytes);
  std::string_view in = joined;
  carry.clear();
  // A clear sequence cut by the end of this write waits for its rest.
  for (std::size_t k = kClear.size() - 1; k > 0; --k) {
    if (in.size() >= k && in.substr(in.size() - k) == kClear.substr(0, k)) {
      carry.assign(in.substr(in.size() - k));
      in.remove_suffix(k);
      break;
    }
  }
  std::string out;
  out.reserve(in.size() + 8);
  std::size_t from = 0, at;
  while ((at = in.find(kClear, from)) != std::string_view::npos) {
    out.append(in.substr(from, at - from));
    out.append("\x1b[2J\x1b[H");
    from = at + kClear.size();
  }
  out.append(in.substr(from));
  return out;
}

std::string OutputTranslator::finish() {
  std::string out;
  if (!pending_.empty()) {
    if (pending_[0] == kEsc) out = pending_;  // an unfinished sequence goes out as it is
    else out.assign(kReplacement);
  }
  pending_.clear();
  return out;
}

}  // namespace dos::con
