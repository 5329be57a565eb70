// DOS path pieces and wildcard work for the internal commands: the directory
// and name parts of a path, device names, wildcard expansion through the
// machine's find-first, and the DOS rule that maps a source name onto a
// wildcard target name ("*.C" onto "*.BAK").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace vcom {

// "C:\SRC\" from "C:\SRC\*.OBJ", "C:" from "C:*.C", "" from "*.C".
std::string dir_part(std::string_view path);
// "*.OBJ" from "C:\SRC\*.OBJ".
std::string name_part(std::string_view path);
bool has_wildcard(std::string_view s);
// DIR joined with NAME, a "\" put between unless DIR is empty or already
// ends in "\" or ":".
std::string join_path(std::string_view dir, std::string_view name);

enum class Device { kNone, kNul, kCon, kPrn };
// The device a path names, by the machine's device table, as the command
// processor uses it (AUX, COM1-4 and CLOCK$ as NUL).
Device device_of(std::string_view path);

struct Match {
  std::string path;  // dir part of the pattern + found name
  dos::FindData data;
};
// Every entry PATTERN matches (directories only when ATTR asks for them, and
// never "." or ".."). Returns 0 (MATCHES may be empty) or a DOS error.
int expand(const std::string& pattern, std::uint8_t attr, std::vector<Match>& matches);

// The name that SOURCE becomes under the wildcard name PATTERN: "?" takes the
// source character at that place, "*" the rest of that part.
std::string map_wild_name(std::string_view source, std::string_view pattern);

}  // namespace vcom
