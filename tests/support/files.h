// Host files for tests: where the built programs are, and whole files read,
// written and removed, bytes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace vt {

// Directory of the built programs (<build>/bin).
std::string bin_dir();

// Host names and texts are UTF-8 whatever the literal charset of a test: its
// u8 literals, as bytes.
inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string read_file(const std::string& path);  // throws when it cannot be read
void write_file(const std::string& path, std::string_view bytes);
void remove_tree(const std::string& path);  // nothing for an empty path

}  // namespace vt
