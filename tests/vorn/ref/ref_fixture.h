// The function list's and the reference search's in-process VORN: the shared
// session fixture on a machine with \LSIC86\MAN and the source directory
// \SRC; out of keys, every wait ends with the end of input (the selection
// screen's clock waits with a timeout).
#pragma once

#include "session_fixture.h"

namespace reftest {

class RefFixture : public vt::SessionFixture {
 public:
  RefFixture() : SessionFixture({"vorn-ref", {"C/LSIC86/BIN", "C/LSIC86/MAN", "C/SRC"}, "", false}) {}
};

}  // namespace reftest
