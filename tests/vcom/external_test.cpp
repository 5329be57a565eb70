// Outside programs: the DOS search order, host executables started with an
// argument vector in the host folder of the DOS current directory, DOS path
// arguments turned into host paths, shell syntax passed literally, DOS
// binaries and unknown commands refused, the host PATH fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dosrun/dosrun.h"
#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(External, ArgumentsBecomeHostPathsOrStayByteForByte) {
  TestMachine m;
  const std::string rec = m.host("args.txt");
  m.put_recorder("C/BIN/REC.EXE", rec);
  m.put("C/SRC/prog.c", "x");  // a host name in lower case
  m.put("C/SRC/KEY.TXT", "k");
  m.mkdir("C/SRC/EXEC");
  m.mkdir("D/OUT");
  m.line("CD\\SRC");
  auto r = m.line("REC -c PROG.C C:\\SRC\\EXEC\\NEW.EXE D:\\OUT exec KEY.TXT -o NOFILE.C Q:\\X a:b \"two words\"");
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::string> want{
      m.host("C/SRC"),                 // working directory
      "-c",
      "prog.c",                        // bare name of an existing file: its host name
      m.host("C/SRC/EXEC/NEW.EXE"),    // a DOS path to be created
      m.host("D/OUT"),
      "EXEC",                          // bare name of a directory
      "KEY.TXT",                       // already the host name: as typed
      "-o",
      "NOFILE.C",                      // a bare name that names nothing stays
      "Q:\\X",                         // not on a known drive: unchanged
      "a:b",
      "two words",
  };
  EXPECT_EQ(lines_of(m.get("args.txt")), want);
}

TEST(External, ProgramsBuiltOnTheMachineGetTheirArgumentsAsTyped) {
  TestMachine m;
  m.put("C/SRC/A.C", "a");
  // vcom itself is such a program; under another name it shows what it got.
  std::filesystem::copy_file(VCOM_PATH, m.host("C/BIN/SHOWARGS.EXE"));
  m.line("CD\\SRC");
  EXPECT_EQ(m.line("SHOWARGS /C ECHO C:\\SRC\\A.C a.c").out, "C:\\SRC\\A.C a.c\r\n");
}

TEST(External, HostShellSyntaxIsPassedLiterally) {
  TestMachine m;
  const std::string rec = m.host("args.txt");
  m.put_recorder("C/BIN/REC.EXE", rec);
  auto r = m.line("REC $(touch PWNED1) `touch PWNED2` ;touch PWNED3 \"a|touch PWNED4\" $HOME ~ *");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> want{m.host("C"),   "$(touch", "PWNED1)",  "`touch", "PWNED2`", ";touch",
                                "PWNED3",      "a|touch PWNED4",      "$HOME",  "~",       "*"};
  EXPECT_EQ(lines_of(m.get("args.txt")), want);
  for (const char* f : {"C/PWNED1", "C/PWNED2", "C/PWNED3", "C/PWNED4", "PWNED1", "PWNED3"})
    EXPECT_FALSE(m.has(f)) << f;
}

TEST(External, SearchOrderCurrentDirectoryThenPathAndComBeforeExeBeforeBat) {
  TestMachine m;
  m.put_script("C/BIN/TOOL.EXE", "echo path-exe\n");
  m.put_script("C/BIN/TOOL.COM", "echo path-com\n");
  m.put("C/BIN/TOOL.BAT", "@ECHO path-bat\r\n");
  m.put("C/BIN/ONLY.BAT", "@ECHO only-bat %1\r\n");
  m.mkdir("C/WORK");
  m.line("CD\\WORK");
  EXPECT_EQ(m.line("TOOL").out, "path-com\n");
  EXPECT_EQ(m.line("TOOL.EXE").out, "path-exe\n");
  EXPECT_EQ(m.line("tool.bat").out, "path-bat\r\n");
  EXPECT_EQ(m.line("ONLY x").out, "only-bat x\r\n");
  m.put_script("C/WORK/TOOL.EXE", "echo here-exe\n");
  EXPECT_EQ(m.line("TOOL").out, "here-exe\n");
  EXPECT_EQ(m.line("C:\\BIN\\TOOL").out, "path-com\n");
  EXPECT_EQ(m.line("..\\BIN\\TOOL.EXE").out, "path-exe\n");
  // Only programs and batch files are commands.
  m.put("C/WORK/NOTES.TXT", "x");
  EXPECT_EQ(m.line("NOTES.TXT").out, "コマンドまたはファイル名が違います\r\n");
}

TEST(External, ExitStatusIsTheErrorlevel) {
  TestMachine m;
  m.put_script("C/BIN/SEVEN.EXE", "exit 7\n");
  EXPECT_EQ(m.line("SEVEN").status, 7);
}

TEST(External, DosBinariesRunOnTheMachineOrAreRefused) {
  TestMachine m;
  m.put("C/BIN/OLD.EXE", std::string("MZ\x90\x00\x03\x00", 6));
  m.put("C/BIN/RAW.COM", std::string("\xb8\x07\x4c\xcd\x21", 5));  // exit code 7
  if (dosrun::available()) {
    // The machine's CPU runs them (the DOS programs' own tests go further).
    EXPECT_EQ(m.line("RAW").status, 7);
    auto r = m.line("OLD");
    EXPECT_EQ(r.out, "OLD.EXE: the program cannot be loaded\r\n");
    EXPECT_EQ(r.status, 255);
  } else {
    // A build without the CPU says so, and how to get it.
    for (const char* name : {"OLD", "RAW"}) {
      auto r = m.line(name);
      EXPECT_NE(r.out.find("は DOS のプログラムです。このホストでは実行できません"), std::string::npos) << name;
      EXPECT_NE(r.out.find(dosrun::how_to_enable()), std::string::npos) << name;
      EXPECT_EQ(r.status, 1) << name;
    }
  }
}

TEST(External, UnknownCommandsAreRefused) {
  TestMachine m;
  auto r = m.line("NOSUCH arg");
  EXPECT_EQ(r.out, "コマンドまたはファイル名が違います\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST(External, HostPathFallbackOnlyWhenTheMachineAsksForIt) {
  const std::string host_bin_rel = "hostbin";
  {
    TestMachine m({"hostpath=on"});
    m.put_script(host_bin_rel + "/hosttool", "echo host \"$1\"\n");
    std::string path = m.host(host_bin_rel) + ":/usr/bin:/bin";
    auto r = m.run({"/C", "HOSTTOOL C:\\X.C"}, "", {{"PATH", path}});
    EXPECT_EQ(r.out, "host " + m.host("C/X.C") + "\n");
    EXPECT_EQ(r.status, 0);
    // The DOS side is searched first.
    m.put_script("C/BIN/HOSTTOOL.EXE", "echo dos\n");
    EXPECT_EQ(m.run({"/C", "HOSTTOOL"}, "", {{"PATH", path}}).out, "dos\n");
  }
  {
    TestMachine m({"hostpath=off"});
    m.put_script(host_bin_rel + "/hosttool", "echo host\n");
    auto r = m.run({"/C", "HOSTTOOL"}, "", {{"PATH", m.host(host_bin_rel) + ":/usr/bin:/bin"}});
    EXPECT_EQ(r.out, "コマンドまたはファイル名が違います\r\n");
  }
}

}  // namespace
