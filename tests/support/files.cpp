// Host files for tests (see files.h).
#include "files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vt {

std::string bin_dir() { return VORN_BIN_DIR; }

void remove_tree(const std::string& path) {
  if (path.empty()) return;
  // The error code keeps this from throwing on a failed removal: ~Machine calls it, and
  // fresh_machine calls it just before throwing its own error.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("read_file: cannot open " + path);
  std::ostringstream s;
  // An empty file inserts nothing and sets failbit on `s`, yet str() still returns the empty text,
  // so no check belongs here.
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("write_file: cannot create " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("write_file: cannot write " + path);
}

}  // namespace vt
