// A fresh machine directory for one test: drives A:, C: and D:, a settings
// file, opened as the machine of the test process; removed afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/machine.h"

namespace machine_test {

// Host names are UTF-8 whatever the literal charset of the test: u8 literals.
inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class TempMachine {
 public:
  explicit TempMachine(const std::string& settings = "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n") {
    char tmpl[] = "/tmp/vorn-machine-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* d : {"A", "C", "D"}) std::filesystem::create_directory(dir_ + "/" + d);
    write("machine.cfg", settings);
    unsetenv("VORN_DOSENV");
    dos::open_machine(dir_);
  }
  ~TempMachine() {
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  // Path inside the machine directory: "C/LSIC86/prog.c".
  std::string host(const std::string& rel) const { return dir_ + "/" + rel; }
  void write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(host(rel)).parent_path());
    std::ofstream(host(rel), std::ios::binary) << text;
  }
  void mkdir(const std::string& rel) const { std::filesystem::create_directories(host(rel)); }
  std::string read(const std::string& rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_;
};

}  // namespace machine_test
