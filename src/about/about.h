// What each program says about itself on the host: "--help" and "--version".
// They are answered before the program touches the machine or the terminal,
// so a user can ask an installed program without a machine at hand.
//
// VORN and DIROZO are DOS programs whose command lines are their own: VORN
// reads none, DIROZO's first argument is a file name, and a DOS name may be
// "--HELP". On a machine (VORN_MACHINE set, as for everything the machine
// starts) their command lines keep that meaning and these options are not
// taken; off a machine, a file of that name is "./--help".
#pragma once

#include <cstdio>
#include <optional>

namespace about {

struct Program {
  const char* name;   // as installed: "vorn"
  const char* usage;  // the whole --help text
  // On a machine the command line is the DOS program's own.
  bool dos_command_line = false;
};

// The version of the whole build, which every program shares.
const char* version();

// Write the help or the version line to OUT. The exit status: 0, or 1 (with
// a message on stderr) when OUT could not take it, so a full disk or a closed
// pipe is not reported as success.
int print_help(const Program& program, std::FILE* out = stdout);
int print_version(const Program& program, std::FILE* out = stdout);

// When the whole command line is "--help" or "--version" and the program
// takes these options here, answers it and gives the exit status.
std::optional<int> answer(int argc, char** argv, const Program& program, std::FILE* out = stdout);

}  // namespace about
