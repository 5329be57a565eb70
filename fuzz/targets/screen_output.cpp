// The console's output side: any bytes a program writes, cut into writes at
// any points, on terminals of changing sizes. Nothing may crash, and what
// reaches the terminal holds no control but the few the renderer sends
// (cursor position, SGR, erase display, insert and delete line, cursor
// visibility, BEL), in both locales.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/screen_model.h"
#include "terminal/screen_render.h"

namespace {

void check(const std::string& out, bool utf8) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x07) continue;
    if (c == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[') std::abort();
      std::size_t j = i + 2;
      if (j < out.size() && out[j] == '?') {
        // only ?25h / ?25l
        if (out.compare(j, 4, "?25h") != 0 && out.compare(j, 4, "?25l") != 0) std::abort();
        i = j + 3;
        continue;
      }
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      if (j >= out.size() || std::string_view("HmJLM").find(out[j]) == std::string_view::npos) std::abort();
      i = j;
      continue;
    }
    if (c < 0x20 || c == 0x7f) std::abort();
    // An 8-bit terminal takes a lone 0x80-0x9F for a control; in UTF-8 such
    // bytes only continue a character, and in Shift_JIS only a double-byte
    // character holds them.
    if (!utf8 && c >= 0x80) {
      bool lead = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
      unsigned char t = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
      if (lead && t >= 0x40 && t <= 0xfc && t != 0x7f) {
        ++i;
        continue;
      }
      if (c < 0xa0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = data[0] & 1;
  int rows = 1 + data[1] % 60, cols = 1 + (data[0] >> 1) % 140;
  dos::screen::Screen s;
  dos::screen::Renderer r(utf8);
  std::string out;
  std::size_t i = 2;
  while (i < size) {
    // A byte below 8 ends a write and may change the terminal's size.
    std::size_t n = 0;
    while (i + n < size && data[i + n] >= 8) ++n;
    s.feed(std::string_view(reinterpret_cast<const char*>(data + i), n));
    i += n;
    if (i < size) {
      unsigned char k = data[i++];
      if (k == 1) rows = 1, cols = 1;
      else if (k == 2) rows = 25, cols = 80;
      else if (k == 3) rows = 24, cols = 80;
      else if (k == 4) r.repaint();
      else if (k == 5) r.forget_contents();
      else if (k == 6 && i < size) s.feed(std::string_view(reinterpret_cast<const char*>(data + i++), 1));
    }
    out.clear();
    r.render(s, rows, cols, out);
    check(out, utf8);
  }
  out.clear();
  r.hand_back(out);
  check(out, utf8);
  return 0;
}
