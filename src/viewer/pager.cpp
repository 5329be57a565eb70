// Viewing: the first page, then one line of scrolling per key through the
// terminal's insert-line and delete-line, so that a key redraws one row.
#include <cstring>
#include <string>

#include "console/console.h"
#include "viewer/viewer.h"

namespace dirozo {

namespace {

struct Pager {
  const LineStore& store;
  const std::string status;
  long height;      // rows of the window (the page, or fewer pieces)
  long next_line;   // the piece just below the window

  // Piece i, where the status line is the piece after the last one.
  void print(long i) const {
    if (i == store.line_count) {
      vorn::out_bytes(status.data(), status.size());
    } else {
      const char* p = store.slot(i);
      vorn::out_bytes(p, std::strlen(p));
    }
  }

  void draw_page(long top) {
    vorn::clear_screen();
    vorn::out("\x1b[1;1H");
    long i = top;
    // An empty file has no window at all: its status line is shown alone.
    if (height == 0) {
      print(store.line_count);
      next_line = 0;
      return;
    }
    for (; i < top + height && i <= store.line_count; ++i) print(i);
    next_line = i == top + height ? top + height : store.line_count;
  }

  void scroll_up() {
    vorn::out("\x1b[1;1H\x1b[1L\x1b[1;1H");
    print(next_line - height - 1);
    --next_line;
  }

  void scroll_down() {
    vorn::out("\x1b[1;1H\x1b[1M");
    vorn::move_to(static_cast<int>(height), 1);
    print(next_line);
    ++next_line;
  }
};

bool is_end_key(vorn::KeyCode k) {
  return k == 'q' || k == 'Q' || k == vorn::kKeyCtrlC || k == vorn::kKey98Home || k == 'n' || k == 'N' ||
         k == vorn::kKeyReturn;
}

}  // namespace

std::string status_line(long line_count) {
  std::string s = "\x1b[0;45m===========================(R/再表示  Q/中止  Line_count :";
  s += std::to_string(line_count);
  s += ")========\x1b[0;37m";
  return s;
}

void view(const LineStore& store, bool dosv) {
  const long page = dosv ? kPageHeightDosV : kPageHeight98;
  Pager pager{store, status_line(store.line_count), store.line_count < page ? store.line_count : page, 0};
  pager.draw_page(0);
  for (;;) {
    const vorn::KeyCode key = vorn::get_key();
    if (is_end_key(key)) return;
    if (key == 'r' || key == 'R') {
      pager.draw_page(0);
    } else if (vorn::is_up_key(key)) {
      if (pager.height > 1 && pager.next_line - pager.height > 0) pager.scroll_up();
    } else if (vorn::is_down_key(key)) {
      if (pager.next_line <= store.line_count) pager.scroll_down();
    }
  }
}

}  // namespace dirozo
