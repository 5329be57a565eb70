// The BIOS calls a DOS program of this machine may make: the video services
// a text program needs (teletype, cursor, clear), the keyboard, the clock,
// the equipment and memory words. The screen is the machine's console, a
// stream of bytes with ANSI sequences: what only a video card could do
// (graphics modes, other pages) ends the program with its line.
#include <unistd.h>

#include <cstdio>

#include "dosrun/internal.h"
#include "machine/console_io.h"

namespace dosrun::detail {

namespace {

constexpr std::uint32_t kCursorCol = 0x450, kCursorRow = 0x451;
constexpr int kRows = 25, kCols = 80;

void bios_unavailable(Machine& m, std::uint8_t n, const Regs& r) {
  m.stop("INT " + hex2(n) + "h AH=" + hex2(r.ah()) + "h is not available");
}

void move_cursor(Machine& m, int row, int col) {
  if (row >= kRows) row = kRows - 1;
  if (col >= kCols) col = kCols - 1;
  m.mem.setb(kCursorRow, static_cast<unsigned>(row));
  m.mem.setb(kCursorCol, static_cast<unsigned>(col));
  char seq[32];
  std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row + 1, col + 1);
  console_out(m, seq);
}

void video(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      unsigned mode = r.al() & 0x7F;
      if (mode != 2 && mode != 3 && mode != 7) {
        m.stop("INT 10h video mode " + hex2(mode) + "h (graphics) is not available");
        return;
      }
      m.mem.setb(0x449, mode);
      if (!(r.al() & 0x80)) console_out(m, "\x1b[2J");
      move_cursor(m, 0, 0);
      return;
    }
    case 0x01:  // the cursor's shape is the terminal's
    case 0x0B:
    case 0x10:
    case 0xFF:  // DOS/V screen update: the console is always up to date
      return;
    case 0x02:
      if (r.bh() != 0) return;
      move_cursor(m, r.dh(), r.dl());
      return;
    case 0x03:
      r.set_dh(m.mem.b(kCursorRow));
      r.set_dl(m.mem.b(kCursorCol));
      r.cx = 0x0607;
      return;
    case 0x05:
      if (r.al() != 0) m.stop("INT 10h display page " + hex2(r.al()) + "h is not available");
      return;
    case 0x06:
    case 0x07: {
      bool full = r.ch() == 0 && r.cl() == 0 && r.dh() >= kRows - 1 && r.dl() >= kCols - 1;
      if (r.al() == 0 && full) {
        console_out(m, "\x1b[2J");
        move_cursor(m, m.mem.b(kCursorRow), m.mem.b(kCursorCol));
        return;
      }
      if (r.al() == 0) {  // blank a window, row by row
        int row0 = m.mem.b(kCursorRow), col0 = m.mem.b(kCursorCol);
        for (int row = r.ch(); row <= r.dh() && row < kRows; ++row) {
          move_cursor(m, row, r.cl());
          int width = std::min<int>(r.dl(), kCols - 1) - r.cl() + 1;
          if (width > 0) console_out(m, std::string(static_cast<std::size_t>(width), ' '));
        }
        move_cursor(m, row0, col0);
        return;
      }
      if (full && r.ah() == 0x06) {  // the whole screen up: new lines at the bottom
        int row0 = m.mem.b(kCursorRow), col0 = m.mem.b(kCursorCol);
        move_cursor(m, kRows - 1, 0);
        console_out(m, std::string(r.al(), '\n'));
        move_cursor(m, row0, col0);
        return;
      }
      m.stop("INT 10h AH=" + hex2(r.ah()) + "h on part of the screen is not available");
      return;
    }
    case 0x08:  // the screen cannot be read back: a blank in the normal colour
      r.ax = 0x0720;
      return;
    case 0x09:
    case 0x0A: {
      if (r.cx == 0) return;
      char c = static_cast<char>(r.al());
      std::string s(std::min<std::size_t>(r.cx, kRows * kCols), c);
      int row = m.mem.b(kCursorRow), col = m.mem.b(kCursorCol);
      console_out(m, s);
      move_cursor(m, row, col);
      return;
    }
    case 0x0E: {
      char c = static_cast<char>(r.al());
      console_out(m, std::string_view(&c, 1));
      return;
    }
    case 0x0F:
      r.set_al(m.mem.b(0x449));
      r.set_ah(kCols);
      r.set_bh(0);
      return;
    case 0x11:
      if (r.al() == 0x30) {
        r.cx = 16;
        r.set_dl(kRows - 1);
      }
      return;
    case 0x12:  // no EGA information: BL stays as asked
    case 0x1B:
    case 0x4F:  // no VESA BIOS: AX stays as asked
    case 0xFE:  // no DOS/V shadow buffer: ES:DI stay as asked
      return;
    case 0x13: {
      std::uint32_t a = Memory::lin(r.es, r.bp);
      bool attrs = r.al() & 2;
      std::string s;
      for (std::uint32_t i = 0; i < r.cx; ++i) s += static_cast<char>(m.mem.b(a + (attrs ? 2 * i : i)));
      int row = m.mem.b(kCursorRow), col = m.mem.b(kCursorCol);
      move_cursor(m, r.dh(), r.dl());
      console_out(m, s);
      if (!(r.al() & 1)) move_cursor(m, row, col);
      return;
    }
    case 0x1A:
      if (r.al() == 0) {
        r.set_al(0x1A);
        r.bx = 0x0008;  // a colour VGA
      }
      return;
    default:
      bios_unavailable(m, 0x10, r);
      return;
  }
}

// The scan code a PC keyboard gives with an ASCII key (US layout).
std::uint8_t scan_of(int c) {
  static const char row1[] = "1234567890-=";
  static const char row2[] = "qwertyuiop[]";
  static const char row3[] = "asdfghjkl;'`";
  static const char row4[] = "zxcvbnm,./";
  switch (c) {
    case 0x1B: return 0x01;
    case 0x08: return 0x0E;
    case 0x09: return 0x0F;
    case 0x0D: return 0x1C;
    case ' ': return 0x39;
    default: break;
  }
  int l = (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 1 && c <= 26) l = 'a' + c - 1;  // Ctrl + letter
  for (int i = 0; row1[i]; ++i) if (row1[i] == l) return static_cast<std::uint8_t>(0x02 + i);
  for (int i = 0; row2[i]; ++i) if (row2[i] == l) return static_cast<std::uint8_t>(0x10 + i);
  for (int i = 0; row3[i]; ++i) if (row3[i] == l) return static_cast<std::uint8_t>(0x1E + i);
  for (int i = 0; row4[i]; ++i) if (row4[i] == l) return static_cast<std::uint8_t>(0x2C + i);
  return 0;
}

// A key as INT 16h gives it: scan code and character, or -1 at end of input.
int next_key_word(Machine& m, bool take) {
  if (m.keys.empty()) {
    int k = console_key(m, true);
    if (k < 0) return -1;
    m.keys.push_back(k);
  }
  int k = m.keys.front();
  if (k == 0) {  // an extended key: NUL and its scan code
    if (m.keys.size() < 2) {
      int s = console_key(m, true);
      if (s < 0) s = 0;
      m.keys.push_back(s);
    }
    int word = m.keys[1] << 8;
    if (take) m.keys.erase(m.keys.begin(), m.keys.begin() + 2);
    return word;
  }
  if (take) m.keys.pop_front();
  return (scan_of(k) << 8) | k;
}

void keyboard(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      dos::con::flush();
      int w = next_key_word(m, true);
      // After the end of the input, Ctrl-Z, as the DOS reads give.
      r.ax = static_cast<std::uint16_t>(w < 0 ? (scan_of(0x1A) << 8) | 0x1A : w);
      return;
    }
    case 0x01:
    case 0x11:
      if (console_key_ready(m)) {
        int w = next_key_word(m, false);
        r.ax = static_cast<std::uint16_t>(w < 0 ? 0 : w);
        r.set_flag(kZero, false);
      } else {
        r.set_flag(kZero, true);
      }
      return;
    case 0x02:
    case 0x12:
      r.ax = 0;
      return;
    case 0x03:
      return;
    case 0x05:
      if (r.cl() == 0) {
        m.keys.push_back(0);
        m.keys.push_back(r.ch());
      } else {
        m.keys.push_back(r.cl());
      }
      r.set_al(0);
      return;
    default:
      bios_unavailable(m, 0x16, r);
      return;
  }
}

unsigned bcd(int v) { return static_cast<unsigned>((v / 10) * 16 + v % 10); }

void clock(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00: {
      std::uint32_t t = m.ticks();
      r.cx = static_cast<std::uint16_t>(t >> 16);
      r.dx = static_cast<std::uint16_t>(t & 0xFFFF);
      r.set_al(0);
      return;
    }
    case 0x02: {
      dos::DateTime t = dos::now();
      r.set_ch(bcd(t.hour));
      r.set_cl(bcd(t.minute));
      r.set_dh(bcd(t.second));
      r.set_dl(0);
      r.ok();
      return;
    }
    case 0x04: {
      dos::DateTime t = dos::now();
      r.set_ch(bcd(t.year / 100));
      r.set_cl(bcd(t.year % 100));
      r.set_dh(bcd(t.month));
      r.set_dl(bcd(t.day));
      r.ok();
      return;
    }
    case 0x01:
    case 0x03:
    case 0x05:  // the machine's clock is the host's: setting it changes nothing
      r.ok();
      return;
    default:
      bios_unavailable(m, 0x1A, r);
      return;
  }
}

void system_services(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x86: {  // wait CX:DX microseconds (at most a few seconds)
      unsigned long us = (static_cast<unsigned long>(r.cx) << 16) | r.dx;
      dos::con::flush();
      ::usleep(static_cast<useconds_t>(std::min(us, 5000000ul)));
      r.ok();
      return;
    }
    case 0x88:
      r.ax = 0;  // no extended memory
      r.ok();
      return;
    default:  // what a BIOS says of a function it does not have
      (void)m;
      r.set_ah(0x86);
      r.set_flag(kCarry, true);
      return;
  }
}

void printer(Machine& m, Regs& r) {
  if (r.ah() == 0x00) {
    OpenFile* prn = m.files.size() > 4 ? m.files[4].get() : nullptr;
    if (prn && prn->kind == OpenFile::Kind::kPrinter) {
      if (!prn->printer) prn->printer = dos::File::open_printer();
      char c = static_cast<char>(r.al());
      if (prn->printer) prn->printer->write(&c, 1);
    }
  }
  r.set_ah(0x90);  // selected, not busy
}

}  // namespace

void bios_int(Machine& m, std::uint8_t n, Regs& r) {
  switch (n) {
    case 0x10: video(m, r); return;
    case 0x11: r.ax = m.mem.w(0x410); return;
    case 0x12: r.ax = 640; return;
    case 0x15: system_services(m, r); return;
    case 0x16: keyboard(m, r); return;
    case 0x17: printer(m, r); return;
    case 0x1A: clock(m, r); return;
    default:
      m.stop("INT " + hex2(n) + "h is not available");
      return;
  }
}

}  // namespace dosrun::detail
