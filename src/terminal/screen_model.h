// The machine's text screen: 80 columns by 25 rows of cells (character,
// attribute) and the parser that reads a program's console bytes the way the
// DOS console of the machine did. One model serves all three machine types:
// the attribute model is the PC-9801 one (one colour plus reverse, underline,
// blink and secret; 40-47 select that colour reversed), because on that
// reading every screen of the system is legible, and on the IBM reading of
// the same bytes some are not (reverse of white on white).
//
// What the parser does not know is swallowed whole: OSC, DCS, APC, PM and SOS
// strings, unknown CSI sequences, and the C0 controls a DOS console did not act
// on. Only the model changes; nothing here writes to a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "terminal/sequences.h"

namespace dos::screen {

constexpr int kRows = 25;
constexpr int kCols = 80;

// Attribute byte: colour in bits 0-2 (0 black .. 7 white), then the flags.
enum : std::uint8_t {
  kColourMask = 0x07,
  kReverse = 0x08,
  kUnderline = 0x10,
  kBlink = 0x20,
  kSecret = 0x40,
};
constexpr std::uint8_t kNormal = 7;  // white, no flags: "ESC[0m"

// What a cell holds: a single-byte character, or one half of a double-byte one
// (both halves carry the lead and trail bytes).
enum class Width : std::uint8_t { kSingle, kLeft, kRight };

// A cell a DOS program stored into the IBM text memory carries that memory's
// own colour attribute (ibm set): foreground in bits 0-3 (IBM colour order:
// blue 1, green 2, red 4, bit 3 bright), background in bits 4-6, blink in bit
// 7. Everything else is read the PC-9801 way (the flags above).
struct Cell {
  unsigned char lead = ' ';
  unsigned char trail = 0;
  std::uint8_t attr = kNormal;
  Width width = Width::kSingle;
  bool ibm = false;
  bool operator==(const Cell&) const = default;
};

// Rows TOP..kRows-1 moved by COUNT (positive: up, as a delete-line or a scroll
// at the bottom does; negative: down, as an insert-line does). The renderer
// repeats them on the host terminal instead of redrawing the rows.
struct Shift {
  int top;
  int count;
};

// Applies the SGR parameters of one "ESC[...m" to an attribute, the PC-9801
// way. Exposed so that the test screen model reads rendered output with the
// same rules.
std::uint8_t apply_sgr(std::uint8_t attr, const int* params, int count);

class Screen {
 public:
  Screen();

  // Parses BYTES into the model; a sequence or a double-byte character cut by
  // the end of one call is finished by the next.
  void feed(std::string_view bytes);

  const Cell& at(int row, int col) const { return cells_[row][col]; }
  int cursor_row() const { return row_; }                     // 0-based
  int cursor_col() const { return col_ < kCols ? col_ : kCols - 1; }
  bool cursor_visible() const { return cursor_on_; }
  std::uint8_t attribute() const { return attr_; }
  int bells() const { return bells_; }

  // Bookkeeping for the renderer: cells written since the last take, whole-row
  // moves, and whether the screen was cleared whole.
  bool dirty(int row, int col) const { return dirty_[row][col]; }
  static constexpr int kMaxShifts = 8;
  int shift_count() const { return shift_count_; }
  const Shift& shift(int i) const { return shifts_[i]; }
  bool shifts_overflowed() const { return shifts_overflow_; }
  bool cleared() const { return cleared_; }
  void take_changes();  // forgets dirty cells, shifts, clears and bells

  // Empties every cell without counting it as written (the terminal shows
  // something the model does not know) and puts the cursor at ROW, COL.
  void forget(int row, int col);
  // Shows or hides the cursor as ESC[>5l / ESC[>5h do.
  void set_cursor_visible(bool on) { cursor_on_ = on; }
  // Puts the cursor at ROW, COL (the terminal moved it: a typed line echoed).
  void place_cursor(int row, int col);

  // The text memory of a DOS program: cells written as they are (a half of a
  // double-byte character left alone is blanked, as by any write).
  void set_cell(int row, int col, const Cell& cell) { store(row, col, cell); }
  // Counts every change of the cells, so that a copy of them (the text
  // memory) knows without comparing whether there is anything to take over.
  std::uint32_t generation() const { return generation_; }
  // The same for one row: which rows to look at.
  std::uint32_t row_generation(int row) const { return row_generation_[row]; }

 private:
  enum class State : std::uint8_t { kGround, kEsc, kCsi, kString, kStringEsc, kLocate, kSkipOne, kTrail };

  Cell cells_[kRows][kCols];
  bool dirty_[kRows][kCols];
  int row_ = 0, col_ = 0;  // col_ == kCols: the last column was written
  int saved_row_ = 0, saved_col_ = 0;
  std::uint8_t attr_ = kNormal;
  bool cursor_on_ = true;
  int bells_ = 0;
  Shift shifts_[kMaxShifts];
  int shift_count_ = 0;
  bool shifts_overflow_ = false;
  bool cleared_ = false;
  std::uint32_t generation_ = 0;
  std::uint32_t row_generation_[kRows] = {};
  void rows_changed(int from);  // rows FROM..kRows-1

  State state_ = State::kGround;
  static constexpr int kMaxParams = 16;
  int params_[kMaxParams];
  int param_count_ = 0;
  bool param_started_ = false;
  char private_ = 0;       // '>' '?' '=' '<' before the parameters
  bool intermediate_ = false;
  bool string_bel_ends_ = false;  // OSC ends at BEL as well as at ST
  unsigned char first_ = 0;       // ESC = row byte; lead byte awaiting its trail

  void ground(unsigned char c);
  void csi_final(unsigned char f);
  void esc_final(unsigned char c);
  void act(const Sequence& s, const int* params, int count);
  void put_single(unsigned char c);
  void put_double(unsigned char lead, unsigned char trail);
  void store(int row, int col, const Cell& cell);
  void wrap_if_pending();
  void line_feed();
  void reverse_index();
  void move_rows(int top, int count);  // within TOP..kRows-1, blanks coming in
  void erase(int row, int from, int to);  // columns FROM..TO-1 of ROW
  void clear_all();
  void locate(int row, int col);
};

}  // namespace dos::screen
