// The choice items of the configuration editor: each value is changed in
// place with TAB and taken with Return. These changes take effect at once
// and reach VORN.CFG when VORN next ends.
#include "config/config.h"
#include "config/config_texts.h"

namespace vorn {

namespace {

constexpr int kTitleRow = 17;
constexpr int kTitleColumn = 22;
constexpr int kValueRow = 18;
constexpr int kValueColumn = 34;

// The input has ended (get_key then answers Ctrl-C for ever): the dialog
// ends as Return would, with the value it shows.
bool no_more_keys(KeyCode k) { return k == kKeyCtrlC && input_ended(); }

void dialog_title(const char* title) {
  move_to(kTitleRow, kTitleColumn);
  normal_attr();
  out(title);
}

// Shows TEXT_OF(value) until Return; TAB calls NEXT.
template <typename TextOf, typename Next>
void run_choice(TextOf text_of, Next next) {
  for (;;) {
    move_to(kValueRow, kValueColumn);
    set_attr(0, 43);
    out(text_of());
    KeyCode k = get_key();
    if (k == kKeyReturn || no_more_keys(k)) {
      set_attr(0, 33);
      return;
    }
    if (k == kKeyTab) next();
  }
}

}  // namespace

void choose_machine_type(Session& s) {
  dialog_title(config_text::kTitleMachine);
  std::int16_t& type = s.con.machine_type;
  run_choice(
      [&] {
        switch (type) {
          case kW95V: return config_text::kShowW95V;
          case kDOSV: return config_text::kShowDOSV;
          default: return config_text::kShowPC98;
        }
      },
      [&] { type = type == kPC98 ? kW95V : type == kW95V ? kDOSV : kPC98; });
}

void choose_backup(Session& s) {
  dialog_title(config_text::kTitleBackup);
  std::int16_t& back = s.cfg.back;
  run_choice([&] { return back == 1 ? config_text::kShowBackupYes : config_text::kShowBackupNo; },
             [&] { back = back == 1 ? 0 : 1; });
}

void choose_error_jump(Session& s) {
  dialog_title(config_text::kTitleJump);
  std::int16_t& jump = s.cfg.jump;
  run_choice([&] { return jump == 1 ? config_text::kShowJumpLast : config_text::kShowJumpFirst; },
             [&] { jump = jump == 1 ? 0 : 1; });
}

void choose_print_settings(Session&, std::int16_t& print_numbering, std::int16_t& print_width) {
  dialog_title(config_text::kTitlePrint);
  set_attr(0, 36);
  move_to(18, 22);
  out(config_text::kLabelNumbering);
  move_to(19, 22);
  out(config_text::kLabelWidth);
  int row = 0;  // 0 line numbers, 1 width
  for (;;) {
    move_to(18, kValueColumn);
    set_attr(0, row == 0 ? 43 : 33);
    out(print_numbering == 1 ? config_text::kShowNumberingOff : config_text::kShowNumberingOn);
    move_to(19, kValueColumn);
    set_attr(0, row == 1 ? 43 : 33);
    out(print_width == 1 ? config_text::kShowWidth135 : config_text::kShowWidth80);
    KeyCode k = get_key();
    if (k == kKeyReturn || no_more_keys(k)) {
      set_attr(0, 33);
      return;
    }
    if (is_down_key(k) || is_up_key(k)) {
      row = 1 - row;
    } else if (k == kKeyTab) {
      std::int16_t& value = row == 0 ? print_numbering : print_width;
      value = value == 1 ? 0 : 1;
    }
  }
}

}  // namespace vorn
