// The console's output side on a terminal: what programs write goes into the
// machine's text screen, and the screen is drawn on the host terminal at every
// flush. Used by console.cpp only; when standard output is not a terminal
// (a pipe, a file) none of this runs and the bytes go out as they are.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/screen_model.h"

namespace dos::con::host_screen {

// True when standard output is a terminal (asked once).
bool active();

// Parses program bytes into the screen. Before the first bytes, after an
// outside program, and when a cooked terminal may have echoed a typed line,
// the terminal is first asked where its cursor is. Bytes that were typed while
// it was asked go to STRAY.
void feed(const char* p, std::size_t n, bool cooked, const std::function<void(std::string_view)>& stray);
// The screen for cells set directly (see dos::con::text_screen), null when
// inactive; cells_changed() makes the next draw look at them.
screen::Screen* cells();
void cells_changed();

// The terminal's height now, at most the screen's 25 rows.
int shown_rows();
// The model's cursor visible (drawn at the next flush).
void show_cursor();
// Bytes fed since the last draw.
std::size_t pending();

// Appends to OUT what brings the terminal up to date.
void draw(std::string& out);

// Attributes reset and cursor shown, for handing the terminal over or back.
void hand_back(std::string& out);

// An outside program ran on the terminal: the next draw asks where it left
// the cursor and treats the rest of the terminal as unknown.
void outside_program_ran();

// Where keys typed while the terminal is asked for its cursor go, when the
// asking is not done from feed() (the line input's probe of the screen).
void set_stray(std::function<void(std::string_view)> stray);

// Test hook (see console.cpp): what this file writes by itself is marked as
// rendering.
void set_trace(bool on);

// Async-signal-safe: the terminal changed its size; the next draw repaints.
void note_resize();
// Async-signal-safe: the terminal was handed back for a stop and is taken
// again; the next draw repaints, whatever the shell wrote meanwhile.
void note_stop();
bool resize_noted();

}  // namespace dos::con::host_screen
