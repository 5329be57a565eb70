// Drawing the entries of the selection screen, shared by the page drawing
// and the key loop: an entry is a one-character mark column (">" under the
// cursor) followed by its text, in the colour of its state.
#pragma once

#include "session/session.h"

namespace vorn {

constexpr int kPageRows = 20;
constexpr int kListTopRow = 2;  // screen row of page row 1

// How an entry is drawn: under the cursor, on a freshly drawn page, or just
// left by the cursor (a marked entry then shows its mark more softly).
enum class EntryLook { kCursor, kPage, kJustLeft };

// Sends the colour of entry INDEX in LOOK.
void entry_colour(const Session& s, int index, EntryLook look);

// Redraws the entry on page row ROW in place (colour, position, text).
void redraw_entry(const Session& s, int row, EntryLook look);

}  // namespace vorn
