// The file table: at every pass the source directory is scanned again into
// the list the selection screen shows, in kinds (other drives, directories,
// headers, sources) or, in make mode, its makefiles. The kind boundaries
// decide which commands an entry offers.
#include <cstdio>
#include <cstring>
#include <string>

#include "list/list.h"
#include "list/list_texts.h"
#include "config/config.h"
#include "config/field_text.h"
#include "machine/machine.h"

namespace vorn {

namespace {

constexpr char kDirPattern[] = "*.*";
constexpr const char* kSourcePatterns[] = {"*.A86", "*.RA", "*.SA", "*.ASM", "*.C"};
constexpr std::size_t kMessageCap = 80;

std::string in_source_dir(const Session& s, const char* pattern) {
  return std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\" + pattern;
}

// Ascending byte order by an exchange sort; marks stay where they are
// (all are 0 right after a scan).
void sort_entries(Session& s, int first, int last) {
  for (int p = first; p < last; ++p) {
    for (int q = p + 1; q <= last; ++q) {
      if (std::strcmp(s.ft.entries[p], s.ft.entries[q]) > 0) str_swap(s.ft.entries[p], s.ft.entries[q]);
    }
  }
}

void report_missing_source_dir(Session& s) {
  show_message(25, 15, list_text::kNoSourceDir, 1, 0);
  edit_config(s);
  show_config_menu(s, 0);
}

void report_table_full() {
  char text[kMessageCap];
  std::snprintf(text, sizeof text, list_text::kTooManyFiles, kSlotCount);
  clear_screen();
  show_message(23, 12, text, 3, 0);
}

// Make mode found no makefile: say so and bring the main list back with
// the entry that was selected before M.
void no_makefile(Session& s) {
  clear_screen();
  draw_title_line();
  draw_box(12, 9, 74, 11, 3, " ");
  move_to(10, 20);
  outf(list_text::kNoMakefiles, s.cfg.surc);
  show_message(25, 16, "", 3, 1);
  s.ml.list_mode = kMainMode;
  s.ml.command_code = kCmdNone;
  s.ls.page_drawn = 0;
  s.ml.resume_index = s.ml.saved_main_index;
  // The main list is scanned afresh rather than restored from what make
  // mode saved: it is the same list unless the directory changed meanwhile,
  // and then the fresh one is the right one.
  build_file_table(s);
}

}  // namespace

namespace {

// The source directory is read once for all the patterns of a scan. The
// configuration editor may change the source directory in the middle of a
// scan (when it is missing): a pattern in another folder reads that one.
std::int16_t scan_in(Session& s, dos::DirListing& dir, const char* pattern, std::int16_t next_index) {
  const bool dir_pattern = str_find(pattern, kDirPattern) > 0;
  int i = next_index;
  dos::FindState state;
  dos::FindData found;
  // Only names and kinds are wanted: no size or time, and for the directory
  // pattern nothing asked about the files it passes over.
  const unsigned flags = dos::kFindKindOnly | (dir_pattern ? dos::kFindDirsExamined : 0u);
  const int rc = dos::find_first_listed(pattern, dos::kAttrReadOnly | dos::kAttrDirectory, dir, state, found, flags);
  if (rc != dos::kOk) {
    if (dir_pattern) {
      report_missing_source_dir(s);
      return 0;
    }
    return static_cast<std::int16_t>(i);
  }
  do {
    if (i >= kSlotCount) {
      report_table_full();
      break;
    }
    char* entry = s.ft.entries[i];
    if (dir_pattern) {
      if (found.attr != dos::kAttrDirectory) continue;
      std::string text = "<" + found.name + ">";
      store_text(entry, kFieldCap, text.c_str());
      if (found.name.find('.') != std::string::npos) ++s.ft.dir_sort_start;
    } else {
      store_text(entry, kFieldCap, found.name.c_str());
    }
    s.ft.link_marks[i] = 0;
    ++i;
  } while (dos::find_next(state, found) == dos::kOk);
  return static_cast<std::int16_t>(i);
}

}  // namespace

std::int16_t scan_pattern(Session& s, const char* pattern, std::int16_t next_index) {
  dos::DirListing dir;
  return scan_in(s, dir, pattern, next_index);
}

void build_file_table(Session& s) {
  FileTable& ft = s.ft;
  dos::DirListing dir;  // one read of the source directory for every pattern
  int i = 1;
  if (s.ml.list_mode == kMainMode) {
    ft.dir_sort_start = 1;
    if (std::strlen(s.cfg.surc) <= 3) {
      for (int d = 0; d < s.ml.drive_count; ++d) {
        char letter = static_cast<char>(s.ml.drive_table[d] + 64);
        if (letter == s.cfg.surc[0]) continue;
        std::snprintf(ft.entries[i], kSlotLen, "< %c >", letter);
        ft.link_marks[i] = 0;
        ++i;
      }
      ft.dir_sort_start = static_cast<std::int16_t>(i);
    }
    int next = scan_in(s, dir, in_source_dir(s, kDirPattern).c_str(), static_cast<std::int16_t>(i));
    i = next == 0 ? 1 : next;
    ft.first_file_index = static_cast<std::int16_t>(i);
    sort_entries(s, ft.dir_sort_start, i - 1);
    i = scan_in(s, dir, in_source_dir(s, "*.H").c_str(), static_cast<std::int16_t>(i));
    ft.first_source_index = static_cast<std::int16_t>(i);
    sort_entries(s, ft.first_file_index, i - 1);
    for (const char* pattern : kSourcePatterns) {
      i = scan_in(s, dir, in_source_dir(s, pattern).c_str(), static_cast<std::int16_t>(i));
    }
  } else {
    ft.first_file_index = ft.first_source_index = ft.dir_sort_start = 1;
    i = scan_in(s, dir, in_source_dir(s, "*.MKF").c_str(), 1);
  }
  sort_entries(s, ft.first_source_index, i - 1);
  ft.entry_count = static_cast<std::int16_t>(i - 1);
  if (ft.entry_count == 0 && s.ml.list_mode == kMakeMode) {
    no_makefile(s);
    return;
  }
  if (s.ml.list_mode == kMakeMode) {
    s.ml.resume_index = 1;
  } else {
    if (s.ml.resume_index > ft.entry_count) s.ml.resume_index = ft.entry_count;
    if (s.ml.resume_index <= 0) s.ml.resume_index = 1;
  }
  set_up_page(s);
}

}  // namespace vorn
