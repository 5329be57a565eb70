// Programs the DOS way: which file a command word names (the extension
// order, the DOS PATH), what kind of program a file is (a host executable or
// a DOS binary), whether a host program is built on this machine library,
// and the stand-in the machine keeps for a tool. The command processor and a
// DOS program's EXEC both ask here.
#pragma once

#include <string>

namespace dos {

struct Program {
  std::string dos;     // canonical DOS path
  std::string host;    // host path
  bool batch = false;  // a .BAT: the command processor's to run
};

enum class Search {
  kPrograms,          // .COM and .EXE (what EXEC and COMSPEC name)
  kProgramsAndBatch,  // .COM, .EXE and .BAT (what a command line names)
};

// The program WORD names. With an extension it is that file (COM, EXE, or
// BAT when WHAT has it); without one NAME.COM, NAME.EXE (and NAME.BAT) are
// tried in that order in each folder before the next. A word with a drive or
// a folder is looked for there only; a bare name in the current directory,
// then in each folder of the DOS PATH. A word with a wildcard names nothing.
bool find_program(const std::string& word, Search what, Program& out);

enum class ProgramKind {
  kHost,        // an ELF executable or a "#!" script: the host runs it
  kDos,         // anything else: a .COM image or an MZ .EXE for the CPU
  kUnreadable,
};
ProgramKind program_kind(const std::string& host);

// True when the host program HOST is built on this machine library: such a
// program places DOS names on the host by itself and takes its arguments as
// typed (for the command processor they are command lines). Every program
// the library is linked into carries a note that says so; this reads it.
bool built_on_machine(const std::string& host);

// The folder of the machine directory (outside the drives, so DOS programs
// never see it) that holds the stand-ins of the package's tools.
inline constexpr const char* kStandinFolder = "standins";

// With tools=standins, the stand-in the machine keeps for the program at
// DOS_PATH: the executable of the same name in the stand-in folder. "" when
// the setting is off or there is none.
std::string standin_for(const std::string& dos_path);

}  // namespace dos
