// The text screen of a DOS program: its text memory is ordinary memory of the
// CPU, and the machine's console screen is kept one with it. What the program
// stores is taken into the screen at the timer ticks and at every key wait
// (compared with a copy of what the memory held, so a store costs nothing
// extra); what the console writes (DOS output, the machine's own lines) is
// written back into the memory at once, so a load always reads the screen.
//
// An IBM-compatible machine has its text memory at B800:0000 (B000:0000 in
// mode 7): 80x25 character and colour attribute pairs, the cursor and mode in
// the BIOS data area. A PC-9801 has the character codes at A000:0000 (a kanji
// as two cells) and the attributes at A200:0000. Graphics memory stays
// unmapped: a program that touches it is stopped with its line.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "dosrun/internal.h"
#include "terminal/screen_model.h"

namespace dosrun::detail {

namespace video {

constexpr int kRows = dos::screen::kRows;
constexpr int kCols = dos::screen::kCols;
constexpr std::uint32_t kIbmColour = 0xB8000;  // modes 2 and 3
constexpr std::uint32_t kIbmMono = 0xB0000;    // mode 7
constexpr std::uint32_t kPageBytes = 0x1000;   // one 80x25 page (8 of them)
constexpr std::uint32_t kPc98Text = 0xA0000;   // character codes, a word a cell
constexpr std::uint32_t kPc98Attr = 0xA2000;   // attributes, a word a cell
constexpr std::uint32_t kPc98End = 0xA4000;

// BIOS data area (IBM).
constexpr std::uint32_t kBdaMode = 0x449, kBdaColumns = 0x44A, kBdaPageSize = 0x44C, kBdaPageStart = 0x44E,
                        kBdaCursor = 0x450, kBdaCursorShape = 0x460, kBdaPage = 0x462, kBdaCrtc = 0x463,
                        kBdaRows = 0x484, kBdaCharHeight = 0x485;

// The attribute a cell of the console's (PC-9801 model) has in the IBM text
// memory, and the PC-9801 text attribute of a model attribute and back.
std::uint8_t ibm_attribute(const dos::screen::Cell& c);
std::uint8_t pc98_attribute(std::uint8_t model);
std::uint8_t model_attribute(std::uint8_t pc98);

// JIS X 0208 and Shift_JIS codes of one double-byte character; false when the
// code has no form in the other.
bool jis_to_sjis(unsigned j1, unsigned j2, unsigned char& s1, unsigned char& s2);
bool sjis_to_jis(unsigned char s1, unsigned char s2, unsigned& j1, unsigned& j2);

}  // namespace video

struct Video {
  bool pc9801 = false;
  std::uint32_t base = video::kIbmColour;    // the shown page (IBM)
  dos::screen::Screen own;                   // the screen when no terminal draws one
  dos::screen::Cell last[video::kRows][video::kCols];  // the screen at the last sync
  std::uint32_t generation = 0;              // the screen's generation then
  std::uint32_t row_generation[video::kRows] = {};  // and each row's
  bool have_last = false;
  std::uint8_t shadow[2 * video::kRows * video::kCols];       // the memory then (IBM: char+attr;
  std::uint8_t shadow_attr[2 * video::kRows * video::kCols];  // PC-9801: codes and attributes)
  int cursor_row = 0, cursor_col = 0;        // the cursor then
  std::uint16_t cursor_shape = 0x0607;
  bool cursor_hidden = false;                // PC-9801: INT 18h 12h
  bool text_hidden = false;                  // PC-9801: INT 18h 0Dh
  bool console_escaped = false;              // the program sent the console an escape sequence
  std::uint32_t frame_tick = 0;
};

// The window of video memory mapped as RAM for the CPU ([BEGIN, END)).
void text_memory_window(std::uint32_t& begin, std::uint32_t& end);

// At the program's start (after init_machine): the BIOS data area's video
// words, and the text memory filled from the screen as it is.
void video_init(Machine& m);

// The screen the text memory is one with: the console's on a terminal, else
// the program's own.
dos::screen::Screen& video_screen(Machine& m);

// What the program stored (memory, cursor words) into the screen.
void video_from_memory(Machine& m);
// What the console wrote into the memory.
void video_to_memory(Machine& m);

// A frame: the program's stores drawn, at a key wait (NOW) or when the
// timer has ticked since the last frame.
void video_frame(Machine& m, bool now);

// Console output with the screen and the memory kept one.
void video_console_write(Machine& m, std::string_view bytes);

// The mode set by INT 10h AH=00h changed which page is shown.
void video_mode_changed(Machine& m);

// PC-9801: the cursor at the cell OFFSET of the text memory (INT 18h 13h),
// the cursor and the text screen shown or hidden.
void pc98_place_cursor(Machine& m, unsigned offset);
void pc98_show_cursor(Machine& m, bool on);
void pc98_show_text(Machine& m, bool on);

// The keys waiting start with the NUL of an extended key: its scan code is
// read too, so that both are there.
void complete_extended_key(Machine& m);

// INT 10h (IBM) and INT 18h (PC-9801).
void int10(Machine& m, Regs& r);
void int18(Machine& m, Regs& r);

}  // namespace dosrun::detail
