// The spine of VORN: start-up, the main loop and its dispatch, the exit path,
// the file table of the source directory, the selection screen and the calls
// to outside programs.
#pragma once

#include <cstdint>

#include "browser/session.h"
#include "console/console.h"

namespace vorn {

// Program entry without the argument and exception plumbing: start-up and
// the loop; ends by throwing VornExit.
[[noreturn]] void vorn_main(Session& s);

// One pass of the loop and its dispatch (exposed for in-process tests).
void main_loop(Session& s);

// Writes VORN.CFG, deletes VORN.TMP when it was used, gives the terminal
// back and ends VORN with exit status 1.
[[noreturn]] void exit_path(Session& s);

void build_drive_table(Session& s);
void change_directory(Session& s);
void run_shell(Session& s);
void show_key_help(Session& s);

// Runs one command line through the command processor (COMSPEC /C LINE).
void run_command(Session& s, const char* line);

// Source directory scan and file table.
void build_file_table(Session& s);
std::int16_t scan_pattern(Session& s, const char* pattern, std::int16_t next_index);

// Selection screen.
void set_up_page(Session& s);
void draw_list_page(Session& s, int cursor_to_first, int cursor_to_last);
KeyCode get_key_with_clock(Session& s);
void select_command(Session& s);

}  // namespace vorn
