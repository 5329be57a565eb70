// VORN.CFG: finding it in the start directory, reading it line by line into
// the Config record, writing it back whole, and the first start when there is
// none. The file is positional: each setting is looked for only in its own
// line, and its key serves as a check, not as an index.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/config_texts.h"
#include "config/field_text.h"
#include "machine/machine.h"

namespace vorn {

namespace {

constexpr int kConfigLines = 16;
constexpr int kLinePiece = 79;        // longest piece read as one line
constexpr int kRestValue = kRestValueCap;        // most bytes taken for a rest-of-line value
constexpr int kShortValue = kShortOptionCap;  // eop1, eop2, cpop, ldop
// The most of a too-long tool line that is kept for the file: "tool=" and
// the value must stay shorter than a line piece, or the written line would
// run on into the next when read again and shift every setting after it.
constexpr int kToolWholeCap = kLinePiece - 1 - 5;
constexpr std::size_t kReadChunk = 4096;
constexpr char kConfigName[] = "VORN.CFG";
// Written first and renamed over VORN.CFG, so that a write that fails half
// way leaves the old settings intact.
constexpr char kNewConfigName[] = "VORN.NEW";

// The first 16 lines of a DOS text file, as the reader sees them: CR dropped,
// Ctrl-Z ends the file, a line longer than 79 bytes continues as the next.
struct ConfigLines {
  char line[kConfigLines][kLinePiece + 1] = {};
  int count = 0;
  int length = 0;
  bool done = false;

  void feed(const char* p, std::size_t n) {
    for (std::size_t k = 0; k < n && !done; ++k) {
      char c = p[k];
      if (c == '\r') continue;
      if (c == 0x1A) {
        finish();
        return;
      }
      if (c == '\n') {
        end_line();
        continue;
      }
      line[count][length++] = c;
      if (length == kLinePiece) end_line();
    }
  }
  void finish() {
    if (!done && length > 0) end_line();
    done = true;
  }

 private:
  void end_line() {
    line[count][length] = '\0';
    length = 0;
    if (++count == kConfigLines) done = true;
  }
};

// Position (from 1) of the key fragment when it stands at the second
// character or later; 0 otherwise.
int key_position(const char* line, const char* fragment) {
  int p = str_find(line, fragment);
  return p > 1 ? p : 0;
}

// The value after the fragment, at most MAX bytes, cut at a CR.
bool take_value(const char* line, const char* fragment, int max, char* value) {
  int p = key_position(line, fragment);
  if (p == 0) return false;
  char piece[kRestValue + 1];
  // Taken whole first, so that the cut to MAX can see character boundaries.
  str_mid(line, p + static_cast<int>(std::strlen(fragment)), kRestValue, piece);
  piece[fitting_length(piece, static_cast<std::size_t>(max))] = '\0';
  std::strcpy(value, piece);
  return true;
}

void take_text(const char* line, const char* fragment, int max, char* field, std::size_t capacity) {
  char value[kRestValue + 1];
  if (take_value(line, fragment, max, value)) store_text(field, capacity, value);
}

// Decimal number as the C library reads it, held within 16 bits.
std::int16_t line_number(const char* line) {
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > 32767) value = 32768;  // saturate; keeps on reading digits
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  return static_cast<std::int16_t>(value);
}

std::int16_t machine_type_of(const char* kisyu) {
  if (str_find(kisyu, "DOS/V") > 0) return kDOSV;
  if (str_find(kisyu, "W95/V") > 0) return kW95V;
  return kPC98;
}

void apply_lines(Session& s, const ConfigLines& in) {
  Config& c = s.cfg;
  const auto& L = in.line;
  char kisyu[kRestValue + 1];
  if (take_value(L[0], "isyu=", kRestValue, kisyu)) {
    store_text(c.kisyu, kKisyuCap, kisyu);
    s.con.machine_type = machine_type_of(c.kisyu);
  }
  if (key_position(L[1], "urc=")) {
    take_text(L[1], "urc=", kRestValue, c.surc, kFieldCap);
    split_source_dir(s);
  }
  if (key_position(L[2], "xec=")) {
    take_text(L[2], "xec=", kRestValue, c.exec, kFieldCap);
    split_exe_dir(s);
  }
  take_text(L[3], "dit=", kRestValue, c.edit, kFieldCap);
  take_text(L[4], "op1=", kShortValue, c.eop1, kFieldCap);
  take_text(L[5], "op2=", kShortValue, c.eop2, kFieldCap);
  if (key_position(L[6], "ptn=") && std::strlen(L[6]) >= 6) {
    take_text(L[6], "ptn=", kRestValue, c.optn, kFieldCap);
  } else {
    c.optn[0] = '\0';
  }
  c.cursor_index = line_number(L[7]);
  s.ml.resume_index = c.cursor_index;
  c.print_numbering = line_number(L[8]);
  c.print_width = line_number(L[9]);
  take_text(L[10], "ool=", kRestValue, c.tool, kToolCap);
  {
    char whole[kRestValue + 1];
    c.tool_cut = take_value(L[10], "ool=", kToolWholeCap, whole) && std::strlen(whole) > kToolCap;
    if (c.tool_cut) std::strcpy(c.tool_whole, whole);
  }
  // The digit is read at a fixed place, the sixth character of the line.
  if (key_position(L[11], "ack=")) c.back = L[11][5] == '1' ? 1 : 0;
  if (key_position(L[12], "ump=")) c.jump = L[12][5] == '1' ? 1 : 0;
  take_text(L[13], "pop=", kShortValue, c.cpop, kFieldCap);
  take_text(L[14], "dop=", kShortValue, c.ldop, kFieldCap);
}

// "C:VORN.CFG" for a root start directory, "C:\LSIC86\VORN.CFG" otherwise.
std::string start_dir_file(const Config& c, const char* name) {
  std::string path = c.home_drive;
  if (std::strcmp(c.home_dir, "\\") != 0) {
    path += c.home_dir;
    path += '\\';
  }
  path += name;
  return path;
}

// Start directory values from the machine's current directory. A directory
// deeper than home_dir can hold would put VORN.CFG somewhere else; such a
// start is refused instead of reading or writing another directory's file.
void locate_config(Session& s) {
  Config& c = s.cfg;
  std::string full = dos::current_path();
  store_text(c.home_drive, kDriveCap, full.substr(0, 2).c_str());
  std::string dir = full.size() > 2 ? full.substr(2) : std::string("\\");
  if (dir.size() > static_cast<std::size_t>(kHomeDirFill)) {
    show_message(25, 12, config_text::kStartDirTooDeep, 1, 0);
    end_vorn(1);
  }
  store_text(c.home_dir, kFieldCap, dir.c_str());
  store_text(c.config_path, kFieldCap, start_dir_file(c, kConfigName).c_str());
}

void first_start(Session& s) {
  s.cfg.first_run = 1;
  edit_config(s);
  clear_screen();
  show_message(32, 12, config_text::kRestartPlease, 3, 0);
  end_vorn(1);
}

[[noreturn]] void write_failed(Session& s) {
  show_file_error(26, 18, s.cfg.config_path, 1);
  end_vorn(1);
}

}  // namespace

void split_source_dir(Session& s) {
  split_drive_dir(s.cfg.surc, s.cfg.src_drive, kDriveCap, s.cfg.src_dir, kFieldCap);
}

void split_exe_dir(Session& s) {
  split_drive_dir(s.cfg.exec, s.cfg.exe_drive, kDriveCap, s.cfg.exe_dir, kFieldCap);
}

void parse_config(Session& s, const std::string& file_bytes) {
  auto lines = std::make_unique<ConfigLines>();
  lines->feed(file_bytes.data(), file_bytes.size());
  lines->finish();
  apply_lines(s, *lines);
}

std::string format_config(const Session& s) {
  const Config& c = s.cfg;
  std::string t;
  auto keyed = [&t](const char* key, const char* value) {
    t += key;
    t += '=';
    t += value;
    t += '\n';
  };
  auto number = [&t](int v) {
    t += std::to_string(v);
    t += '\n';
  };
  keyed("kisyu", c.kisyu);
  keyed("surc", c.surc);
  keyed("exec", c.exec);
  keyed("edit", c.edit);
  keyed("eop1", c.eop1);
  keyed("eop2", c.eop2);
  keyed("optn", c.optn);
  number(c.cursor_index);
  number(c.print_numbering);
  number(c.print_width);
  keyed("tool", c.tool_cut ? c.tool_whole : c.tool);
  keyed("back", std::to_string(c.back).c_str());
  keyed("jump", std::to_string(c.jump).c_str());
  keyed("cpop", c.cpop);
  keyed("ldop", c.ldop);
  t += '\n';
  return t;
}

void read_config(Session& s) {
  locate_config(s);
  auto file = dos::File::open(s.cfg.config_path, "rb");
  if (!file) first_start(s);
  auto lines = std::make_unique<ConfigLines>();
  char chunk[kReadChunk];
  while (!lines->done) {
    std::size_t n = file->read(chunk, sizeof chunk);
    if (n == 0) break;
    lines->feed(chunk, n);
  }
  lines->finish();
  file->close();
  apply_lines(s, *lines);
}

void write_config(Session& s) {
  std::string text = format_config(s);
  std::string bytes;
  bytes.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  const std::string fresh = start_dir_file(s.cfg, kNewConfigName);
  // Until VORN.NEW has replaced VORN.CFG a hang-up waits, so that neither a
  // half-written settings file nor a stray VORN.NEW is ever left.
  std::optional<dos::SignalHold> hold(std::in_place);
  auto file = dos::File::open(fresh, "wb");
  if (!file) {
    hold.reset();
    write_failed(s);
  }
  bool ok = file->write(bytes.data(), bytes.size()) == bytes.size();
  ok = file->close() && ok;
  file.reset();
  dos::ResolvedPath from, to;
  if (ok) {
    ok = dos::resolve(fresh, from) == dos::kOk && dos::resolve(s.cfg.config_path, to) == dos::kOk &&
         std::rename(from.host.c_str(), to.host.c_str()) == 0;
  }
  if (!ok) {
    dos::delete_file(fresh);
    hold.reset();
    write_failed(s);
  }
}

}  // namespace vorn
