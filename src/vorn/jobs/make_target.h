// The target of the selected makefile, read from its dependency line: the
// program's path (deleted by a remake), its directory and the drive line
// the run job changes to.
#pragma once

#include "session/session.h"
#include "jobs/build_text.h"

namespace vorn::build {

enum class TargetState {
  kOk,
  kUnreadable,  // the makefile could not be opened
  kNoTarget,    // empty, one line only, or no blank in the dependency line
  kNotText,     // binary bytes in the head of the file
  kNotPlain,    // the text before the blank is not a plain DOS path, or is a directory
};

struct MakeTarget {
  TargetState state = TargetState::kUnreadable;
  char makefile[kPathCap + 1] = "";
  char path[kPathCap + 1] = "";                // C:\EXE\PROG.EXE
  char dir[kPathCap + 1] = "";                 // C:\EXE, or C:\ for a root
  char drive_line[kDriveLineCap + 1] = "";     // C:\ (first three characters)
};

// Reads the selected makefile's dependency line. Only a target that is a
// plain DOS path is taken; in every other state the three texts are empty,
// so nothing read from the file reaches a command line.
void read_make_target(const Session& s, MakeTarget& t);

// Tells the user why a make-mode job has no target (a key wait). Nothing
// for kOk.
void report_make_target(const MakeTarget& t);

}  // namespace vorn::build
