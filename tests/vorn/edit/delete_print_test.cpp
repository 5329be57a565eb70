// Delete with its Y/[N] question, and the print dialog and what reaches the
// printer file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "machine/machine.h"
#include "session/session.h"
#include "tools_fixture.h"
#include "edit/edit.h"

namespace toolstest {
namespace {

// Runs vorn::delete_selected and vorn::print_selected on a session whose cursor stands on FOO.C. A
// test queues its keys first, because the command reads them while it runs, then compares the
// returned key, the screen cells, the DOS files or the printer file with what is expected. SetUp
// writes FOO.C with a tab in its second line, which the page test needs.
class DeletePrint : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    set_entries({"FOO.C", "BAR.H"}, 1);
    write_host("C:\\SRC\\FOO.C", "int x;\r\n\tint y;\r\n");
  }
};

TEST_F(DeletePrint, DeleteAnswers) {
  struct Case {
    std::string key;
    vorn::KeyCode want;
    bool deleted;
  };
  // Only y and Y delete; Return takes the bracketed N, and a stray key such as x also keeps the
  // file. The key comes back as typed, so 'N' and 'n' stay distinct.
  const Case cases[] = {
      {"n", 'n', false}, {"\r", vorn::kKeyReturn, false}, {"N", 'N', false},
      {"x", 'x', false}, {"y", 'y', true}, {"Y", 'Y', true},
  };
  for (const Case& c : cases) {
    // The file is written anew each round, since a round that answers y removes it.
    write_host("C:\\SRC\\FOO.C", "x\r\n");
    screen.reset();
    keys(c.key);
    EXPECT_EQ(vorn::delete_selected(s), c.want) << c.key;
    EXPECT_EQ(dos_exists("C:\\SRC\\FOO.C"), !c.deleted) << c.key;
    EXPECT_EQ(screen.text(10, 15, 42), " [FOO.C]  を消去してもよろしいですか Y/[N]") << c.key;
  }
  EXPECT_EQ(screen.attr(9, 14), "0;43");
  EXPECT_EQ(screen.attr(11, 64), "0;43");
}

TEST_F(DeletePrint, FileAlreadyGoneIsSilent) {
  std::remove(host("C:\\SRC\\FOO.C").c_str());
  keys("y");
  EXPECT_EQ(vorn::delete_selected(s), 'y');
  EXPECT_TRUE(keys_used_up());
  // find() gives 0 for text that is not on the screen, and a value above 0 when it is found.
  EXPECT_EQ(screen.find("消去できません"), 0);
}

TEST_F(DeletePrint, DialogShowsTheSettings) {
  struct Case {
    std::int16_t numbering;
    std::int16_t width;
    const char* want;
  };
  // Both settings count from zero with the default-looking value first: numbering 0 shows ON and 1
  // shows OFF, width 0 shows 80 and 1 shows 135.
  const Case cases[] = {
      {0, 0, "［行番付加  ON   桁数  80 ］"},
      {1, 1, "［行番付加  OFF  桁数  135 ］"},
  };
  for (const Case& c : cases) {
    screen.reset();
    s.cfg.print_numbering = c.numbering;
    s.cfg.print_width = c.width;
    // "z" moves to the cancel item and Return takes it, so the dialog is drawn without printing.
    keys("z\r");
    vorn::print_selected(s);
    EXPECT_EQ(screen.text(10, 25, std::string(c.want).size()), c.want);
  }
  EXPECT_EQ(screen.text(8, 20, 24), "C:\\SRC\\FOO.Cを印刷します");
  EXPECT_EQ(screen.attr(8, 20), "0;36");
  EXPECT_EQ(screen.attr(7, 18), "0;47");
}

TEST_F(DeletePrint, MenuKeys) {
  struct Case {
    const char* label;
    std::string keys;
    bool prints;
  };
  // The menu starts on run and has two items, so one step either way lands on cancel and two steps
  // down return to run. The arrow case passes a length of 3 because its string begins with a NUL,
  // which would otherwise end it.
  const Case cases[] = {
      {"RETURN runs", "\r", true},
      {"down to cancel", "z\r", false},
      {"down arrow to cancel", std::string("\0P\r", 3), false},
      {"up wraps to cancel", "A\r", false},
      {"down twice wraps to run", "Zz\r", true},
      {"ESC-down and up", "\x1b\x5f\x1b\x5e\r", true},
      {"other keys do nothing", "qx1\x03\r", true},
      {"end of input cancels", "", false},
  };
  for (const Case& c : cases) {
    // Printing appends to the file, so output left by an earlier round would make a cancelled
    // round look printed.
    std::remove((machine + "/PRINTER.TXT").c_str());
    screen.reset();
    keys(c.keys);
    vorn::print_selected(s);
    EXPECT_EQ(!printed().empty(), c.prints) << c.label;
    EXPECT_TRUE(keys_used_up()) << c.label;
  }
}

TEST_F(DeletePrint, MenuHighlight) {
  keys("z\r");
  vorn::print_selected(s);
  // After "z" the cancel item is the current one.
  EXPECT_EQ(screen.attr(11, 35), "0;33");
  EXPECT_EQ(screen.attr(12, 35), "0;43");
  EXPECT_EQ(screen.text(11, 35, 8), "　実行  ");
  EXPECT_EQ(screen.text(12, 35, 8), "　中止  ");
}

TEST_F(DeletePrint, PrintsThePagesIntoThePrinterFile) {
  s.cfg.print_numbering = 0;
  s.cfg.print_width = 0;
  keys("\r");
  vorn::print_selected(s);
  // The path is padded to 12 characters inside the brackets, which C:\SRC\FOO.C fills exactly.
  // Month and day have no leading zero, the time has. The leading tab of the second line becomes
  // four blanks after the number and its separating blank.
  EXPECT_EQ(printed(), "[C:\\SRC\\FOO.C] 2026.3.7. 09:05:02\r\n\r\n"
                       "0001 int x;\r\n"
                       "0002     int y;\r\n"
                       "\r\n\f");
  EXPECT_EQ(screen.text(11, 35, 10), "印字中です");
  EXPECT_EQ(screen.attr(11, 35), "1;43");
  EXPECT_EQ(screen.text(12, 1, 8), "印字終了");
}

TEST_F(DeletePrint, PrintOfAnEmptyFileAndOfLongLines) {
  set_entries({"E.C", "W.C"}, 1);
  write_host("C:\\SRC\\E.C", "");
  write_host("C:\\SRC\\W.C", std::string(300, 'w') + "\r\n");
  s.cfg.print_numbering = 1;
  keys("\r");
  vorn::print_selected(s);
  // An empty file gets no heading, only the closing line end and form feed.
  EXPECT_EQ(printed(), "\r\n\f");
  s.cfg.cursor_index = 2;
  keys("\r");
  vorn::print_selected(s);
  // The text starts with the first job's "\r\n\f", as the file was not removed in between. The 300
  // characters come out as 79 + 80 + 80 + 15 = 254, and the remaining 46 start a line of their
  // own.
  EXPECT_EQ(printed(), "\r\n\f[C:\\SRC\\W.C  ] 2026.3.7. 09:05:02\r\n\r\n" + std::string(79, 'w') + "\r\n" +
                           std::string(80, 'w') + "\r\n" + std::string(80, 'w') + "\r\n" +
                           std::string(15, 'w') + "\r\n" + std::string(46, 'w') + "\r\n\r\n\f");
}

TEST_F(DeletePrint, SourceThatCannotBeReadIsReported) {
  std::remove(host("C:\\SRC\\FOO.C").c_str());
  // Return starts the print and "k" answers the wait after the error message.
  keys("\rk");
  vorn::print_selected(s);
  EXPECT_EQ(printed(), "\r\n\f");
  EXPECT_GT(screen.find("［C:\\SRC\\FOO.Cは読み込みエラー！］"), 0);
  EXPECT_EQ(screen.find("印字終了"), 0);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(DeletePrint, PrinterThatCannotBeOpenedIsReported) {
  // The stream is a temporary, so it is closed at the end of this statement and open_machine reads
  // the complete settings. The printer's directory does not exist, which makes opening it fail.
  std::ofstream(machine + "/machine.cfg") << "set COMSPEC=C:\\COMMAND.COM\n"
                                             "clock=2026-03-07 09:05:02\n"
                                             "printer=file:NO/SUCH/DIR/PRN.TXT\n";
  dos::open_machine(machine);
  keys("\rk");
  vorn::print_selected(s);
  EXPECT_GT(screen.find("［プリンタに出力できません！］"), 0);
  EXPECT_EQ(screen.find("印字終了"), 0);
  EXPECT_TRUE(keys_used_up());
}

}  // namespace
}  // namespace toolstest
