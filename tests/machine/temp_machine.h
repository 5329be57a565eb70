// A fresh machine directory for one test: drives A:, C: and D:, a settings
// file, opened as the machine of the test process; removed afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

// The machine tests use these beside the machine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files.h"
#include "machine/machine.h"
#include "machine_builder.h"

namespace machine_test {

using vt::utf8;

class TempMachine : public vt::Machine {
 public:
  explicit TempMachine(const std::string& settings = "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n")
      : vt::Machine(vt::MachineLayout{"vorn-machine-test", {"A", "C", "D"}, settings, false}) {
    unsetenv("VORN_DOSENV");
    dos::open_machine(dir());
  }
};

}  // namespace machine_test
