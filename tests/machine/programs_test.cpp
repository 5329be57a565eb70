// Programs the DOS way: which file a command word names, the kind of a
// program file, the note of a program built on the machine, the stand-ins.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "machine/machine.h"
#include "machine/programs.h"
#include "temp_machine.h"

using machine_test::TempMachine;
namespace fs = std::filesystem;

namespace {

void put(const std::string& path, const std::string& bytes, bool executable = false) {
  std::ofstream(path, std::ios::binary) << bytes;
  if (executable) chmod(path.c_str(), 0755);
}

TEST(Programs, AWordNamesTheFileTheDosWayFindsFirst) {
  TempMachine m("set PATH= C:\\BIN ;;D:\\\n");
  m.mkdir("C/WORK");
  m.mkdir("C/BIN");
  for (const char* f : {"C/WORK/X.COM", "C/WORK/X.EXE", "C/WORK/Y.EXE", "C/BIN/Y.COM", "C/WORK/Z.BAT",
                        "C/BIN/Q.COM", "D/R.EXE", "C/WORK/T.TXT"})
    put(m.host(f), "x");
  ASSERT_EQ(dos::change_directory("C:\\WORK"), 0);
  using dos::Search;
  struct Case {
    const char* word;
    Search what;
    const char* dos;  // "" when nothing is found
    bool batch;
  } cases[] = {
      {"X", Search::kPrograms, "C:\\WORK\\X.COM", false},   // .COM before .EXE
      {"x.exe", Search::kPrograms, "C:\\WORK\\X.EXE", false},
      {"Y", Search::kPrograms, "C:\\WORK\\Y.EXE", false},   // a folder's names before the next folder
      {"Z", Search::kPrograms, "", false},                  // a batch file is no program
      {"Z", Search::kProgramsAndBatch, "C:\\WORK\\Z.BAT", true},
      {"Q", Search::kPrograms, "C:\\BIN\\Q.COM", false},    // along the PATH, its blanks trimmed
      {"R", Search::kPrograms, "D:\\R.EXE", false},         // past an empty entry
      {"C:\\BIN\\Q", Search::kPrograms, "C:\\BIN\\Q.COM", false},
      {"BIN\\Q", Search::kPrograms, "", false},             // a word with a folder is looked for there only
      {"T.TXT", Search::kProgramsAndBatch, "", false},
      {"T", Search::kProgramsAndBatch, "", false},
      {"X*", Search::kPrograms, "", false},
      {"", Search::kPrograms, "", false},
  };
  for (const auto& c : cases) {
    dos::Program p;
    bool found = dos::find_program(c.word, c.what, p);
    EXPECT_EQ(found ? p.dos : "", c.dos) << c.word;
    if (found) {
      EXPECT_EQ(p.batch, c.batch) << c.word;
    }
  }
}

TEST(Programs, TheKindOfAProgramFileIsInItsFirstBytes) {
  TempMachine m;
  struct Case {
    const char* name;
    std::string bytes;
    dos::ProgramKind kind;
  } cases[] = {
      {"ELF", "\x7f" "ELF\x02\x01", dos::ProgramKind::kHost},
      {"SHORTELF", "\x7f" "EL", dos::ProgramKind::kDos},  // one byte short of the mark
      {"SCRIPT", "#!/bin/sh\n", dos::ProgramKind::kHost},
      {"HASH", "#", dos::ProgramKind::kDos},
      {"MZ", "MZ\x90\x00", dos::ProgramKind::kDos},
      {"EMPTY", "", dos::ProgramKind::kDos},
  };
  for (const auto& c : cases) {
    put(m.host(std::string("C/") + c.name), c.bytes);
    EXPECT_EQ(dos::program_kind(m.host(std::string("C/") + c.name)), c.kind) << c.name;
  }
  EXPECT_EQ(dos::program_kind(m.host("C/NONE")), dos::ProgramKind::kUnreadable);
}

TEST(Programs, AProgramBuiltOnTheMachineIsKnownByItsNote) {
  TempMachine m;
  // A host program that merely holds the name of the machine's environment
  // variable is not one of the machine's.
  std::string impostor = m.host("C/IMPOSTOR");
  fs::copy_file("/bin/true", impostor);
  std::ofstream(impostor, std::ios::app | std::ios::binary) << "VORN_DOSENV";
  put(m.host("C/SCRIPT"), "#!/bin/sh\n# VORN_DOSENV VORN\n", true);
  struct Case {
    std::string host;
    bool ours;
  } cases[] = {
      {"/proc/self/exe", true},  // these tests are linked with the machine library
      {CONSOLE_PROBE, true},
      {"/bin/true", false},
      {impostor, false},
      {m.host("C/SCRIPT"), false},
      {m.host("C/NONE"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::built_on_machine(c.host), c.ours) << c.host;
}

TEST(Programs, AStandInIsTheExecutableOfTheSameNameInTheStandInFolder) {
  for (bool on : {false, true}) {
    TempMachine m(on ? "tools=standins\n" : "");
    m.mkdir("standins");
    put(m.host("standins/LCC.EXE"), "#!/bin/sh\n", true);
    put(m.host("standins/MAKE.EXE"), "#!/bin/sh\n", false);  // not executable
    struct Case {
      const char* dos;
      std::string standin;
    } cases[] = {
        {"C:\\LSIC86\\BIN\\LCC.EXE", on ? m.host("standins/LCC.EXE") : ""},
        {"C:\\BIN\\lcc.exe", on ? m.host("standins/LCC.EXE") : ""},
        {"C:\\LSIC86\\BIN\\MAKE.EXE", ""},
        {"C:\\LSIC86\\BIN\\LLD.EXE", ""},
        {"C:\\..", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::standin_for(c.dos), c.standin) << c.dos << " on=" << on;
  }
}

}  // namespace
