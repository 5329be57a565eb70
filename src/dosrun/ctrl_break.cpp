// Ctrl-C: the break goes through INT 23h, entered the way the CPU enters
// any interrupt, whether it came while the program computed (between two
// slices) or while a DOS call waited for a key.
#include "dosrun/internal.h"

namespace dosrun::detail {

namespace {

void push16(Machine& m, Regs& r, std::uint16_t v) {
  r.sp = static_cast<std::uint16_t>(r.sp - 2);
  m.mem.setw(Memory::lin(r.ss, r.sp), v);
}

}  // namespace

void enter_handler(Machine& m, Regs& r, std::uint16_t vseg, std::uint16_t voff) {
  push16(m, r, static_cast<std::uint16_t>(r.flags));
  push16(m, r, r.cs);
  push16(m, r, r.ip);
  r.flags &= ~(kInterrupt | kTrap);
  r.cs = vseg;
  r.ip = voff;
}

void ctrl_c_break(Machine& m, Regs& r, bool in_call) {
  console_out(m, "^C\r\n");
  m.keys.clear();
  m.console_line.clear();
  std::uint16_t voff = m.mem.w(0x23 * 4), vseg = m.mem.w(0x23 * 4 + 2);
  if (vseg == kBiosSeg && voff == 0x23) {
    m.terminate(0, 1, r);
    return;
  }
  // A handler that returns with IRET has the call made again, as DOS does:
  // it returns to the INT 21h itself (or, for a call that came through a
  // handler chained to the machine's stub, to the stub with its frame).
  if (in_call && !(r.cs == kBiosSeg && r.ip < kStubCount)) r.ip = static_cast<std::uint16_t>(r.ip - 2);
  enter_handler(m, r, vseg, voff);
  m.in_break = true;
}

}  // namespace dosrun::detail
