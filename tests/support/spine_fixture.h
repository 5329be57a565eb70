// The session fixture as the start-up, list and settings tests use it: drive
// C: with \LSIC86 (the start directory) and \LSIC86\SOURCE with \EXEC, drive
// D:, the clock at 2026-12-20 10:20:30, and the Session as VORN starts,
// before VORN.CFG is read (configure() reads one).
#pragma once

#include "session_fixture.h"

namespace spinetest {

using vt::kStandardConfig;

class SpineFixture : public vt::SessionFixture {
 protected:
  SpineFixture()
      : SessionFixture({"vorn-spine", {"C/LSIC86/SOURCE/EXEC", "D"}, "", false, /*configured=*/false}) {
    clock = {2026, 12, 20, 10, 20, 30};
  }
};

}  // namespace spinetest
