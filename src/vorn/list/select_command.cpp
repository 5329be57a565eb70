// The key loop of the selection screen: moving, paging, marking for the
// link, and the command letters, which depend on the mode and on the kind
// of the selected entry (drive or directory, header, source).
#include "list/list.h"
#include "list/list_page.h"
#include "list/list_texts.h"

namespace vorn {

namespace {

// Columns to blank after the header message: its 17 double-byte characters take two columns each.
constexpr int kHeaderMessageWidth = 34;

struct Where {
  bool entry;   // the list has an entry under the cursor
  bool file;    // a header or a source (or a makefile)
  bool source;  // a source (or a makefile)
};

// Relies on the table order: drives and directories, then headers, then sources. With
// first_file_index 4, first_source_index 7 and 10 entries, index 5 is a file but no source. The
// function list sets both bounds to 1, so each head counts as a source.
Where where(const Session& s) {
  int i = s.cfg.cursor_index;
  bool entry = i >= 1 && i <= s.ft.entry_count;
  return {entry, entry && i >= s.ft.first_file_index, entry && i >= s.ft.first_source_index};
}

int upper(KeyCode k) { return (k >= 'a' && k <= 'z') ? k - 'a' + 'A' : k; }

void toggle_mark(Session& s) {
  std::int16_t& mark = s.ft.link_marks[s.cfg.cursor_index];
  mark = mark ? 0 : 1;
  redraw_entry(s, s.ls.cursor_row, EntryLook::kCursor);
}

void mark_for_link(Session& s, const Where& w) {
  if (!w.file) return;
  const char* name = s.ft.entries[s.cfg.cursor_index];
  if (str_find(name, ".H") > 0) {
    set_attr(0, 31);
    show_message(23, 12, list_text::kHeaderNotMarked, 3, 0);
    // move_to takes the row first, so this is the spot the message was shown at.
    move_to(12, 23);
    normal_attr();
    for (int i = 0; i < kHeaderMessageWidth; ++i) out(" ");
    return;
  }
  if (str_find(name, ".R") > 0 || str_find(name, ".S") > 0) return;
  if (w.source) toggle_mark(s);
}

// The command of key K, or kCmdNone. TAB is handled here too (no command).
std::int16_t command_of(Session& s, KeyCode k) {
  // Reads cfg.cursor_index, so the caller must have set it for the current row.
  const Where w = where(s);
  const std::int16_t mode = s.ml.list_mode;
  const int c = upper(k);
  // Q and E come before the mode tests because they work in all modes.
  if (c == 'Q') return kCmdQuit;
  if (c == 'E') return w.entry ? kCmdEdit : kCmdNone;
  if (mode == kMainMode) {
    switch (c) {
      case 'N': s.cfg.cursor_index = s.ft.entry_count; return kCmdNew;
      case 'M': return kCmdMakeMode;
      case 'L': return kCmdLink;
      // A letter whose condition fails leaves the switch and, matching nothing further down, ends
      // as kCmdNone.
      case 'D': if (w.file) return kCmdDebug; break;
      case 'P': if (w.file) return kCmdPrint; break;
      case 'U': if (w.source) return kCmdFunctions; break;
      case kKeyTab: mark_for_link(s, w); return kCmdNone;
    }
  }
  if (mode == kMainMode || mode == kMakeMode) {
    switch (c) {
      case 'G': if (w.source) return kCmdRun; break;
      case 'O': if (w.source) return kCmdRunArgs; break;
      case 'X': if (w.source) return kCmdBuild; break;
      case 'K': if (w.file) return kCmdDelete; break;
      case 'C': return kCmdConfig;
      case 'F': return kCmdSearch;
      case 'S': return kCmdShell;
      case 'I': return kCmdKeyHelp;
      case 'T': if (w.entry) return kCmdTool; break;
      case '_': return kCmdCompilerFile;
    }
  }
  if (mode == kMakeMode && c == 'R') return kCmdRemake;
  if (mode == kFunctionMode && c == 'W') return kCmdPrototypes;
  return kCmdNone;
}

bool is_next_page(KeyCode k) { return k == kKeyEscNextPage || k == kKeyPageDown; }
bool is_previous_page(KeyCode k) { return k == kKeyEscPrevPage || k == kKeyPageUp; }

void move_down(Session& s) {
  ListState& ls = s.ls;
  if (ls.page_offset + ls.cursor_row >= s.ft.entry_count) return;
  // From row 20 of page offset 0, the next entry is 21: offset 20, row 1. The redraw sets
  // cursor_row itself.
  if (ls.cursor_row == kPageRows) {
    ls.page_offset = static_cast<std::int16_t>(ls.page_offset + kPageRows);
    draw_list_page(s, 1, 0);
    return;
  }
  redraw_entry(s, ls.cursor_row, EntryLook::kJustLeft);
  ++ls.cursor_row;
  redraw_entry(s, ls.cursor_row, EntryLook::kCursor);
}

void move_up(Session& s) {
  ListState& ls = s.ls;
  if (ls.page_offset + ls.cursor_row <= 1) return;
  if (ls.cursor_row == 1) {
    ls.page_offset = static_cast<std::int16_t>(ls.page_offset - kPageRows);
    draw_list_page(s, 0, 1);
    return;
  }
  --ls.cursor_row;
  redraw_entry(s, ls.cursor_row, EntryLook::kCursor);
  redraw_entry(s, ls.cursor_row + 1, EntryLook::kJustLeft);
}

}  // namespace

// Expects set_up_page to have run and page_drawn to be 0, so that the first drawing puts the
// cursor on page_row. Returns only on a command, leaving it in command_code and its entry in
// cursor_index.
void select_command(Session& s) {
  ListState& ls = s.ls;
  draw_list_page(s, 0, 0);
  for (;;) {
    KeyCode k = get_key_with_clock(s);
    // Refreshed before each dispatch, since the moves below change only the row and offset. In an
    // empty list it becomes 1, above the count of 0, so where() finds no entry.
    s.cfg.cursor_index = static_cast<std::int16_t>(ls.page_offset + ls.cursor_row);
    if (k == kKeyCtrlC) k = 'q';
    if (s.ml.list_mode != kMainMode && is_home_key(k)) k = 'q';
    std::int16_t code = command_of(s, k);
    if (code != kCmdNone) {
      s.ml.command_code = code;
      return;
    }
    if (is_next_page(k)) {
      // With 40 entries, offset 20 is the last page, as 20 + 20 is not below 40; a 41st entry
      // would open another.
      if (ls.page_offset + kPageRows < s.ft.entry_count) {
        ls.page_offset = static_cast<std::int16_t>(ls.page_offset + kPageRows);
        draw_list_page(s, 1, 0);
      }
    } else if (is_previous_page(k)) {
      if (ls.page_offset - kPageRows >= 0) {
        ls.page_offset = static_cast<std::int16_t>(ls.page_offset - kPageRows);
        // Paging back lands on the bottom row, paging forward on the top one.
        draw_list_page(s, 0, 1);
      }
    } else if (is_down_key(k)) {
      move_down(s);
    } else if (is_up_key(k)) {
      move_up(s);
    }
  }
}

}  // namespace vorn
