// INT 21h, console and devices: the keyboard and screen calls through the
// standard handles, and IOCTL.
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

// Reads a key for AH=01h/07h/08h; false when Ctrl-C ended the program
// meanwhile (R then holds its parent's registers, or the run is over).
bool key_into_al(Machine& m, Regs& r, bool echo, bool check_break) {
  std::uint16_t psp = m.psp;
  int k = read_stdin_byte(m, echo, check_break, r);
  if (m.call_over(psp)) return false;
  r.set_al(k);
  return true;
}

void ioctl(Machine& m, Regs& r) {
  std::uint8_t sub = r.al();
  if (sub == 0x08 || sub == 0x09) {  // by drive
    int d = r.bl() ? r.bl() : dos::current_drive();
    if (!dos::drive_valid(d)) {
      r.fail(dos::kErrInvalidDrive);
      return;
    }
    if (sub == 0x08) r.ax = static_cast<std::uint16_t>(dos::drive_removable(d));
    else r.dx = 0;
    r.ok();
    return;
  }
  if (sub == 0x0E || sub == 0x0F) {  // one letter per drive
    r.set_al(0);
    r.ok();
    return;
  }
  if (sub == 0x0B) {
    r.ok();
    return;
  }
  OpenFile* f = file_of_handle(m, r.bx);
  if (!f) {
    r.fail(kErrBadHandle);
    return;
  }
  switch (sub) {
    case 0x00:
      r.dx = f->device_info();
      r.ax = r.dx;
      r.ok();
      return;
    case 0x01:  // of the bits a program may set, raw mode of the console counts
      if (f->kind == OpenFile::Kind::kConsole) f->raw = (r.dx & 0x20) != 0;
      r.ok();
      return;
    case 0x06: {
      bool ready = true;
      if (f->kind == OpenFile::Kind::kConsole) ready = console_key_ready(m);
      else if (f->kind == OpenFile::Kind::kFile) {
        struct stat st;
        off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
        ready = !(::fstat(f->fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= st.st_size);
      }
      r.set_al(ready ? 0xFF : 0);
      r.ok();
      return;
    }
    case 0x07:
      r.set_al(0xFF);
      r.ok();
      return;
    case 0x0A:
      r.dx = 0;
      r.ok();
      return;
    default:
      unavailable(m, r, true);
      return;
  }
}

// ------------------------------------------------------------ the calls

void read_key_echoed(Machine& m, Regs& r) {  // 01h
  key_into_al(m, r, true, true);
}

void write_char(Machine& m, Regs& r) {  // 02h
  char c = static_cast<char>(r.dl());
  write_stdout(m, std::string_view(&c, 1));
  r.set_al(r.dl());
}

void direct_console(Machine& m, Regs& r) {  // 06h
  if (r.dl() == 0xFF) {
    OpenFile* in = file_of_handle(m, 0);
    bool file = in && in->kind == OpenFile::Kind::kFile;
    if (file || console_key_ready(m)) {
      int k = file ? read_stdin_byte(m, false, false, r) : console_key(m, false);
      r.set_al(k < 0 ? 0 : k);
      r.set_flag(kZero, false);
    } else {
      r.set_al(0);
      r.set_flag(kZero, true);
    }
    return;
  } else {
    char c = static_cast<char>(r.dl());
    write_stdout(m, std::string_view(&c, 1));
    r.set_al(r.dl());
  }
}

void read_key_direct(Machine& m, Regs& r) {  // 07h
  key_into_al(m, r, false, false);
}

void read_key(Machine& m, Regs& r) {  // 08h
  key_into_al(m, r, false, true);
}

void write_string(Machine& m, Regs& r) {  // 09h
  std::uint32_t a = ds_dx(r);
  std::string s;
  for (std::uint32_t i = 0; i < 0x10000; ++i) {
    char c = static_cast<char>(m.mem.b(a + i));
    if (c == '$') break;
    s += c;
  }
  write_stdout(m, s);
  r.set_al('$');
}

void read_line(Machine& m, Regs& r) {  // 0Ah
  std::uint32_t a = ds_dx(r);
  std::uint8_t max = m.mem.b(a);
  if (max == 0) return;
  std::uint16_t psp = m.psp;
  std::string line = buffered_input(m, max - 1u, r);
  if (m.call_over(psp)) return;
  m.mem.setb(a + 1, static_cast<std::uint8_t>(line.size()));
  m.mem.put(a + 2, line.data(), line.size());
  m.mem.setb(a + 2 + static_cast<std::uint32_t>(line.size()), 0x0D);
}

void input_status(Machine& m, Regs& r) {  // 0Bh
  OpenFile* in = file_of_handle(m, 0);
  bool ready;
  if (in && in->kind == OpenFile::Kind::kFile) {
    struct stat st;
    off_t pos = ::lseek(in->fd, 0, SEEK_CUR);
    ready = !(::fstat(in->fd, &st) == 0 && S_ISREG(st.st_mode) && pos >= st.st_size);
  } else {
    ready = !m.console_line.empty() || console_key_ready(m);
    // The status call is where DOS looks for Ctrl-C: a program that
    // polls it gets the break, not a key 03h left waiting.
    if (ready && m.console_line.empty() && !m.keys.empty() && m.keys.front() == 0x03) {
      ctrl_c_break(m, r, true);
      return;
    }
  }
  r.set_al(ready ? 0xFF : 0);
}

void flush_and_read(Machine& m, Regs& r) {  // 0Ch
  m.keys.clear();
  m.console_line.clear();
  std::uint8_t then = r.al();
  if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
    r.set_ah(then);
    std::uint16_t psp = m.psp;
    serve_int21(m, r);
    // After a Ctrl-C that went to the program's handler its IRET makes this
    // call again, the flush with it.
    if (!m.call_over(psp) || (m.in_break && !m.ending() && m.psp == psp)) r.set_ah(0x0C);
  }
}

}  // namespace dosrun::detail
