// Draws the machine's text screen (screen_model.h) on the host terminal. It
// remembers what the terminal shows and sends only what differs: absolute
// positions, the whole attribute at every change (so nothing of one attribute
// leaks into the next), the host's insert and delete line where the model
// moved rows. The output holds no control but cursor positioning, SGR, erase,
// insert and delete line and cursor visibility, whatever the program wrote.
//
// The screen stands at the top left. A terminal smaller than 80x25 shows the
// part holding the cursor; nothing is ever written that would scroll it.
#pragma once

#include <string>

#include "terminal/screen_model.h"

namespace dos::screen {

class Renderer {
 public:
  explicit Renderer(bool utf8) : utf8_(utf8) { repaint(); }

  // Appends to OUT the bytes that bring a ROWS x COLS terminal from what it
  // shows to what SCREEN holds, and takes SCREEN's changes.
  void render(Screen& screen, int rows, int cols, std::string& out);

  // The next render redraws everything (a resize, a terminal someone else
  // wrote on). The host attribute and cursor are taken as unknown.
  void repaint();
  // The terminal changed its size (or was handed back and taken again). A
  // terminal showing only what the model knows is redrawn whole; one that
  // also shows what others left there (the shell, an outside program) keeps
  // it: no clear, only the cells this screen drew are drawn again, where the
  // view now puts them. True when the terminal is redrawn whole.
  bool resized();
  // Whether the terminal shows cells this screen did not draw (what the
  // shell or an outside program left).
  bool shows_others() const;
  // Where the cursor of SCREEN stands on a ROWS-row terminal (0-based row)
  // once drawn: the view puts it on the last row of a smaller terminal.
  static int cursor_row_shown(const Screen& screen, int rows);
  // The terminal shows something the model does not know (an outside
  // program wrote there): cells are redrawn only where the model writes, and
  // a clear of the model clears the terminal.
  void forget_contents();
  // Attributes reset and cursor shown, for handing the terminal over.
  void hand_back(std::string& out);

  // The model's row and column shown at the terminal's top left (0 before the
  // first drawing): a cursor position the terminal reports is this far in.
  int view_top() const { return top_ > 0 ? top_ : 0; }
  int view_left() const { return left_ > 0 ? left_ : 0; }

  // The host SGR parameters of an attribute, e.g. "0;30;46" for cyan
  // reversed; reading them with apply_sgr gives the attribute back.
  static std::string sgr(std::uint8_t attr);
  // The same for a cell of the IBM text memory (Cell::ibm), e.g. "0;93;44"
  // for bright yellow on blue; "0" for the normal light grey on black.
  static std::string ibm_sgr(std::uint8_t attr);

 private:
  struct Shown {
    Cell cell;
    bool known = false;
  };
  bool utf8_;
  Shown shown_[kRows][kCols];
  bool full_ = true;
  bool redraw_known_ = false;  // after a resize that keeps what others left
  int top_ = -1, left_ = -1, vis_rows_ = 0, vis_cols_ = 0, term_rows_ = 0, term_cols_ = 0;
  int host_attr_ = -1;     // -1: unknown; IBM attributes above 0xFF
  int host_row_ = -1, host_col_ = -1;  // terminal cursor, -1: unknown
  int host_cursor_on_ = -1;

  void move(int trow, int tcol, std::string& out);
  void set_attr(int attr, std::string& out);
  void apply_shift(const Shift& s, std::string& out);
  void clear_host(std::string& out);
  void put(const Cell& c, int trow, int tcol, std::string& out);
};

}  // namespace dos::screen
