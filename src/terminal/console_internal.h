// What the line input needs of the console's key side beyond its public
// interface (console_io.h).
#pragma once

#include <cstddef>
#include <string>

namespace dos::con::detail {

enum class KeySide {
  kTerminal,  // a host terminal: raw keys through the key translation
  kPipe,      // a non-terminal stdin: bytes unchanged
  kSource,    // a test's key source: DOS console bytes
};
KeySide key_side();

// The DOS bytes read ahead of a caller (keys typed before it asked), taken
// out of the console's queue up to and including the first CR or LF (then
// LINE_END is set, and the CR or LF is not returned), or all of them.
std::string take_typed_ahead(bool& line_end);

// Writes all of P..P+N to standard output (the host terminal), waiting where
// the terminal is slow; a screen that has gone away takes nothing more.
void write_all(const char* p, std::size_t n);

// One byte of stdin read by itself, so that nothing past the caller's line
// is taken from a pipe that a child program may read next; -2 at the end.
int read_unbuffered();

// Where the cursor stands on a screen the console keeps itself (COLUMN from
// 1) and how wide that screen is; false when it keeps none. Set by whatever
// keeps such a screen: the line input asks it where its line starts.
using ScreenProbe = bool (*)(int& column, int& width);
void set_screen_probe(ScreenProbe probe);
ScreenProbe screen_probe();  // the one set, or null

}  // namespace dos::con::detail
