// The interactive prompt: lines from a pipe (shown as if typed) and from a
// real terminal (raw keys, edited and echoed by the machine's line input);
// EXIT and the end of input both return.
#include <gtest/gtest.h>

#include <csignal>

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
TEST(Interactive, TheTypedLineIsEditedAndRecalled) {
  TestMachine m;
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send("ECHO abc\x1b[D\x1b[DX\r");  // Left, Left, X
  ASSERT_TRUE(pty.wait_output("\naXbc\r"));
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.settle();
  pty.mark();
  pty.send("\x1b[A");  // Up: the line again, to be run again
  ASSERT_TRUE(pty.wait_screen("C:\\>ECHO aXbc"));
  pty.send("\r");
  ASSERT_TRUE(pty.wait_output("\naXbc\r"));
  // F3: the previous line's characters after those typed; Esc empties the line.
  pty.settle();
  pty.mark();
  pty.send("EC\x1bOR\r");
  ASSERT_TRUE(pty.wait_output("\naXbc\r"));
  pty.settle();
  pty.mark();
  pty.send("ECHO junk\x1b");
  pty.settle();  // the pause that makes a lone ESC the Esc key
  pty.send("ECHO clean\r");
  ASSERT_TRUE(pty.wait_output("\nclean\r"));
  EXPECT_EQ(pty.output_since_mark().find("junk\r\n"), std::string::npos) << pty.output_since_mark();
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(Interactive, DoubleByteCharactersAreEditedWhole) {
  // A Shift_JIS terminal (LANG=C) sends the two bytes; a UTF-8 one the
  // character's UTF-8 form. Left and Backspace take a character at a time.
  struct Case {
    const char* lang;
    std::string a, i, u;  // あ い う as the terminal sends and shows them
  };
  const Case cases[] = {
      {"C", "\x82\xa0", "\x82\xa2", "\x82\xa4"},
      {"C.UTF-8", "\xe3\x81\x82", "\xe3\x81\x84", "\xe3\x81\x86"},
  };
  for (const Case& c : cases) {
    TestMachine m;
    vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", c.lang}});
    ASSERT_TRUE(pty.wait_output("C:\\>")) << c.lang;
    pty.mark();
    pty.send("ECHO " + c.a + c.i + c.u + "\x1b[D\x1b[D\x7fx\r");  // Left twice, Backspace: あ goes
    EXPECT_TRUE(pty.wait_output("\nx" + c.i + c.u + "\r")) << c.lang << ": " << pty.output_since_mark();
    pty.send("EXIT\r");
    EXPECT_EQ(pty.wait_exit(), 0) << c.lang;
  }
}

TEST(Interactive, KeysTheLineCannotUseAreIgnored) {
  TestMachine m;
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  // F5, Tab, Ctrl-\ (no quit signal while the line is read), Page Up, F11,
  // Ctrl-D inside a line, Shift-Tab: none of them is text.
  pty.send("ECHO a\x1b[15~\t\x1c\x1b[5~\x1b[23~\x04\x1b[Zb\r");
  ASSERT_TRUE(pty.wait_output("\nab\r"));
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  EXPECT_TRUE(pty.running());
  // Ctrl-D on an empty line is the end of input, as on a cooked terminal.
  pty.send("\x04");
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(Interactive, ALongLineWrapsAndIsEditedAcrossTheWrap) {
  TestMachine m;
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.settle();
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  // Home, five times Right (past "ECHO "), X; then End and Backspace.
  pty.send("ECHO " + text + "\x1b[H" + "\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C" + "X" + "\x1b[F\x7f");
  pty.settle();
  int row = pty.screen().find("C:\\>ECHO X");
  ASSERT_GT(row, 0) << pty.screen().dump();
  std::string shown = pty.screen().row(row) + pty.screen().row(row + 1);
  EXPECT_EQ(shown.substr(0, 4 + 5 + 1 + 99 + 1), "C:\\>ECHO X" + text.substr(0, 99) + " ") << pty.screen().dump();
  pty.send("\r");
  ASSERT_TRUE(pty.wait_output("\nX" + text.substr(0, 99) + "\r"));
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(Interactive, ALineTypedPastItsCapacityIsRefusedNotRunCut) {
  // Ten thousand characters without a line end, as a paste would bring
  // them: what fits is shown, the rest refused, and the line is not run.
  TestMachine m;
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send("ECHO " + std::string(10000, 'x'));
  pty.settle();
  pty.send("\r");
  ASSERT_TRUE(pty.wait_output("コマンド行が長すぎます"));
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  EXPECT_EQ(pty.output_since_mark().find("\n" + std::string(1019, 'x')), std::string::npos);
  // At the capacity exactly, the line runs.
  pty.mark();
  pty.send("ECHO " + std::string(1019, 'y') + "\r");
  ASSERT_TRUE(pty.wait_output("\n" + std::string(1019, 'y') + "\r", 20000));
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
}

TEST(Interactive, CtrlCStopsABatchRunFromTheFirstLine) {
  // Taking the terminal for the line puts the console's handlers in place;
  // the prompt's own must be back over them before the line runs, or Ctrl-C
  // in the batch would end the command processor.
  TestMachine m;
  m.put("C/LOOP.BAT", "@ECHO OFF\r\n:AGAIN\r\nGOTO AGAIN\r\n");
  vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send("LOOP\r");
  pty.settle(300);
  pty.send("\x03");
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  ASSERT_TRUE(pty.running());
  // A stray interrupt while a line is typed does not end it either.
  pty.settle();
  kill(pty.pid(), SIGINT);
  pty.settle();
  ASSERT_TRUE(pty.running());
  pty.send("ECHO still\r");
  ASSERT_TRUE(pty.wait_output("\nstill\r"));
  pty.send("EXIT\r");
  EXPECT_EQ(pty.wait_exit(), 0);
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

namespace {

std::string numbered(int from, int to) {
  std::string s;
  char line[32];
  for (int i = from; i <= to; ++i) {
    std::snprintf(line, sizeof line, "line %03d\r\n", i);
    s += line;
  }
  return s;
}

std::string numbered_line(int i) { return numbered(i, i).substr(0, 8); }

}  // namespace

// MORE on a terminal showing fewer than 25 rows: a page is a row shorter
// than the terminal, so that no line has scrolled away when the prompt
// comes; on 25 rows a page is the machine's 24.
TEST(Interactive, MorePagesByTheRowsTheTerminalShows) {
  struct Case {
    int rows, page;
  } cases[] = {{23, 22}, {24, 23}, {25, 24}, {26, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    TestMachine m;
    m.put("C/N.TXT", numbered(1, 60));
    vt::PtyDriver pty({VCOM_PATH, "/C", "MORE N.TXT"}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}}, "", c.rows, 80);
    const std::string more = "-- \x91\xb1\x82\xad --";  // the prompt, in Shift_JIS
    for (int first : {1, 1 + c.page}) {
      ASSERT_TRUE(pty.wait_screen(more)) << pty.screen().dump();
      int prompt = pty.screen().find(more);
      EXPECT_EQ(prompt, c.page + 1) << pty.screen().dump();
      for (int r = 1; r <= c.page; ++r)
        EXPECT_EQ(pty.screen().text(r, 1, 8), numbered_line(first + r - 1)) << pty.screen().dump();
      pty.send(" ");
      if (first == 1) {
        ASSERT_TRUE(pty.wait_screen(numbered_line(2 * c.page)));
      }
    }
  }
}

namespace {

// Where the command processor waits after an outside program: at the
// prompt, and at a job's PAUSE after its header. Both start from a line of
// vcom's own, then the outside program's two lines.
struct WaitCase {
  const char* name;
  std::string command;
  std::string waiting;  // what shows once the command waits
};
const WaitCase kWaitCases[] = {
    {"prompt", "HOSTOUT\r", "C:\\>"},
    {"pause", "JOB\r", "\x89\xbd\x82\xa9\x83\x4c\x81\x5b"},  // the PAUSE text's start, in Shift_JIS
};

void prepare_wait(TestMachine& m) {
  m.put_script("C/HOSTOUT.COM", "printf 'host one\\nhost two\\n'\n");
  m.put("C/JOB.BAT", "@ECHO OFF\r\nECHO header\r\nHOSTOUT\r\nPAUSE\r\n");
}

// Types vcom's own line, then the case's command, and returns once vcom
// waits with the outside program's lines on the screen.
void bring_to_wait(vt::PtyDriver& pty, const WaitCase& c) {
  ASSERT_TRUE(pty.wait_screen("C:\\>"));
  pty.send("ECHO mine\r");
  ASSERT_TRUE(pty.wait_output("\nmine\r"));
  ASSERT_TRUE(pty.wait_output("C:\\>"));
  pty.mark();
  pty.send(c.command);
  ASSERT_TRUE(pty.wait_screen("host two"));
  ASSERT_TRUE(pty.wait_output(c.waiting)) << pty.screen().dump();
  pty.settle(100);
}

}  // namespace

// A size change keeps what the terminal shows: an outside program's lines,
// the command processor's own from before it, at the prompt and at a PAUSE;
// only what the command processor drew since is drawn again.
TEST(Interactive, AResizeKeepsEveryLineShown) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    prepare_wait(m);
    vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
    bring_to_wait(pty, c);
    if (HasFatalFailure()) return;
    const std::string before = pty.screen().dump();
    for (auto [rows, cols] : {std::pair{30, 100}, std::pair{24, 80}, std::pair{25, 80}}) {
      SCOPED_TRACE(rows);
      pty.mark();
      pty.resize(rows, cols);
      // The redrawing ends with the cursor shown where the program waits.
      ASSERT_TRUE(pty.wait_terminal("\x1b[?25h")) << pty.terminal_since_mark();
      EXPECT_EQ(pty.terminal_since_mark().find("\x1b[2J"), std::string::npos);
      for (const char* shown : {"ECHO mine", "host one", "host two"})
        EXPECT_GT(pty.screen().find(shown), 0) << shown << "\n" << pty.screen().dump();
    }
    EXPECT_EQ(pty.screen().dump(), before);
  }
}

// A stop (the shell's job control) and the continue where vcom waits after an
// outside program: the lines shown before it stay, and what vcom waits on is
// shown again where the terminal's cursor is now. (vcom runs as the
// pseudo-terminal's session leader, whose stop the kernel discards: it goes
// straight on, as after the shell's fg.)
TEST(Interactive, AStopKeepsEveryLineShown) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    prepare_wait(m);
    vt::PtyDriver pty({VCOM_PATH}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
    bring_to_wait(pty, c);
    if (HasFatalFailure()) return;
    const std::string waiting_line = pty.screen().row(pty.screen().cursor_row());
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      pty.mark();
      kill(pty.pid(), SIGTSTP);
      // Handed back, then taken again: the terminal is asked where its cursor
      // is now, and once it has answered the row vcom waits on is drawn again.
      ASSERT_TRUE(pty.wait_terminal("\x1b[6n")) << pty.terminal_since_mark();
      ASSERT_TRUE(pty.wait_terminal(c.waiting)) << pty.terminal_since_mark();
      const std::string since = pty.terminal_since_mark();
      EXPECT_LT(since.find("\x1b[0m\x1b[?25h"), since.find("\x1b[6n")) << since;
      EXPECT_EQ(since.find("\x1b[2J"), std::string::npos) << since;
      for (const char* shown : {"ECHO mine", "host one", "host two"})
        EXPECT_GT(pty.screen().find(shown), 0) << shown << "\n" << pty.screen().dump();
      EXPECT_EQ(pty.screen().row(pty.screen().cursor_row()), waiting_line) << pty.screen().dump();
    }
    // Still raw and reading: Return ends the PAUSE or runs the empty line.
    pty.send("ECHO after\r");
    EXPECT_TRUE(pty.wait_output("after")) << pty.screen().dump();
  }
}
