// The three option dialogs shown just before a job: preprocessor options,
// linker options and the program's command-line arguments. Each edits its
// setting in place, within what VORN.CFG keeps of it. The line editor switches
// the cursor on while the field is edited and off again afterwards.
#include "jobs/jobs.h"
#include "screenkit/screenkit.h"

namespace vorn {
namespace {

struct Dialog {
  const char* title;
  int title_row, title_column;
  int box_left, box_right;
  const char* caption;
};

constexpr int kBoxTop = 9;
constexpr int kBoxBottom = 11;
constexpr int kBoxColour = 3;
constexpr int kFieldRow = 10;

constexpr Dialog kPreprocessorDialog = {"【ＲＰＰ／ＳＡＰＰオプション】", 8, 26, 27, 56, "     MOMEｷｰ:戻り"};
constexpr Dialog kLinkerDialog = {"【リンカオプション】", 8, 31, 27, 55, "    MOMEｷｰ:戻り"};
constexpr Dialog kArgumentsDialog = {"【コマンドラインオプションの実行】", 8, 22, 10, 70, "     MOMEｷｰ:戻り"};

void draw_dialog(const Dialog& d) {
  set_attr(0, 37);
  clear_screen();
  draw_title_line();
  set_attr(0, 36);
  move_to(d.title_row, d.title_column);
  out(d.title);
  normal_attr();
  draw_box(d.box_left, kBoxTop, d.box_right, kBoxBottom, kBoxColour, d.caption);
}

std::int16_t edit_field(Session& s, int column, char* field, std::size_t capacity) {
  std::int16_t result = edit_line(s.con, column, kFieldRow, 7, field, capacity);
  set_attr(0, 37);
  return result;
}

// The two option dialogs share their layout: the text in white between
// blanks at column 29, edited from column 30.
std::int16_t option_dialog(Session& s, const Dialog& d, char* field) {
  draw_dialog(d);
  set_attr(0, 37);
  move_to(kFieldRow, 29);
  outf(" %s ", field);
  return edit_field(s, 30, field, kShortOptionCap);
}

}  // namespace

std::int16_t edit_preprocessor_options(Session& s) { return option_dialog(s, kPreprocessorDialog, s.cfg.cpop); }

std::int16_t edit_linker_options(Session& s) { return option_dialog(s, kLinkerDialog, s.cfg.ldop); }

std::int16_t edit_run_arguments(Session& s) {
  draw_dialog(kArgumentsDialog);
  set_attr(0, 32);
  move_to(kFieldRow, 12);
  outf(">%s ", s.ml.base_name);
  normal_attr();
  return edit_field(s, 22, s.cfg.optn, kFieldCap);
}

}  // namespace vorn
