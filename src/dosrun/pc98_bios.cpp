// INT 18h of a PC-9801: the keyboard and CRT services text programs use.
// Keys come from the machine's console as on the IBM side and are given with
// the PC-9801 keyboard's key codes (a JIS layout); a key with no character of
// its own (the cursor keys, the function keys) has 00h for its character.
// The text screen is the memory at A000h/A200h (video.cpp); the graphics
// screen and what only the graphics hardware does end the program.
#include <string>

#include "dosrun/video.h"

namespace dosrun::detail {

using namespace video;

namespace {

// The key code of an ASCII character on the PC-9801 keyboard, -1 for none.
int pc98_code(int c) {
  static const char* const kRows[] = {
      "\x1b" "1234567890-^\\\x08\t",  // 00h..0Fh
      "qwertyuiop@[\r",               // 10h..1Ch
      "asdfghjkl;:]",                 // 1Dh..28h
      "zxcvbnm,./_ ",                 // 29h..34h
  };
  static const char* const kShifted[] = {
      "\x1b!\"#$%&'()0=~|\x08\t",
      "QWERTYUIOP`{\r",
      "ASDFGHJKL+*}",
      "ZXCVBNM<>?_ ",
  };
  static const int kFirst[] = {0x00, 0x10, 0x1D, 0x29};
  if (c >= 1 && c <= 26 && c != 0x08 && c != 0x09 && c != 0x0D) c = 'a' + c - 1;  // Ctrl + letter
  for (int r = 0; r < 4; ++r) {
    std::string plain = kRows[r], shifted = kShifted[r];
    for (std::size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == c || (i < shifted.size() && shifted[i] == c)) return kFirst[r] + static_cast<int>(i);
    }
  }
  return -1;
}

// The PC-9801 key of a key the console gives as NUL and an IBM scan code.
int pc98_special(int scan) {
  switch (scan) {
    case 0x48: return 0x3A;  // up
    case 0x4B: return 0x3B;  // left
    case 0x4D: return 0x3C;  // right
    case 0x50: return 0x3D;  // down
    case 0x47: return 0x3E;  // HOME/CLR
    case 0x4F: return 0x3F;  // End: HELP, where the PC-9801 has its key
    case 0x49: return 0x37;  // PgUp: ROLL DOWN (the text moves down)
    case 0x51: return 0x36;  // PgDn: ROLL UP
    case 0x52: return 0x38;  // INS
    case 0x0F: return 0x0F;  // Shift-Tab: TAB
    default: break;
  }
  if (scan >= 0x3B && scan <= 0x44) return 0x62 + (scan - 0x3B);  // f1..f10
  return 0;
}

// The key as INT 18h gives it (key code in the high byte), -1 at the end of
// input; TAKE: taken from the keys waiting.
int pc98_key(Machine& m, bool take) {
  if (m.keys.empty()) {
    int k = console_key(m, true);
    if (k < 0) return -1;
    m.keys.push_back(k);
  }
  int k = m.keys.front();
  if (k == 0) {
    complete_extended_key(m);
    int scan = m.keys[1];
    if (take) m.keys.erase(m.keys.begin(), m.keys.begin() + 2);
    return pc98_special(scan) << 8;
  }
  if (take) m.keys.pop_front();
  if (k == 0x7F) return 0x397F;  // DEL
  int code = pc98_code(k);
  return ((code < 0 ? 0 : code) << 8) | k;  // bytes of typed kanji come as they are
}

void unavailable(Machine& m, const Regs& r) {
  m.stop("INT 18h AH=" + hex2(r.ah()) + "h is not available");
}

}  // namespace

void int18(Machine& m, Regs& r) {
  switch (r.ah()) {
    case 0x00: {  // read a key, waiting for one
      int w = pc98_key(m, true);
      r.ax = static_cast<std::uint16_t>(w < 0 ? 0 : w);
      return;
    }
    case 0x01:  // key buffer sense: BH 1 and the key (left waiting), or BH 0
      if (console_key_ready(m)) {
        int w = pc98_key(m, false);
        r.ax = static_cast<std::uint16_t>(w < 0 ? 0 : w);
        r.set_bh(1);
      } else {
        r.set_bh(0);
      }
      return;
    case 0x02:  // shift keys: none is known to be down
      r.set_al(0);
      return;
    case 0x03:  // keyboard interface set up: the keys typed ahead stay
      return;
    case 0x04:  // the key matrix: no key is known to be down
      r.set_ah(0);
      return;
    case 0x05:  // read a key without waiting
      if (console_key_ready(m)) {
        int w = pc98_key(m, true);
        r.ax = static_cast<std::uint16_t>(w < 0 ? 0 : w);
        r.set_bh(1);
      } else {
        r.set_bh(0);
      }
      return;
    case 0x0A:  // CRT mode: the screen is 80x25 whatever is asked
    case 0x0E:  // one display area, from the start of the text memory
    case 0x10:  // the cursor's blinking is the terminal's
      return;
    case 0x0B:
      r.set_al(0);
      return;
    case 0x0C:
      pc98_show_text(m, true);
      return;
    case 0x0D:
      pc98_show_text(m, false);
      return;
    case 0x11:
      pc98_show_cursor(m, true);
      return;
    case 0x12:
      pc98_show_cursor(m, false);
      return;
    case 0x13:  // DX: the cursor's byte offset in the text memory
      pc98_place_cursor(m, r.dx);
      return;
    case 0x16: {  // the whole text memory: DL the character, DH the attribute
      for (std::uint32_t a = kPc98Text; a < kPc98Attr; a += 2) m.mem.setw(a, r.dl());
      for (std::uint32_t a = kPc98Attr; a < kPc98End; a += 2) m.mem.setw(a, r.dh());
      return;
    }
    case 0x41:  // the graphics screen off: it never was on
      return;
    default:
      unavailable(m, r);
      return;
  }
}

}  // namespace dosrun::detail
