// The screen toolkit every screen of VORN is built from: the escape
// sequences and the machine-type rule that decides which of the PC-9801
// private ones are sent, the coloured box, the title line, the two standard
// messages, key reading, the one-line field editor and the byte-string
// helpers. Output goes through the machine's console (dos::con).
//
// All texts are Shift_JIS bytes: byte length equals screen width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn {

// MachineType: 0 PC98, 1 W95/V, 2 DOS/V.
enum : std::int16_t { kPC98 = 0, kW95V = 1, kDOSV = 2 };

// Console state shared by the toolkit's users.
struct Console {
  std::int16_t machine_type = kW95V;  // 1 until VORN.CFG has been read
  std::int16_t config_changed = 0;    // set by edit_line on every insert/delete
};

// ---- output (formatted, written to the console; never std::format)
void out(const char* text);
void out_bytes(const char* p, std::size_t n);
void outf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void flush_out();

void set_attr(int attribute, int colour_code);  // "ESC[%d;%dm"
void move_to(int row, int column);              // "ESC[%d;%dH" (column 0 allowed)
void cursor_forward(int n);                     // "ESC[%dC"
void clear_screen();                            // "ESC[2J"
void normal_attr();                             // "ESC[0;37m"

// Machine-specific sequences, sent only where the rule allows:
void cursor_on(const Console& c);    // "\nESC[>5l" on types 0 and 1; on DOS/V the cursor shows
void cursor_off(const Console& c);   // "\nESC[>5h" on types 0 and 1; on DOS/V the cursor shows
void keyline_on(const Console& c);   // "\nESC[>1l" on type 0
void keyline_off(const Console& c);  // "\nESC[>1h" on type 0

// Terminal hand-over around an outside program: before it "ESC[0;37m", key
// line on, cursor on and (when CLEAR) "ESC[2J"; after it key line off and
// cursor off.
void hand_over(const Console& c, bool clear);
void take_back(const Console& c);

// ---- Part of every screen
void draw_box(int left, int top, int right, int bottom, int colour, const char* label);
void draw_title_line();
std::int16_t show_file_error(int column, int row, const char* name, int kind);  // kind 0 read, 1 write
std::int16_t show_message(int column, int row, const char* text, int colour, int form);

// ---- keys
// KeyCode: byte 0x01-0xFF; 0x100 + b for ESC b; 0x200 + b for NUL b.
using KeyCode = std::int16_t;
KeyCode get_key();
// True when the last key read found the end of input (the terminal hung up
// or the key stream ran out): get_key then returns Ctrl-C, and loops that
// ignore Ctrl-C must end by themselves instead of waiting forever.
bool input_ended();

// Key values VORN acts on.
enum : KeyCode {
  kKeyCtrlC = 0x03,
  kKeyBackspace = 0x08,
  kKeyTab = 0x09,
  kKey98Down = 0x0A,
  kKey98Up = 0x0B,
  kKey98Right = 0x0C,
  kKeyReturn = 0x0D,
  kKey98Home = 0x1A,
  kKeyDel = 0x7F,
  kKeyEscLeft = 0x13C,
  kKeyEscRight = 0x13E,
  kKeyEscD = 0x144,
  kKeyEscS = 0x153,
  kKeyEscUp = 0x15E,
  kKeyEscDown = 0x15F,
  kKeyEscPrevPage = 0x17B,
  kKeyEscNextPage = 0x17D,
  kKeyHome = 0x247,
  kKeyUp = 0x248,
  kKeyPageUp = 0x249,
  kKeyLeft = 0x24B,
  kKeyRight = 0x24D,
  kKeyDown = 0x250,
  kKeyPageDown = 0x251,
};

bool is_up_key(KeyCode k);    // "A", "a", 0x15E, 0x0B, 0x248
bool is_down_key(KeyCode k);  // "Z", "z", 0x15F, 0x0A, 0x250
bool is_home_key(KeyCode k);  // 0x1A, 0x247

// One-line field editor on TEXT (NUL-terminated, edited in place). CAPACITY
// is the most bytes the field may hold (without the NUL): further inserts are
// refused. Returns 0 (RETURN with a text holding a byte above the blank) or
// 1 (HOME, or an empty/blank text, which is then emptied).
std::int16_t edit_line(Console& c, int column, int row, int colour, char* text, std::size_t capacity);

// ---- byte-string helpers (positions from 1; 0 = not found)
std::int16_t str_find(const char* text, const char* pattern);
void str_left(const char* source, int n, char* destination);
void str_mid(const char* source, int position, int n, char* destination);
void str_swap(char* a, char* b);

// Bounded copy and append that never pass CAPACITY bytes (+ NUL).
void copy_text(char* destination, std::size_t capacity, const char* source);
// Returns false (and leaves DESTINATION unchanged) when the result would not fit.
bool append_text(char* destination, std::size_t capacity, const char* source);

}  // namespace vorn
