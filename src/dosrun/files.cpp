// Handles: every PSP holds a table of 20 bytes (or a larger one it asked
// for) whose entries index the system file table; a child inherits its
// parent's handles, so one open file can be behind handles of several
// programs. The standard handles start as the console, or as the host
// descriptors the command processor redirected them to.
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "dosrun/internal.h"
#include "dosrun/video.h"
#include "encoding/sjis.h"
#include "terminal/console_io.h"

namespace dosrun::detail {

std::uint16_t OpenFile::device_info() const {
  switch (kind) {
    case Kind::kConsole:
      return raw ? 0x80F3 : 0x80D3;  // a device; standard input and output; special; not at end
    case Kind::kNul:
      return 0x8084;
    case Kind::kClock:
      return 0x80C8;
    case Kind::kPrinter:
      return 0xA0C0;
    case Kind::kFile:
      break;
  }
  return static_cast<std::uint16_t>((drive & 0x3F) | (written ? 0 : 0x40));
}

std::uint32_t jft_address(const Memory& m, std::uint16_t psp) {
  std::uint32_t p = Memory::lin(psp, 0);
  return Memory::lin(m.w(p + 0x36), m.w(p + 0x34));
}

int jft_size(const Memory& m, std::uint16_t psp) { return m.w(Memory::lin(psp, 0x32)); }

OpenFile* file_of_handle(Machine& m, unsigned handle) {
  if (handle >= static_cast<unsigned>(jft_size(m.mem, m.psp))) return nullptr;
  std::uint8_t idx = m.mem.b(jft_address(m.mem, m.psp) + handle);
  if (idx == kNoFile || idx >= m.files.size() || !m.files[idx]) return nullptr;
  return m.files[idx].get();
}

OpenFile* add_file(Machine& m, std::unique_ptr<OpenFile> f) {
  for (auto& slot : m.files)
    if (!slot) {
      slot = std::move(f);
      return slot.get();
    }
  if (m.files.size() >= kNoFile) return nullptr;
  m.files.push_back(std::move(f));
  return m.files.back().get();
}

namespace {

int index_of(Machine& m, const OpenFile* f) {
  for (std::size_t i = 0; i < m.files.size(); ++i)
    if (m.files[i].get() == f) return static_cast<int>(i);
  return -1;
}

void release(Machine& m, std::uint8_t idx) {
  if (idx >= m.files.size() || !m.files[idx]) return;
  OpenFile& f = *m.files[idx];
  if (--f.refs > 0) return;
  if (f.fd >= 0) ::close(f.fd);
  if (f.printer) f.printer->close();
  m.files[idx].reset();
}

}  // namespace

int new_handle(Machine& m, OpenFile* f) {
  int idx = index_of(m, f);
  if (idx < 0) return -1;
  std::uint32_t jft = jft_address(m.mem, m.psp);
  int n = jft_size(m.mem, m.psp);
  for (int h = 0; h < n; ++h)
    if (m.mem.b(jft + static_cast<std::uint32_t>(h)) == kNoFile) {
      m.mem.setb(jft + static_cast<std::uint32_t>(h), static_cast<std::uint8_t>(idx));
      ++f->refs;
      return h;
    }
  return -1;
}

void close_handle(Machine& m, unsigned handle) {
  std::uint32_t at = jft_address(m.mem, m.psp) + handle;
  std::uint8_t idx = m.mem.b(at);
  m.mem.setb(at, kNoFile);
  release(m, idx);
}

void close_all_handles(Machine& m, std::uint16_t psp) {
  std::uint32_t jft = jft_address(m.mem, psp);
  int n = jft_size(m.mem, psp);
  for (int h = 0; h < n; ++h) {
    std::uint32_t at = jft + static_cast<std::uint32_t>(h);
    std::uint8_t idx = m.mem.b(at);
    m.mem.setb(at, kNoFile);
    if (idx != kNoFile) release(m, idx);
  }
}

// ----------------------------------------------------------------- console

// The screen and the text memory stay one (video.h); the BIOS's cursor is
// where the console leaves it.
void console_out(Machine& m, std::string_view bytes) { video_console_write(m, bytes); }

namespace {

constexpr int kCtrlC = 0x03;
// Reads of a console that has no more input before the program is told so
// (a program that waits for a key that can never come is not left to spin).
constexpr int kEndOfInputReads = 64;

}  // namespace

ProgramTerminal::ProgramTerminal() {
  active_ = ::isatty(0) == 1;
  apply();
}

void ProgramTerminal::apply() {
  if (!active_) return;
  struct termios t;
  if (::tcgetattr(0, &t) != 0) {
    active_ = false;
    return;
  }
  t.c_lflag |= ISIG | NOFLSH;  // NOFLSH: Ctrl-C does not throw the typed-ahead keys away
  // Enter as a line end: a command typed ahead is a whole line for the
  // prompt that reads it after the program (console_key gives it as CR).
  t.c_iflag |= ICRNL;
  t.c_cc[VINTR] = kCtrlC;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  ::tcsetattr(0, TCSANOW, &t);
}

ProgramTerminal::~ProgramTerminal() {
  if (!active_) return;
  struct termios t;
  if (::tcgetattr(0, &t) != 0) return;
  t.c_lflag &= ~(ISIG | NOFLSH);  // the machine's console: raw, no signals
  t.c_iflag &= ~ICRNL;
  ::tcsetattr(0, TCSANOW, &t);
}

namespace {

// A step of a wait for a key: an interrupt signal is looked at between steps.
constexpr int kKeyWaitStepMs = 50;

// A key byte: the machine's queue, then the console (Ctrl-C that came as the
// interrupt signal is the key 03h). -1: none came within TIMEOUT_MS
// (negative: wait for one), -2: the end of input.
int next_key(Machine& m, int timeout_ms) {
  if (!m.keys.empty()) {
    int k = m.keys.front();
    m.keys.pop_front();
    return k;
  }
  for (int waited = 0;;) {
    if (take_interrupt()) return kCtrlC;
    int step = timeout_ms < 0 ? kKeyWaitStepMs : std::min(kKeyWaitStepMs, timeout_ms - waited);
    int b = dos::con::read_byte(step);
    if (b != -1) return b;
    waited += step;
    if (timeout_ms >= 0 && waited >= timeout_ms) return -1;
  }
}

}  // namespace

int console_key(Machine& m, bool wait) {
  if (wait) {
    // The screen is whole while the program waits for a key.
    video_frame(m, true);
    dos::con::flush();
  }
  int b = next_key(m, wait ? -1 : 0);
  if (b == '\n' && m.terminal && m.terminal->active()) b = '\r';  // Enter, as the terminal gives it here
  if (b == -2 && ++m.end_of_input_reads > kEndOfInputReads) m.stop("standard input has ended");
  return b;
}

bool console_key_ready(Machine& m) {
  if (!m.keys.empty()) return true;
  video_frame(m, false);
  // The status query waits a little in poll(): a program that polls for a
  // key in a loop does not burn the host's CPU.
  int b = next_key(m, 10);
  if (b >= 0) {
    if (b == '\n' && m.terminal && m.terminal->active()) b = '\r';
    m.keys.push_back(b);
    return true;
  }
  if (b == -2 && ++m.end_of_input_reads > kEndOfInputReads) m.stop("standard input has ended");
  return false;
}

bool poll_ctrl_c(Machine& m) {
  if (::isatty(0) == 1) return take_interrupt();
  bool seen = take_interrupt();
  while (dos::con::key_ready()) {
    int b = dos::con::read_byte(0);
    if (b < 0) break;
    if (b == kCtrlC) {
      seen = true;
      m.keys.clear();
      continue;
    }
    m.keys.push_back(b);
  }
  return seen;
}

namespace {

// A line from the console, the way DOS reads standard input from CON:
// echoed, Backspace takes back a byte (both bytes of a double-byte
// character), Ctrl-C ends the program, CR ends the line.
std::string console_line_input(Machine& m, std::size_t max, Regs& r, bool& ended) {
  std::string line;
  ended = false;
  for (;;) {
    int k = console_key(m, true);
    if (m.ending()) return line;
    if (k == -2) {
      ended = true;
      return line;
    }
    if (k == kCtrlC) {
      ctrl_c_break(m, r, true);
      return line;
    }
    if (k == 0) {  // an extended key: its scan code is not text
      console_key(m, true);
      continue;
    }
    if (k == '\r' || k == '\n') {
      console_out(m, "\r\n");
      return line;
    }
    if (k == 0x08 || k == 0x7F) {
      if (line.empty()) continue;
      // Find where the last character starts.
      std::size_t i = 0, last = 0;
      while (i < line.size()) {
        last = i;
        i += dos::sjis::char_len(line, i);
      }
      std::size_t width = line.size() - last;
      line.erase(last);
      for (std::size_t j = 0; j < width; ++j) console_out(m, "\b \b");
      continue;
    }
    if (line.size() >= max) continue;  // DOS beeps; the line is full
    line += static_cast<char>(k);
    console_out(m, std::string_view(line).substr(line.size() - 1));
  }
}

}  // namespace

int read_stdin_byte(Machine& m, bool echo, bool check_break, Regs& r) {
  OpenFile* f = file_of_handle(m, 0);
  if (f && f->kind == OpenFile::Kind::kFile) {
    unsigned char c;
    if (::read(f->fd, &c, 1) == 1) {
      if (echo) write_stdout(m, std::string_view(reinterpret_cast<char*>(&c), 1));
      return c;
    }
    if (++m.end_of_input_reads > kEndOfInputReads) m.stop("standard input has ended");
    return 0x1A;
  }
  if (f && f->kind == OpenFile::Kind::kNul) return 0x1A;
  int k = console_key(m, true);
  if (k == -2) return 0x1A;
  if (k == kCtrlC && check_break) {
    ctrl_c_break(m, r, true);
    return 0;
  }
  if (echo && k != 0) {
    char c = static_cast<char>(k);
    write_stdout(m, std::string_view(&c, 1));
  }
  return k;
}

void write_stdout(Machine& m, std::string_view bytes) {
  OpenFile* f = file_of_handle(m, 1);
  if (!f || f->kind == OpenFile::Kind::kConsole) {
    console_out(m, bytes);
    return;
  }
  if (f->kind == OpenFile::Kind::kFile) {
    if (::write(f->fd, bytes.data(), bytes.size()) > 0) f->written = true;
  } else if (f->kind == OpenFile::Kind::kPrinter && f->printer) {
    f->printer->write(bytes.data(), bytes.size());
  }
}

std::size_t read_console_handle(Machine& m, char* buf, std::size_t n, Regs& r) {
  if (m.console_line.empty()) {
    bool ended = false;
    std::string line = console_line_input(m, 127, r, ended);
    if (m.ending() || m.in_break) return 0;
    if (ended && line.empty()) return 0;
    if (!line.empty() && line[0] == 0x1A) return 0;
    m.console_line = line + "\r\n";
  }
  std::size_t k = std::min(n, m.console_line.size());
  std::memcpy(buf, m.console_line.data(), k);
  m.console_line.erase(0, k);
  return k;
}

std::string buffered_input(Machine& m, std::size_t max, Regs& r) {
  OpenFile* f = file_of_handle(m, 0);
  if (f && f->kind == OpenFile::Kind::kFile) {
    std::string line;
    for (;;) {
      unsigned char c;
      if (::read(f->fd, &c, 1) != 1) {
        if (++m.end_of_input_reads > kEndOfInputReads) m.stop("standard input has ended");
        break;
      }
      // As from the keyboard: the line is echoed and ends at CR; a LF
      // starts a new line on the screen only, and the one after a CR is
      // left for the next read.
      if (c == '\r') {
        write_stdout(m, "\r");
        break;
      }
      if (c == '\n') {
        write_stdout(m, "\r\n");
        continue;
      }
      if (line.size() < max) {
        line += static_cast<char>(c);
        write_stdout(m, std::string_view(line).substr(line.size() - 1));
      }
    }
    return line;
  }
  bool ended = false;
  return console_line_input(m, max, r, ended);
}

}  // namespace dosrun::detail
