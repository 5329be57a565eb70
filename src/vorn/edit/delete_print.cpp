// Deleting and printing the selected file: the Y/[N] question before a
// deletion, and the print dialog that sends the file to the printer in pages
// (the layout is print_layout's).
#include <cstdio>
#include <memory>
#include <string>

#include "session/session.h"
#include "screenkit/screenkit.h"
#include "machine/machine.h"
#include "edit/print_layout.h"
#include "edit/edit.h"

namespace vorn {

namespace {

// Message texts hold a path of at most 2 + 40 + 1 + 40 characters.
constexpr std::size_t kMessageCap = 160;
constexpr std::size_t kReadBlock = 4096;

std::string selected_path(const Session& s) {
  return std::string(s.cfg.src_drive) + s.cfg.src_dir + "\\" + s.selected_name();
}

void draw_print_menu(int item) {
  static const char* const kItems[2] = {"　実行  ", "　中止  "};
  for (int i = 0; i < 2; ++i) {
    if (i == item) set_attr(0, 43); else set_attr(0, 33);
    move_to(11 + i, 35);
    out(kItems[i]);
    normal_attr();
  }
}

// 0 run, 1 cancel.
int choose_print_item() {
  int item = 0;
  for (;;) {
    draw_print_menu(item);
    KeyCode k = get_key();
    if (k == kKeyReturn) return item;
    // No key will ever come again: leave as if cancelled rather than spin.
    if (k == kKeyCtrlC && input_ended()) return 1;
    if (is_down_key(k) || is_up_key(k)) item = 1 - item;  // two items: both directions wrap
  }
}

void print_file(Session& s, const std::string& path) {
  std::unique_ptr<dos::File> printer = dos::File::open_printer();
  if (!printer) {
    normal_attr();
    show_message(25, 14, "［プリンタに出力できません！］", 1, 0);
    return;
  }
  std::unique_ptr<dos::File> source = dos::File::open(path, "rb");
  PrintLayout layout(path, print_numbers_on(s.cfg.print_numbering), print_columns(s.cfg.print_width),
                     [&printer](const char* p, std::size_t n) { printer->write(p, n); });
  if (source) {
    char block[kReadBlock];
    for (;;) {
      std::size_t n = source->read(block, sizeof block);
      if (n == 0) break;
      layout.feed(block, n);
    }
    source->close();
  }
  layout.finish();
  bool printed = printer->close();
  normal_attr();
  if (!source) {
    // Nothing was printed: say so rather than report the print finished.
    show_file_error(25, 13, path.c_str(), 0);
    return;
  }
  if (!printed) {
    show_message(25, 14, "［プリンタに出力できません！］", 1, 0);
    return;
  }
  move_to(12, 1);
  out("印字終了");
  flush_out();
}

}  // namespace

KeyCode delete_selected(Session& s) {
  normal_attr();
  clear_screen();
  draw_title_line();
  draw_box(14, 9, 65, 11, 3, " ");
  normal_attr();
  move_to(10, 15);
  outf(" [%s] ", s.selected_name());
  out(" を消去してもよろしいですか Y/[N]");
  KeyCode key = get_key();
  if (key == 'y' || key == 'Y') {
    std::string path = selected_path(s);
    int rc = dos::delete_file(path);
    // A file that is already gone is as good as deleted; anything else that
    // keeps it is worth a word.
    if (rc != dos::kOk && rc != dos::kErrFileNotFound) {
      char text[kMessageCap + 1];
      std::snprintf(text, sizeof text, "［%sを消去できません！］", path.c_str());
      show_message(15, 13, text, 1, 0);
    }
  }
  return key;
}

void print_selected(Session& s) {
  clear_screen();
  std::string path = selected_path(s);
  const char* numbering = print_numbers_on(s.cfg.print_numbering) ? "ON " : "OFF";
  int width = print_columns(s.cfg.print_width);

  draw_box(18, 7, 60, 14, 7, " ");
  set_attr(0, 36);
  move_to(8, 20);
  outf("%sを印刷します", path.c_str());
  normal_attr();
  move_to(10, 25);
  outf("［行番付加  %s  桁数  %d ］", numbering, width);
  normal_attr();

  if (choose_print_item() != 0) return;
  set_attr(1, 43);
  move_to(11, 35);
  out("印字中です");
  normal_attr();
  flush_out();
  print_file(s, path);
}

}  // namespace vorn
