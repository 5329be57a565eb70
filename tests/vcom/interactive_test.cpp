// The interactive prompt: lines from a pipe (shown as if typed) and from a
// real terminal (cooked mode, echoed by the terminal); EXIT and the end of
// input both return.
#include <gtest/gtest.h>

#include "vcom_machine.h"

#ifdef VCOM_HAVE_PTY
#include "pty_driver.h"
#endif

namespace {

using vcomtest::TestMachine;

TEST(Interactive, PromptShowsTheDirectoryAndExitReturns) {
  TestMachine m;
  m.mkdir("C/LSIC86");
  auto r = m.run({}, "CD\\LSIC86\nECHO hi\nEXIT\nECHO never\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\r\nC:\\>CD\\LSIC86\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\nC:\\LSIC86>ECHO hi\r\nhi\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("C:\\LSIC86>EXIT\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("never"), std::string::npos) << r.out;
  EXPECT_EQ(m.cwd(), "C:\\LSIC86");
}

TEST(Interactive, EndOfInputReturnsWithTheLastErrorlevel) {
  TestMachine m;
  auto r = m.run({}, "DEL NOTHERE.TXT\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ファイルが見つかりません"), std::string::npos);
  EXPECT_EQ(m.run({}, "").status, 0);
}

TEST(Interactive, EchoIsOnAgainAtThePromptAfterABatch) {
  TestMachine m;
  m.put("C/OFF.BAT", "ECHO OFF\r\n");
  auto r = m.run({}, "C:\\OFF\nECHO\n");
  EXPECT_NE(r.out.find("ECHO は ON です"), std::string::npos) << r.out;
}

TEST(Interactive, StayAfterARunLineWithK) {
  TestMachine m;
  auto r = m.run({"/K", "ECHO first"}, "ECHO second\n");
  EXPECT_EQ(r.out.find("first\r\n"), 0u) << r.out;
  EXPECT_NE(r.out.find("second\r\n"), std::string::npos) << r.out;
}

#ifdef VCOM_HAVE_PTY
TEST(Interactive, OnATerminal) {
  TestMachine m;
  m.mkdir("C/SRC");
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send("CD\\SRC\r");
  ASSERT_TRUE(pty.wait_output("C:\\SRC>"));
  pty.mark();
  pty.send("ECHO typed\r");
  ASSERT_TRUE(pty.wait_output("\ntyped\r"));  // the output, not the echo of the typing
  ASSERT_TRUE(pty.wait_output("C:\\SRC>"));
  pty.mark();
  pty.send("PAUSE\r");
  ASSERT_TRUE(pty.wait_output(". . ."));
  pty.send("x");  // one key, no Enter
  ASSERT_TRUE(pty.wait_output("C:\\SRC>"));
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(Interactive, CtrlCAbandonsTheTypedLine) {
  TestMachine m;
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  // After a PAUSE too, which waits for its key in raw mode.
  pty.mark();
  pty.send("PAUSE\r");
  ASSERT_TRUE(pty.wait_output(". . ."));
  pty.send("x");
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send("ECHO abandoned");
  ASSERT_TRUE(pty.wait_output("abandoned"));
  pty.send("\x03");
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.send("ECHO kept\r");
  ASSERT_TRUE(pty.wait_output("\nkept\r"));  // the output, not the echo of the typing
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
  EXPECT_EQ(pty.output_since_mark().find("\nabandoned\r"), std::string::npos) << pty.output_since_mark();
}
TEST(Interactive, AProgramStoppedByCtrlCLeavesAFreshLine) {
  TestMachine m;
  // Writes without a line end, then is stopped as Ctrl-C would stop it.
  m.put_script("C/STOPPED.COM", "printf partial\nkill -INT $$\nsleep 5\n");
  m.put("C/RUN.BAT", "@ECHO OFF\r\nSTOPPED\r\nECHO next\r\n");
  vt::PtyDriver pty({VCOM_PATH, "/C", "RUN.BAT"}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  EXPECT_EQ(pty.wait_exit(), 128 + 2);  // ERRORLEVEL: the program's end by SIGINT
  int row = pty.screen().find("partial");
  ASSERT_GT(row, 0) << pty.screen().dump();
  EXPECT_EQ(pty.screen().row(row + 1).rfind("next", 0), 0u) << pty.screen().dump();
}
#endif

}  // namespace
