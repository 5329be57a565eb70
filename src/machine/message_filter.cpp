// The machine's own messages on stderr reach the same terminal as the
// screen: a settings line or a path quoted in them must not act on it.
#include "machine/internal.h"

namespace dos::detail {

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\n' || c == '\t') {
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      out += '^';
      out += static_cast<char>(c ^ 0x40);  // ESC shows as ^[, DEL as ^?
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace dos::detail
