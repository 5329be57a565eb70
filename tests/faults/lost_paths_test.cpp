// Places VORN writes to or reads from that are gone: the source directory
// removed while the list is shown, a printer file in a directory that does
// not exist, and a JOB.BAT that cannot be created (a directory of that name
// stands in the start directory, which stops root as well).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "fault_support.h"
#include "seat.h"

namespace {

namespace fs = std::filesystem;

const char kRightKey[] = "\x1b[C";  // the terminal's cursor-right key
const char kBackspaceKey[] = "\x7f";

class LostPaths : public ::testing::Test {
 protected:
  void start_on(const std::string& surc, int cursor) {
    vt::write_file(s_.host("LSIC86/VORN.CFG"), faults::config_text(surc, cursor));
    s_.start();
    ASSERT_TRUE(s_.pty().wait_output(seat::kMainMenu, seat::kScreenWaitMs)) << s_.pty().output();
    s_.pty().settle(150, seat::kScreenWaitMs);
  }
  seat::Seat s_;
};

TEST_F(LostPaths, SourceDirectoryRemovedBetweenPassesLeadsToTheSettings) {
  fs::create_directories(s_.host("WORK"));
  vt::write_file(s_.host("WORK/A.C"), "int a;\r\n");
  start_on("C:\\WORK", 3);
  ASSERT_TRUE(s_.selected("A.C")) << s_.screen().dump();

  fs::remove_all(s_.host("WORK"));
  // T with no tool set does nothing but start the next pass, which scans.
  ASSERT_TRUE(s_.keys_then("t", "ソースディレクトリが存在しません！")) << s_.screen().dump();
  EXPECT_EQ(s_.screen().text(15, 25, 34), "ソースディレクトリが存在しません！") << s_.screen().dump();
  ASSERT_TRUE(s_.keys_then(" ", "【ＶＯＲＮ．ＣＦＧの変更】")) << s_.screen().dump();

  // The user points VORN at a directory that is there.
  ASSERT_TRUE(s_.keys_then("2", "ソースドライブ＆ディレクトリ"));
  std::string keys;
  // To the end of C:\WORK, then rub it out.
  for (int i = 0; i < 7; ++i) keys += kRightKey;
  for (int i = 0; i < 7; ++i) keys += kBackspaceKey;
  s_.pty().send(keys);
  ASSERT_TRUE(s_.keys_then("C:\\LSIC86\\SOURCE\r", "[C:\\LSIC86\\SOURCE       ]")) << s_.screen().dump();
  ASSERT_TRUE(s_.keys_then("0", "VORN.CFGを変更しました")) << s_.screen().dump();
  // The settings menu once more, then the scan goes on in the new directory.
  ASSERT_TRUE(s_.keys_then(" ", "【ＶＯＲＮ．ＣＦＧの変更】"));
  ASSERT_TRUE(s_.keys_then("0", seat::kMainMenu)) << s_.screen().dump();
  EXPECT_GT(s_.entry_row("HELLO.C"), 0) << s_.screen().dump();
  // That pass had already looked for directories in the lost one; the next
  // pass lists the new directory whole.
  ASSERT_TRUE(s_.keys_then("t", seat::kMainMenu));
  EXPECT_GT(s_.entry_row("<EXEC>"), 0) << s_.screen().dump();
  EXPECT_NE(vt::read_file(s_.host("LSIC86/VORN.CFG")).find("\r\nsurc=C:\\LSIC86\\SOURCE\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(s_.host("WORK"))) << "nothing recreates the lost directory";
  s_.pty().send("q");
  EXPECT_EQ(s_.wait_exit(), 1);
}

TEST_F(LostPaths, PrinterFileInAMissingDirectoryIsReportedAndVornGoesOn) {
  s_.add_machine_setting("printer=file:NOSUCH/PRINTER.TXT");
  start_on("C:\\LSIC86\\SOURCE", 5);
  ASSERT_TRUE(s_.selected("BAD.C")) << s_.screen().dump();
  ASSERT_TRUE(s_.keys_then("p", "を印刷します"));
  ASSERT_TRUE(s_.keys_then("\r", "［プリンタに出力できません！］")) << s_.screen().dump();
  EXPECT_EQ(s_.screen().find("印字終了"), 0) << "nothing was printed: " << s_.screen().dump();
  ASSERT_TRUE(s_.keys_then(" ", seat::kMainMenu)) << s_.screen().dump();
  EXPECT_TRUE(s_.selected("BAD.C"));
  EXPECT_FALSE(fs::exists(s_.machine() + "/NOSUCH"));
  EXPECT_FALSE(fs::exists(s_.machine() + "/PRINTER.TXT"));
  s_.pty().send("q");
  EXPECT_EQ(s_.wait_exit(), 1);
}

struct JobCase {
  const char* name;
  const char* keys;        // from the list to the write of JOB.BAT
  const char* new_source;  // the file the command makes, or ""
};

// Test names and failure messages show the case by its name.
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

const JobCase kJobCases[] = {
    {"Build", "x", ""},
    {"Run", "g", ""},
    {"NewSource", "nnew.c\r", "NEW.C"},
};

class JobBatchCannotBeCreated : public LostPaths, public ::testing::WithParamInterface<JobCase> {};

TEST_P(JobBatchCannotBeCreated, WriteErrorThenTheExitPathAndNoJobRuns) {
  const JobCase& c = GetParam();
  fs::create_directories(s_.host("LSIC86/JOB.BAT"));
  start_on("C:\\LSIC86\\SOURCE", 6);  // HELLO.C
  ASSERT_TRUE(s_.selected("HELLO.C")) << s_.screen().dump();
  const char error[] = "［JOB.BATは書き込みエラー！］";
  s_.pty().send(c.keys);
  ASSERT_TRUE(s_.pty().wait_screen(error, seat::kJobWaitMs)) << s_.screen().dump();
  EXPECT_EQ(s_.screen().text(12, 30, static_cast<int>(sizeof error - 1)), error) << s_.screen().dump();
  EXPECT_TRUE(s_.running()) << "the error waits for a key";
  s_.pty().send(" ");
  // VORN leaves through the exit path; with no job file the cycle ends.
  EXPECT_EQ(s_.wait_exit(), 1);
  const std::string cfg = vt::read_file(s_.host("LSIC86/VORN.CFG"));
  EXPECT_TRUE(faults::complete_config(cfg)) << cfg;
  EXPECT_TRUE(fs::is_directory(s_.host("LSIC86/JOB.BAT")));
  EXPECT_FALSE(fs::exists(s_.host("LSIC86/SOURCE/EXEC/HELLO.EXE"))) << "no job ran";
  if (*c.new_source) {
    EXPECT_TRUE(fs::exists(s_.host("LSIC86/SOURCE/") + c.new_source));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, JobBatchCannotBeCreated, ::testing::ValuesIn(kJobCases),
                         [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The start directory is full: JOB.BAT may be created but not written. No
// part of a job may be left for the launcher to run, and the settings that
// cannot be saved either are reported too.
TEST_F(LostPaths, JobOnAFullDiskIsReportedAndNothingOfItRuns) {
  const std::string start_dir = s_.host("LSIC86");
  const std::string old_cfg = faults::config_text("C:\\LSIC86\\SOURCE", 6);  // HELLO.C
  vt::write_file(start_dir + "/VORN.CFG", old_cfg);
  std::string why;
  std::unique_ptr<faults::Tmpfs> mount = faults::Tmpfs::over(start_dir, &why);
  if (!mount) GTEST_SKIP() << why;
  ASSERT_TRUE(mount->fill(start_dir + "/FILLER.DAT"));
  const std::set<std::string> before = faults::names_in(start_dir);

  s_.start();
  ASSERT_TRUE(s_.pty().wait_output(seat::kMainMenu, seat::kScreenWaitMs)) << s_.pty().output();
  ASSERT_TRUE(s_.keys_then("x", "［JOB.BATは書き込みエラー！］")) << s_.screen().dump();
  ASSERT_TRUE(s_.keys_then(" ", "［C:\\LSIC86\\VORN.CFGは書き込みエラー！］")) << s_.screen().dump();
  s_.pty().send(" ");
  EXPECT_EQ(s_.wait_exit(), 1);
  EXPECT_EQ(faults::names_in(start_dir), before);
  EXPECT_EQ(vt::read_file(start_dir + "/VORN.CFG"), old_cfg);
  EXPECT_FALSE(fs::exists(s_.host("LSIC86/SOURCE/ERR.TXT"))) << "no job ran";
}

}  // namespace
