// INT 10h of an IBM-compatible machine in its text modes: the services work
// on the text memory and the BIOS data area as a PC's video BIOS does, and the
// screen takes what they did at the next frame like any store of the program.
// Graphics modes and what only a graphics card could do end the program
// with its line.
#include <algorithm>
#include <cstring>

#include "dosrun/video.h"
#include "terminal/console_io.h"

namespace dosrun::detail {

using namespace video;

namespace {

constexpr int kPages = 8;

struct Text {
  Machine& m;
  std::uint32_t page_base(unsigned page) const {
    return (m.mem.b(kBdaMode) == 7 ? kIbmMono : kIbmColour) + (page % kPages) * kPageBytes;
  }
  std::uint32_t cell(unsigned page, int row, int col) const {
    return page_base(page) + static_cast<std::uint32_t>((row * kCols + col) * 2);
  }
  int row(unsigned page) const { return m.mem.b(kBdaCursor + 2 * (page % kPages) + 1); }
  int col(unsigned page) const { return m.mem.b(kBdaCursor + 2 * (page % kPages)); }
  void set_cursor(unsigned page, int row, int col) {
    m.mem.setb(kBdaCursor + 2 * (page % kPages), static_cast<unsigned>(col));
    m.mem.setb(kBdaCursor + 2 * (page % kPages) + 1, static_cast<unsigned>(row));
  }
  unsigned active() const { return m.mem.b(kBdaPage); }
};

void fill_row(Text& t, unsigned page, int row, int from, int to, std::uint8_t attr) {
  for (int c = from; c <= to; ++c) t.m.mem.setw(t.cell(page, row, c), 0x20u | (attr << 8));
}

// Moves the window's rows by LINES (positive: up) and blanks the rows that come
// in; LINES 0, or as many as the window has or more, blanks it whole.
void scroll(Text& t, unsigned page, int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kCols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  int n = lines < 0 ? -lines : lines;
  if (n == 0 || n >= height) {
    for (int r = top; r <= bottom; ++r) fill_row(t, page, r, left, right, attr);
    return;
  }
  std::size_t bytes = static_cast<std::size_t>(right - left + 1) * 2;
  std::uint8_t* mem = t.m.mem.base;
  if (lines > 0) {
    for (int r = top; r + n <= bottom; ++r)
      std::memmove(mem + t.cell(page, r, left), mem + t.cell(page, r + n, left), bytes);
    for (int r = bottom - n + 1; r <= bottom; ++r) fill_row(t, page, r, left, right, attr);
  } else {
    for (int r = bottom; r - n >= top; --r)
      std::memmove(mem + t.cell(page, r, left), mem + t.cell(page, r - n, left), bytes);
    for (int r = top; r < top + n; ++r) fill_row(t, page, r, left, right, attr);
  }
}

// One character as the BIOS teletype writes it: BEL, BS, LF and CR act, every
// other byte is written (with ATTR when given, else into the cell's own
// colour); at the end of the last row the screen moves up a row.
void teletype(Text& t, unsigned page, std::uint8_t c, int attr) {
  int row = t.row(page), col = t.col(page);
  if (row >= kRows) row = kRows - 1;
  if (col >= kCols) col = kCols - 1;
  switch (c) {
    case 0x07:
      dos::con::write("\a");
      return;
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0A:
      ++row;
      break;
    case 0x0D:
      col = 0;
      break;
    default: {
      std::uint32_t a = t.cell(page, row, col);
      t.m.mem.setb(a, c);
      if (attr >= 0) t.m.mem.setb(a + 1, static_cast<unsigned>(attr));
      if (++col >= kCols) {
        col = 0;
        ++row;
      }
      break;
    }
  }
  if (row >= kRows) {
    // The new row takes the colour of the cell the cursor is on.
    std::uint8_t fill = t.m.mem.b(t.cell(page, kRows - 1, col) + 1);
    scroll(t, page, 0, 0, kRows - 1, kCols - 1, 1, fill);
    row = kRows - 1;
  }
  t.set_cursor(page, row, col);
}

// Without a terminal the screen is nobody's: what the BIOS writes as text is
// also passed on to the console's output, so that it is not lost.
void echo_to_output(std::string_view bytes) {
  if (!dos::con::text_screen()) dos::con::write(bytes);
}

void set_mode(Machine& m, Regs& r) {
  unsigned mode = r.al() & 0x7F;
  if (mode != 2 && mode != 3 && mode != 7) {
    m.stop("INT 10h video mode " + hex2(mode) + "h" + (mode <= 1 ? "" : " (graphics)") + " is not available");
    return;
  }
  m.mem.setb(kBdaMode, mode);
  m.mem.setw(kBdaColumns, kCols);
  m.mem.setw(kBdaPageSize, kPageBytes);
  m.mem.setw(kBdaPageStart, 0);
  m.mem.setb(kBdaPage, 0);
  m.mem.setw(kBdaCrtc, mode == 7 ? 0x3B4 : 0x3D4);
  m.mem.setb(kBdaRows, kRows - 1);
  m.mem.setw(kBdaCursorShape, mode == 7 ? 0x0B0C : 0x0607);
  for (int p = 0; p < kPages; ++p) m.mem.setw(kBdaCursor + 2 * static_cast<unsigned>(p), 0);
  if (!(r.al() & 0x80)) {
    std::uint32_t base = mode == 7 ? kIbmMono : kIbmColour;
    for (std::uint32_t a = base; a < base + kPages * kPageBytes; a += 2) m.mem.setw(a, 0x0720);
  }
  video_mode_changed(m);
}

}  // namespace

void int10(Machine& m, Regs& r) {
  Text t{m};
  switch (r.ah()) {
    case 0x00:
      set_mode(m, r);
      return;
    case 0x01:
      m.mem.setw(kBdaCursorShape, r.cx);
      return;
    case 0x02:
      t.set_cursor(r.bh(), r.dh(), r.dl());
      return;
    case 0x03:
      r.set_dh(static_cast<unsigned>(t.row(r.bh())));
      r.set_dl(static_cast<unsigned>(t.col(r.bh())));
      r.cx = m.mem.w(kBdaCursorShape);
      return;
    case 0x05:
      if (r.al() != 0) m.stop("INT 10h display page " + hex2(r.al()) + "h is not available");
      return;
    case 0x06:
    case 0x07:
      scroll(t, t.active(), r.ch(), r.cl(), r.dh(), r.dl(), r.ah() == 0x06 ? r.al() : -r.al(), r.bh());
      return;
    case 0x08: {
      int row = std::min(t.row(r.bh()), kRows - 1), col = std::min(t.col(r.bh()), kCols - 1);
      r.ax = m.mem.w(t.cell(r.bh(), row, col));
      return;
    }
    case 0x09:
    case 0x0A: {
      // CX cells from the cursor on, which stays; never past the page's memory.
      int row = std::min(t.row(r.bh()), kRows - 1), col = std::min(t.col(r.bh()), kCols - 1);
      std::uint32_t a = t.cell(r.bh(), row, col), end = t.page_base(r.bh()) + kPageBytes;
      for (unsigned n = 0; n < r.cx && a < end; ++n, a += 2) {
        m.mem.setb(a, r.al());
        if (r.ah() == 0x09) m.mem.setb(a + 1, r.bl());
      }
      return;
    }
    case 0x0E: {
      teletype(t, t.active(), r.al(), -1);
      char c = static_cast<char>(r.al());
      echo_to_output(std::string_view(&c, 1));
      return;
    }
    case 0x0F:
      r.set_al(m.mem.b(kBdaMode));
      r.set_ah(static_cast<unsigned>(m.mem.w(kBdaColumns)));
      r.set_bh(t.active());
      return;
    case 0x0B:
    case 0x10:
    case 0xFF:  // DOS/V screen update: the screen is always up to date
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
      // AL bit 1: the string holds character and attribute pairs; bit 0: the
      // cursor stays after the string.
      unsigned page = r.bh();
      int row0 = t.row(page), col0 = t.col(page);
      t.set_cursor(page, r.dh(), r.dl());
      std::uint32_t a = Memory::lin(r.es, r.bp);
      bool pairs = r.al() & 2;
      std::string text;
      for (unsigned i = 0; i < r.cx; ++i) {
        std::uint8_t c = m.mem.b(a + (pairs ? 2 * i : i));
        int attr = pairs ? m.mem.b(a + 2 * i + 1) : r.bl();
        teletype(t, page, c, attr);
        text += static_cast<char>(c);
      }
      echo_to_output(text);
      if (!(r.al() & 1)) t.set_cursor(page, row0, col0);
      return;
    }
    case 0x1A:
      if (r.al() == 0) {
        r.set_al(0x1A);
        r.bx = 0x0008;  // a colour VGA
      }
      return;
    default:
      m.stop("INT 10h AH=" + hex2(r.ah()) + "h is not available");
      return;
  }
}

}  // namespace dosrun::detail
