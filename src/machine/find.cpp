// Find-first / find-next with DOS semantics: the attribute mask, "." and ".."
// in subdirectories, the 8.3 view of host names, and wildcard matching done
// the way DOS does it, on the blank-padded 8 + 3 form of both pattern and name
// (so "*" alone matches only names without an extension, "*.*" every name).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "machine/internal.h"

namespace dos {

namespace {

constexpr std::size_t kBaseLen = 8;
constexpr std::size_t kExtLen = 3;
constexpr std::size_t kFcbLen = kBaseLen + kExtLen;

// Fills one half of the padded form: "*" turns the rest into "?".
void pad_part(std::string_view s, std::size_t width, std::string& out) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < s.size() && used < width; ++i) {
    if (s[i] == '*') {
      while (used < width) { out += '?'; ++used; }
      return;
    }
    out += s[i];
    ++used;
  }
  while (used < width) { out += ' '; ++used; }
}

std::string fcb_form(const std::string& name) {
  std::string out;
  if (name == "." || name == "..") {
    out = name;
    out.resize(kFcbLen, ' ');
    return out;
  }
  std::size_t dot = name.find('.');
  std::string_view base = std::string_view(name).substr(0, dot);
  std::string_view ext = dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
  pad_part(base, kBaseLen, out);
  pad_part(ext, kExtLen, out);
  return out;
}

bool fcb_match(const std::string& pattern, const std::string& name) {
  for (std::size_t i = 0; i < kFcbLen; ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

// A pattern is a name that may hold "*" and "?": checked like a name with
// those two allowed.
bool valid_pattern(const std::string& p) {
  if (p.empty()) return false;
  std::string probe = p;
  for (std::size_t i = 0; i < probe.size(); ++i) {
    if (detail::is_lead(static_cast<unsigned char>(probe[i])) && i + 1 < probe.size()) { ++i; continue; }
    if (probe[i] == '*' || probe[i] == '?') probe[i] = 'X';
  }
  return valid_83_name(probe);
}

std::uint8_t attributes(const std::string& host, const std::string& host_name, const struct stat& sb) {
  std::uint8_t a = 0;
  // A directory is 0x10 and nothing else: its read-only bit means nothing to
  // DOS programs, and VORN's list takes a directory only at exactly 0x10, so
  // a folder this user cannot write (a read-only drive) must not lose it.
  if (S_ISDIR(sb.st_mode)) return kAttrDirectory;
  a |= kAttrArchive;
  if (access(host.c_str(), W_OK) != 0) a |= kAttrReadOnly;
  if (host_name.size() > 1 && host_name[0] == '.') a |= kAttrHidden;
  return a;
}

bool selected(std::uint8_t attr, std::uint8_t mask) {
  constexpr std::uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  return (attr & kSpecial & ~mask) == 0;
}

}  // namespace

int find_first(const std::string& pattern, std::uint8_t attr_mask, FindState& st, FindData& out) {
  detail::require_open();
  st = FindState{};
  // Split into the folder and the last component ("C:*.C" has no separator).
  std::string folder, last;
  std::size_t sep = detail::last_separator(pattern);
  if (sep != std::string::npos) {
    folder = pattern.substr(0, sep + 1);
    last = pattern.substr(sep + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
    last = pattern.substr(2);
  } else {
    last = pattern;
  }
  if (attr_mask == kAttrVolume) return kErrNoMoreFiles;  // no volume labels on this machine
  ResolvedPath dir;
  int rc = resolve(folder.empty() ? std::string(".") : folder, dir);
  if (rc == kErrInvalidDrive) return rc;
  if (rc != kOk || !dir.exists || !dir.is_dir) return kErrPathNotFound;
  std::string up = detail::truncate_83(detail::upper_dos(last));
  if (!valid_pattern(up)) return kErrNoMoreFiles;
  std::string fcb = fcb_form(up);

  bool root = dir.dos.size() == 3;
  if (!root && (attr_mask & kAttrDirectory)) {
    struct stat sb;
    for (const char* dots : {".", ".."}) {
      if (!fcb_match(fcb, fcb_form(dots))) continue;
      std::string host = dir.host + (dots[1] ? "/.." : "");
      if (stat(host.c_str(), &sb) != 0) continue;
      st.matches.push_back({dots, kAttrDirectory, 0, static_cast<long long>(sb.st_mtime)});
    }
  }

  // Host names, sorted for a stable order; names folding to one DOS name are
  // dropped together.
  std::map<std::string, int> folding;                        // DOS name -> host names
  std::vector<std::pair<std::string, std::string>> entries;  // host name, DOS name
  if (DIR* d = opendir(dir.host.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string dos = detail::visible_dos_name(name);
      if (dos.empty()) continue;
      ++folding[dos];
      entries.emplace_back(std::move(name), std::move(dos));
    }
    closedir(d);
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, dos] : entries) {
    if (folding[dos] != 1 || !fcb_match(fcb, fcb_form(dos))) continue;
    std::string host = dir.host + "/" + name;
    struct stat sb;
    if (stat(host.c_str(), &sb) != 0) continue;  // a dangling link
    if (!S_ISDIR(sb.st_mode) && !S_ISREG(sb.st_mode)) continue;
    std::uint8_t a = attributes(host, name, sb);
    if (!selected(a, attr_mask)) continue;
    st.matches.push_back({dos, a, S_ISDIR(sb.st_mode) ? 0ull : static_cast<unsigned long long>(sb.st_size),
                          static_cast<long long>(sb.st_mtime)});
  }
  return find_next(st, out);
}

int find_next(FindState& st, FindData& out) {
  if (st.next >= st.matches.size()) return kErrNoMoreFiles;
  out = st.matches[st.next++];
  return kOk;
}

}  // namespace dos
