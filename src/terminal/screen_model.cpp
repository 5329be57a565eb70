// The parser of the machine's console output and the 80x25 model it keeps
// (see screen_model.h); what each sequence does is named in the table of
// sequences.h. A character written in column 80 leaves the cursor
// there until the next character, as the host terminals do, so a full
// 80-column line followed by CR LF takes one row; a double-byte character
// that would start in column 80 goes whole to the next row.
#include "terminal/screen_model.h"

#include <cstdlib>
#include <cstring>

#include "terminal/sequences.h"
#include "encoding/sjis.h"

namespace dos::screen {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr int kTabWidth = 8;
constexpr int kMaxParam = 9999;

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// A colour code states the whole colour of the cell: 30-37 (and 16-23) that
// colour as text, 40-47 that colour reversed. A 7 anywhere in the same
// sequence reverses whatever colour the sequence leaves, so "ESC[7;37m" is a
// white band while "ESC[4;36m" after a reversed piece is cyan text again.
std::uint8_t apply_sgr(std::uint8_t attr, const int* params, int count) {
  if (count == 0) return kNormal;
  bool reverse = false;
  for (int i = 0; i < count; ++i) {
    int p = params[i];
    auto colour = [&](int c, bool rev) {
      attr = static_cast<std::uint8_t>((attr & ~(kColourMask | kReverse)) | c | (rev ? kReverse : 0));
    };
    if (p == 0) attr = kNormal, reverse = false;
    else if (p == 4) attr |= kUnderline;
    else if (p == 5) attr |= kBlink;
    else if (p == 7) reverse = true;
    else if (p == 8) attr |= kSecret;
    else if (p >= 16 && p <= 23) colour(p - 16, false);
    else if (p >= 30 && p <= 37) colour(p - 30, false);
    else if (p >= 40 && p <= 47) colour(p - 40, true);
    // 1 (highlight) and 2 (vertical line) have no form on a colour screen.
  }
  if (reverse) attr |= kReverse;
  return attr;
}

Screen::Screen() {
  std::memset(dirty_, 0, sizeof dirty_);
  std::memset(params_, 0, sizeof params_);
}

void Screen::take_changes() {
  std::memset(dirty_, 0, sizeof dirty_);
  shift_count_ = 0;
  shifts_overflow_ = false;
  cleared_ = false;
  bells_ = 0;
}

void Screen::rows_changed(int from) {
  ++generation_;
  for (int r = from; r < kRows; ++r) ++row_generation_[r];
}

void Screen::forget(int row, int col) {
  rows_changed(0);
  for (auto& r : cells_)
    for (auto& c : r) c = Cell{};
  row_ = clamp(row, 0, kRows - 1);
  col_ = clamp(col, 0, kCols - 1);
}

void Screen::place_cursor(int row, int col) {
  row_ = clamp(row, 0, kRows - 1);
  col_ = clamp(col, 0, kCols - 1);
}

void Screen::feed(std::string_view bytes) {
  for (unsigned char c : bytes) {
    switch (state_) {
      case State::kGround:
        ground(c);
        break;
      case State::kTrail:
        state_ = State::kGround;
        if (sjis::is_trail(c)) {
          put_double(first_, c);
        } else {
          put_single('?');  // a lead byte without its trail
          ground(c);
        }
        break;
      case State::kEsc:
        esc_final(c);
        break;
      case State::kCsi:
        if (c >= '0' && c <= '9') {
          if (param_count_ == 0) param_count_ = 1;
          int& p = params_[param_count_ - 1];
          p = p * 10 + (c - '0');
          if (p > kMaxParam) p = kMaxParam;
          param_started_ = true;
        } else if (c == ';') {
          if (param_count_ == 0) param_count_ = 1;
          if (param_count_ < kMaxParams) params_[param_count_++] = 0;
          else intermediate_ = true;  // too many: not a sequence DOS knew
        } else if ((c == '>' || c == '?' || c == '=' || c == '<') && param_count_ == 0 && !private_) {
          private_ = static_cast<char>(c);
        } else if (c >= 0x20 && c <= 0x3F) {
          intermediate_ = true;
        } else if (c >= 0x40 && c <= 0x7E) {
          state_ = State::kGround;
          if (!intermediate_) csi_final(c);
        } else if (c == kEsc) {
          state_ = State::kEsc;
        } else if (c == 0x18 || c == 0x1A) {
          state_ = State::kGround;  // CAN and SUB abandon a sequence
        }
        // Other control bytes inside a sequence are dropped.
        break;
      case State::kString:
        if (c == kEsc) state_ = State::kStringEsc;
        else if (c == kBel && string_bel_ends_) state_ = State::kGround;
        else if (c == 0x18 || c == 0x1A) state_ = State::kGround;
        break;
      case State::kStringEsc:
        // ESC \ ends the string; any other ESC x stays inside it.
        state_ = c == '\\' ? State::kGround : (c == kEsc ? State::kStringEsc : State::kString);
        break;
      case State::kLocate:
        if (first_ == 0) {
          first_ = c ? c : 1;
          break;
        }
        state_ = State::kGround;
        locate(first_ - 0x20, c - 0x20);
        break;
      case State::kSkipOne:
        state_ = State::kGround;
        break;
    }
  }
}

void Screen::ground(unsigned char c) {
  if (c == kEsc) {
    state_ = State::kEsc;
    return;
  }
  if (c < 0x20 || c == 0x7F) {
    switch (c) {
      case kBel:
        ++bells_;
        break;
      case '\b':
        if (col_ >= kCols) col_ = kCols - 1;
        if (col_ > 0) --col_;
        break;
      case '\t': {
        // The DOS console writes blanks up to the next tab stop.
        wrap_if_pending();
        int stop = (col_ / kTabWidth + 1) * kTabWidth;
        while (col_ < stop && col_ < kCols) put_single(' ');
        break;
      }
      case '\n':
        // Programs write "\n" for a new line, which the console's device
        // driver (and the C library's text mode) turned into CR LF.
        col_ = 0;
        line_feed();
        break;
      case '\r':
        col_ = 0;
        break;
      default:
        break;  // no other control byte did anything on the DOS console
    }
    return;
  }
  if (sjis::is_lead(c)) {
    first_ = c;
    state_ = State::kTrail;
    return;
  }
  put_single(c);
}

void Screen::esc_final(unsigned char c) {
  state_ = State::kGround;
  switch (c) {
    case '[':
      state_ = State::kCsi;
      param_count_ = 0;
      param_started_ = false;
      private_ = 0;
      intermediate_ = false;
      std::memset(params_, 0, sizeof params_);
      return;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      state_ = State::kString;
      string_bel_ends_ = c == ']';
      return;
    case '(':
    case ')':
    case '$':
      state_ = State::kSkipOne;  // character-set choices: nothing on this screen
      return;
    case kEsc:
      state_ = State::kEsc;
      return;
    default:
      break;
  }
  if (const Sequence* s = find_escape(static_cast<char>(c))) act(*s, nullptr, 0);
}

void Screen::csi_final(unsigned char f) {
  if (!private_ && col_ >= kCols && f != 'm') col_ = kCols - 1;
  int n = param_count_;
  // "ESC[?...", "ESC[=...", an unknown PC-9801 mode and a report request
  // are not sequences of these consoles' screens: nothing happens.
  if (const Sequence* s = find_control(private_, n, n > 0 ? params_[0] : 0, static_cast<char>(f))) act(*s, params_, n);
}

void Screen::act(const Sequence& s, const int* p, int n) {
  int first = n > 0 ? p[0] : 0;
  int count = first < 1 ? 1 : first;
  switch (s.act) {
    case Act::kLocate:
      locate((first < 1 ? 1 : first) - 1, (n > 1 && p[1] > 0 ? p[1] : 1) - 1);
      break;
    case Act::kUp:
      row_ = clamp(row_ - count, 0, kRows - 1);
      break;
    case Act::kDown:
      row_ = clamp(row_ + count, 0, kRows - 1);
      break;
    case Act::kRight:
      col_ = clamp(col_ + count, 0, kCols - 1);
      break;
    case Act::kLeft:
      col_ = clamp(col_ - count, 0, kCols - 1);
      break;
    case Act::kSavePlace:
      saved_row_ = row_;
      saved_col_ = col_;
      break;
    case Act::kRestorePlace:
      row_ = saved_row_;
      col_ = saved_col_;
      break;
    case Act::kClear:
      clear_all();
      break;
    case Act::kEraseScreen:
      if (first == 0) {
        erase(row_, col_, kCols);
        for (int r = row_ + 1; r < kRows; ++r) erase(r, 0, kCols);
      } else if (first == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, kCols);
        erase(row_, 0, col_ + 1);
      }
      break;
    case Act::kEraseLine:
      if (first == 0) erase(row_, col_, kCols);
      else if (first == 1) erase(row_, 0, col_ + 1);
      else if (first == 2) erase(row_, 0, kCols);
      break;
    case Act::kInsertLines:
      move_rows(row_, -(count > kRows - row_ ? kRows - row_ : count));
      col_ = 0;
      break;
    case Act::kDeleteLines:
      move_rows(row_, count > kRows - row_ ? kRows - row_ : count);
      col_ = 0;
      break;
    case Act::kAttributes:
      attr_ = apply_sgr(attr_, p, n);
      break;
    case Act::kCursorOn:
      cursor_on_ = true;
      break;
    case Act::kCursorOff:
      cursor_on_ = false;
      break;
    case Act::kKeyLineOn:
    case Act::kKeyLineOff:
      break;  // no function-key line on this screen
    case Act::kIndex:
      line_feed();
      break;
    case Act::kNextLine:
      col_ = 0;
      line_feed();
      break;
    case Act::kReverseIndex:
      reverse_index();
      break;
    case Act::kLocateBytes:
      state_ = State::kLocate;
      first_ = 0;
      break;
  }
}

void Screen::locate(int row, int col) {
  row_ = clamp(row, 0, kRows - 1);
  col_ = clamp(col, 0, kCols - 1);
}

void Screen::store(int row, int col, const Cell& cell) {
  Cell& old = cells_[row][col];
  // Half a double-byte character cannot stay: its other half becomes a blank.
  if (old.width == Width::kLeft && cell.width != Width::kLeft && col + 1 < kCols) {
    cells_[row][col + 1] = Cell{' ', 0, cells_[row][col + 1].attr, Width::kSingle};
    dirty_[row][col + 1] = true;
  }
  if (old.width == Width::kRight && cell.width != Width::kRight && col > 0) {
    cells_[row][col - 1] = Cell{' ', 0, cells_[row][col - 1].attr, Width::kSingle};
    dirty_[row][col - 1] = true;
  }
  old = cell;
  dirty_[row][col] = true;
  ++generation_;
  ++row_generation_[row];
}

void Screen::wrap_if_pending() {
  if (col_ >= kCols) {
    col_ = 0;
    line_feed();
  }
}

void Screen::put_single(unsigned char c) {
  wrap_if_pending();
  store(row_, col_, Cell{c, 0, attr_, Width::kSingle});
  ++col_;
}

void Screen::put_double(unsigned char lead, unsigned char trail) {
  wrap_if_pending();
  if (col_ == kCols - 1) {
    // No room for both halves: the character goes to the next row.
    store(row_, col_, Cell{' ', 0, attr_, Width::kSingle});
    col_ = 0;
    line_feed();
  }
  store(row_, col_, Cell{lead, trail, attr_, Width::kLeft});
  store(row_, col_ + 1, Cell{lead, trail, attr_, Width::kRight});
  col_ += 2;
}

void Screen::line_feed() {
  if (col_ >= kCols) col_ = kCols - 1;
  if (row_ < kRows - 1) ++row_;
  else move_rows(0, 1);
}

void Screen::reverse_index() {
  if (row_ > 0) --row_;
  else move_rows(0, -1);
}

void Screen::move_rows(int top, int count) {
  if (count == 0 || top < 0 || top >= kRows) return;
  rows_changed(top);
  int span = kRows - top;
  int moved = count > 0 ? count : -count;
  if (moved > span) moved = span;
  if (count > 0) {
    std::memmove(&cells_[top], &cells_[top + moved], sizeof(cells_[0]) * (span - moved));
    std::memmove(&dirty_[top], &dirty_[top + moved], sizeof(dirty_[0]) * (span - moved));
    for (int r = kRows - moved; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) cells_[r][c] = Cell{}, dirty_[r][c] = true;
  } else {
    std::memmove(&cells_[top + moved], &cells_[top], sizeof(cells_[0]) * (span - moved));
    std::memmove(&dirty_[top + moved], &dirty_[top], sizeof(dirty_[0]) * (span - moved));
    for (int r = top; r < top + moved; ++r)
      for (int c = 0; c < kCols; ++c) cells_[r][c] = Cell{}, dirty_[r][c] = true;
  }
  int signed_moved = count > 0 ? moved : -moved;
  // The same move twice in a row (a page scrolled line by line) is one move.
  if (shift_count_ > 0 && shifts_[shift_count_ - 1].top == top &&
      (shifts_[shift_count_ - 1].count > 0) == (signed_moved > 0) &&
      std::abs(shifts_[shift_count_ - 1].count + signed_moved) <= span) {
    shifts_[shift_count_ - 1].count += signed_moved;
  } else if (shift_count_ < kMaxShifts) {
    shifts_[shift_count_++] = Shift{top, signed_moved};
  } else {
    shifts_overflow_ = true;
  }
}

void Screen::erase(int row, int from, int to) {
  if (from < 0) from = 0;
  if (to > kCols) to = kCols;
  for (int c = from; c < to; ++c) store(row, c, Cell{});
}

void Screen::clear_all() {
  rows_changed(0);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) cells_[r][c] = Cell{}, dirty_[r][c] = true;
  row_ = col_ = 0;  // the DOS console puts the cursor home when it clears
  cleared_ = true;
}

}  // namespace dos::screen
