// The console sequences the machine knows, in one table: what each does to
// the text screen (screen_model.h acts on it), and what a host terminal is
// sent for it where the console passes a program's bytes through instead of
// drawing its screen (console_io.h's output translations). A sequence the
// table does not hold does nothing on the screen and passes through as it is.
//
// The PC-9801 modes ("ESC[>5h" and the like) are set one at a time: with any
// other parameter beside the mode's number they are not the mode's sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos::screen {

enum class Act : std::uint8_t {
  kLocate,        // ESC [ row ; col H (or f), from 1
  kUp,            // ESC [ n A
  kDown,          // ESC [ n B
  kRight,         // ESC [ n C
  kLeft,          // ESC [ n D
  kSavePlace,     // ESC [ s
  kRestorePlace,  // ESC [ u
  kEraseScreen,   // ESC [ n J: 0 from the cursor to the end, 1 from the start to it
  kClear,         // ESC [ 2 J and ESC *: the whole screen, the cursor home
  kEraseLine,     // ESC [ n K: 0 to the end of the row, 1 from its start, 2 all of it
  kInsertLines,   // ESC [ n L
  kDeleteLines,   // ESC [ n M
  kAttributes,    // ESC [ ... m
  kCursorOn,      // ESC [ > 5 l
  kCursorOff,     // ESC [ > 5 h
  kKeyLineOn,     // ESC [ > 1 l: the function-key line, which this screen has not
  kKeyLineOff,    // ESC [ > 1 h
  kIndex,         // ESC D: down a row, scrolling at the bottom
  kNextLine,      // ESC E: to the start of the next row, scrolling at the bottom
  kReverseIndex,  // ESC M: up a row, scrolling down at the top
  kLocateBytes,   // ESC = row col: the PC-9801 locate, each byte plus 0x20
};

inline constexpr int kAnyParameter = -1;

struct Sequence {
  char intro;      // '[': a control sequence (ESC [ ...); 0: ESC and the final byte
  char mode;       // '>' before the parameters (a PC-9801 mode), else 0
  int parameter;   // the one parameter it has, or kAnyParameter
  char final;
  Act act;
  // What a host terminal is sent for these bytes when they pass through:
  // a UTF-8 terminal (which reads them as an xterm does) and a Shift_JIS one;
  // null: the bytes themselves.
  const char* to_utf8_terminal;
  const char* to_sjis_terminal;
};

// The control sequence of the screen for ESC [ MODE parameters FINAL with
// COUNT parameters, FIRST the first of them (0 when there is none); null
// when the screen does not know it.
const Sequence* find_control(char mode, int count, int first, char final);
// The sequence ESC FINAL, null when the screen does not know it.
const Sequence* find_escape(char final);

// The pass-through: which terminal the bytes go to.
enum class HostTerminal : std::uint8_t { kUtf8, kShiftJis };

// At the ESC that starts BYTES: how many bytes a sequence the terminal is
// sent something else for takes, with that something in HOST; 0 when no
// such sequence starts here; kCut when BYTES ends inside one (the rest of
// it may come with the next write).
inline constexpr std::size_t kCut = static_cast<std::size_t>(-1);
std::size_t host_form(std::string_view bytes, HostTerminal terminal, std::string_view& host);

}  // namespace dos::screen
