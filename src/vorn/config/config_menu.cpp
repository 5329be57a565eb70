// The menu of the configuration editor: nine items, moved over with the
// up and down keys, chosen with Return or a digit, left with HOME.
#include <cstring>

#include "config/config.h"
#include "config/config_texts.h"
#include "config/field_text.h"

namespace vorn {

namespace {

constexpr int kItemCount = 9;   // items 0 to 8; a selection is item + 1
constexpr int kFirstItemRow = 4;
constexpr int kItemColumn = 17;

const char* machine_name(std::int16_t type) {
  switch (type) {
    case kDOSV: return "DOS/V";
    case kW95V: return "W95/V";
    default: return "PC98";
  }
}

// The items with the values of the Config record as they are now. The
// machine's name is stored back into kisyu, so that the file always names
// the machine type once the menu has been shown.
void draw_items(Session& s, std::int16_t selection) {
  Config& c = s.cfg;
  store_text(c.kisyu, kKisyuCap, machine_name(s.con.machine_type));
  const char* backup = c.back == 1 ? config_text::kTextBackupYes : config_text::kTextBackupNo;
  const char* jump = c.jump == 1 ? config_text::kTextJumpLast : config_text::kTextJumpFirst;
  const char* numbering = c.print_numbering == 1 ? "OFF" : "ON ";
  const char* width = c.print_width == 1 ? "135" : " 80";
  for (int item = 0; item < kItemCount; ++item) {
    move_to(kFirstItemRow + item, kItemColumn);
    set_attr(0, selection == item + 1 ? 43 : 33);
    switch (item) {
      case 0: out(config_text::kItem0); break;
      case 1: outf(config_text::kItem1, c.exec); break;
      case 2: outf(config_text::kItem2, c.surc); break;
      case 3: outf(config_text::kItem3, backup); break;
      case 4: outf(config_text::kItem4, c.edit); break;
      case 5: outf(config_text::kItem5, jump); break;
      case 6: outf(config_text::kItem6, c.tool); break;
      case 7: outf(config_text::kItem7, c.kisyu); break;
      case 8: outf(config_text::kItem8, numbering, width); break;
    }
  }
  normal_attr();
}

}  // namespace

std::int16_t show_config_menu(Session& s, std::int16_t selection) {
  clear_screen();
  draw_title_line();
  move_to(2, 28);
  set_attr(0, 36);
  out(config_text::kMenuHeading);
  cursor_off(s.con);
  draw_box(16, 3, 66, 13, 7, config_text::kMenuBoxLabel);
  // The highlight always shows the selection that Return would choose.
  for (;;) {
    draw_items(s, selection);
    KeyCode k = get_key();
    if (k == kKeyReturn) return selection;
    // No key will come any more: leave as HOME does, or the menu would
    // redraw itself for ever.
    if (is_home_key(k) || (k == kKeyCtrlC && input_ended())) return 1;
    if (is_down_key(k)) {
      ++selection;
    } else if (is_up_key(k)) {
      --selection;
    }
    if (selection < 1) selection = kItemCount;
    if (selection > kItemCount) selection = 1;
    if (k >= '0' && k <= '8') return static_cast<std::int16_t>(k - '0' + 1);
  }
}

}  // namespace vorn
