// DIR: the entries of a directory in DOS's columns; /W wide, /B bare names,
// /A also hidden and system entries.
#include <sys/statvfs.h>

#include <ctime>

#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// Turns the tail into switches and a search pattern, then resolves the pattern's directory before
// searching, so a bad drive or path ends the command with an error and no listing. Matches are
// gathered into one list, which bare, wide and long output all walk. Bare output returns early;
// the other two share the header, the totals and the free-space line.
constexpr std::size_t kWideColumns = 5;
constexpr std::size_t kWideWidth = 16;

std::string two(int v) {
  // tm_year counts from 1900, so 2024 arrives as 124 and 124 % 100 gives "24"; a 5 becomes "05".
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

std::string date_time(long long mtime) {
  std::time_t t = static_cast<std::time_t>(mtime);
  std::tm tm{};
  localtime_r(&t, &tm);
  return two(tm.tm_year) + "-" + two(tm.tm_mon + 1) + "-" + two(tm.tm_mday) + "  " + two(tm.tm_hour) + ":" +
         two(tm.tm_min);
}

std::string entry_line(const dos::FindData& fd) {
  std::string base = fd.name, ext;
  std::size_t dot = find_char(fd.name, '.');
  // "." and ".." stay whole in the name column; split at the dot, they would lose it.
  if (dot != std::string::npos && fd.name != "." && fd.name != "..") {
    base = fd.name.substr(0, dot);
    ext = fd.name.substr(dot + 1);
  }
  std::string line = pad_right(base, 8) + " " + pad_right(ext, 3);
  // Either branch adds ten columns, which keeps the dates aligned.
  if (fd.attr & dos::kAttrDirectory) line += " " + pad_right(msg::kDirTag, 9);
  else line += pad_left(to_decimal(static_cast<long long>(fd.size)), 10);
  return line + " " + date_time(fd.mtime);
}

unsigned long long free_bytes(int drive) {
  struct statvfs sv;
  if (::statvfs(dos::drive_root(drive).c_str(), &sv) != 0) return 0;
  // Widened before the multiplication, so large volumes do not overflow a narrower type; a failed
  // statvfs shows as 0 bytes free.
  return static_cast<unsigned long long>(sv.f_bavail) * sv.f_frsize;
}

}  // namespace

void cmd_dir(Shell& sh, const Io& io, std::string_view tail) {
  bool wide = false, bare = false, all = false;
  std::string arg;
  for (auto& w : split_words(tail)) {
    if (w[0] == '/') {
      std::string s = upper(w);
      // Only the first letter after the slash counts: "/AH" acts as "/A".
      if (s.size() > 1 && s[1] == 'W') wide = true;
      if (s.size() > 1 && s[1] == 'B') bare = true;
      if (s.size() > 1 && s[1] == 'A') all = true;
    } else if (arg.empty()) {
      arg = w;
    }
  }
  // No name lists everything, a directory lists its contents, and a name without a dot gets any
  // extension: "FOO" becomes "FOO.*" unless FOO is a directory.
  std::string pattern = arg;
  if (pattern.empty()) pattern = "*.*";
  else if (!has_wildcard(arg) && dos::directory_exists(arg)) pattern = join_path(arg, "*.*");
  else if (!has_wildcard(name_part(arg)) && find_char(name_part(arg), '.') == std::string::npos)
    pattern = arg + ".*";

  // The appended "." makes the directory itself the thing resolved, even when the pattern has no
  // directory part.
  dos::ResolvedPath where;
  int rc = dos::resolve(dir_part(pattern) + ".", where);
  if (rc == dos::kErrInvalidDrive) {
    sh.error(msg::kInvalidDrive);
    return;
  }
  if (rc != 0 || !where.is_dir) {
    sh.error(msg::kPathNotFound);
    return;
  }
  std::uint8_t mask = dos::kAttrDirectory;
  if (all) mask |= dos::kAttrHidden | dos::kAttrSystem;
  dos::FindState st;
  dos::FindData fd;
  std::vector<dos::FindData> entries;
  if (dos::find_first(pattern, mask, st, fd) == 0) {
    do entries.push_back(fd);
    while (dos::find_next(st, fd) == 0);
  }
  if (bare) {
    for (const auto& e : entries)
      if (e.name != "." && e.name != "..") io.line(e.name);
    // Tests the entries found, not the lines printed, so a directory holding just "." and ".."
    // gives no error.
    if (entries.empty()) sh.error(msg::kFileNotFound);
    return;
  }
  std::string letter(1, where.dos.empty() ? 'C' : where.dos[0]);
  io.line("");
  io.line(msg::kDriveWord + letter + msg::kNoVolume);
  io.line(msg::kDirectoryOf + where.dos);
  io.line("");
  if (entries.empty()) {
    sh.error(msg::kFileNotFound);
    return;
  }
  unsigned long long files = 0, bytes = 0;
  std::string row;
  std::size_t col = 0;
  for (const auto& e : entries) {
    bool is_dir = e.attr & dos::kAttrDirectory;
    if (!is_dir) {
      ++files;
      bytes += e.size;
    }
    if (!wide) {
      io.line(entry_line(e));
      continue;
    }
    row += pad_right(is_dir ? "[" + e.name + "]" : e.name, kWideWidth);
    // Five names of 16 columns make an 80-column row; with seven entries, the last two are written
    // after the loop.
    if (++col == kWideColumns) {
      io.line(row);
      row.clear();
      col = 0;
    }
  }
  if (!row.empty()) io.line(row);
  io.line(pad_left(to_decimal(static_cast<long long>(files)), 9) + msg::kFiles +
          pad_left(to_decimal(static_cast<long long>(bytes)), 14) + msg::kBytes);
  io.line(pad_left(to_decimal(static_cast<long long>(free_bytes(where.drive))), 32) + msg::kBytesFree);
}

}  // namespace vcom
