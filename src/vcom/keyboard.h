// Keyboard input of the command processor through the machine's console: one
// key for PAUSE and questions, and the prompt's line input. Raw mode is held
// only while a single key is awaited; lines are read in cooked mode, so the
// terminal echoes and edits them.
#pragma once

#include <cstddef>
#include <string>

namespace vcom {

// One key byte (an extended key's NUL and scan code read as one key), or -2
// at end of input.
int console_key();

// Reads one line (without its end) of at most MAX bytes. TOO_LONG is set when
// the line was longer (the rest is read and dropped). False at end of input
// with nothing read.
bool console_line(std::string& line, std::size_t max, bool& too_long);

// True when keys come from a terminal (and so are echoed by it).
bool keyboard_is_terminal();

// Ctrl-C at the prompt: once catching, SIGINT only marks an interrupt, which
// abandons the line being typed and stops a running batch. Outside programs
// still get the default action (the machine's spawn sees to that).
void catch_interrupts();
bool interrupt_pending();
void clear_interrupt();

}  // namespace vcom
