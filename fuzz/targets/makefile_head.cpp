// The selected makefile as the make-mode preparation reads its dependency
// line (through the machine, as VORN does).
#include <cstdint>
#include <cstring>
#include <memory>

#include "session/session.h"
#include "jobs/make_target.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::machine();
  fuzz::write_host(dir + "/C/SRC/PROG.MKF", data, size);
  auto s = std::make_unique<vorn::Session>();
  std::strcpy(s->cfg.src_drive, "C:");
  std::strcpy(s->cfg.src_dir, "\\SRC");
  std::strcpy(s->ft.entries[1], "PROG.MKF");
  s->ft.entry_count = 1;
  s->cfg.cursor_index = 1;
  s->ml.list_mode = vorn::kMakeMode;
  vorn::build::MakeTarget t;
  vorn::build::read_make_target(*s, t);
  return 0;
}
