// The page of the selection screen: which page holds the entry to select,
// and drawing a page with the title line and the menu of the current mode.
#include "list/list_page.h"

#include <cstdio>

#include "list/list.h"
#include "list/list_texts.h"

namespace vorn {

namespace {

constexpr int kScreenColumns = 80;
constexpr int kTabWidth = 8;
constexpr std::size_t kTitleBuffer = 128;

bool marked(const Session& s, int index) {
  return s.ml.list_mode != kFunctionMode && index >= 0 && index < kSlotCount && s.ft.link_marks[index] != 0;
}

const char* entry_text(const Session& s, int index) {
  return index >= 1 && index < kSlotCount ? s.ft.entries[index] : "";
}

// The title of function mode, cut where it would pass the last column:
// with the tab it is one column wider than the screen, and its last blank
// would wrap onto the first entry's row and wipe the cursor mark there.
void draw_function_title(const Session& s) {
  char title[kTitleBuffer];
  std::snprintf(title, sizeof title, list_text::kFunctionTitle, s.ml.function_source_name);
  int column = 1;
  std::size_t n = 0;
  for (; title[n] != '\0'; ++n) {
    int next = title[n] == '\t' ? (column - 1) / kTabWidth * kTabWidth + kTabWidth + 1 : column + 1;
    if (next > kScreenColumns + 1) break;
    column = next;
  }
  out_bytes(title, n);
}

void draw_menu(const Session& s) {
  set_attr(7, 42);
  switch (s.ml.list_mode) {
    case kMainMode:
      move_to(22, 1);
      out(list_text::kMenuMain1);
      move_to(23, 1);
      out(list_text::kMenuMain2);
      move_to(24, 1);
      out(list_text::kMenuMain3);
      break;
    case kMakeMode:
      move_to(23, 1);
      out(list_text::kMenuMake1);
      move_to(24, 1);
      out(list_text::kMenuMake2);
      break;
    default:
      move_to(23, 1);
      out(list_text::kMenuFunction);
      move_to(24, 1);
      out(list_text::kFunctionBand);
      set_attr(7, 37);
      move_to(1, 1);
      out(list_text::kFunctionBand);
      set_attr(7, 43);
      move_to(1, 1);
      draw_function_title(s);
      break;
  }
}

}  // namespace

void entry_colour(const Session& s, int index, EntryLook look) {
  bool m = marked(s, index);
  switch (look) {
    case EntryLook::kCursor: set_attr(4, m ? 43 : 36); break;
    case EntryLook::kPage: set_attr(m ? 7 : 0, m ? 43 : 37); break;
    case EntryLook::kJustLeft: set_attr(0, m ? 43 : 37); break;
  }
}

void redraw_entry(const Session& s, int row, EntryLook look) {
  int index = s.ls.page_offset + row;
  entry_colour(s, index, look);
  move_to(row + kListTopRow - 1, 0);
  out(look == EntryLook::kCursor ? ">" : " ");
  out(entry_text(s, index));
}

void set_up_page(Session& s) {
  int r = s.ml.resume_index < 1 ? 1 : s.ml.resume_index;
  s.ls.page_offset = static_cast<std::int16_t>((r / kPageRows) * kPageRows);
  s.ls.page_row = static_cast<std::int16_t>(r % kPageRows);
  if (s.ls.page_row == 0) {
    s.ls.page_offset = static_cast<std::int16_t>(s.ls.page_offset - kPageRows);
    s.ls.page_row = kPageRows;
  }
}

void draw_list_page(Session& s, int cursor_to_first, int cursor_to_last) {
  ListState& ls = s.ls;
  const int count = s.ft.entry_count;
  normal_attr();
  clear_screen();
  if (count < 1) {
    // Nothing to select: say so where the first entry would stand.
    move_to(kListTopRow, 0);
    outf(" %s\n", list_text::kEmptyList);
    ls.cursor_row = 1;
    ls.page_drawn = 1;
  }
  for (int r = 1; count >= 1 && r <= kPageRows; ++r) {
    const int e = ls.page_offset + r;
    if (e < 1 || e > count || e >= kSlotCount) break;
    bool under = ls.page_drawn == 0 ? r == ls.page_row
                                    : (r == 1 && cursor_to_first == 1) || (r == kPageRows && cursor_to_last == 1);
    move_to(r + kListTopRow - 1, 0);
    entry_colour(s, e, under ? EntryLook::kCursor : EntryLook::kPage);
    outf(under ? ">%s\n" : " %s\n", entry_text(s, e));
    if (ls.page_drawn == 0) {
      if (e == count || r == kPageRows) {
        ls.cursor_row = ls.page_row <= r ? ls.page_row : static_cast<std::int16_t>(r);
        ls.page_drawn = 1;
        break;
      }
    } else if (e == count || (r == kPageRows && cursor_to_first == 1)) {
      ls.cursor_row = 1;
      break;
    } else if (r == kPageRows && cursor_to_last == 1) {
      ls.cursor_row = kPageRows;
      break;
    }
  }
  draw_title_line();
  draw_menu(s);
  normal_attr();
}

}  // namespace vorn
