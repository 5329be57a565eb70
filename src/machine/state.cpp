// The machine state: the current drive and every drive's current directory,
// kept in the state file so that all processes of the machine share them, as
// DOS keeps them for the whole machine. Read on every query; every change is
// written to a temporary file and renamed over the old one, so a reader never
// sees half a file; a "change" to what the file already says writes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

bool parse_state(FILE* f, MachineState& st) {
  char line[kStateLineMax];
  bool any = false;
  while (std::fgets(line, sizeof line, f)) {
    std::string s(line);
    if (s.empty() || s.back() != '\n') return false;  // an overlong or cut line
    s.pop_back();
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
  return any && !std::ferror(f);
}

}  // namespace

MachineState read_state() {
  require_open();
  MachineState st;
  FILE* f = std::fopen(state_path().c_str(), "rb");
  if (!f) return st;  // a fresh machine: C:\ everywhere
  MachineState parsed;
  bool ok = parse_state(f, parsed);
  std::fclose(f);
  if (ok) return parsed;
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
  // pays nothing for a write that said what it said before.
  if (state_file_holds(path, text)) return true;
  SignalHold hold;  // a hang-up must not leave the temporary file behind
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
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
