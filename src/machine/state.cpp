// The machine state: the current drive and every drive's current directory,
// kept in the state file so that all processes of the machine share them, as
// DOS keeps them for the whole machine. Every change is written to a
// temporary file and renamed over the old one, so a reader never sees half a
// file; a "change" to what the file already says writes nothing. A process
// reads the file once and keeps what it read for as long as the file's stamp
// says it is the same file, unchanged: the stamp costs one call where a read
// costs four, and a batch asks the state at every path it names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/disk_stamp.h"
#include "machine/internal.h"

namespace dos {

using detail::machine;

namespace detail {

namespace {

constexpr std::size_t kStateLineMax = 256;  // far above drive=X or X=<64-byte dir>

std::string state_path() { return machine().dir + "/" + kStateFile; }

bool valid_stored_dir(const std::string& dir) {
  if (dir.empty()) return true;
  if (dir.size() + 1 > kMaxDir) return false;
  for (const auto& part : split_dos_path(dir))
    if (!valid_83_name(part) || upper_dos(part) != part) return false;
  return true;
}

std::string state_text(const MachineState& st);

// What this process last read or wrote, and the stamp of the file then.
struct StateRead {
  bool valid = false;
  std::string path;
  DiskStamp stamp;
  unsigned long epoch = 0;
  MachineState state;
  std::string text;  // the file's bytes when the machine wrote them ("" otherwise)
  bool absent = false;  // there was no file
};
StateRead g_state_read;

bool parse_state(std::string_view text, MachineState& st) {
  bool any = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // An overlong or cut line.
    if (end == std::string_view::npos || end + 1 >= kStateLineMax) return false;
    std::string s(text.substr(0, end));
    text.remove_prefix(end + 1);
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty() || s[0] == '#') continue;
    if (s.compare(0, 6, "drive=") == 0) {
      if (s.size() != 7 || s[6] < 'A' || s[6] > 'Z') return false;
      st.drive = s[6] - 'A' + 1;
      any = true;
      continue;
    }
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'Z' || s[1] != '=') return false;
    std::string dir = s.substr(2);
    if (!valid_stored_dir(dir)) return false;
    st.dirs[s[0] - 'A'] = dir;
  }
  return any;
}

}  // namespace

MachineState read_state() {
  require_open();
  const std::string path = state_path();
  StateRead& kept = g_state_read;
  if (kept.valid && kept.path == path && kept.epoch == disk_epoch()) {
    DiskStamp now;
    if (kept.absent ? !stamp_path(path, now) && errno == ENOENT : stamp_path(path, now) && now == kept.stamp)
      return kept.state;
  }
  kept.valid = false;
  MachineState st;
  const long long read_start = stamp_clock();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // A fresh machine: C:\ everywhere, until the file comes.
    if (errno == ENOENT) {
      kept.valid = kept.absent = true;
      kept.path = path;
      kept.epoch = disk_epoch();
      kept.state = st;
      kept.text.clear();
    }
    return st;
  }
  kept.absent = false;
  // Stamped before the read: a change made while it reads gives the file
  // another stamp, and the next query reads it again.
  struct stat sb;
  const bool stamped = fstat(fileno(f), &sb) == 0;
  std::string bytes;
  char buf[1024];
  while (const std::size_t n = std::fread(buf, 1, sizeof buf, f)) bytes.append(buf, n);
  MachineState parsed;
  bool ok = !std::ferror(f) && parse_state(bytes, parsed);
  std::fclose(f);
  if (ok) {
    // A damaged file is read again every time, so that its message and its
    // repair stay as they are.
    if (stamped && stamp_settled(stamp_of(sb), read_start, path)) {
      kept.valid = true;
      kept.path = path;
      kept.stamp = stamp_of(sb);
      kept.epoch = disk_epoch();
      kept.state = parsed;
      // The machine's own writing of it, so that a write of the same state
      // is known to change nothing without reading the file again.
      kept.text = bytes == state_text(parsed) ? bytes : std::string();
    }
    return parsed;
  }
  if (!machine().state_warned) {
    machine().state_warned = true;
    std::fprintf(stderr, "%s is damaged: using C:\\ as the current directory\n",
                 detail::printable(state_path()).c_str());
  }
  return st;
}

namespace {

// The file's text for ST.
std::string state_text(const MachineState& st) {
  std::string text = "# current drive and current directories of this machine\n";
  text += "drive=";
  text += static_cast<char>('A' + st.drive - 1);
  text += '\n';
  for (int i = 0; i < 26; ++i) {
    if (st.dirs[i].empty()) continue;
    text += static_cast<char>('A' + i);
    text += '=';
    text += st.dirs[i];
    text += '\n';
  }
  return text;
}

// True when the state file holds TEXT already, byte for byte.
bool state_file_holds(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string have(text.size() + 1, '\0');
  const std::size_t n = std::fread(have.data(), 1, have.size(), f);
  std::fclose(f);
  return n == text.size() && have.compare(0, n, text) == 0;
}

}  // namespace

bool write_state(const MachineState& st) {
  std::string path = state_path();
  const std::string text = state_text(st);
  // Most changes of drive or directory a batch makes change nothing (C:,
  // CD\LSIC86 when already there): the file is left as it is, and a reader
  // pays nothing for a write that said what it said before. The file this
  // process wrote last, still there unchanged, is known without a read.
  StateRead& kept = g_state_read;
  if (kept.valid && kept.path == path && kept.epoch == disk_epoch() && !kept.text.empty()) {
    DiskStamp now;
    if (stamp_path(path, now) && now == kept.stamp) {
      if (kept.text == text) return true;
    } else {
      kept.valid = false;
    }
  } else if (state_file_holds(path, text)) {
    return true;
  }
  kept.valid = false;
  SignalHold hold;  // a hang-up must not leave the temporary file behind
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  const bool renamed = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
  // The new file's stamp as it took the old one's place (the move changes
  // it), taken from this process's own open file, whatever has since
  // happened to the name.
  struct stat sb;
  const bool stamped = renamed && fstat(fileno(f), &sb) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (renamed) {
    if (ok && stamped) {
      kept.valid = true;
      kept.absent = false;
      kept.path = path;
      kept.stamp = stamp_of(sb);
      kept.epoch = disk_epoch();
      kept.state = st;
      kept.text = text;
    }
    return true;
  }
  std::remove(tmp.c_str());
  return false;
}

}  // namespace detail

namespace {

// True when DIR (a stored current directory) of drive D still exists: a
// directory removed behind our back leaves the drive at its root.
bool directory_still_there(int d, const std::string& dir) {
  std::string host = drive_root(d);
  if (host.empty()) return false;
  if (dir.empty()) return true;
  for (const auto& part : detail::split_dos_path(dir)) {
    std::string name;
    if (detail::lookup_component(host, part, name) != 0) return false;
    host += "/" + name;
  }
  struct stat sb;
  return stat(host.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

}  // namespace

int current_drive() {
  detail::MachineState st = detail::read_state();
  return drive_valid(st.drive) ? st.drive : detail::kDriveCFallback;
}

int set_current_drive(int d) {
  if (!drive_valid(d)) return kErrInvalidDrive;
  detail::MachineState st = detail::read_state();
  st.drive = d;
  return detail::write_state(st) ? kOk : kErrAccessDenied;
}

std::string current_directory(int d) {
  detail::MachineState st = detail::read_state();
  if (d == 0) d = drive_valid(st.drive) ? st.drive : detail::kDriveCFallback;
  if (!drive_valid(d)) return "";
  const std::string& dir = st.dirs[d - 1];
  return directory_still_there(d, dir) ? dir : "";
}

std::string current_path() {
  int d = current_drive();
  std::string path(1, static_cast<char>('A' + d - 1));
  return path + ":\\" + current_directory(d);
}

int change_directory(const std::string& dos_path) {
  ResolvedPath r;
  int rc = resolve(dos_path, r);
  if (rc != kOk) return rc;
  if (!r.exists || !r.is_dir) return kErrPathNotFound;
  std::string dir = r.dos.substr(3);
  if (dir.size() + 1 > kMaxDir) return kErrPathNotFound;
  detail::MachineState st = detail::read_state();
  st.dirs[r.drive - 1] = dir;
  return detail::write_state(st) ? kOk : kErrAccessDenied;
}

}  // namespace dos
