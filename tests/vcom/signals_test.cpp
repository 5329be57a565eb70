// The end signals while the command processor runs a program: Ctrl-\ on the
// terminal stops the program, not the processor; a SIGTERM to the processor
// ends the program it runs too, and only then the processor, so that nothing
// is left running on the terminal.
#include <signal.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "vcom_machine.h"

#ifdef VCOM_HAVE_PTY
#include "pty_driver.h"
#endif

namespace {

using vcomtest::TestMachine;

#ifdef VCOM_HAVE_PTY

bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// The pid a program wrote into FILE (waits for it to appear).
int read_pid(const TestMachine& m, const std::string& rel) {
  for (int i = 0; i < 500; ++i) {
    std::string s = m.get(rel);
    if (s != "<missing>" && !s.empty() && s.back() == '\n') return std::stoi(s);
    ::usleep(10000);
  }
  return -1;
}

bool gone_within(int pid, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (!alive(pid)) return true;
    ::usleep(10000);
  }
  return !alive(pid);
}

TEST(Signals, CtrlBackslashStopsTheProgramNotTheProcessor) {
  TestMachine m;
  m.put_script("C/SLOW.COM", "printf 'started\\n'\nexec sleep 30\n");
  m.put("C/RUN.BAT", "@ECHO OFF\r\nSLOW\r\nECHO next\r\n");
  vt::PtyDriver pty({VCOM_PATH, "/C", "RUN.BAT"}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
  ASSERT_TRUE(pty.wait_output("started"));
  pty.send("\x1c");
  ASSERT_TRUE(pty.wait_output("next")) << pty.output();
  EXPECT_EQ(pty.wait_exit(), 128 + SIGQUIT);  // the ERRORLEVEL: the program's end by SIGQUIT
  // The batch's next line starts on a line of its own.
  int row = pty.screen().find("next");
  ASSERT_GT(row, 0) << pty.screen().dump();
  EXPECT_EQ(pty.screen().row(row).rfind("next", 0), 0u) << pty.screen().dump();
}

// A processor running a processor running a program: SIGTERM to the outer one.
TEST(Signals, TermEndsTheProgramsItRunsBeforeTheProcessor) {
  struct Case {
    const char* name;
    const char* program;  // the script at the end of the chain
  } cases[] = {
      {"ends by the signal", "echo $$ > '%s'\nexec sleep 30\n"},
      // An interactive shell ignores SIGTERM: it is hung up after a while.
      {"ignores the signal", "trap '' TERM\necho $$ > '%s'\nwhile :; do sleep 0.05; done\n"},
  };
  for (const auto& c : cases) {
    TestMachine m;
    std::string pidfile = m.host("inner.pid");
    char body[512];
    std::snprintf(body, sizeof body, c.program, pidfile.c_str());
    m.put_script("C/BIN/SLEEPER.EXE", body);
    vt::PtyDriver pty({VCOM_PATH, "/C", "C:\\COMMAND.COM /C SLEEPER"}, {{"VORN_MACHINE", m.dir()}, {"LANG", "C"}});
    int inner = read_pid(m, "inner.pid");
    ASSERT_GT(inner, 0) << c.name;
    ::kill(pty.pid(), SIGTERM);
    EXPECT_EQ(pty.wait_exit(8000), 128 + SIGTERM) << c.name;
    EXPECT_TRUE(gone_within(inner, 1000)) << c.name << ": the program still runs";
    if (alive(inner)) ::kill(inner, SIGKILL);
  }
}

#endif

}  // namespace
