// INT 21h, memory and processes: memory blocks, EXEC of a DOS child or a host
// program, the end of a program, vectors, and the system's own flags.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dosrun/int21.h"
#include "terminal/console_io.h"
#include "machine/devices.h"
#include "machine/dos_files.h"
#include "machine/programs.h"
#include "encoding/sjis.h"

namespace dosrun::detail {

void Machine::terminate(std::uint8_t code, std::uint8_t type, Regs& r) {
  if (finished) return;
  std::uint16_t dying = psp;
  std::uint32_t p = Memory::lin(dying, 0);
  // The vectors a program may have taken over for its own life go back.
  for (unsigned v = 0; v < 3; ++v) {
    mem.setw((0x22 + v) * 4, mem.w(p + 0x0A + 4 * v));
    mem.setw((0x22 + v) * 4 + 2, mem.w(p + 0x0C + 4 * v));
  }
  close_all_handles(*this, dying);
  mcb_free_owner(mem, dying);
  console_line.clear();
  if (waiting.empty()) {
    finished = true;
    // Ended by Ctrl-C, the run reports failure to the command processor; a
    // parent of the machine's own sees the DOS way (code 0, type 1).
    exit_code = type == 1 ? kStopped : code;
    return;
  }
  Process parent = waiting.back();
  waiting.pop_back();
  child_code = code;
  child_type = type;
  psp = parent.psp;
  dta = parent.dta;
  program_name = parent.name;
  r = parent.regs;
  r.ok();
}

void int20(Machine& m, Regs& r) { m.terminate(0, 0, r); }

void exec(Machine& m, Regs& r) {
  if (r.al() != 0 && r.al() != 3) {
    unavailable(m, r, true);
    return;
  }
  std::string path = path_at(m, ds_dx(r));
  dos::ResolvedPath rp;
  int e = dos::resolve(path, rp);
  if (e != 0 || !rp.exists || rp.is_dir) {
    r.fail(e == 0 ? dos::kErrFileNotFound : dos::kErrPathNotFound);
    return;
  }
  // A batch file is the command processor's to run, not a program.
  if (rp.dos.size() > 4 && rp.dos.compare(rp.dos.size() - 4, 4, ".BAT") == 0) {
    r.fail(kErrBadFormat);
    return;
  }
  std::uint32_t block = Memory::lin(r.es, r.bx);
  if (r.al() == 3) {  // an overlay into memory the program owns
    e = load_overlay(m, rp.host, m.mem.w(block), m.mem.w(block + 2));
    if (e != 0) r.fail(static_cast<std::uint16_t>(e));
    else r.ok();
    return;
  }
  std::uint32_t tail_at = Memory::lin(m.mem.w(block + 4), m.mem.w(block + 2));
  std::size_t len = std::min<std::size_t>(m.mem.b(tail_at), 126);
  std::string tail(len, '\0');
  m.mem.get(tail_at + 1, tail.data(), len);
  // A tool of the package gives way to its stand-in here as on the command
  // line (tools=standins), and a host program runs through the machine.
  std::string standin = dos::standin_for(rp.dos);
  if (!standin.empty() || dos::program_kind(rp.host) == dos::ProgramKind::kHost) {
    int rc = exec_host(m, standin.empty() ? rp.host : standin, rp.dos, tail);
    if (rc < 0) {
      r.fail(dos::kErrFileNotFound);
      return;
    }
    m.child_code = static_cast<std::uint8_t>(rc);
    m.child_type = 0;
    r.ok();
    return;
  }
  LoadRequest req;
  req.dos_path = rp.dos;
  req.host_path = rp.host;
  req.tail = tail;
  req.env_seg = m.mem.w(block);
  req.parent_psp = m.psp;
  req.fcbs_from_tail = false;
  m.mem.get(Memory::lin(m.mem.w(block + 8), m.mem.w(block + 6)), req.fcb1, 16);
  m.mem.get(Memory::lin(m.mem.w(block + 12), m.mem.w(block + 10)), req.fcb2, 16);
  Regs start;
  std::uint16_t child = 0;
  // The parent's stack is kept in its PSP, as DOS keeps it.
  m.mem.setw(Memory::lin(m.psp, 0x2E), r.sp);
  m.mem.setw(Memory::lin(m.psp, 0x30), r.ss);
  e = load_program(m, req, start, child);
  if (e != 0) {
    r.fail(static_cast<std::uint16_t>(e));
    return;
  }
  Process parent;
  parent.psp = m.psp;
  parent.regs = r;
  parent.dta = m.dta;
  parent.name = m.program_name;
  m.waiting.push_back(parent);
  m.program_name = dos::sjis::last_separator(rp.dos) == std::string::npos
                       ? rp.dos
                       : rp.dos.substr(dos::sjis::last_separator(rp.dos) + 1);
  std::uint16_t top = m.mem.w(Memory::lin(child, 2));
  if (m.code_changed) m.code_changed(Memory::lin(child, 0), Memory::lin(top, 0));
  m.psp = child;
  m.dta = (std::uint32_t(child) << 16) | 0x80;
  start.flags = r.flags & ~kCarry;
  r = start;
}

int exec_host(Machine& m, const std::string& host, const std::string& dos_path, const std::string& tail) {
  std::vector<std::string> argv{dos_path};
  std::string_view t = tail;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  // A command processor gets the line after /C whole, as it was typed.
  if (t.size() >= 2 && t[0] == '/' && (t[1] == 'C' || t[1] == 'c')) {
    argv.push_back("/C");
    std::string_view line = t.substr(2);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    argv.emplace_back(line);
  } else {
    std::string cur;
    for (char c : t) {
      if (c == ' ' || c == '\t') {
        if (!cur.empty()) argv.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) argv.push_back(cur);
  }
  dos::con::flush();
  int saved[2] = {-1, -1};
  for (int h = 0; h < 2; ++h) {
    OpenFile* f = file_of_handle(m, static_cast<unsigned>(h));
    if (f && f->kind == OpenFile::Kind::kFile && f->fd >= 0) {
      saved[h] = ::dup(h);
      ::dup2(f->fd, h);
    }
  }
  std::string cwd = dos::host_path(dos::current_path());
  int rc = dos::spawn(host, argv, cwd.empty() ? dos::drive_root(dos::current_drive()) : cwd);
  for (int h = 0; h < 2; ++h)
    if (saved[h] >= 0) {
      ::dup2(saved[h], h);
      ::close(saved[h]);
    }
  dos::con::init();
  if (m.terminal) m.terminal->apply();
  return rc & 0xFF;
}

// ------------------------------------------------------------ the calls

void terminate_program(Machine& m, Regs& r) {  // 00h
  m.terminate(0, 0, r);
}

void set_vector(Machine& m, Regs& r) {  // 25h
  m.mem.setw(r.al() * 4u, r.dx);
  m.mem.setw(r.al() * 4u + 2, r.ds);
}

void set_verify(Machine& m, Regs& r) {  // 2Eh
  m.verify = r.al() != 0;
}

void dos_version(Machine&, Regs& r) {  // 30h
  r.ax = 0x0005;  // 5.0
  r.bx = 0;
  r.cx = 0;
}

void break_flag(Machine& m, Regs& r) {  // 33h
  switch (r.al()) {
    case 0x00: r.set_dl(m.break_check); return;
    case 0x01: m.break_check = r.dl() != 0; return;
    case 0x02: {
      bool old = m.break_check;
      m.break_check = r.dl() != 0;
      r.set_dl(old);
      return;
    }
    case 0x05: r.set_dl(3); return;  // started from C:
    case 0x06: r.bx = 0x0005; r.dx = 0; return;
    default: r.set_al(0xFF); return;
  }
}

void busy_flag(Machine&, Regs& r) {  // 34h
  // The InDOS flag: a byte that stays 0 (DOS is never busy when a program runs).
  r.es = kDosDataSeg;
  r.bx = 0x30;
}

void get_vector(Machine& m, Regs& r) {  // 35h
  r.bx = m.mem.w(r.al() * 4u);
  r.es = m.mem.w(r.al() * 4u + 2);
}

void switch_char(Machine&, Regs& r) {  // 37h
  if (r.al() == 0) {
    r.set_dl('/');
    r.set_al(0);
  } else if (r.al() == 1) {
    r.set_al(0);
  } else {
    r.set_al(0xFF);
  }
}

void allocate(Machine& m, Regs& r) {  // 48h
  std::uint16_t seg = 0, largest = 0;
  int e = mcb_alloc(m.mem, r.bx, m.psp, seg, largest);
  if (e) {
    r.fail(static_cast<std::uint16_t>(e));
    r.bx = largest;
  } else {
    r.ax = seg;
    r.ok();
  }
}

void free_block(Machine& m, Regs& r) {  // 49h
  int e = mcb_free(m.mem, r.es);
  if (e) r.fail(static_cast<std::uint16_t>(e));
  else r.ok();
}

void resize_block(Machine& m, Regs& r) {  // 4Ah
  std::uint16_t largest = 0;
  int e = mcb_resize(m.mem, r.es, r.bx, largest);
  if (e) {
    r.fail(static_cast<std::uint16_t>(e));
    r.bx = largest;
  } else {
    if (r.es == m.psp) m.mem.setw(Memory::lin(m.psp, 2), static_cast<std::uint16_t>(m.psp + r.bx));
    r.ok();
  }
}

void exit_program(Machine& m, Regs& r) {  // 4Ch
  m.terminate(r.al(), 0, r);
}

void child_return_code(Machine& m, Regs& r) {  // 4Dh
  r.ax = static_cast<std::uint16_t>((m.child_type << 8) | m.child_code);
  m.child_code = m.child_type = 0;
  r.ok();
}

void set_psp(Machine& m, Regs& r) {  // 50h
  m.psp = r.bx;
}

void get_psp(Machine& m, Regs& r) {  // 51h, 62h
  r.bx = m.psp;
}

void get_verify(Machine& m, Regs& r) {  // 54h
  r.set_al(m.verify);
}

void allocation_strategy(Machine& m, Regs& r) {  // 58h
  switch (r.al()) {
    case 0x00: r.ax = m.alloc_strategy; r.ok(); return;
    case 0x01: m.alloc_strategy = r.bl(); r.ok(); return;
    case 0x02: r.set_al(0); r.ok(); return;  // no upper memory
    case 0x03: r.ok(); return;
    default: r.fail(kErrFunction); return;
  }
}

void extended_error(Machine& m, Regs& r) {  // 59h
  r.ax = m.last_error;
  r.bx = 0x0101;
  r.set_ch(1);
}

}  // namespace dosrun::detail
