// Keyboard input of the command processor through the machine's console: one
// key for PAUSE and questions, and the prompt's line input. On a terminal,
// raw mode is held only while a key or a line is awaited; the terminal is
// cooked again while commands run, so that Ctrl-C reaches them.
#pragma once

#include <cstddef>
#include <string>

namespace vcom {

// One key byte (an extended key's NUL and scan code read as one key), or -2
// at end of input.
int console_key();

// Reads one line (without its end) of at most MAX bytes: on a terminal with
// the machine's line editor (PROMPT: Up/Down recall the lines typed at the
// prompt), else as the bytes come. TOO_LONG is set when more was typed than
// fits (on a pipe the rest is read and dropped). Ctrl-C gives an empty line.
// False at end of input with nothing read.
bool console_line(std::string& line, std::size_t max, bool& too_long, bool prompt = true);

// True when keys come from a terminal (and so the line is echoed as typed).
bool keyboard_is_terminal();

// Ctrl-C at the prompt: once catching, SIGINT only marks an interrupt, which
// abandons the line being typed and stops a running batch. Outside programs
// still get the default action (the machine's spawn sees to that).
void catch_interrupts();
bool interrupt_pending();
void clear_interrupt();

}  // namespace vcom
