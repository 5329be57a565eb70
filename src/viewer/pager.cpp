// Viewing: the first page, then one line of scrolling per key through the
// terminal's insert-line and delete-line, so that a key redraws one row.
// The page keys (next and previous page, first page, last page) draw whole
// pages instead.
#include <cstring>
#include <string>

#include "screenkit/screenkit.h"
#include "terminal/console_io.h"
#include "viewer/viewer.h"

namespace dirozo {

namespace {

// NUL and the End key's scan code (the DOS/V keyboard's End).
constexpr vorn::KeyCode kKeyEnd = 0x24F;

struct Pager {
  const LineStore& store;
  std::string status;  // made once the store is complete
  long height;         // rows of the window (the page, or fewer pieces)
  long next_line;      // the piece just below the window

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

  // The page keys. The window's top runs from the first piece to the one
  // that puts the status line on the window's last row, as far as the
  // scroll keys reach; a key that cannot move the window draws nothing.
  long top() const { return next_line - height; }
  long last_top() const { return store.line_count + 1 - height; }
  void page_to(long new_top) {
    if (height == 0) return;
    if (new_top > last_top()) new_top = last_top();
    if (new_top < 0) new_top = 0;
    if (new_top != top()) draw_page(new_top);
  }
};

long initial_height(const LineStore& store, bool dosv) {
  const long page = page_height(dosv, dos::con::shown_rows());
  return store.line_count < page ? store.line_count : page;
}

bool is_end_key(vorn::KeyCode k) {
  return k == 'q' || k == 'Q' || k == vorn::kKeyCtrlC || k == vorn::kKey98Home || k == 'n' || k == 'N' ||
         k == vorn::kKeyReturn;
}

bool is_next_page_key(vorn::KeyCode k) { return k == ' ' || k == vorn::kKeyPageDown || k == vorn::kKeyEscNextPage; }
bool is_previous_page_key(vorn::KeyCode k) { return k == vorn::kKeyPageUp || k == vorn::kKeyEscPrevPage; }

}  // namespace

long page_height(bool dosv, int shown_rows) {
  const long page = dosv ? kPageHeightDosV : kPageHeight98;
  if (shown_rows >= 25) return page;
  const long fits = shown_rows > 1 ? shown_rows - 1 : 1;
  return fits < page ? fits : page;
}

std::string status_line(long line_count) {
  std::string s = "\x1b[0;45m===========================(R/再表示  Q/中止  Line_count :";
  s += std::to_string(line_count);
  s += ")========\x1b[0;37m";
  return s;
}

void draw_first_page(const LineStore& store, bool dosv) {
  // The store holds a page or more: the window is a full page and the
  // status line is not on it, so the final count changes nothing drawn.
  Pager pager{store, std::string(), initial_height(store, dosv), 0};
  pager.draw_page(0);
}

void view(const LineStore& store, bool dosv, bool first_page_drawn) {
  Pager pager{store, status_line(store.line_count), initial_height(store, dosv), 0};
  if (first_page_drawn)
    pager.next_line = pager.height;  // as draw_page(0) leaves it for a full page
  else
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
    } else if (is_next_page_key(key)) {
      pager.page_to(pager.top() + pager.height);
    } else if (is_previous_page_key(key)) {
      pager.page_to(pager.top() - pager.height);
    } else if (key == vorn::kKeyHome) {
      pager.page_to(0);
    } else if (key == kKeyEnd) {
      pager.page_to(pager.last_top());
    }
  }
}

}  // namespace dirozo
