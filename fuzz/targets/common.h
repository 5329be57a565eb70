// Shared by the fuzz targets: a temporary machine for the readers that go
// through the machine library, made once per fuzzing process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "machine/machine.h"

namespace fuzz {

inline std::string write_host(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

// A machine directory with drive C: and C:\SRC, opened once.
inline const std::string& machine() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/vorn-fuzz-XXXXXX";
    std::string d = mkdtemp(tmpl);
    mkdir((d + "/C").c_str(), 0755);
    mkdir((d + "/C/SRC").c_str(), 0755);
    mkdir((d + "/C/LSIC86").c_str(), 0755);
    FILE* f = std::fopen((d + "/machine.cfg").c_str(), "w");
    std::fputs("set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\LSIC86\\BIN\nclock=2026-12-20 10:00:00\n", f);
    std::fclose(f);
    dos::open_machine(d);
    return d;
  }();
  return dir;
}

}  // namespace fuzz
