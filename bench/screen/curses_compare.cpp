// The same pieces drawn through ncursesw instead of the console's own
// renderer, to weigh the library against it: bytes and time of the refresh
// that brings the terminal from the screen before a piece to the screen
// after it. Arguments as screen_bench.cpp; prints "bytes microseconds" per
// pair. The model is the console's own; only the drawing differs.
#define _XOPEN_SOURCE_EXTENDED 1
#include <ncursesw/curses.h>
#include <time.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "machine/internal.h"
#include "terminal/screen_model.h"

namespace {

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Puts the model on curses' screen: colours as pairs, reverse as the pair of
// black on the colour, as the console's renderer shows them.
void paint(const dos::screen::Screen& s) {
  for (int r = 0; r < dos::screen::kRows; ++r) {
    for (int c = 0; c < dos::screen::kCols; ++c) {
      const auto& cell = s.at(r, c);
      if (cell.width == dos::screen::Width::kRight) continue;
      int colour = cell.attr & dos::screen::kColourMask;
      bool rev = cell.attr & dos::screen::kReverse;
      attr_t a = COLOR_PAIR(rev ? 8 + colour : colour);
      if (cell.attr & dos::screen::kUnderline) a |= A_UNDERLINE;
      if (cell.attr & dos::screen::kBlink) a |= A_BLINK;
      std::string u;
      if (cell.width == dos::screen::Width::kLeft) {
        std::string in{static_cast<char>(cell.lead), static_cast<char>(cell.trail)};
        if (!dos::detail::cp932_to_utf8(in, u)) u = "?";
      } else {
        u = std::string(1, cell.lead < 0x80 ? static_cast<char>(cell.lead) : '?');
      }
      wchar_t wc[4] = {0};
      std::mbstowcs(wc, u.c_str(), 3);
      cchar_t cc;
      setcchar(&cc, wc, a, 0, nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  move(s.cursor_row(), s.cursor_col());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::setlocale(LC_ALL, "C.UTF-8");
  long n = std::atol(argv[1]);
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* scr = newterm("xterm-256color", out, in);
  if (!scr) return 3;
  set_term(scr);
  resizeterm(25, 80);
  start_color();
  use_default_colors();
  for (int c = 0; c < 8; ++c) {
    init_pair(static_cast<short>(c), static_cast<short>(c == 7 ? -1 : c), -1);
    init_pair(static_cast<short>(8 + c), COLOR_BLACK, static_cast<short>(c));
  }
  idlok(stdscr, TRUE);
  for (int a = 2; a + 1 < argc; a += 2) {
    std::string prefix = slurp(argv[a]), step = slurp(argv[a + 1]);
    auto before = std::make_unique<dos::screen::Screen>();
    before->feed(prefix);
    auto after = std::make_unique<dos::screen::Screen>(*before);
    after->feed(step);
    long bytes = 0;
    double total = 0;
    for (long i = 0; i < n; ++i) {
      paint(*before);
      refresh();
      long at = std::ftell(out);
      paint(*after);
      double t0 = now_us();
      refresh();
      total += now_us() - t0;
      bytes = std::ftell(out) - at;
      if (prefix.empty()) {
        // A first screen: measured from a cleared terminal.
        clearok(stdscr, TRUE);
      }
    }
    std::printf("%ld %.3f\n", bytes, total / n);
  }
  endwin();
  return 0;
}
