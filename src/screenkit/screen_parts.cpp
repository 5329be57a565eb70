// The pieces every screen shares: the coloured box, the title line and the
// two standard messages with their key wait.
#include <cstring>

#include "screenkit/screenkit.h"

namespace vorn {

namespace {
// 79 columns: three blanks, the name, the version, the words, two blanks.
constexpr char kTitle[] = "   ＶＯＲＮ (Ver1.52)   ＬＳＩ Ｃ－８６ 統合プログラミング環境                 ";
constexpr std::size_t kTitleWidth = 79;
static_assert(sizeof kTitle - 1 == kTitleWidth, "the title line is 79 columns wide");
}  // namespace

void draw_box(int left, int top, int right, int bottom, int colour, const char* label) {
  const int width = right - left;
  set_attr(0, 40 + colour);
  move_to(top, left);
  for (int i = 0; i < width; ++i) out_bytes(" ", 1);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    move_to(row, left);
    out_bytes(" ", 1);
    cursor_forward(width - 2);
    out_bytes(" ", 1);
  }
  move_to(bottom, left);
  // The bottom edge carries the label, cut to the box's width.
  const std::size_t label_len = label ? std::strlen(label) : 0;
  const std::size_t shown = width > 0 ? (label_len < static_cast<std::size_t>(width) ? label_len
                                                                                      : static_cast<std::size_t>(width))
                                      : 0;
  if (shown > 0) out_bytes(label, shown);
  for (int i = static_cast<int>(shown); i < width; ++i) out_bytes(" ", 1);
  normal_attr();
}

void draw_title_line() {
  move_to(1, 1);
  out("\x1b[1;46m");
  out(kTitle);
  out("\n");
}

std::int16_t show_file_error(int column, int row, const char* name, int kind) {
  out("\x1b[0;31m");
  move_to(row, column);
  if (kind == 0) {
    out("［");
    out(name);
    out("は読み込みエラー！］\n");
  } else if (kind == 1) {
    out("［");
    out(name);
    out("は書き込みエラー！］\n");
  }
  normal_attr();
  return get_key();
}

std::int16_t show_message(int column, int row, const char* text, int colour, int form) {
  set_attr(0, 30 + colour);
  move_to(row, column);
  if (form == 1) {
    out("［何にかキーを押して下さい！］\n");
  } else {
    out(text);
    out("\n");
  }
  normal_attr();
  return get_key();
}

}  // namespace vorn
