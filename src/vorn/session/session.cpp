// The few members of the Session that every part uses.
#include "session/session.h"

namespace vorn {

const char* Session::selected_name() const {
  int i = cfg.cursor_index;
  if (i < 1 || i > ft.entry_count || i >= kSlotCount) return "";
  return ft.entries[i];
}

void end_vorn(int status) { throw VornExit{status}; }

}  // namespace vorn
