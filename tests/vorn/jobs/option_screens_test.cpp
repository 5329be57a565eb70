// The three option dialogs: where each draws, and how the field is edited
// in place within what VORN.CFG gives back of it
// (20 characters of the preprocessor and linker options, 40 of the arguments).
#include <functional>
#include <string>
#include <vector>

#include "jobs/jobs.h"
#include "build_fixture.h"

namespace buildtest {
namespace {

// The explicit length keeps the leading NUL byte, which would otherwise end the string at once.
const std::string kHome = std::string("\0\x47", 2);

// One row per dialog, so that the tests below run the same checks on all three.
struct DialogCase {
  const char* what;
  std::function<std::int16_t(vorn::Session&)> open;
  // Gives a pointer into the session's configuration, so a test can fill the field before the
  // dialog and read it afterwards.
  std::function<char*(vorn::Session&)> field;
  const char* title;
  int title_row, title_column;
  int box_left, box_right;
  const char* caption;
  // The column where the text starts; the ">" stands one column to its left.
  int edit_column;
  int cap;  // what the field takes: what VORN.CFG gives back of it
};

const std::vector<DialogCase> kDialogs = {
    {"preprocessor options", vorn::edit_preprocessor_options, [](vorn::Session& s) { return s.cfg.cpop; },
     "【ＲＰＰ／ＳＡＰＰオプション】", 8, 26, 27, 56, "     MOMEｷｰ:戻り", 30, vorn::kShortOptionCap},
    {"linker options", vorn::edit_linker_options, [](vorn::Session& s) { return s.cfg.ldop; },
     "【リンカオプション】", 8, 31, 27, 55, "    MOMEｷｰ:戻り", 30, vorn::kShortOptionCap},
    {"run arguments", vorn::edit_run_arguments, [](vorn::Session& s) { return s.cfg.optn; },
     "【コマンドラインオプションの実行】", 8, 22, 10, 70, "     MOMEｷｰ:戻り", 22, vorn::kFieldCap},
};

class OptionScreens : public BuildFixture {};

TEST_F(OptionScreens, LayoutOfEachDialog) {
  for (const DialogCase& d : kDialogs) {
    SCOPED_TRACE(d.what);
    screen.reset();
    set_entries({"PROG.RA"}, 1);
    vorn::copy_text(d.field(s), vorn::kFieldCap, "-DX");
    // Return alone closes the dialog without an edit, so the field must come back as it was set.
    keys("\r");
    EXPECT_EQ(d.open(s), 0);
    const std::string title = d.title;
    EXPECT_EQ(screen.text(d.title_row, d.title_column, static_cast<int>(title.size())), title);
    EXPECT_EQ(screen.attr(d.title_row, d.title_column), "0;36");
    // The box: rows 9 to 11 over columns left to right - 1, caption at the bottom.
    EXPECT_EQ(screen.attr(9, d.box_left), "0;43");
    EXPECT_EQ(screen.attr(9, d.box_right - 1), "0;43");
    EXPECT_EQ(screen.attr(10, d.box_left), "0;43");
    const std::string caption = d.caption;
    EXPECT_EQ(screen.text(11, d.box_left, static_cast<int>(caption.size())), caption);
    EXPECT_EQ(screen.attr(11, d.box_left), "0;43");
    // The field as the line editor leaves it on DOS/V: a ">" left of the text.
    EXPECT_EQ(screen.text(10, d.edit_column - 1, 4), ">-DX");
    EXPECT_EQ(std::string(d.field(s)), "-DX");
  }
}

TEST_F(OptionScreens, ArgumentDialogNamesTheProgramInGreen) {
  set_entries({"PROG.C"}, 1);
  keys("\r");
  vorn::edit_run_arguments(s);
  // The extension is dropped: the blank after PROG would be a "." if PROG.C were shown in full.
  // The name itself starts at column 13, after the ">".
  EXPECT_EQ(screen.text(10, 12, 6), ">PROG ");
  EXPECT_EQ(screen.attr(10, 13), "0;32");
}

struct EditCase {
  const char* what;
  std::string before;
  std::string keys;
  // 1 when the dialog is left with HOME or when the field ends up empty or blank, 0 when Return
  // leaves text in it.
  std::int16_t result;
  std::string after;
};

TEST_F(OptionScreens, EditingTheField) {
  for (const DialogCase& d : kDialogs) {
    // The limits come from the dialog's own cap, which is why the cases are built anew for each
    // dialog. With a cap of 20, typing 25 letters into an empty field must leave 20.
    const std::string full(static_cast<std::size_t>(d.cap), 'F');
    const std::string one_less(static_cast<std::size_t>(d.cap - 1), 'F');
  const std::vector<EditCase> cases = {
      {"RETURN keeps the text", "-v", "\r", 0, "-v"},
      {"typed text is inserted at the cursor", "-v", "-x \r", 0, "-x -v"},
      {"HOME after a change keeps the change", "-v", "Q" + kHome, 1, "Q-v"},
      {"a cleared field is empty", "ab", std::string("\x1b>\x1b>\x08\x08\r"), 1, ""},
      {"blanks only count as empty", "  ", "\r", 1, ""},
      {"a full field takes no more", full, "XYZ\r", 0, full},
      {"one below full takes one more", one_less, "XYZ\r", 0, "X" + one_less},
      {"typing past the capacity stops at it", "", std::string(static_cast<std::size_t>(d.cap + 5), 'L') + "\r", 0,
       std::string(static_cast<std::size_t>(d.cap), 'L')},
  };
    for (const EditCase& c : cases) {
      SCOPED_TRACE(std::string(d.what) + ": " + c.what);
      set_entries({"PROG.A86"}, 1);
      char* field = d.field(s);
      // Sets the starting text afresh, since the field still holds the previous case's result. The
      // arguments' cap equals kFieldCap and a full field must survive this copy, so kFieldCap
      // counts characters without the closing NUL.
      vorn::copy_text(field, vorn::kFieldCap, c.before.c_str());
      keys(c.keys);
      EXPECT_EQ(d.open(s), c.result);
      EXPECT_EQ(std::string(field), c.after);
      EXPECT_LE(std::string(field).size(), static_cast<std::size_t>(d.cap));
      // Characters a full field refuses must still be read and dropped; left in the queue, they
      // would reach whatever reads keys next.
      EXPECT_TRUE(keys_used_up());
    }
  }
}

}  // namespace
}  // namespace buildtest
