// The launcher's cycle on a fresh machine, under a pseudo-terminal: a
// stand-in for vorn writes the jobs VORN writes (the build of PROG.C, a run
// with arguments), vornrun runs them through the command processor and
// starts it again; a quit ends the cycle and never runs a stale job.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kHyphens = "ECHO    -------------------------------------------";

// The job VORN writes to build C:\LSIC86\SOURCE\PROG.C into SOURCE\EXEC.
std::string build_job() {
  return lt::dos_lines({
      "ECHO OFF",
      "CLS",
      "C:",
      "CD\\LSIC86",
      "CD BIN",
      "IF EXIST C:\\LSIC86\\SOURCE\\ERR.TXT DEL C:\\LSIC86\\SOURCE\\ERR.TXT",
      "ECHO    ------------- (LSI C86 3.3) ---------------",
      "ECHO  " + kEsc + "[33mC:\\LSIC86\\SOURCE\\EXEC" + kEsc + "[37m に[" + kEsc + "[33mPROG.EXE" + kEsc +
          "[37m] を出力します",
      kHyphens,
      "IF NOT EXIST LCC.EXE ECHO C:\\LSIC86\\BINに[LCC.EXE] が有りません！",
      "LCC -o C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE C:\\LSIC86\\SOURCE\\PROG.C >C:\\LSIC86\\SOURCE\\ERR.TXT",
      "IF EXIST C:\\LSIC86\\SOURCE\\ERR.TXT TYPE C:\\LSIC86\\SOURCE\\ERR.TXT",
      kHyphens,
      "PAUSE",
      "C:",
      "CD\\LSIC86",
      "EXIT",
  });
}

// The job VORN writes to run the program with arguments (O).
std::string run_job(const std::string& args) {
  return lt::dos_lines({
      "ECHO OFF",
      "CLS",
      "C:",
      "CD\\LSIC86",
      "C:",
      "CD\\LSIC86\\SOURCE\\EXEC",
      "IF NOT EXIST PROG.EXE ECHO C:\\LSIC86\\SOURCE\\EXECに[PROG.EXE] が有りません！",
      "IF EXIST PROG.EXE PROG.EXE " + args,
      "ECHO         -----------------------------------------------------------       ",
      "PAUSE",
      "C:",
      "CD\\LSIC86",
      "EXIT",
  });
}

const char kGoodSource[] =
    "#include <stdio.h>\r\n"
    "int main(int argc, char *argv[])\r\n"
    "{\r\n"
    "    int i;\r\n"
    "    printf(\"PROG 起動\\n\");\r\n"
    "    for (i = 1; i < argc; i++) printf(\"arg%d=%s\\n\", i, argv[i]);\r\n"
    "    return 0;\r\n"
    "}\r\n";

const char kBadSource[] =
    "#include <stdio.h>\r\n"
    "int main(void)\r\n"
    "{\r\n"
    "    int i = 0;\r\n"
    "    printf(\"%d\\n\", j);\r\n"
    "    return i;\r\n"
    "}\r\n";

class Cycle : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = vt::fresh_machine();
    work_ = vt::temp_dir();
    // The stand-in for vorn: counts its starts, notes where it started, and
    // leaves the job prepared for this start (if any) as JOB.BAT.
    lt::write_script(work_ + "/vorn",
                     "n=$(cat \"$WORK/count\" 2>/dev/null || echo 0)\n"
                     "n=$((n + 1))\n"
                     "echo $n > \"$WORK/count\"\n"
                     "echo \"$(pwd -P) $VORN_MACHINE\" >> \"$WORK/starts\"\n"
                     "if [ -f \"$WORK/job$n\" ]; then cp \"$WORK/job$n\" JOB.BAT; fi\n"
                     "exit 1\n");
  }
  void TearDown() override {
    vt::remove_tree(m_);
    vt::remove_tree(work_);
  }
  void job_for_start(int n, const std::string& text) { vt::write_file(work_ + "/job" + std::to_string(n), text); }
  int starts() {
    std::string c = lt::exists(work_ + "/count") ? vt::read_file(work_ + "/count") : "0";
    return std::stoi(c);
  }
  vt::PtyDriver launch() {
    return vt::PtyDriver({lt::bin("vornrun"), "--machine", m_}, {{"VORNRUN_VORN", work_ + "/vorn"}, {"WORK", work_}});
  }
  std::string lsic(const std::string& rel) const { return m_ + "/C/LSIC86/" + rel; }
  // Every start of vorn was in C:\LSIC86 of this machine.
  void expect_started_at_home(int count) {
    std::string home = std::filesystem::canonical(lsic("")).string();
    std::string expected;
    for (int i = 0; i < count; ++i) expected += home + " " + m_ + "\n";
    EXPECT_EQ(vt::read_file(work_ + "/starts"), expected);
  }
  std::string m_, work_;
};

TEST_F(Cycle, BuildJobCompilesShowsTheReportAndWaitsThenVornStartsAgain) {
  vt::write_file(lsic("SOURCE/PROG.C"), kGoodSource);
  job_for_start(1, build_job());
  vt::PtyDriver p = launch();
  ASSERT_TRUE(p.wait_screen("(LSI C86 3.3)")) << p.screen().dump();
  ASSERT_TRUE(p.wait_screen("PROG.EXE")) << p.screen().dump();
  // PAUSE holds the job: vorn is not started again before a key.
  p.settle(500);
  EXPECT_EQ(starts(), 1);
  EXPECT_TRUE(p.running());
  EXPECT_TRUE(lt::executable(lsic("SOURCE/EXEC/PROG.EXE")));
  EXPECT_EQ(vt::read_file(lsic("SOURCE/ERR.TXT")), "");
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(starts(), 2);
  expect_started_at_home(2);
  EXPECT_FALSE(lt::exists(lsic("JOB.BAT")));
  EXPECT_FALSE(lt::exists(lsic("JOBRUN.BAT")));
  lt::Result run = lt::run({lsic("SOURCE/EXEC/PROG.EXE"), "x"});
  EXPECT_EQ(run.output, "PROG 起動\narg1=x\n");
}

TEST_F(Cycle, BuildJobWithAnErrorLeavesTheReportInErrTxt) {
  vt::write_file(lsic("SOURCE/PROG.C"), kBadSource);
  job_for_start(1, build_job());
  vt::PtyDriver p = launch();
  ASSERT_TRUE(p.wait_screen("PROG.C(5) : ")) << p.screen().dump();
  p.settle(300);
  EXPECT_EQ(starts(), 1);
  p.send("\r");
  EXPECT_EQ(p.wait_exit(), 1);
  std::string err = vt::read_file(lsic("SOURCE/ERR.TXT"));
  EXPECT_EQ(err.rfind("PROG.C(5) : エラー: 'j' undeclared", 0), 0u) << err;
  EXPECT_FALSE(lt::exists(lsic("SOURCE/EXEC/PROG.EXE")));
}

TEST_F(Cycle, BuildThenRunWithArguments) {
  vt::write_file(lsic("SOURCE/PROG.C"), kGoodSource);
  job_for_start(1, build_job());
  job_for_start(2, run_job("alpha beta"));
  vt::PtyDriver p = launch();
  ASSERT_TRUE(p.wait_screen("(LSI C86 3.3)")) << p.screen().dump();
  p.settle(300);
  p.send(" ");
  ASSERT_TRUE(p.wait_screen("arg2=beta")) << p.screen().dump();
  EXPECT_GT(p.screen().find("arg1=alpha"), 0);
  EXPECT_GT(p.screen().find("PROG 起動"), 0);
  p.settle(300);
  EXPECT_EQ(starts(), 2);
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(starts(), 3);
  expect_started_at_home(3);
}

TEST_F(Cycle, AJobRunsOnceAndAQuitRunsNoStaleJob) {
  // Left from a launcher that did not finish: must never run.
  vt::write_file(lsic("JOB.BAT"), lt::dos_lines({"ECHO OFF", "ECHO stale>C:\\STALE.TXT", "EXIT"}));
  job_for_start(1, lt::dos_lines({"ECHO OFF", "ECHO ran>>C:\\RUNS.TXT", "EXIT"}));
  vt::PtyDriver p = launch();
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(starts(), 2);  // the job, then a quit
  EXPECT_EQ(vt::read_file(m_ + "/C/RUNS.TXT"), "ran\r\n");
  EXPECT_FALSE(lt::exists(m_ + "/C/STALE.TXT"));
  EXPECT_FALSE(lt::exists(lsic("JOB.BAT")));
  EXPECT_FALSE(lt::exists(lsic("JOBRUN.BAT")));
}

TEST_F(Cycle, AJobBatWrittenByTheJobItselfIsNotRunAfterAQuit) {
  vt::write_file(m_ + "/C/NEXT.BAT", lt::dos_lines({"ECHO ran>C:\\RAN.TXT"}));
  job_for_start(1, lt::dos_lines({"ECHO OFF", "COPY C:\\NEXT.BAT C:\\LSIC86\\JOB.BAT >NUL", "EXIT"}));
  vt::PtyDriver p = launch();
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(starts(), 2);  // the job, then a quit
  EXPECT_FALSE(lt::exists(m_ + "/C/RAN.TXT"));
  EXPECT_FALSE(lt::exists(lsic("JOB.BAT")));
}

TEST_F(Cycle, AJobLeftByAVornThatWasKilledIsNotRun) {
  lt::write_script(work_ + "/killed",
                   "printf 'ECHO OFF\\r\\nECHO ran>C:\\\\RAN.TXT\\r\\n' > JOB.BAT\n"
                   "kill -9 $$\n");
  vt::PtyDriver p({lt::bin("vornrun"), "--machine", m_}, {{"VORNRUN_VORN", work_ + "/killed"}});
  EXPECT_EQ(p.wait_exit(), 128 + 9);
  EXPECT_FALSE(lt::exists(m_ + "/C/RAN.TXT"));
  EXPECT_FALSE(lt::exists(lsic("JOB.BAT")));
}

TEST_F(Cycle, AVornThatCrashesLeavesTheTerminalAsItWas) {
  // A vorn that put the terminal in raw mode and hid the cursor, then crashed.
  lt::write_script(work_ + "/crash", "stty raw -echo\nprintf '\\033[?25l'\nkill -SEGV $$\n");
  vt::PtyDriver p({"/bin/sh", "-c", "\"$0\" --machine \"$1\"; echo status=$?; stty -a", lt::bin("vornrun"), m_},
                  {{"VORNRUN_VORN", work_ + "/crash"}});
  EXPECT_EQ(p.wait_exit(), 0);
  ASSERT_NE(p.output().find("status=139"), std::string::npos) << p.output();
  std::string modes = p.output().substr(p.output().find("status="));
  // stty shows a mode that is off with a "-" before it.
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    EXPECT_NE(modes.find(flag), std::string::npos) << flag << " in " << modes;
    EXPECT_EQ(modes.find(std::string("-") + flag + " "), std::string::npos) << flag << " in " << modes;
    EXPECT_EQ(modes.find(std::string("-") + flag + "\r"), std::string::npos) << flag << " in " << modes;
  }
  EXPECT_TRUE(p.screen().cursor_visible());
}

TEST_F(Cycle, AnEmptyJobJustStartsVornAgain) {
  job_for_start(1, "");
  vt::PtyDriver p = launch();
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(starts(), 2);
}

TEST_F(Cycle, AVornThatCannotStartEndsTheCycle) {
  vt::PtyDriver p({lt::bin("vornrun"), "--machine", m_}, {{"VORNRUN_VORN", work_ + "/missing"}});
  EXPECT_EQ(p.wait_exit(), 127);
  EXPECT_NE(p.output().find("cannot start"), std::string::npos);
}

}  // namespace
