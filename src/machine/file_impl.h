// The inside of a DOS file stream, shared by the file and printer modules.
#pragma once

#include <sys/types.h>

#include <cstdio>

#include "machine/machine.h"

namespace dos {

struct File::Impl {
  FILE* fp = nullptr;
  bool text = true;
  bool at_eof = false;     // a read found the end (or a Ctrl-Z in text mode)
  bool failed = false;     // a read or write failed
  pid_t child = -1;        // the printer command fed through FP
  static std::unique_ptr<File> make(FILE* fp, bool text, pid_t child = -1);
};

}  // namespace dos
