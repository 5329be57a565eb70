// The makefile of the link command cannot be written: the source directory
// is full or read-only. The write error names the makefile, VORN goes back
// to its list after a key, a makefile of that name that was there before is
// there as it was, and nothing half-written is left beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "fault_support.h"
#include "seat.h"

namespace {

enum class Fault { kReadOnly, kFull };

struct Case {
  const char* name;
  Fault fault;
  bool old_makefile;  // PROG.MKF is there before the link command
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"full disk, replacing a makefile", Fault::kFull, true},
    {"full disk, a new makefile", Fault::kFull, false},
    {"read-only, replacing a makefile", Fault::kReadOnly, true},
    {"read-only, a new makefile", Fault::kReadOnly, false},
};

const char kWriteError[] = "［C:\\LSIC86\\SOURCE\\PROG.MKFは書き込みエラー！］";

// What an earlier link of HELLO.C alone wrote.
const char kOldMakefile[] =
    "# C:\\LSIC86\\SOURCE\\HELLO.C\r\n"
    "C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE : C:\\LSIC86\\SOURCE\\HELLO.OBJ \r\n"
    "\t LCC -o C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE C:\\LSIC86\\SOURCE\\HELLO.OBJ \r\n";

class MakefileCannotBeWritten : public ::testing::TestWithParam<Case> {};

TEST_P(MakefileCannotBeWritten, OldMakefileStaysAndTheErrorShows) {
  const Case& c = GetParam();
  seat::Seat s;
  const std::string source_dir = s.host("LSIC86/SOURCE");
  vt::write_file(s.host("LSIC86/VORN.CFG"), faults::config_text("C:\\LSIC86\\SOURCE", 1));
  if (c.old_makefile) vt::write_file(source_dir + "/PROG.MKF", kOldMakefile);

  std::string why;
  std::unique_ptr<faults::Tmpfs> mount = faults::Tmpfs::over(source_dir, &why);
  if (!mount) GTEST_SKIP() << why;
  if (c.fault == Fault::kReadOnly) {
    ASSERT_TRUE(mount->make_read_only());
  } else {
    ASSERT_TRUE(mount->fill(source_dir + "/FILLER.DAT"));
  }
  const std::set<std::string> before = faults::names_in(source_dir);

  s.start();
  ASSERT_TRUE(s.pty().wait_output(seat::kMainMenu, seat::kScreenWaitMs)) << s.pty().output();
  ASSERT_TRUE(s.select("BAD.C")) << s.screen().dump();
  s.pty().send("\t");
  ASSERT_TRUE(s.select("HELLO.C")) << s.screen().dump();
  s.pty().send("\t");
  ASSERT_TRUE(s.keys_then("l", "実行ファイル名")) << s.screen().dump();
  s.pty().send("PROG\r");
  ASSERT_TRUE(s.pty().wait_screen(kWriteError, seat::kScreenWaitMs)) << s.screen().dump();
  EXPECT_EQ(s.screen().text(18, 30, static_cast<int>(sizeof kWriteError - 1)), kWriteError) << s.screen().dump();
  EXPECT_TRUE(s.running()) << "the error waits for a key";
  ASSERT_TRUE(s.keys_then(" ", seat::kMainMenu)) << s.screen().dump();
  s.pty().send("q");
  EXPECT_EQ(s.wait_exit(), 1);

  if (c.old_makefile) {
    EXPECT_EQ(vt::read_file(source_dir + "/PROG.MKF"), kOldMakefile);
  }
  EXPECT_EQ(faults::names_in(source_dir), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, MakefileCannotBeWritten, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n;
                         });

}  // namespace
