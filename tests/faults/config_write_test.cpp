// VORN.CFG cannot be replaced: the start directory is read-only, or its disk
// is full. Whichever write finds it out (the end of VORN, or the settings
// screen saving a change), the write error names the file, VORN ends with
// status 1 after a key, and the old VORN.CFG is there as it was, with no
// half-written file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  // Keys that lead VORN from the list to a write of VORN.CFG.
  const char* keys;
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"read-only, at the end of VORN", Fault::kReadOnly, "zq"},
    {"read-only, saving a typed setting", Fault::kReadOnly, "c6X\r0"},
    {"full disk, at the end of VORN", Fault::kFull, "zq"},
    {"full disk, saving a typed setting", Fault::kFull, "c6X\r0"},
};

const char kWriteError[] = "［C:\\LSIC86\\VORN.CFGは書き込みエラー！］";

class ConfigCannotBeReplaced : public ::testing::TestWithParam<Case> {};

TEST_P(ConfigCannotBeReplaced, OldFileStaysAndTheErrorShows) {
  const Case& c = GetParam();
  seat::Seat s;
  const std::string start_dir = s.host("LSIC86");
  const std::string old_cfg = faults::config_text("C:\\LSIC86\\SOURCE", 5);
  vt::write_file(start_dir + "/VORN.CFG", old_cfg);

  std::string why;
  std::unique_ptr<faults::Tmpfs> mount;
  if (c.fault == Fault::kReadOnly && geteuid() != 0) {
    // Without root the permission bits are enough.
    ASSERT_EQ(chmod(start_dir.c_str(), 0555), 0);
  } else {
    mount = faults::Tmpfs::over(start_dir, &why);
    if (!mount) GTEST_SKIP() << why;
    if (c.fault == Fault::kReadOnly) {
      ASSERT_TRUE(mount->make_read_only());
    } else {
      ASSERT_TRUE(mount->fill(start_dir + "/FILLER.DAT"));
    }
  }
  const std::set<std::string> before = faults::names_in(start_dir);

  s.start();
  ASSERT_TRUE(s.pty().wait_output(seat::kMainMenu, seat::kScreenWaitMs)) << s.pty().output();
  s.pty().send(c.keys);
  ASSERT_TRUE(s.pty().wait_screen(kWriteError, seat::kScreenWaitMs)) << s.screen().dump();
  EXPECT_EQ(s.screen().text(18, 26, static_cast<int>(sizeof kWriteError - 1)), kWriteError) << s.screen().dump();
  EXPECT_TRUE(s.running()) << "the error waits for a key";
  s.pty().send(" ");
  EXPECT_EQ(s.wait_exit(), 1);

  EXPECT_EQ(vt::read_file(start_dir + "/VORN.CFG"), old_cfg);
  EXPECT_EQ(faults::names_in(start_dir), before);
  if (geteuid() != 0) chmod(start_dir.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Faults, ConfigCannotBeReplaced, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                           return n;
                         });

}  // namespace
