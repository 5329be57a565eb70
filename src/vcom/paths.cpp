// DOS path pieces and wildcard work (see paths.h).
#include "vcom/paths.h"

#include "machine/devices.h"
#include "vcom/text.h"

namespace vcom {

// Keeps the closing separator or colon, so that the result plus a bare name is a path again:
// "C:\BIN\A.TXT" gives "C:\BIN\", "A:X" gives "A:", and "X" gives an empty string.
std::string dir_part(std::string_view path) {
  std::size_t sep = last_separator(path);
  if (sep != std::string_view::npos) return std::string(path.substr(0, sep + 1));
  // A drive letter is a single byte, so a Shift_JIS lead byte in first place does not count as
  // one.
  if (path.size() >= 2 && path[1] == ':' && !is_lead(static_cast<unsigned char>(path[0])))
    return std::string(path.substr(0, 2));
  return "";
}

std::string name_part(std::string_view path) { return std::string(path.substr(dir_part(path).size())); }

bool has_wildcard(std::string_view s) {
  return find_char(s, '*') != std::string_view::npos || find_char(s, '?') != std::string_view::npos;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (!out.empty()) {
    std::size_t sep = last_separator(out);
    // Looking at the last byte alone would not do, because 0x5C can also be the second byte of a
    // Shift_JIS character.
    bool ends_sep = sep != std::string::npos && sep + 1 == out.size();
    // "C:" stays without a backslash: "C:X" is relative to the drive's current directory, while
    // "C:\X" would name the root.
    bool ends_colon = out.back() == ':' && out.size() == 2;
    if (!ends_sep && !ends_colon) out += '\\';
  }
  out += name;
  return out;
}

Device device_of(std::string_view path) {
  switch (dos::device_named(path)) {
    case dos::Device::kCon: return Device::kCon;
    case dos::Device::kPrn: return Device::kPrn;
    // No serial port, and a clock the command processor has nothing to copy
    // to or from: both take what is written and give nothing, as NUL.
    case dos::Device::kNul:
    // IF EXIST tests for kNul, so "DIR\AUX" asks about the directory just as "DIR\NUL" does.
    case dos::Device::kAux:
    case dos::Device::kClock: return Device::kNul;
    case dos::Device::kNone: break;
  }
  return Device::kNone;
}

int expand(const std::string& pattern, std::uint8_t attr, std::vector<Match>& matches) {
  matches.clear();
  dos::FindState st;
  dos::FindData fd;
  int rc = dos::find_first(pattern, attr, st, fd);
  // No match is not an error here: the caller gets 0 with an empty list and has to check for that
  // itself.
  if (rc == dos::kErrNoMoreFiles || rc == dos::kErrFileNotFound) return 0;
  if (rc != 0) return rc;
  std::string dir = dir_part(pattern);
  do {
    // In a do-while, continue still evaluates the condition, so the search moves on to the next
    // entry.
    if (fd.name == "." || fd.name == "..") continue;
    matches.push_back(Match{dir + fd.name, fd});
  } while (dos::find_next(st, fd) == 0);
  return 0;
}

namespace {

// Builds one half of a name by walking pattern and source in step: "ABCD" through "X?*" takes X
// for A, keeps B, then copies "CD", giving "XBCD". Whatever follows a "*" in the pattern is
// ignored.
std::string map_part(std::string_view src, std::string_view pat) {
  std::string out;
  std::size_t si = 0;
  for (std::size_t pi = 0; pi < pat.size();) {
    std::size_t n = char_len(pat, pi);
    if (n == 1 && pat[pi] == '*') {
      if (si < src.size()) out.append(src.substr(si));
      return out;
    }
    if (n == 1 && pat[pi] == '?') {
      if (si < src.size()) {
        // Copies a whole character, so a two-byte one is never split.
        std::size_t m = char_len(src, si);
        out.append(src.substr(si, m));
        si += m;
      }
    } else {
      out.append(pat.substr(pi, n));
      // A literal uses up the source character it replaces, which keeps later "?" marks aligned.
      if (si < src.size()) si += char_len(src, si);
    }
    pi += n;
  }
  return out;
}

// Splits at the first dot; both results are views into NAME and must not outlive it.
void split_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  std::size_t dot = find_char(name, '.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

}  // namespace

// Base and extension are mapped apart, so a "*" in one cannot run into the other: "REPORT.TXT"
// with "*.BAK" gives "REPORT.BAK".
std::string map_wild_name(std::string_view source, std::string_view pattern) {
  std::string_view sb, se, pb, pe;
  split_name(source, sb, se);
  split_name(pattern, pb, pe);
  std::string base = map_part(sb, pb);
  std::string ext = map_part(se, pe);
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace vcom
