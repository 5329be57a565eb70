// Bounded line composition, plain DOS names and paths, whole-line reading.
#include "jobs/build_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "screenkit/screenkit.h"
#include "machine/devices.h"
#include "encoding/sjis.h"

namespace vorn::build {

// Composes bounded text, decides whether names and paths are plain enough for a command line, and
// reads text lines whole. The path checks build on each other: a list is split into paths, a path
// into components, and a component is scanned as one or two runs of name bytes, with double-byte
// characters stepped over as pairs. Buffers belong to the caller and need one byte more than the
// capacity passed, for the NUL.
bool compose(char* buf, std::size_t cap, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, cap + 1, fmt, ap);
  va_end(ap);
  // The count from vsnprintf leaves out the NUL, so a result of exactly cap bytes fits: with cap
  // 3, "C:\" passes and a fourth byte is refused.
  if (n < 0 || static_cast<std::size_t>(n) > cap) {
    buf[0] = '\0';
    return false;
  }
  return true;
}

namespace {

// Single-byte characters a DOS name may hold that carry no meaning for the
// command processor or a batch file ("%" would be expanded in JOB.BAT).
bool is_plain_ascii(unsigned char b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return true;
  // strchr also matches the terminator of its string, so a zero byte needs its own test.
  return std::strchr("!#$&'()-@^_`{}~", b) != nullptr && b != '\0';
}

bool is_half_width_kana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// Length in bytes of the plain run of name characters at P (stops at the
// first byte that is not one), or -1 for a broken double-byte character.
int plain_run(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (dos::sjis::is_lead(b)) {
      // A lead byte at the very end has no partner; testing that first keeps the read inside n.
      if (i + 1 >= n || !dos::sjis::is_trail(p[i + 1])) return -1;
      i += 2;
    } else if (is_plain_ascii(b) || is_half_width_kana(b)) {
      ++i;
    } else {
      break;
    }
  }
  return static_cast<int>(i);
}

// The second run must reach the end of the text: "PROG.EXE" gives 4 and 3 and passes, while
// "A.B.C" gives an extension of 1 with 3 bytes left and fails. A broken character gives -1, which
// both range tests refuse.
bool plain_component(const char* text, std::size_t n, bool allow_extension) {
  auto p = reinterpret_cast<const unsigned char*>(text);
  int base = plain_run(p, n);
  if (base < 1 || base > 8) return false;
  if (static_cast<std::size_t>(base) == n) return true;
  if (!allow_extension || p[base] != '.') return false;
  std::size_t rest = n - base - 1;
  int ext = plain_run(p + base + 1, rest);
  return ext >= 1 && ext <= 3 && static_cast<std::size_t>(ext) == rest;
}

}  // namespace

bool is_plain_dos_name(const char* name, bool allow_extension) {
  return plain_component(name, std::strlen(name), allow_extension);
}

bool is_device_name(const char* name) { return dos::device_named(name) != dos::Device::kNone; }

bool is_plain_dos_path(const char* path) {
  std::size_t n = std::strlen(path);
  if (n < 4 || n > kPathCap) return false;
  unsigned char d = static_cast<unsigned char>(path[0]);
  if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z')) || path[1] != ':' || path[2] != '\\') return false;
  std::size_t start = 3;
  while (start <= n) {
    // Find the end of this component without taking a trail byte for "\".
    std::size_t i = start;
    while (i < n && path[i] != '\\') i += dos::sjis::is_lead(static_cast<unsigned char>(path[i])) ? 2 : 1;
    // A lead byte in last place moves i to n + 1, past the text.
    if (i > n) return false;
    // A doubled or trailing backslash leaves a component of length 0, which is refused here.
    if (!plain_component(path + start, i - start, true)) return false;
    if (i == n) return true;
    start = i + 1;
  }
  return false;
}

bool is_plain_path_list(const char* list) {
  char word[kPathCap + 1];
  int words = 0;
  const char* p = list;
  while (*p != '\0') {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char* e = p;
    while (*e != '\0' && *e != ' ') ++e;
    std::size_t n = static_cast<std::size_t>(e - p);
    // Must come before the copy, since word holds only kPathCap bytes and the NUL.
    if (n > kPathCap) return false;
    std::memcpy(word, p, n);
    word[n] = '\0';
    if (!is_plain_dos_path(word)) return false;
    ++words;
    p = e;
  }
  return words > 0;
}

int last_backslash(const char* text, std::size_t n, std::size_t from) {
  const std::size_t found = dos::sjis::last_of(std::string_view(text, n), '\\');
  return found != std::string_view::npos && found >= from ? static_cast<int>(found) : -1;
}

LineRead read_whole_line(dos::File& file, char* buf, std::size_t cap) {
  std::size_t n = 0;
  bool any = false, too_long = false, binary = false;
  for (;;) {
    int c = file.getc();
    if (c == EOF) break;
    // Set before the newline test, so an empty line comes back as kLine and not as kEnd.
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    if ((c < 0x20 && c != '\t') || c == 0x7F) binary = true;
    if (n < cap) {
      buf[n++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  buf[n] = '\0';
  if (!any) return LineRead::kEnd;
  // Tested ahead of too_long, so an overlong line with a control byte anywhere, even past cap,
  // counts as binary.
  if (binary) {
    buf[0] = '\0';
    return LineRead::kBinary;
  }
  return too_long ? LineRead::kTooLong : LineRead::kLine;
}

void read_makefile_head(const char* path, MakefileHead& head) {
  head = MakefileHead{};
  auto f = dos::File::open(path, "r");
  if (!f) return;
  head.opened = true;
  head.first_state = read_whole_line(*f, head.first, kMakefileLineCap);
  // An overlong or binary first line was still consumed to its end, so the second read starts on
  // the next line.
  if (head.first_state != LineRead::kEnd)
    head.second_state = read_whole_line(*f, head.second, kMakefileLineCap);
  f->close();
}

bool source_path(const Session& s, const char* name, char* out, std::size_t cap) {
  return compose(out, cap, "%s%s\\%s", s.cfg.src_drive, s.cfg.src_dir, name);
}

void show_refusal(int column, int row, const char* text) {
  show_message(column, row, text, 1, 0);
}

}  // namespace vorn::build
