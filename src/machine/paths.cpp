// DOS path resolution: every DOS path of every program goes through here, so
// that case folding, the 8.3 rule, the length limits and the double-byte rule
// are applied in one place.
//
// A host name is visible to the DOS side only when its CP932 form, upper-
// cased, is a valid 8.3 name of the allowed characters, no other name in the
// same folder folds to the same DOS name, and no double-byte character of it
// has the trail byte 0x5C (byte-oriented text helpers would take that byte for
// a "\" and split the name).
#include <dirent.h>
#include <sys/stat.h>

#include <unordered_map>

#include "machine/disk_stamp.h"
#include "machine/internal.h"

namespace dos {

namespace detail {

namespace {

// DOS's own name characters, less those a command line or a shell gives a
// meaning to: a host name can never carry text into a command.
bool allowed_single(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c == '_' || c == '-' || c == '~' || c == '@') return true;
  return c >= 0xA1 && c <= 0xDF;  // half-width katakana
}

bool valid_part(std::string_view s, std::size_t max) {
  if (s.empty() || s.size() > max) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (is_lead(c)) {
      if (i + 1 >= s.size()) return false;
      unsigned char t = static_cast<unsigned char>(s[i + 1]);
      if (!is_trail(t) || t == 0x5C) return false;
      ++i;
    } else if (!allowed_single(c)) {
      return false;
    }
  }
  return true;
}

bool stat_dir(const std::string& path, bool& is_dir) {
  struct stat sb;
  if (stat(path.c_str(), &sb) != 0) return false;
  is_dir = S_ISDIR(sb.st_mode);
  return true;
}

}  // namespace

std::string truncate_83(std::string_view name) {
  if (name == "." || name == "..") return std::string(name);
  std::size_t dot = name.find('.');  // '.' is never a trail byte
  if (dot == std::string_view::npos) return std::string(name.substr(0, sjis::fitting_length(name, 8)));
  if (name.find('.', dot + 1) != std::string_view::npos) return std::string(name);
  std::string_view base = name.substr(0, dot), ext = name.substr(dot + 1);
  std::string out(base.substr(0, sjis::fitting_length(base, 8)));
  out += '.';
  out += ext.substr(0, sjis::fitting_length(ext, 3));
  return out;
}

std::string visible_dos_name(const std::string& host_name) {
  std::string dos;
  if (!utf8_to_cp932(host_name, dos)) return "";
  dos = upper_dos(dos);
  return valid_83_name(dos) ? dos : "";
}

namespace {

// A folder's listing as the DOS side sees it: each visible DOS name and the
// host names that fold to it. A path of several parts asks the same folders
// again and again (the drive's root for every path): a listing read once is
// used as long as the folder's stamp says it is unchanged, one call where a
// read takes five.
struct Listing {
  DiskStamp stamp;
  unsigned long epoch = 0;
  std::unordered_map<std::string, std::vector<std::string>> names;
};
std::unordered_map<std::string, Listing> g_listings;
// A long session visits many folders; past this many the listings are
// dropped and read again as needed.
constexpr std::size_t kListingsKept = 64;

int answer(const std::vector<std::string>* hosts, std::string& host_name) {
  if (!hosts || hosts->empty()) return 1;
  if (hosts->size() > 1) return 2;
  host_name = hosts->front();
  return 0;
}

}  // namespace

int lookup_component(const std::string& dir, const std::string& name, std::string& host_name) {
  auto kept = g_listings.find(dir);
  if (kept != g_listings.end()) {
    DiskStamp now;
    if (kept->second.epoch == disk_epoch() && stamp_path(dir, now) && now == kept->second.stamp) {
      auto it = kept->second.names.find(name);
      return answer(it == kept->second.names.end() ? nullptr : &it->second, host_name);
    }
    g_listings.erase(kept);
  }
  const long long read_start = stamp_clock();
  DIR* d = opendir(dir.c_str());
  if (!d) return 1;
  // Stamped before the read: a change made while it reads gives the folder
  // another stamp.
  struct stat sb;
  Listing listing;
  const bool keep = fstat(dirfd(d), &sb) == 0 && stamp_settled(stamp_of(sb), read_start, dir);
  int found = 0;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (keep) {
      std::string dos = visible_dos_name(entry);
      if (!dos.empty()) listing.names[dos].push_back(entry);
      continue;
    }
    // Cheap test first: the DOS name has as many bytes as the host name
    // unless the host name holds non-ASCII text.
    if (entry.size() != name.size()) {
      bool ascii = true;
      for (unsigned char c : entry) ascii = ascii && c < 0x80;
      if (ascii) continue;
    }
    if (visible_dos_name(entry) == name) {
      host_name = entry;
      ++found;
    }
  }
  closedir(d);
  if (!keep) return found == 0 ? 1 : found == 1 ? 0 : 2;
  listing.stamp = stamp_of(sb);
  listing.epoch = disk_epoch();
  if (g_listings.size() >= kListingsKept) g_listings.clear();
  auto& stored = g_listings[dir] = std::move(listing);
  auto it = stored.names.find(name);
  return answer(it == stored.names.end() ? nullptr : &it->second, host_name);
}

}  // namespace detail

bool valid_83_name(const std::string& name) {
  std::string up = detail::upper_dos(name);
  std::size_t dot = up.find('.');  // '.' is never a trail byte
  if (dot == std::string::npos) return detail::valid_part(up, 8);
  if (up.find('.', dot + 1) != std::string::npos) return false;
  return detail::valid_part(std::string_view(up).substr(0, dot), 8) &&
         detail::valid_part(std::string_view(up).substr(dot + 1), 3);
}

namespace {

// The drive and the components of a DOS path, the current directory put in
// front of a relative one, a trailing separator dropped (it names the
// directory itself: "C:\LSIC86\"). 0, or kErrInvalidDrive / kErrPathNotFound.
int split_full(const std::string& dos_path, int& drive, std::string& root, std::vector<std::string>& parts) {
  if (dos_path.empty() || dos_path.size() > kMaxPath) return kErrPathNotFound;
  std::string_view rest(dos_path);
  unsigned char first = static_cast<unsigned char>(dos_path[0]);
  if (dos_path.size() >= 2 && dos_path[1] == ':' &&
      ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
    drive = (first & ~0x20) - 'A' + 1;
    rest.remove_prefix(2);
  } else {
    drive = current_drive();
  }
  root = drive_root(drive);
  if (root.empty()) return kErrInvalidDrive;
  parts.clear();
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    parts = detail::split_dos_path(rest.substr(1));
  } else {
    std::string cur = current_directory(drive);
    if (!cur.empty()) parts = detail::split_dos_path(cur);
    if (!rest.empty()) {
      auto more = detail::split_dos_path(rest);
      parts.insert(parts.end(), more.begin(), more.end());
    }
  }
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  return kOk;
}

// "C:\A\B" from the drive and the names; kErrPathNotFound past DOS's limits.
int join_full(int drive, const std::vector<std::string>& dos_names, std::string& dos) {
  std::string dir_part;
  for (std::size_t i = 0; i + 1 < dos_names.size(); ++i) dir_part += "\\" + dos_names[i];
  if (dir_part.size() > kMaxDir) return kErrPathNotFound;
  dos.assign(1, static_cast<char>('A' + drive - 1));
  dos += ":";
  if (dos_names.empty()) dos += "\\";
  for (const auto& n : dos_names) dos += "\\" + n;
  return dos.size() > kMaxPath ? kErrPathNotFound : kOk;
}

}  // namespace

int resolve(const std::string& dos_path, ResolvedPath& out) {
  detail::require_open();
  out = ResolvedPath{};
  int drive;
  std::string root;
  std::vector<std::string> parts;
  if (int e = split_full(dos_path, drive, root, parts)) return e;

  // The walk: DOS names and host paths of the directories entered so far.
  std::vector<std::string> dos_names;
  std::vector<std::string> hosts{root};
  bool final_exists = true, final_dir = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part == ".") continue;
    if (part == "..") {
      if (dos_names.empty()) return kErrPathNotFound;
      dos_names.pop_back();
      hosts.pop_back();
      continue;
    }
    if (part.empty()) return kErrPathNotFound;
    // Longer names are cut to 8.3 without a word, as DOS does; the host's
    // own long names stay invisible.
    std::string name = detail::truncate_83(detail::upper_dos(part));
    if (!valid_83_name(name)) return kErrPathNotFound;
    std::string host_name;
    int found = detail::lookup_component(hosts.back(), name, host_name);
    if (found == 2) return kErrPathNotFound;
    bool is_dir = false;
    bool exists = found == 0 && detail::stat_dir(hosts.back() + "/" + host_name, is_dir);
    if (!last) {
      if (!exists || !is_dir) return kErrPathNotFound;
    } else {
      final_exists = exists;
      final_dir = is_dir;
      // A new name is created in upper case; an entry that exists but cannot
      // be examined (a dangling link) keeps its own name.
      if (found == 1 && !detail::cp932_to_utf8(name, host_name)) return kErrPathNotFound;
    }
    dos_names.push_back(name);
    hosts.push_back(hosts.back() + "/" + host_name);
    if (last) break;
  }
  // A walk that ended on "." or ".." names a directory that exists.
  if (!parts.empty() && (parts.back() == "." || parts.back() == "..")) final_exists = final_dir = true;

  std::string dos;
  if (int e = join_full(drive, dos_names, dos)) return e;

  out.drive = drive;
  out.dos = dos;
  out.host = hosts.back();
  out.exists = final_exists;
  out.is_dir = final_dir;
  return kOk;
}

int true_name(const std::string& dos_path, std::string& out) {
  detail::require_open();
  int drive;
  std::string root;
  std::vector<std::string> parts;
  if (int e = split_full(dos_path, drive, root, parts)) return e;
  std::vector<std::string> dos_names;
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (dos_names.empty()) return kErrPathNotFound;
      dos_names.pop_back();
      continue;
    }
    std::string name = detail::truncate_83(detail::upper_dos(part));
    if (part.empty() || !valid_83_name(name)) return kErrPathNotFound;
    dos_names.push_back(name);
  }
  return join_full(drive, dos_names, out);
}

std::string host_path(const std::string& dos_path) {
  ResolvedPath r;
  return resolve(dos_path, r) == kOk ? r.host : "";
}

std::string dos_path_of_host(const std::string& host) {
  if (!machine_open() || host.empty()) return "";
  char real[4096];
  std::string abs;
  // The entry itself may not exist yet: resolve its folder. (The folder is
  // built fresh, not assigned over a copy of HOST: g++ 12 at -O3 warns
  // falsely, -Wrestrict, about such an assignment.)
  std::string leaf;
  if (!realpath(host.c_str(), real)) {
    const std::size_t slash = host.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0                ? std::string("/")
                                                           : std::string(host, 0, slash);
    leaf = slash == std::string::npos ? host : std::string(host, slash + 1);
    if (!realpath(folder.c_str(), real)) return "";
  }
  abs = real;
  if (!leaf.empty()) abs += (abs == "/" ? "" : "/") + leaf;
  for (int d = 1; d <= drive_count(); ++d) {
    std::string root = drive_root(d);
    if (root.empty() || !realpath(root.c_str(), real)) continue;
    std::string r = real;
    if (abs != r && abs.compare(0, r.size() + 1, r + "/") != 0) continue;
    std::string dos(1, static_cast<char>('A' + d - 1));
    dos += ":";
    std::string tail = abs.substr(r.size());
    if (tail.empty()) return dos + "\\";
    std::string folder_host = r;
    std::size_t at = 1;
    while (at <= tail.size()) {
      std::size_t end = tail.find('/', at);
      if (end == std::string::npos) end = tail.size();
      std::string host_name = tail.substr(at, end - at);
      std::string name = detail::visible_dos_name(host_name), found;
      if (name.empty()) return "";
      // An entry that exists must be the one the DOS name finds (not one of
      // two names folding to it).
      int lookup = detail::lookup_component(folder_host, name, found);
      if (lookup == 2 || (lookup == 0 && found != host_name)) return "";
      dos += "\\" + name;
      folder_host += "/" + host_name;
      at = end + 1;
    }
    return dos.size() <= kMaxPath ? dos : "";
  }
  return "";
}

}  // namespace dos
