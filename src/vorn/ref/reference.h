// The screens of the library reference search: the word prompt, the
// searching box, the entry display with its scrolling, and the copy of a
// shown entry into VORN.TMP for the editor.
#pragma once

#include <cstdint>

#include "session/session.h"
#include "screenkit/screenkit.h"
#include "ref/reference_scan.h"

namespace vorn {

void show_search_title();
void show_searching(const char* pattern, std::int16_t match_exact);
// Clears the screen and prints rows FIRST to LAST from screen row FIRST.
int show_rows(const EntryRows& rows, int first, int last);
// Shows rows 1 to STATUS_ROW between screen rows TOP and BOTTOM and handles
// the keys; returns the key that ended the display.
KeyCode browse_entry(Session& s, EntryRows& rows, std::int16_t match_exact, int status_row, int top,
                     int bottom);
void edit_reference_entry(Session& s, const EntryRows& rows, int status_row);

}  // namespace vorn
