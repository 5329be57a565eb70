// The list of the source directory: the file table, the selection screen and
// the change of directory.
#pragma once

#include <cstdint>

#include "screenkit/screenkit.h"
#include "session/session.h"

namespace vorn {

// The drives the change of directory offers (at most 20, in letter order).
void build_drive_table(Session& s);
void change_directory(Session& s);

// Source directory scan and file table.
void build_file_table(Session& s);
std::int16_t scan_pattern(Session& s, const char* pattern, std::int16_t next_index);

// Selection screen.
void set_up_page(Session& s);
void draw_list_page(Session& s, int cursor_to_first, int cursor_to_last);
KeyCode get_key_with_clock(Session& s);
void select_command(Session& s);

}  // namespace vorn
