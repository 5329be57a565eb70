// VORN.CFG for a test (see vorn_cfg.h).
#include "vorn_cfg.h"

#include "program_support.h"

namespace vt {

// Cursor index, numbering and width go out as bare numbers, so only their position identifies
// them. The final empty string makes the sixteenth line.
std::string VornCfg::text() const {
  return lt::dos_lines({
      "kisyu=" + kisyu, "surc=" + surc, "exec=" + exec, "edit=" + edit, "eop1=" + eop1, "eop2=" + eop2,
      "optn=" + optn, std::to_string(cursor_index), std::to_string(print_numbering), std::to_string(print_width),
      "tool=" + tool, "back=" + std::to_string(back), "jump=" + std::to_string(jump), "cpop=" + cpop,
      "ldop=" + ldop, ""});
}

}  // namespace vt
