// --help and --version on the four programs as built: answered before the
// machine or the terminal is touched, and, for the DOS programs on a machine,
// not taken at all (their command lines stay the DOS ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"

namespace {

struct Program {
  const char* name;
  bool dos_command_line;  // VORN and DIROZO: on a machine the command line is theirs
};
const Program kPrograms[] = {{"vorn", true}, {"dirozo", true}, {"vcom", false}, {"vornrun", false}};

TEST(Programs, AnswerHelpAndVersionOffAMachine) {
  for (const Program& p : kPrograms) {
    const lt::Result help = lt::run({lt::bin(p.name), "--help"});
    EXPECT_EQ(help.status, 0) << p.name << ": " << help.output;
    EXPECT_EQ(help.output.rfind(std::string("usage: ") + p.name, 0), 0u) << p.name << ": " << help.output;
    EXPECT_NE(help.output.find("--version"), std::string::npos) << p.name;
    EXPECT_NE(help.output.find(std::string(p.name) + "(1)"), std::string::npos) << p.name << ": names no manual page";
    // Nothing was sent for a screen: the console was never set up.
    EXPECT_EQ(help.output.find('\x1b'), std::string::npos) << p.name;

    const lt::Result version = lt::run({lt::bin(p.name), "--version"});
    EXPECT_EQ(version.status, 0) << p.name;
    EXPECT_EQ(version.output, std::string(p.name) + " " + VORN_VERSION + "\n");
  }
}

// The host programs answer wherever they are started: a machine that cannot
// be opened shows that they did not open it.
TEST(Programs, HostProgramsAnswerWithoutOpeningTheMachine) {
  for (const Program& p : kPrograms) {
    if (p.dos_command_line) continue;
    for (const char* option : {"--help", "--version"}) {
      const lt::Result r = lt::run({lt::bin(p.name), option}, {{"VORN_MACHINE", "/nonexistent/machine"}});
      EXPECT_EQ(r.status, 0) << p.name << " " << option << ": " << r.output;
      EXPECT_EQ(r.output.find("not a machine directory"), std::string::npos) << p.name << ": " << r.output;
    }
  }
}

class OnAMachine : public testing::Test {
 protected:
  void SetUp() override { machine_ = vt::fresh_machine(); }
  void TearDown() override { vt::remove_tree(machine_); }
  lt::Result run(const std::vector<std::string>& argv) {
    return lt::run(argv, {{"VORN_MACHINE", machine_}}, machine_ + "/C/LSIC86");
  }
  std::string machine_;
};

// DIROZO's first argument is the file to show, and a DOS name may be --HELP:
// on a machine the options are file names.
TEST_F(OnAMachine, DirozoTakesTheOptionsForFileNames) {
  for (const char* option : {"--help", "--version"}) {
    const lt::Result r = run({lt::bin("dirozo"), option});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.output, std::string(option) + " が見つかりません\n") << option;
  }
}

// A file of that name (in the current directory of a fresh machine, C:\) is
// shown, not the usage.
TEST_F(OnAMachine, DirozoShowsAFileNamedLikeTheOption) {
  vt::write_file(machine_ + "/C/--HELP", "the file named --HELP\r\n");
  vt::PtyDriver d({lt::bin("dirozo"), "--help"}, {{"VORN_MACHINE", machine_}}, machine_ + "/C/LSIC86");
  ASSERT_TRUE(d.wait_screen("the file named --HELP")) << d.screen().dump();
  EXPECT_EQ(d.output().find("usage:"), std::string::npos);
  d.send("q");
  EXPECT_EQ(d.wait_exit(), 0);
}

// VORN reads no arguments on a machine: given --help it starts (a fresh
// machine's first start is the settings screen) and ends as always.
TEST_F(OnAMachine, VornIgnoresTheOptions) {
  for (const char* option : {"--help", "--version"}) {
    const lt::Result r = run({lt::bin("vorn"), option});
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.output.find("usage:"), std::string::npos) << option;
    EXPECT_EQ(r.output.find(VORN_VERSION), std::string::npos) << option;
    EXPECT_NE(r.output.find("\x1b[2J"), std::string::npos) << option << ": VORN did not start";
  }
}

// Off a machine the second argument makes --help DIROZO's file name again.
TEST(Programs, DirozoWithTwoArgumentsTakesAFileName) {
  const lt::Result r = lt::run({lt::bin("dirozo"), "--help", "/V"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "--help が見つかりません\n");
}

}  // namespace
