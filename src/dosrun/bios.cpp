// The BIOS calls a DOS program of this machine may make besides the video
// BIOS (video_bios.cpp, pc98_bios.cpp): the keyboard, the clock, the
// equipment and memory words, the printer.
#include <unistd.h>

#include <cstdio>

#include "dosrun/internal.h"
#include "dosrun/video.h"
#include "terminal/console_io.h"

namespace dosrun::detail {

namespace {

void bios_unavailable(Machine& m, std::uint8_t n, const Regs& r) {
  m.stop("INT " + hex2(n) + "h AH=" + hex2(r.ah()) + "h is not available");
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

}  // namespace

void complete_extended_key(Machine& m) {
  if (m.keys.size() >= 2 || m.keys.empty() || m.keys.front() != 0) return;
  // The NUL alone is waiting (a look at the keys took it): its scan code is
  // the console's next byte, which the queue must not hand out again.
  m.keys.pop_front();
  int s = console_key(m, true);
  m.keys.push_back(0);
  m.keys.push_back(s < 0 ? 0 : s);
}

namespace {

// Keys of the grey block beside the typewriter keys: the enhanced services
// (AH=10h, 11h) give them with E0h for the character, as a PC keyboard does.
bool grey_key(int scan) {
  return scan == 0x47 || scan == 0x48 || scan == 0x49 || scan == 0x4B || scan == 0x4D || scan == 0x4F ||
         scan == 0x50 || scan == 0x51 || scan == 0x52 || scan == 0x53;
}

// A key as INT 16h gives it: scan code and character, or -1 at end of input.
// ENHANCED: the grey keys as the AH=10h services give them.
int next_key_word(Machine& m, bool take, bool enhanced) {
  if (m.keys.empty()) {
    int k = console_key(m, true);
    if (k < 0) return -1;
    m.keys.push_back(k);
  }
  int k = m.keys.front();
  if (k == 0) {  // an extended key: NUL and its scan code
    complete_extended_key(m);
    int scan = m.keys[1];
    if (take) m.keys.erase(m.keys.begin(), m.keys.begin() + 2);
    return (scan << 8) | (enhanced && grey_key(scan) ? 0xE0 : 0);
  }
  if (take) m.keys.pop_front();
  // The console gives the Delete key as 7Fh; the keyboard has it as a key
  // without a character.
  if (k == 0x7F) return 0x5300 | (enhanced ? 0xE0 : 0);
  return (scan_of(k) << 8) | k;
}

void keyboard(Machine& m, Regs& r) {
  bool enhanced = r.ah() >= 0x10;
  switch (r.ah()) {
    case 0x00:
    case 0x10: {
      int w = next_key_word(m, true, enhanced);
      // After the end of the input, Ctrl-Z, as the DOS reads give.
      r.ax = static_cast<std::uint16_t>(w < 0 ? (scan_of(0x1A) << 8) | 0x1A : w);
      return;
    }
    case 0x01:
    case 0x11:
      if (console_key_ready(m)) {
        int w = next_key_word(m, false, enhanced);
        r.ax = static_cast<std::uint16_t>(w < 0 ? 0 : w);
        r.set_flag(kZero, false);
      } else {
        r.set_flag(kZero, true);
      }
      return;
    case 0x02:  // no shift key is known to be down: the flags as the program left them
      r.set_al(m.mem.b(0x417));
      return;
    case 0x12:
      r.set_al(m.mem.b(0x417));
      r.set_ah(m.mem.b(0x418) & 0x73);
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
    case 0x10:
      if (m.video && m.video->pc9801) break;
      int10(m, r);
      return;
    case 0x18:
      if (!m.video || !m.video->pc9801) break;
      int18(m, r);
      return;
    case 0x11: r.ax = m.mem.w(0x410); return;
    case 0x12: r.ax = 640; return;
    case 0x15: system_services(m, r); return;
    case 0x16: keyboard(m, r); return;
    case 0x17: printer(m, r); return;
    case 0x1A: clock(m, r); return;
    default: break;
  }
  m.stop("INT " + hex2(n) + "h is not available");
}

}  // namespace dosrun::detail
