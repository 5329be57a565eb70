// The output path's CP932 -> UTF-8 conversion for a UTF-8 terminal, with the
// sequences an xterm reads otherwise given in its own forms (the table of
// sequences.h: the PC-9801 cursor switch, no function-key line, a clear that
// homes the cursor). The conversion keeps state across writes, so a
// double-byte character or such a sequence split between two writes still
// comes out whole; a byte that cannot start or finish a character becomes
// U+FFFD at once and never holds later output back.

#include "terminal/console_io.h"
#include "encoding/convert.h"
#include "terminal/sequences.h"
#include "encoding/sjis.h"

namespace dos::con {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEsc = 0x1B;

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
      std::string_view host;
      std::size_t len = screen::host_form(std::string_view(in).substr(i), screen::HostTerminal::kUtf8, host);
      if (len == screen::kCut) {
        pending_.assign(in, i);
        break;
      }
      if (len > 0) {
        out.append(host);
        i += len;
        continue;
      }
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (sjis::is_lead(c)) {
      if (i + 1 >= n) {
        pending_.assign(1, static_cast<char>(c));
        break;
      }
      unsigned char t = static_cast<unsigned char>(in[i + 1]);
      if (!sjis::is_trail(t)) {
        out.append(kReplacement);  // the next byte starts afresh
        ++i;
        continue;
      }
      const std::string& u = dos::double_byte_utf8(c, t);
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
  const std::string joined = carry + std::string(bytes);
  std::string_view in = joined;
  carry.clear();
  std::string out;
  out.reserve(in.size() + 8);
  std::size_t from = 0, at = 0;
  while ((at = in.find(static_cast<char>(kEsc), at)) != std::string_view::npos) {
    std::string_view host;
    std::size_t len = screen::host_form(in.substr(at), screen::HostTerminal::kShiftJis, host);
    if (len == screen::kCut) {
      // A sequence cut by the end of this write waits for its rest.
      out.append(in.substr(from, at - from));
      carry.assign(in.substr(at));
      return out;
    }
    if (len == 0) {
      ++at;
      continue;
    }
    out.append(in.substr(from, at - from));
    out.append(host);
    from = at = at + len;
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
