// Outside programs: the command processor named by COMSPEC and host programs
// started with an argument vector.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

// A command processor that writes down how it was called, where, and with
// which DOS environment.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "{ printf '%s|' \"$#\" \"$@\"; echo; pwd; echo \"$VORN_MACHINE\"; test -n \"$VORN_DOSENV\" && echo env; } > \"$0.log\"\n"
    "exit 7\n";

void make_executable(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), 0755);
}

TEST(Run, CommandLinesGoToComspecWithSlashC) {
  TempMachine m("set COMSPEC=C:\\SHELL\\VCOM.COM\n");
  m.mkdir("C/SHELL");
  m.mkdir("C/WORK");
  make_executable(m.host("C/SHELL/vcom.com"), kRecorder);
  ASSERT_EQ(dos::change_directory("C:\\WORK"), 0);
  // The line reaches the command processor as one argument, untouched.
  std::string line = "LCC -o A.EXE A.C >ERR.TXT; $(rm -rf /) 'x' \"y\"";
  EXPECT_EQ(dos::run_command(line), 7);
  std::string log = m.read("C/SHELL/vcom.com.log");
  EXPECT_EQ(log, "2|/C|" + line + "|\n" + m.host("C/WORK") + "\n" + m.dir() + "\nenv\n");
  // The value of COMSPEC itself starts it interactively.
  EXPECT_EQ(dos::run_command("C:\\SHELL\\VCOM.COM"), 7);
  EXPECT_EQ(m.read("C/SHELL/vcom.com.log").substr(0, 2), "0|");
}

TEST(Run, ABareComspecIsSearchedOnThePath) {
  TempMachine m("set PATH=C:\\NOPE;C:\\BIN\n");
  m.mkdir("C/BIN");
  make_executable(m.host("C/BIN/COMMAND.EXE"), kRecorder);
  EXPECT_EQ(dos::run_command("DIR"), 7);  // no COMSPEC: COMMAND
  EXPECT_EQ(m.read("C/BIN/COMMAND.EXE.log").substr(0, 9), "2|/C|DIR|");
  dos::set_env("COMSPEC", "MISSING");
  testing::internal::CaptureStderr();
  EXPECT_EQ(dos::run_command("DIR"), 127);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("MISSING"), std::string::npos);
}

TEST(Run, TheCommandRunnerCanBeReplaced) {
  TempMachine m;
  std::vector<std::string> lines;
  dos::set_command_runner([&](const std::string& l) { lines.push_back(l); return 3; });
  EXPECT_EQ(dos::run_command("DIROZO KEY.TXT"), 3);
  dos::set_command_runner(nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"DIROZO KEY.TXT"});
}

TEST(Run, SpawnReportsHowTheProgramEnded) {
  TempMachine m;
  m.mkdir("C/W");
  struct { std::vector<std::string> argv; int status; } cases[] = {
      {{"sh", "-c", "exit 5"}, 5},
      {{"sh", "-c", "test \"$(pwd)\" = \"$1\"", "sh", m.host("C/W")}, 0},
      {{"sh", "-c", "kill -9 $$"}, 128 + 9},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::spawn("/bin/sh", c.argv, m.host("C/W")), c.status);
  EXPECT_EQ(dos::spawn("/nonexistent/program", {"x"}, m.host("C")), 127);
  EXPECT_EQ(dos::spawn("/bin/sh", {"sh", "-c", "true"}, "/nonexistent/dir"), 127);
}

}  // namespace
