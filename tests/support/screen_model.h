// A small interpreter of the sequences the programs send, so that a test can
// say "row 10 from column 15 reads ...": cursor positioning, clear, insert and
// delete line, cursor forward, attributes, line feed, carriage return, tab
// and backspace; one byte is one column (Shift_JIS as sent, LANG=C).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

class ScreenModel {
 public:
  explicit ScreenModel(int rows = 25, int cols = 80);
  void feed(std::string_view bytes);
  void reset();

  // Row r (from 1), all COLS bytes, blanks where nothing was written.
  std::string row(int r) const;
  // N bytes of row R from column C (from 1).
  std::string text(int r, int c, int n) const;
  // The SGR attribute text in force when the cell was written, e.g. "4;36"
  // ("0;37" for never-written cells).
  std::string attr(int r, int c) const;
  // The attribute the cell shows on the machine's console, read the PC-9801
  // way (one colour plus reverse, underline, blink, secret; 40-47 = that
  // colour reversed): the same for the program's own bytes and for what the
  // console renders of them on the host terminal.
  int look(int r, int c) const;
  // The look an SGR parameter text such as "1;46" gives, from normal text.
  static int look_of(std::string_view sgr);
  // The whole screen, rows joined with "\n", trailing blanks removed.
  std::string dump() const;
  // Row of the first occurrence of TEXT on the screen, 0 when absent.
  int find(std::string_view text) const;

  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  int rows_, cols_;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = true;
  std::string cur_attr_ = "0;37";
  std::vector<std::string> cells_;
  std::vector<std::vector<std::string>> attrs_;
  int cur_look_ = 7;
  std::vector<std::vector<int>> looks_;
  std::string pending_;  // an incomplete escape sequence
  void put(char ch);
  void line_feed();
  void apply(const std::string& seq);
};

}  // namespace vt
