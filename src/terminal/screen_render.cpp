// The host side of the machine's text screen (see screen_render.h).
#include "terminal/screen_render.h"

#include <cstdio>
#include <cstdlib>

#include "encoding/convert.h"

namespace dos::screen {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

unsigned first_code_point(const std::string& u) {
  if (u.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(u[0]);
  if (c < 0x80) return c;
  if (c < 0xE0 && u.size() >= 2) return (c & 0x1F) << 6 | (u[1] & 0x3F);
  if (c < 0xF0 && u.size() >= 3) return (c & 0x0F) << 12 | (u[1] & 0x3F) << 6 | (u[2] & 0x3F);
  return 0x10000;
}

// Whether every terminal gives the character two columns. Others (box
// drawing, Greek, circled digits) are one column wide on some terminals, so
// the cursor is placed afresh after them.
bool surely_wide(unsigned cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) ||
         (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6);
}

void katakana_utf8(unsigned char c, std::string& out) {
  unsigned cp = 0xFF61 + (c - 0xA1);
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

void append_number(std::string& out, int n) {
  char buf[12];
  int len = std::snprintf(buf, sizeof buf, "%d", n);
  out.append(buf, static_cast<std::size_t>(len));
}

// What a cell holding a control byte shows (a program stored it into the text
// memory): the PC's glyph for it, never the control itself.
const char* const kControlGlyphs[32] = {
    " ", "\xE2\x98\xBA", "\xE2\x98\xBB", "\xE2\x99\xA5", "\xE2\x99\xA6", "\xE2\x99\xA3", "\xE2\x99\xA0", "\xE2\x80\xA2",
    "\xE2\x97\x98", "\xE2\x97\x8B", "\xE2\x97\x99", "\xE2\x99\x82", "\xE2\x99\x80", "\xE2\x99\xAA", "\xE2\x99\xAB", "\xE2\x98\xBC",
    "\xE2\x96\xBA", "\xE2\x97\x84", "\xE2\x86\x95", "\xE2\x80\xBC", "\xC2\xB6", "\xC2\xA7", "\xE2\x96\xAC", "\xE2\x86\xA8",
    "\xE2\x86\x91", "\xE2\x86\x93", "\xE2\x86\x92", "\xE2\x86\x90", "\xE2\x88\x9F", "\xE2\x86\x94", "\xE2\x96\xB2", "\xE2\x96\xBC"};
constexpr char kDeleteGlyph[] = "\xE2\x8C\x82";

// The attribute a cell is drawn in: PC-9801 attributes as they are (secret is
// drawn as blanks), IBM ones above 0xFF.
int look_key(const Cell& c) { return c.ibm ? 0x100 | c.attr : (c.attr & ~kSecret); }

const Cell kBlank{};
constexpr int kShortGap = 4;

}  // namespace

std::string Renderer::sgr(std::uint8_t attr) {
  std::string s = "0";
  if (attr & kUnderline) s += ";4";
  if (attr & kBlink) s += ";5";
  int colour = attr & kColourMask;
  if (attr & kReverse) {
    // The PC-9801 draws a reversed cell in its colour with the text in black;
    // black reversed is shown as white on black rather than nothing at all.
    s += colour == 0 ? ";37;40" : ";30;4" + std::to_string(colour);
  } else if (colour != 7) {
    // White is the terminal's own text colour, readable on any theme.
    s += ";3" + std::to_string(colour);
  }
  return s;
}

std::string Renderer::ibm_sgr(std::uint8_t attr) {
  // IBM colour numbers (blue 1, green 2, red 4) as the terminal's (red 1,
  // green 2, blue 4).
  static const char kAnsi[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  if (attr == 0x07) return "0";  // as the console's normal text
  std::string s = "0";
  if (attr & 0x80) s += ";5";
  s += (attr & 0x08) ? ";9" : ";3";
  s += kAnsi[attr & 7];
  if (attr & 0x70) {
    s += ";4";
    s += kAnsi[(attr >> 4) & 7];
  }
  return s;
}

void Renderer::repaint() {
  full_ = true;
  host_attr_ = -1;
  host_row_ = host_col_ = -1;
  host_cursor_on_ = -1;
}

bool Renderer::shows_others() const {
  for (auto& r : shown_)
    for (auto& c : r)
      if (!c.known) return true;
  return false;
}

bool Renderer::resized() {
  if (!shows_others() || top_ < 0) {
    repaint();
    return true;
  }
  redraw_known_ = true;
  host_attr_ = -1;
  host_row_ = host_col_ = -1;
  host_cursor_on_ = -1;
  return false;
}

int Renderer::cursor_row_shown(const Screen& screen, int rows) {
  int vr = rows < 1 ? 1 : (rows < kRows ? rows : kRows);
  int top = screen.cursor_row() - vr + 1 > 0 ? screen.cursor_row() - vr + 1 : 0;
  return screen.cursor_row() - top;
}

void Renderer::forget_contents() {
  full_ = false;
  for (auto& r : shown_)
    for (auto& c : r) c.known = false;
  host_attr_ = -1;
  host_row_ = host_col_ = -1;
  host_cursor_on_ = -1;
}

void Renderer::hand_back(std::string& out) {
  out += "\x1b[0m\x1b[?25h";
  host_attr_ = kNormal;
  host_cursor_on_ = 1;
}

void Renderer::move(int trow, int tcol, std::string& out) {
  if (trow == host_row_ && tcol == host_col_) return;
  // A short gap of cells the terminal already shows in the current
  // attribute is cheaper written again than jumped.
  if (trow == host_row_ && host_col_ >= 0 && tcol > host_col_ && tcol - host_col_ <= kShortGap) {
    bool same = true;
    std::string gap;
    for (int c = host_col_; c < tcol && same; ++c) {
      const Shown& s = shown_[trow + top_][c + left_];
      same = s.known && s.cell.width == Width::kSingle && s.cell.attr == host_attr_ && s.cell.lead < 0x80;
      gap += static_cast<char>(s.cell.lead);
    }
    if (same) {
      out += gap;
      host_col_ = tcol;
      return;
    }
  }
  out += "\x1b[";
  append_number(out, trow + 1);
  out += ';';
  append_number(out, tcol + 1);
  out += 'H';
  host_row_ = trow;
  host_col_ = tcol;
}

void Renderer::set_attr(int attr, std::string& out) {
  if (host_attr_ == attr) return;
  out += "\x1b[";
  out += attr > 0xFF ? ibm_sgr(static_cast<std::uint8_t>(attr)) : sgr(static_cast<std::uint8_t>(attr));
  out += 'm';
  host_attr_ = attr;
}

void Renderer::clear_host(std::string& out) {
  set_attr(kNormal, out);
  out += "\x1b[2J";
  for (auto& r : shown_)
    for (auto& c : r) c = Shown{kBlank, true};
}

// Writes one cell (both halves for a double-byte character) at the
// terminal's TROW, TCOL.
void Renderer::put(const Cell& c, int trow, int tcol, std::string& out) {
  move(trow, tcol, out);
  set_attr(look_key(c), out);
  int width = 1;
  bool placed = true;
  if (c.width == Width::kLeft) {
    width = 2;
    if (utf8_) {
      const std::string& u = dos::double_byte_utf8(c.lead, c.trail);
      if (u.empty()) {
        out += kReplacement;
        out += ' ';
      } else if (surely_wide(first_code_point(u))) {
        out += u;
      } else {
        // Some terminals give it one column: both cells are blanked first, so
        // that nothing old is left in the second one either way.
        out += "  ";
        host_col_ += 2;
        if (host_col_ >= term_cols_) host_row_ = host_col_ = -1;
        move(trow, tcol, out);
        out += u;
        placed = false;
      }
    } else {
      out += static_cast<char>(c.lead);
      out += static_cast<char>(c.trail);
    }
  } else if (c.lead >= 0x80) {
    if (utf8_) {
      if (c.lead >= 0xA1 && c.lead <= 0xDF) katakana_utf8(c.lead, out);
      else out += kReplacement;
    } else {
      // A byte in the C1 range alone would be a control on an 8-bit terminal.
      out += c.lead < 0xA0 ? '?' : static_cast<char>(c.lead);
    }
  } else if (c.lead < 0x20 || c.lead == 0x7F) {
    if (utf8_) {
      out += c.lead == 0x7F ? kDeleteGlyph : kControlGlyphs[c.lead];
      placed = c.lead == 0;  // some terminals give these two columns
    } else {
      out += c.lead == 0 ? ' ' : '.';
    }
  } else {
    out += static_cast<char>(c.lead);
  }
  host_col_ += width;
  if (!placed || host_col_ >= term_cols_) host_row_ = host_col_ = -1;
}

void Renderer::apply_shift(const Shift& s, std::string& out) {
  int a = s.top > top_ ? s.top : top_;
  int b = top_ + vis_rows_ - 1;
  if (b > kRows - 1) b = kRows - 1;
  int k = s.count > 0 ? s.count : -s.count;
  if (a > b || k > b - a) return;  // nothing visible moves, or every row is new: drawn afresh
  int ta = a - top_, tb = b - top_;
  set_attr(kNormal, out);  // inserted rows take the current background on some terminals
  auto op = [&](int trow, char f) {
    move(trow, 0, out);
    out += "\x1b[";
    if (k != 1) append_number(out, k);
    out += f;
  };
  if (s.count > 0) {
    op(ta, 'M');
    if (tb < term_rows_ - 1) op(tb - k + 1, 'L');  // rows below the screen stay where they are
    for (int r = a; r <= b; ++r)
      for (int c = 0; c < kCols; ++c) shown_[r][c] = r + k <= b ? shown_[r + k][c] : Shown{kBlank, true};
  } else {
    op(ta, 'L');
    if (tb < term_rows_ - 1) op(tb + 1, 'M');
    for (int r = b; r >= a; --r)
      for (int c = 0; c < kCols; ++c) shown_[r][c] = r - k >= a ? shown_[r - k][c] : Shown{kBlank, true};
  }
  host_row_ = host_col_ = -1;  // IL and DL put the cursor in column 1 on some terminals, not on others
}

void Renderer::render(Screen& screen, int rows, int cols, std::string& out) {
  if (rows < 1) rows = 1;
  if (cols < 1) cols = 1;
  int vr = rows < kRows ? rows : kRows;
  int vc = cols < kCols ? cols : kCols;
  int crow = screen.cursor_row(), ccol = screen.cursor_col();
  int top = crow - vr + 1 > 0 ? crow - vr + 1 : 0;
  int left = ccol - vc + 1 > 0 ? ccol - vc + 1 : 0;
  // A new view of the model is drawn whole (the first one only when nothing
  // at all is known of the terminal).
  bool placed = top_ >= 0;
  bool same_size = vr == vis_rows_ && vc == vis_cols_ && rows == term_rows_ && cols == term_cols_;
  if (placed && !full_ && same_size && left == left_ && top != top_ && std::abs(top - top_) < vr) {
    // The view moves by whole rows: the terminal moves its rows the same way
    // (what is on them, known or not, goes along), and only the rows coming
    // into view are drawn.
    int d = top - top_;
    int k = d > 0 ? d : -d;
    set_attr(kNormal, out);
    move(0, 0, out);
    out += "\x1b[";
    if (k != 1) append_number(out, k);
    out += d > 0 ? 'M' : 'L';
    host_row_ = host_col_ = -1;
    int from = d > 0 ? top_ + vr : top, to = d > 0 ? top + vr : top_;  // model rows now shown blank
    for (int r = from; r < to && r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) shown_[r][c] = Shown{kBlank, true};
  } else if (placed && !redraw_known_ && (top != top_ || left != left_ || !same_size)) {
    full_ = true;
  }
  top_ = top;
  left_ = left;
  vis_rows_ = vr;
  vis_cols_ = vc;
  term_rows_ = rows;
  term_cols_ = cols;

  bool any_unknown = false;
  for (int r = top; r < top + vr && !any_unknown; ++r)
    for (int c = left; c < left + vc; ++c)
      if (!shown_[r][c].known) {
        any_unknown = true;
        break;
      }
  // Rows moved too often to follow are simply drawn where they now are; only
  // a terminal showing things the model does not know is cleared first.
  if (full_ || ((screen.shifts_overflowed() || screen.cleared()) && any_unknown)) {
    clear_host(out);
    full_ = false;
  } else if (!screen.shifts_overflowed()) {
    for (int i = 0; i < screen.shift_count(); ++i) apply_shift(screen.shift(i), out);
  }

  for (int r = top; r < top + vr; ++r) {
    // A terminal narrower than the screen may have rewrapped its lines on
    // the size change (most do), moving every row above and below the
    // cursor's by rows nobody can count: there only the cursor's row, which
    // the terminal keeps in view, is drawn again, and the others stay as the
    // terminal rewrapped or cut them. At the full width the rows are where
    // the screen put them again, and every cell it drew is drawn again.
    const bool redraw_row = redraw_known_ && (cols >= kCols || r == crow);
    for (int c = left; c < left + vc; ++c) {
      Cell d = screen.at(r, c);
      bool right_edge = c == left + vc - 1;
      if (d.width == Width::kRight) {
        if (c != left) continue;  // drawn with its left half
        d = Cell{' ', 0, d.attr, Width::kSingle, d.ibm};  // its left half is out of view
      } else if (d.width == Width::kLeft && right_edge) {
        d = Cell{' ', 0, d.attr, Width::kSingle, d.ibm};  // no room for its right half
      }
      if (!d.ibm && (d.attr & kSecret))
        d = Cell{' ', 0, d.attr, d.width == Width::kLeft ? Width::kSingle : d.width};
      Shown& s = shown_[r][c];
      bool need = s.known ? redraw_row || !(s.cell == d) : screen.dirty(r, c);
      if (d.width == Width::kLeft) {
        Shown& s2 = shown_[r][c + 1];
        need = need || (s2.known ? redraw_row || !(s2.cell == screen.at(r, c + 1)) : screen.dirty(r, c + 1));
      }
      if (!need) continue;
      if (!d.ibm && (d.attr & kSecret) && d.width == Width::kSingle && screen.at(r, c).width == Width::kLeft) {
        // A secret double-byte character: two blanks.
        put(d, r - top, c - left, out);
        s = Shown{d, true};
        if (c + 1 < left + vc) {
          put(d, r - top, c + 1 - left, out);
          shown_[r][c + 1] = Shown{d, true};
        }
        ++c;
        continue;
      }
      put(d, r - top, c - left, out);
      s = Shown{d, true};
      if (d.width == Width::kLeft) {
        shown_[r][c + 1] = Shown{screen.at(r, c + 1), true};
        ++c;
      }
    }
  }
  redraw_known_ = false;
  if (screen.bells() > 0) out += '\a';
  move(crow - top, ccol - left, out);
  int on = screen.cursor_visible() ? 1 : 0;
  if (on != host_cursor_on_) {
    out += on ? "\x1b[?25h" : "\x1b[?25l";
    host_cursor_on_ = on;
  }
  screen.take_changes();
}

}  // namespace dos::screen
