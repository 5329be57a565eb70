// The text memory kept one with the machine's screen (see video.h).
#include "dosrun/video.h"

#include <cstring>

#include "terminal/console_io.h"
#include "machine/machine.h"
#include "encoding/sjis.h"

namespace dosrun::detail {

using dos::screen::Cell;
using dos::screen::Width;
using namespace video;

namespace video {

std::uint8_t ibm_attribute(const Cell& c) {
  if (c.ibm) return c.attr;
  // The console's colours (red 1, green 2, blue 4) in IBM order (blue 1,
  // green 2, red 4); reversed is that colour behind black text.
  static const std::uint8_t kIbm[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::uint8_t colour = kIbm[c.attr & dos::screen::kColourMask];
  std::uint8_t a;
  if (c.attr & dos::screen::kReverse) a = colour == 0 ? 0x07 : static_cast<std::uint8_t>(colour << 4);
  else a = colour;
  if (c.attr & dos::screen::kSecret) a = static_cast<std::uint8_t>((a & 0x70) | ((a >> 4) & 7));
  if (c.attr & dos::screen::kBlink) a |= 0x80;
  return a;
}

// The PC-9801 text attribute: bit 0 shown (clear: secret), 1 blink, 2
// reverse, 3 underline, colour in bits 5 (blue), 6 (red), 7 (green).
std::uint8_t pc98_attribute(std::uint8_t model) {
  unsigned colour = model & dos::screen::kColourMask;  // red 1, green 2, blue 4
  unsigned a = ((colour & 4) ? 0x20 : 0) | ((colour & 1) ? 0x40 : 0) | ((colour & 2) ? 0x80 : 0);
  if (!(model & dos::screen::kSecret)) a |= 0x01;
  if (model & dos::screen::kBlink) a |= 0x02;
  if (model & dos::screen::kReverse) a |= 0x04;
  if (model & dos::screen::kUnderline) a |= 0x08;
  return static_cast<std::uint8_t>(a);
}

std::uint8_t model_attribute(std::uint8_t pc98) {
  unsigned colour = ((pc98 & 0x40) ? 1 : 0) | ((pc98 & 0x80) ? 2 : 0) | ((pc98 & 0x20) ? 4 : 0);
  unsigned a = colour;
  if (!(pc98 & 0x01)) a |= dos::screen::kSecret;
  if (pc98 & 0x02) a |= dos::screen::kBlink;
  if (pc98 & 0x04) a |= dos::screen::kReverse;
  if (pc98 & 0x08) a |= dos::screen::kUnderline;
  return static_cast<std::uint8_t>(a);
}

bool jis_to_sjis(unsigned j1, unsigned j2, unsigned char& s1, unsigned char& s2) {
  if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return false;
  s1 = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
  if (j1 & 1) s2 = static_cast<unsigned char>(j2 + (j2 >= 0x60 ? 0x20 : 0x1F));
  else s2 = static_cast<unsigned char>(j2 + 0x7E);
  return true;
}

bool sjis_to_jis(unsigned char s1, unsigned char s2, unsigned& j1, unsigned& j2) {
  if (!dos::sjis::is_lead(s1) || !dos::sjis::is_trail(s2) || s1 > 0xEF) return false;
  j1 = (s1 <= 0x9F ? s1 - 0x70u : s1 - 0xB0u) * 2;
  if (s2 >= 0x9F) {
    j2 = s2 - 0x7Eu;
  } else {
    j1 -= 1;
    j2 = s2 - (s2 >= 0x80 ? 0x20u : 0x1Fu);
  }
  return j1 >= 0x21 && j1 <= 0x7E && j2 >= 0x21 && j2 <= 0x7E;
}

}  // namespace video

namespace {

bool pc9801_machine() {
  try {
    return dos::machine_open() && dos::settings().pc9801;
  } catch (...) {
    return false;
  }
}

Video& state(Machine& m) { return *m.video; }

// ---------------------------------------------------------------- IBM

std::uint32_t cell_at(const Video& v, int row, int col) {
  return v.base + static_cast<std::uint32_t>((row * kCols + col) * 2);
}

// The cells of row ROW as the memory holds them: a Shift_JIS lead byte whose
// next cell holds a trail byte is a double-byte character over both cells,
// read from the left of the row as the console reads a line.
void ibm_row(const Machine& m, const Video& v, int row, Cell out[kCols]) {
  const std::uint8_t* p = m.mem.base + cell_at(v, row, 0);
  for (int c = 0; c < kCols; ++c) {
    unsigned char ch = p[c * 2], at = p[c * 2 + 1];
    if (dos::sjis::is_lead(ch) && c + 1 < kCols && dos::sjis::is_trail(p[c * 2 + 2])) {
      unsigned char tr = p[c * 2 + 2];
      out[c] = Cell{ch, tr, at, Width::kLeft, true};
      out[c + 1] = Cell{ch, tr, p[c * 2 + 3], Width::kRight, true};
      ++c;
    } else {
      out[c] = Cell{ch, 0, at, Width::kSingle, true};
    }
  }
}

void ibm_store(Machine& m, Video& v, int row, int col, const Cell& c) {
  std::uint32_t a = cell_at(v, row, col);
  unsigned char ch = c.width == Width::kRight ? c.trail : c.lead;
  m.mem.base[a] = ch;
  m.mem.base[a + 1] = ibm_attribute(c);
  std::size_t at = static_cast<std::size_t>(row * kCols + col) * 2;
  v.shadow[at] = ch;
  v.shadow[at + 1] = m.mem.base[a + 1];
}

// ---------------------------------------------------------------- PC-9801

std::uint16_t word_at(const Machine& m, std::uint32_t a) {
  return static_cast<std::uint16_t>(m.mem.base[a] | (m.mem.base[a + 1] << 8));
}

// A kanji is stored in both of its cells as the low byte JIS row - 20h (the
// right cell with bit 7 set) and the high byte the JIS column.
void pc98_row(const Machine& m, int row, Cell out[kCols]) {
  for (int c = 0; c < kCols; ++c) {
    std::uint32_t off = static_cast<std::uint32_t>((row * kCols + c) * 2);
    std::uint16_t w = word_at(m, kPc98Text + off);
    std::uint8_t attr = model_attribute(m.mem.base[kPc98Attr + off]);
    unsigned lo = w & 0xFF, hi = w >> 8;
    if (hi == 0) {
      out[c] = Cell{static_cast<unsigned char>(lo), 0, attr, Width::kSingle, false};
      continue;
    }
    unsigned char s1 = 0, s2 = 0;
    bool pair = !(lo & 0x80) && c + 1 < kCols && word_at(m, kPc98Text + off + 2) == (w | 0x80) &&
                jis_to_sjis((lo & 0x7F) + 0x20, hi, s1, s2);
    if (pair) {
      std::uint8_t attr2 = model_attribute(m.mem.base[kPc98Attr + off + 2]);
      out[c] = Cell{s1, s2, attr, Width::kLeft, false};
      out[c + 1] = Cell{s1, s2, attr2, Width::kRight, false};
      ++c;
    } else {
      out[c] = Cell{' ', 0, attr, Width::kSingle, false};  // half a kanji alone
    }
  }
}

void pc98_store(Machine& m, Video& v, int row, int col, const Cell& c) {
  std::uint32_t off = static_cast<std::uint32_t>((row * kCols + col) * 2);
  unsigned w = c.lead;
  unsigned j1, j2;
  if (c.width != Width::kSingle) {
    w = '?';
    if (sjis_to_jis(c.lead, c.trail, j1, j2))
      w = (j2 << 8) | (j1 - 0x20) | (c.width == Width::kRight ? 0x80 : 0);
  }
  unsigned attr = c.ibm ? 0xE1 : pc98_attribute(c.attr);
  m.mem.setw(kPc98Text + off, w);
  m.mem.setw(kPc98Attr + off, attr);
  std::memcpy(v.shadow + off, m.mem.base + kPc98Text + off, 2);
  std::memcpy(v.shadow_attr + off, m.mem.base + kPc98Attr + off, 2);
}

std::uint8_t* memory_copy(Machine& m, const Video& v) {
  return m.mem.base + (v.pc9801 ? kPc98Text : v.base);
}

constexpr std::size_t kRowBytes = 2 * kCols;

void take_shadow(Machine& m, Video& v) {
  std::memcpy(v.shadow, memory_copy(m, v), sizeof v.shadow);
  if (v.pc9801) std::memcpy(v.shadow_attr, m.mem.base + kPc98Attr, sizeof v.shadow_attr);
}

bool row_changed(Machine& m, const Video& v, int row) {
  std::size_t at = static_cast<std::size_t>(row) * kRowBytes;
  if (std::memcmp(v.shadow + at, memory_copy(m, v) + at, kRowBytes) != 0) return true;
  return v.pc9801 && std::memcmp(v.shadow_attr + at, m.mem.base + kPc98Attr + at, kRowBytes) != 0;
}

// Whether the program stored into the cell since the last look.
bool cell_changed(Machine& m, const Video& v, int row, int col) {
  if (col < 0 || col >= kCols) return false;
  std::size_t at = static_cast<std::size_t>(row * kCols + col) * 2;
  const std::uint8_t* now = memory_copy(m, v) + at;
  if (now[0] != v.shadow[at] || now[1] != v.shadow[at + 1]) return true;
  return v.pc9801 && m.mem.base[kPc98Attr + at] != v.shadow_attr[at];
}

// The cursor as the program set it: the BIOS data area's words (IBM).
void cursor_from_memory(Machine& m, Video& v, dos::screen::Screen& s, bool& changed) {
  if (v.pc9801) return;
  int col = m.mem.b(kBdaCursor), row = m.mem.b(kBdaCursor + 1);
  std::uint16_t shape = m.mem.w(kBdaCursorShape);
  if (row == v.cursor_row && col == v.cursor_col && shape == v.cursor_shape) return;
  bool off_screen = row >= kRows || col >= kCols;
  if (row != v.cursor_row || col != v.cursor_col) s.place_cursor(row, col);
  // A shape with bit 5 of its start line, or that starts below its end, shows
  // none; so does a cursor put off the screen (a common way of hiding it).
  unsigned start = shape >> 8, end = shape & 0x1F;
  bool hidden = (start & 0x20) || (start & 0x1F) > end || off_screen;
  s.set_cursor_visible(!hidden);
  v.cursor_row = row;
  v.cursor_col = col;
  v.cursor_shape = shape;
  changed = true;
}

// What the screen's generations are now: everything up to here is in the
// memory.
void remember(Video& v, const dos::screen::Screen& s) {
  v.generation = s.generation();
  for (int r = 0; r < kRows; ++r) v.row_generation[r] = s.row_generation(r);
}

}  // namespace

void text_memory_window(std::uint32_t& begin, std::uint32_t& end) {
  if (pc9801_machine()) {
    begin = kPc98Text;
    end = kPc98End;
  } else {
    begin = kIbmMono;  // both: a mono and a colour card, as many PCs had
    end = kVideoEnd;
  }
}

dos::screen::Screen& video_screen(Machine& m) {
  Video& v = state(m);
  if (dos::screen::Screen* s = dos::con::text_screen()) return *s;
  return v.own;
}

void video_init(Machine& m) {
  m.video = std::make_shared<Video>();
  Video& v = state(m);
  v.pc9801 = pc9801_machine();
  if (!v.pc9801) {
    m.mem.setb(kBdaMode, 3);
    m.mem.setw(kBdaColumns, kCols);
    m.mem.setw(kBdaPageSize, kPageBytes);
    m.mem.setw(kBdaPageStart, 0);
    m.mem.setw(kBdaCursorShape, 0x0607);
    m.mem.setb(kBdaPage, 0);
    m.mem.setw(kBdaCrtc, 0x3D4);
    m.mem.setb(kBdaRows, kRows - 1);
    m.mem.setw(kBdaCharHeight, 16);
  }
  dos::screen::Screen& s = video_screen(m);
  // The whole screen as it stands goes into the memory; the rest of the
  // pages are blank.
  for (std::uint32_t a = v.pc9801 ? kPc98Text : kIbmMono; a < (v.pc9801 ? kPc98Attr : kVideoEnd); a += 2)
    m.mem.setw(a, v.pc9801 ? 0x0020 : 0x0720);
  if (v.pc9801)
    for (std::uint32_t a = kPc98Attr; a < kPc98End; a += 2) m.mem.setw(a, 0xE1);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      v.last[r][c] = s.at(r, c);
      if (v.pc9801) pc98_store(m, v, r, c, s.at(r, c));
      else ibm_store(m, v, r, c, s.at(r, c));
    }
  remember(v, s);
  v.have_last = true;
  v.cursor_row = s.cursor_row();
  v.cursor_col = s.cursor_col();
  if (!v.pc9801) {
    m.mem.setb(kBdaCursor, static_cast<unsigned>(v.cursor_col));
    m.mem.setb(kBdaCursor + 1, static_cast<unsigned>(v.cursor_row));
  }
  take_shadow(m, v);
  v.frame_tick = m.ticks();
}

void video_from_memory(Machine& m) {
  if (!m.video) return;
  Video& v = state(m);
  dos::screen::Screen& s = video_screen(m);
  // What the console wrote comes first (the program stored after it).
  if (s.generation() != v.generation) video_to_memory(m);
  bool changed = false;
  if (!v.text_hidden) {
    for (int r = 0; r < kRows; ++r) {
      if (!row_changed(m, v, r)) continue;
      Cell row[kCols];
      if (v.pc9801) pc98_row(m, r, row);
      else ibm_row(m, v, r, row);
      bool mine[kCols];
      for (int c = 0; c < kCols; ++c) mine[c] = cell_changed(m, v, r, c);
      for (int c = 0; c < kCols; ++c) {
        // A neighbour may have made or broken a double-byte pair with it.
        bool near = mine[c] || (c > 0 && mine[c - 1]) || (c + 1 < kCols && mine[c + 1]);
        if (!near || s.at(r, c) == row[c]) continue;
        s.set_cell(r, c, row[c]);
        changed = true;
      }
      for (int c = 0; c < kCols; ++c) v.last[r][c] = s.at(r, c);
    }
    take_shadow(m, v);
  }
  remember(v, s);
  cursor_from_memory(m, v, s, changed);
  if (changed) dos::con::text_screen_changed();
}

namespace {

// How far the screen's rows have moved since its changes were last taken
// (-1: too often to tell).
int rows_moved(const dos::screen::Screen& s) {
  if (s.shifts_overflowed()) return -1;
  int n = 0;
  for (int i = 0; i < s.shift_count(); ++i) n += s.shift(i).count < 0 ? -s.shift(i).count : s.shift(i).count;
  return n;
}

// KEEP_COLOUR: cells the console wrote in its normal colour keep the colour
// the memory has for them, as text a BIOS teletype writes does.
void to_memory(Machine& m, bool keep_colour) {
  if (!m.video) return;
  Video& v = state(m);
  dos::screen::Screen& s = video_screen(m);
  if (s.generation() != v.generation) {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols && s.row_generation(r) != v.row_generation[r]; ++c) {
        const Cell& now = s.at(r, c);
        if (now == v.last[r][c]) continue;
        v.last[r][c] = now;
        if (v.text_hidden) continue;
        if (v.pc9801) {
          pc98_store(m, v, r, c, now);
        } else if (keep_colour && !now.ibm && now.attr == dos::screen::kNormal) {
          std::uint8_t colour = m.mem.b(cell_at(v, r, c) + 1);
          Cell kept{now.lead, now.trail, colour, now.width, true};
          ibm_store(m, v, r, c, kept);
          if (colour != 0x07) s.set_cell(r, c, kept);
          v.last[r][c] = s.at(r, c);
        } else {
          ibm_store(m, v, r, c, now);
        }
      }
    remember(v, s);
  }
  if (s.cursor_row() != v.cursor_row || s.cursor_col() != v.cursor_col) {
    v.cursor_row = s.cursor_row();
    v.cursor_col = s.cursor_col();
    if (!v.pc9801) {
      m.mem.setb(kBdaCursor, static_cast<unsigned>(v.cursor_col));
      m.mem.setb(kBdaCursor + 1, static_cast<unsigned>(v.cursor_row));
    }
  }
}

}  // namespace

void video_to_memory(Machine& m) { to_memory(m, false); }

void video_frame(Machine& m, bool now) {
  if (!m.video) return;
  Video& v = state(m);
  std::uint32_t tick = m.ticks();
  if (!now && tick == v.frame_tick) return;
  v.frame_tick = tick;
  video_from_memory(m);
}

void video_console_write(Machine& m, std::string_view bytes) {
  video_from_memory(m);
  if (!m.video) {
    dos::con::write(bytes);
    return;
  }
  Video& v = state(m);
  // Until a program sends the console an escape sequence, its text is
  // written the way DOS's console writes through the BIOS teletype: into the
  // colour the cells have (a screen coloured through INT 10h stays so).
  // Rows the console moved (a line feed at the bottom) take their colours
  // along instead.
  if (bytes.find('\x1b') != std::string_view::npos) v.console_escaped = true;
  dos::screen::Screen& before = video_screen(m);
  int shifts = rows_moved(before);
  dos::con::write(bytes);
  dos::screen::Screen& s = video_screen(m);
  if (&s == &v.own) s.feed(bytes);
  bool moved = &s != &before || shifts < 0 || rows_moved(s) != shifts;
  // Nothing draws the program's own screen: its bookkeeping starts afresh.
  if (&s == &v.own) s.take_changes();
  to_memory(m, !v.console_escaped && !moved);
}

void video_mode_changed(Machine& m) {
  Video& v = state(m);
  v.base = m.mem.b(kBdaMode) == 7 ? kIbmMono : kIbmColour;
  // The new page is taken whole at the next look.
  for (std::size_t i = 0; i < sizeof v.shadow; ++i) v.shadow[i] = static_cast<std::uint8_t>(~m.mem.b(v.base + i));
}

void pc98_place_cursor(Machine& m, unsigned offset) {
  video_from_memory(m);
  Video& v = state(m);
  dos::screen::Screen& s = video_screen(m);
  unsigned cell = (offset / 2) % (kRows * kCols);
  s.place_cursor(static_cast<int>(cell / kCols), static_cast<int>(cell % kCols));
  v.cursor_row = s.cursor_row();
  v.cursor_col = s.cursor_col();
  dos::con::text_screen_changed();
}

void pc98_show_cursor(Machine& m, bool on) {
  Video& v = state(m);
  v.cursor_hidden = !on;
  video_screen(m).set_cursor_visible(on);
  dos::con::text_screen_changed();
}

void pc98_show_text(Machine& m, bool on) {
  video_from_memory(m);
  Video& v = state(m);
  if (v.text_hidden == !on) return;
  dos::screen::Screen& s = video_screen(m);
  if (!on) {
    // The screen shows nothing while the memory keeps its text.
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) s.set_cell(r, c, Cell{});
    v.text_hidden = true;
  } else {
    v.text_hidden = false;
    // All of it is taken again.
    for (std::size_t i = 0; i < sizeof v.shadow; ++i) {
      v.shadow[i] = static_cast<std::uint8_t>(~m.mem.b(kPc98Text + i));
      v.shadow_attr[i] = static_cast<std::uint8_t>(~m.mem.b(kPc98Attr + i));
    }
    video_from_memory(m);
  }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) v.last[r][c] = s.at(r, c);
  remember(v, s);
  dos::con::text_screen_changed();
}

}  // namespace dosrun::detail
