// Find-first / find-next with DOS semantics: the attribute mask, "." and ".."
// in subdirectories, the 8.3 view of host names, and wildcard matching done
// the way DOS does it, on the blank-padded 8 + 3 form of both pattern and name
// (so "*" alone matches only names without an extension, "*.*" every name).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "machine/dos_files.h"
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

std::uint8_t hidden_bit(const std::string& host_name) {
  return host_name.size() > 1 && host_name[0] == '.' ? kAttrHidden : 0;
}

std::uint8_t attributes(const std::string& host, const std::string& host_name, bool is_dir) {
  std::uint8_t a = 0;
  // A directory is 0x10 and nothing else: its read-only bit means nothing to
  // DOS programs, and VORN's list takes a directory only at exactly 0x10, so
  // a folder this user cannot write (a read-only drive) must not lose it.
  if (is_dir) return kAttrDirectory;
  a |= kAttrArchive;
  if (host_read_only(host)) a |= kAttrReadOnly;
  a |= hidden_bit(host_name);
  return a;
}

bool selected(std::uint8_t attr, std::uint8_t mask) {
  constexpr std::uint8_t kSpecial = kAttrHidden | kAttrSystem | kAttrDirectory;
  return (attr & kSpecial & ~mask) == 0;
}

}  // namespace

int read_directory(const std::string& folder, DirListing& listing) {
  detail::require_open();
  listing = DirListing{};
  ResolvedPath dir;
  int rc = resolve(folder.empty() ? std::string(".") : folder, dir);
  if (rc == kErrInvalidDrive) return rc;
  if (rc != kOk || !dir.exists || !dir.is_dir) return kErrPathNotFound;
  listing.host_dir = dir.host;
  listing.root = dir.dos.size() == 3;
  // Host names, sorted for a stable order; names folding to one DOS name are
  // dropped together.
  std::map<std::string, int> folding;  // DOS name -> host names
  if (DIR* d = opendir(dir.host.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string dos = detail::visible_dos_name(name);
      if (dos.empty()) continue;
      ++folding[dos];
      listing.entries.push_back({std::move(name), std::move(dos), e->d_type});
    }
    closedir(d);
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.host < b.host; });
  std::erase_if(listing.entries, [&](const DirEntry& e) { return folding[e.dos] != 1; });
  return kOk;
}

int find_first_in(const DirListing& listing, const std::string& pattern, std::uint8_t attr_mask, FindState& st,
                  FindData& out, unsigned flags) {
  st = FindState{};
  if (attr_mask == kAttrVolume) return kErrNoMoreFiles;  // no volume labels on this machine
  std::string up = detail::truncate_83(detail::upper_dos(pattern));
  if (!valid_pattern(up)) return kErrNoMoreFiles;
  std::string fcb = fcb_form(up);
  const bool kind_only = flags & kFindKindOnly;
  const bool dirs_only = flags & kFindDirsExamined;

  if (!listing.root && (attr_mask & kAttrDirectory)) {
    struct stat sb;
    for (const char* dots : {".", ".."}) {
      if (!fcb_match(fcb, fcb_form(dots))) continue;
      std::string host = listing.host_dir + (dots[1] ? "/.." : "");
      if (stat(host.c_str(), &sb) != 0) continue;
      st.matches.push_back({dots, kAttrDirectory, 0, static_cast<long long>(sb.st_mtime)});
    }
  }

  for (const DirEntry& e : listing.entries) {
    if (!fcb_match(fcb, fcb_form(e.dos))) continue;
    if (dirs_only && e.type == DT_REG) {
      const std::uint8_t a = static_cast<std::uint8_t>(kAttrArchive | hidden_bit(e.host));
      if (selected(a, attr_mask)) st.matches.push_back({e.dos, a, 0, 0});
      continue;
    }
    std::string host = listing.host_dir + "/" + e.host;
    bool is_dir = e.type == DT_DIR;
    struct stat sb = {};
    if (!kind_only || (e.type != DT_DIR && e.type != DT_REG)) {
      // A link (or a file system that does not say) is followed to what it names.
      if (stat(host.c_str(), &sb) != 0) continue;  // a dangling link
      if (!S_ISDIR(sb.st_mode) && !S_ISREG(sb.st_mode)) continue;
      is_dir = S_ISDIR(sb.st_mode);
    }
    std::uint8_t a = attributes(host, e.host, is_dir);
    if (!selected(a, attr_mask)) continue;
    st.matches.push_back({e.dos, a, is_dir ? 0ull : static_cast<unsigned long long>(sb.st_size),
                          static_cast<long long>(sb.st_mtime)});
  }
  return find_next(st, out);
}

namespace {

// Splits a find pattern into its folder and last component ("C:*.C" has no
// separator).
void split_pattern(const std::string& pattern, std::string& folder, std::string& last) {
  std::size_t sep = detail::last_separator(pattern);
  if (sep != std::string::npos) {
    folder = pattern.substr(0, sep + 1);
    last = pattern.substr(sep + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
    last = pattern.substr(2);
  } else {
    folder.clear();
    last = pattern;
  }
}

}  // namespace

int find_first(const std::string& pattern, std::uint8_t attr_mask, FindState& st, FindData& out) {
  detail::require_open();
  st = FindState{};
  std::string folder, last;
  split_pattern(pattern, folder, last);
  if (attr_mask == kAttrVolume) return kErrNoMoreFiles;  // no volume labels on this machine
  DirListing listing;
  int rc = read_directory(folder, listing);
  if (rc != kOk) return rc;
  return find_first_in(listing, last, attr_mask, st, out);
}

int find_first_listed(const std::string& pattern, std::uint8_t attr_mask, DirListing& listing, FindState& st,
                      FindData& out, unsigned flags) {
  detail::require_open();
  st = FindState{};
  std::string folder, last;
  split_pattern(pattern, folder, last);
  if (attr_mask == kAttrVolume) return kErrNoMoreFiles;
  if (!listing.read || listing.folder != folder) {
    const int rc = read_directory(folder, listing);
    listing.folder = folder;
    listing.rc = rc;
    listing.read = true;
  }
  if (listing.rc != kOk) return listing.rc;
  return find_first_in(listing, last, attr_mask, st, out, flags);
}

int find_next(FindState& st, FindData& out) {
  if (st.next >= st.matches.size()) return kErrNoMoreFiles;
  out = st.matches[st.next++];
  return kOk;
}

}  // namespace dos
