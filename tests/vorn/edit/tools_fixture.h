// The source tools' in-process VORN: the shared session fixture on a machine
// with \LSIC86\BIN, the source directory \SRC, a drive D: and a printer file.
#pragma once

#include <string>

#include "session_fixture.h"

namespace toolstest {

class ToolsFixture : public vt::SessionFixture {
 public:
  ToolsFixture()
      : SessionFixture({"vorn-tools", {"C/LSIC86/BIN", "C/SRC", "D"}, "printer=file:PRINTER.TXT\n", true}) {}

  // What went to the printer file so far.
  std::string printed() const { return read_host_file(machine + "/PRINTER.TXT"); }

 private:
  static std::string read_host_file(const std::string& path);
};

}  // namespace toolstest
