// The F command: a library function looked up in the compiler package's
// reference manual. The user types a word; the matching entry is shown with
// scrolling, and E copies it into VORN.TMP beside the selected source in the
// editor, so that its synopsis can be taken over.
#include "ref/reference.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "config/exit_path.h"
#include "machine/machine.h"
#include "edit/edit.h"
#include "ref/ref.h"

namespace vorn {

namespace {

constexpr char kManualPath[] = "\\LSIC86\\MAN\\LSIC86.MAN";
constexpr int kScratchPathLen = kDriveCap + kFieldCap + 1 + 8;
constexpr int kFilePathLen = kDriveCap + kFieldCap + 1 + kFieldCap;

// Messages about a path are centred on row 15 the way the search screen
// places them.
int centred_column(const char* path) { return (80 - static_cast<int>(std::strlen(path))) / 2 - 8; }

bool is_quit_key(KeyCode k) { return k == 'q' || k == 'Q' || k == kKeyCtrlC || is_home_key(k); }
bool is_next_key(KeyCode k) { return k == 'n' || k == 'N' || k == kKeyReturn; }

// The rows and the release of their block, whichever way the search ends.
struct RowBlock {
  char* block = nullptr;
  ~RowBlock() { delete[] block; }
};

}  // namespace

void show_search_title() {
  clear_screen();
  draw_title_line();
  move_to(8, 33);
  out("\x1b[0;36m");
  out("【関数の検索】\n");
}

void show_searching(const char* pattern, std::int16_t match_exact) {
  show_search_title();
  draw_box(20, 9, 60, 11, 2, " ");
  move_to(10, 21);
  normal_attr();
  out("[\x1b[33m");
  out(pattern);
  out("\x1b[37m] を検索中（");
  out(match_exact ? "一致" : "含有");
  out("）！\n");
}

int show_rows(const EntryRows& rows, int first, int last) {
  clear_screen();
  // Each row is placed: the console passes a line feed on as it is, without
  // a return to column 1.
  for (int r = first; r <= last; ++r) {
    move_to(r, 1);
    out(rows.shown(r));
  }
  return last + 1;
}

KeyCode browse_entry(Session& s, EntryRows& rows, std::int16_t match_exact, int status_row, int top,
                     int bottom) {
  // A short entry ends at its status row.
  if (bottom >= status_row) bottom = status_row;
  const int height = bottom - top;
  show_rows(rows, top, bottom);
  int first = top;  // row shown on the top screen row
  for (;;) {
    const KeyCode k = get_key();
    if (is_quit_key(k)) return k;
    if (k == 'e' || k == 'E') {
      edit_reference_entry(s, rows, status_row);
      return 'q';
    }
    if (k == 'r' || k == 'R') {
      show_rows(rows, top, bottom);
      first = top;
      continue;
    }
    if (!match_exact && is_next_key(k)) return k;
    if (is_up_key(k)) {
      if (first > 1) {
        out("\x1b[37m");
        move_to(top, 1);
        out("\x1b[1L");
        move_to(top, 1);
        --first;
        out(rows.shown(first));
      }
      continue;
    }
    if (is_down_key(k)) {
      if (first + height + 1 <= status_row) {
        out("\x1b[37m");
        move_to(top, 1);
        out("\x1b[1M");
        move_to(bottom, 1);
        ++first;
        out(rows.shown(first + height));
      }
      continue;
    }
  }
}

void edit_reference_entry(Session& s, const EntryRows& rows, int status_row) {
  char path[kScratchPathLen + 1];
  std::snprintf(path, sizeof path, "%s%s\\%s", s.cfg.src_drive, s.cfg.src_dir, "VORN.TMP");
  std::unique_ptr<dos::File> f = dos::File::open(path, "w");
  bool written = f != nullptr;
  if (f) {
    for (int r = 1; r < status_row; ++r) f->puts(rows.row(r));
    written = f->close();
  }
  if (!written) {
    show_file_error(centred_column(path), 15, path, 1);
    exit_path(s);
  }
  char second[kFilePathLen + 1] = "";
  const std::int16_t i = s.cfg.cursor_index;
  if (s.ml.list_mode == kMainMode && i >= s.ft.first_file_index && i >= 1 && i <= s.ft.entry_count)
    std::snprintf(second, sizeof second, "%s%s\\%s", s.cfg.src_drive, s.cfg.src_dir, s.selected_name());
  run_editor_in_source_dir(s, path, second);
  dos::delete_file(path);
}

void search_reference(Session& s) {
  RowBlock rb;
  rb.block = new (std::nothrow) char[kEntryRowsBytes];
  if (!rb.block) {
    clear_screen();
    show_message(30, 12, "メモリ確保できません", 3, 0);
    exit_path(s);
  }
  std::memset(rb.block, 0, kEntryRowsBytes);
  EntryRows rows(rb.block);

  show_search_title();
  cursor_on(s.con);
  draw_box(26, 9, 54, 11, 3, "   MOMEｷｰ:戻り");
  move_to(10, 27);
  normal_attr();
  out("検索文字  ");
  move_to(10, 36);
  out("\x1b[0;33m");
  out(">");

  char* word = s.search.search_word;
  if (static_cast<unsigned char>(word[0]) > 'z') word[0] = '\0';
  const std::int16_t cancelled = edit_line(s.con, 37, 10, 7, word, kSearchWordCap);
  cursor_off(s.con);
  if (cancelled == 0) {
    char pattern[kPatternLen + 1];
    const std::int16_t exact = make_search_pattern(word, pattern, sizeof pattern);
    show_searching(pattern, exact);
    std::unique_ptr<dos::File> manual = dos::File::open(kManualPath, "rb");
    if (!manual) {
      show_file_error(centred_column(kManualPath), 15, kManualPath, 0);
    } else {
      // The manual from the starting offset on, read at once and cut into
      // pieces in memory, by the rules a text-mode read applies.
      manual->seek(starting_offset(pattern, exact));
      std::string bytes;
      char chunk[1 << 16];
      for (std::size_t n; (n = manual->read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
      manual->close();
      MemoryPieces pieces(bytes, 0);
      const int bottom = s.con.machine_type == kPC98 ? 24 : 23;
      ManualScan io;
      io.read_piece = [&](char* buf, int size) { return pieces(buf, size); };
      io.skip_to = [&](const char* text, int size) { return pieces.skip_to(text, size); };
      io.show_entry = [&](EntryRows& r, int status_row, bool) {
        const KeyCode k = browse_entry(s, r, exact, status_row, 1, bottom);
        return is_next_key(k) && !exact ? EntryAnswer::kNext : EntryAnswer::kQuit;
      };
      io.entry_started = [] {
        normal_attr();
        clear_screen();
      };
      io.searching_again = [&] { show_searching(pattern, exact); };
      scan_manual(io, rows, pattern, exact);
    }
  }
  normal_attr();
}

}  // namespace vorn
