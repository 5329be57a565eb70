// The error jump through a real ERR.TXT in the source directory: the
// command line of each editor kind, the backups, and the box shown when
// there is nothing to jump to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "session/session.h"
#include "tools_fixture.h"
#include "edit/edit.h"

namespace toolstest {
namespace {

using Lines = std::vector<std::string>;

// Runs the error jump on ERR.TXT files written by each test. The jump looks for an error of the
// selected source, then hands over one editor command with both files, followed by the backup
// deletions if the back setting asks for them. When it finds no such error it runs nothing, draws
// a box and waits for a key, so those tests must queue one first. ERR.TXT has to be in place
// before the call, and commands is cleared wherever a test jumps more than once.
class ErrorJump : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    set_entries({"FOO.C", "DATA.C"}, 1);
  }
};

TEST_F(ErrorJump, CommandOfEachEditorKind) {
  struct Case {
    const char* edit;
    const char* err_txt;
    const char* want;
  };
  // The order of the files differs by editor: VZ gets ERR.TXT first and the line number at the
  // very end, the others the source first and ERR.TXT last with a blank after it. The lower case
  // foo.c in ERR.TXT still matches the entry FOO.C.
  const Case cases[] = {
      {"SE3", "foo.c(12): error\n", "SE3 -T8 C:\\SRC\\FOO.C -J12 C:\\SRC\\ERR.TXT \n"},
      {"VZ", "foo.c(12): error\n", "VZ -T8 C:\\SRC\\ERR.TXT C:\\SRC\\FOO.C -12\n"},
      {"JED", "foo.c(12): error\n", "JED -T8 C:\\SRC\\FOO.C +12 C:\\SRC\\ERR.TXT \n"},
      {"MI", "foo.c(12): error\n", "MI -T8 C:\\SRC\\FOO.C C:\\SRC\\ERR.TXT \n"},
      // No usable number: every editor gets the form without a line option.
      {"SE3", "FOO.C(x): error\n", "SE3 -T8 C:\\SRC\\FOO.C C:\\SRC\\ERR.TXT \n"},
      {"VZ", "FOO.C(0): error\n", "VZ -T8 C:\\SRC\\FOO.C C:\\SRC\\ERR.TXT \n"},
      {"JED", "FOO.C(-2): error\n", "JED -T8 C:\\SRC\\FOO.C C:\\SRC\\ERR.TXT \n"},
      {"SE3", "FOO.C(99999999999999999999): e\n", "SE3 -T8 C:\\SRC\\FOO.C C:\\SRC\\ERR.TXT \n"},
  };
  for (const Case& c : cases) {
    commands.clear();
    set_text(s.cfg.edit, c.edit);
    write_host("C:\\SRC\\ERR.TXT", c.err_txt);
    vorn::error_jump(s);
    // Exactly one command, ending in its line feed; no CD goes before it because both files have
    // full paths.
    EXPECT_EQ(commands, Lines{c.want}) << c.edit << " on " << c.err_txt;
  }
}

TEST_F(ErrorJump, EmptyOptionLeavesTwoBlanks) {
  // The error jump takes its options from eop2 (-T8 here), while the ordinary edit command uses
  // eop1 (-T4).
  set_text(s.cfg.eop2, "");
  write_host("C:\\SRC\\ERR.TXT", "FOO.C(3): e\r\n");
  vorn::error_jump(s);
  EXPECT_EQ(commands, Lines{"SE3  C:\\SRC\\FOO.C -J3 C:\\SRC\\ERR.TXT \n"});
}

TEST_F(ErrorJump, FirstOrLastErrorBySetting) {
  write_host("C:\\SRC\\ERR.TXT", "FOO.C(5): a\r\nFOO.C(9): b\r\n");
  for (std::int16_t jump : {0, 1}) {
    commands.clear();
    s.cfg.jump = jump;
    vorn::error_jump(s);
    EXPECT_EQ(commands, Lines{jump == 0 ? "SE3 -T8 C:\\SRC\\FOO.C -J5 C:\\SRC\\ERR.TXT \n"
                                        : "SE3 -T8 C:\\SRC\\FOO.C -J9 C:\\SRC\\ERR.TXT \n"});
  }
}

TEST_F(ErrorJump, AnotherFilesErrorIsNotTakenForTheSelectedOne) {
  // A.C selected; only DATA.C has an error.
  set_entries({"A.C", "DATA.C"}, 1);
  write_host("C:\\SRC\\ERR.TXT", "DATA.C(7): error\r\n");
  keys(" ");
  vorn::error_jump(s);
  EXPECT_TRUE(commands.empty());
  EXPECT_GT(screen.find(" [A.C] のコンパイルエラー情報は有りません"), 0);
}

TEST_F(ErrorJump, BackupsFollowTheBackSetting) {
  write_host("C:\\SRC\\ERR.TXT", "FOO.C(3): e\r\n");
  s.cfg.back = 0;
  vorn::error_jump(s);
  // The editor has both files open, so with back at 0 both backups go: the one of the source and
  // ERR.BAK.
  EXPECT_EQ(commands, (Lines{"SE3 -T8 C:\\SRC\\FOO.C -J3 C:\\SRC\\ERR.TXT \n",
                             "IF EXIST C:\\SRC\\FOO.BAK DEL C:\\SRC\\FOO.BAK",
                             "IF EXIST C:\\SRC\\ERR.BAK DEL C:\\SRC\\ERR.BAK"}));
  commands.clear();
  s.cfg.back = 1;
  vorn::error_jump(s);
  EXPECT_EQ(commands, Lines{"SE3 -T8 C:\\SRC\\FOO.C -J3 C:\\SRC\\ERR.TXT \n"});
}

TEST_F(ErrorJump, ScreenIsHandedOverWithoutClearing) {
  write_host("C:\\SRC\\ERR.TXT", "FOO.C(3): e\r\n");
  s.con.machine_type = vorn::kPC98;
  std::string before;
  on_command = [&](const std::string&) { before = screen_bytes; };
  vorn::error_jump(s);
  // The same hand-over as for the edit command, but without the clearing sequence ESC [2J at the
  // end.
  EXPECT_EQ(before, "\x1b[0;37m\n\x1b[>1l\n\x1b[>5l");
  EXPECT_EQ(screen_bytes, before + "\n\x1b[>1h\n\x1b[>5h");
}

TEST_F(ErrorJump, DriveAndDirectoryStayAsTheyWere) {
  write_host("C:\\SRC\\ERR.TXT", "FOO.C(3): e\r\n");
  std::string before = dos::current_path();
  vorn::error_jump(s);
  // The plain edit command moves to the source directory and back; the jump must leave the current
  // path alone.
  EXPECT_EQ(dos::current_path(), before);
}

TEST_F(ErrorJump, NoInformationBox) {
  struct Case {
    const char* label;
    const char* err_txt;  // nullptr: no ERR.TXT
  };
  for (const Case& c : {Case{"no ERR.TXT", nullptr}, Case{"other files only", "BAR.C(3): e\r\n"},
                        Case{"empty ERR.TXT", ""}}) {
    commands.clear();
    // Needed in each round because the box scrolls the screen and would leave shifted text behind.
    screen.reset();
    screen_bytes.clear();
    // Removes the file of the row before, so that the row with nullptr really runs without one.
    // The row with "" then writes a file of no bytes, which is a different case.
    std::remove(host("C:\\SRC\\ERR.TXT").c_str());
    if (c.err_txt) write_host("C:\\SRC\\ERR.TXT", c.err_txt);
    keys("q");
    vorn::error_jump(s);
    EXPECT_TRUE(commands.empty()) << c.label;
    // The prompt's line end on row 25 scrolls the screen up by one row.
    EXPECT_NE(screen_bytes.find("\x1b[10;15H [FOO.C] のコンパイルエラー情報は有りません\n"), std::string::npos)
        << c.label;
    EXPECT_NE(screen_bytes.find("\x1b[0;32m\x1b[25;16H［何にかキーを押して下さい！］\n"), std::string::npos)
        << c.label;
    // Sent to row 10 but read from row 9, after the scroll; the key prompt moves from row 25 to 24
    // in the same way.
    EXPECT_EQ(screen.text(9, 15, 43), " [FOO.C] のコンパイルエラー情報は有りません") << c.label;
    EXPECT_EQ(screen.text(24, 16, 30), "［何にかキーを押して下さい！］") << c.label;
    // Opposite corners of the box, one row above and one row below the message.
    EXPECT_EQ(screen.attr(8, 14), "0;43") << c.label << ": the yellow box";
    EXPECT_EQ(screen.attr(10, 67), "0;43") << c.label;
    EXPECT_TRUE(keys_used_up()) << c.label;
  }
}

TEST_F(ErrorJump, LongAndOddErrTxt) {
  // A line of 10,000 characters with NUL bytes, then the error.
  std::string err = std::string(5000, 'x') + std::string(3, '\0') + std::string(5000, 'y') + "\r\n";
  // The error stands on the second line, so it is found only if neither the length nor the NUL
  // bytes of the first line end the reading early.
  err += "FOO.C(42): e\r\n";
  write_host("C:\\SRC\\ERR.TXT", err);
  vorn::error_jump(s);
  EXPECT_EQ(commands, Lines{"SE3 -T8 C:\\SRC\\FOO.C -J42 C:\\SRC\\ERR.TXT \n"});
}

}  // namespace
}  // namespace toolstest
