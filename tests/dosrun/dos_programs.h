// The DOS test programs (tests/dosrun/programs, nasm sources; the C ones
// built with bcc), assembled once per run of the tests into a temporary
// folder, for every test file of the DOS programs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "dosrun/dosrun.h"
#include "machine_builder.h"
#include "program_support.h"

namespace dostest {

// The assembled programs, made once per run of the tests.
class Programs {
 public:
  static Programs& get() {
    static Programs p;
    return p;
  }
  // "" when the programs could be made here, else the reason.
  const std::string& missing() const { return missing_; }
  // The same for the C programs (bcc).
  const std::string& c_missing() const { return missing_.empty() ? c_missing_ : missing_; }
  // Host path of the assembled NAME ("ARGS.COM").
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  Programs() {
    if (!dosrun::available()) {
      missing_ = "this build has no CPU library (libunicorn-dev): DOS programs cannot run";
      return;
    }
    std::string nasm = VORN_NASM;
    if (nasm.empty() || ::access(nasm.c_str(), X_OK) != 0) {
      missing_ = "nasm is not installed: the DOS test programs cannot be assembled";
      return;
    }
    dir_ = vt::temp_dir();
    for (const auto& e : std::filesystem::directory_iterator(DOS_PROGRAMS_DIR)) {
      if (e.path().extension() != ".asm") continue;
      std::string stem = e.path().stem().string();
      std::string ext = stem == "FILEIO" ? ".EXE" : stem == "OVL" ? ".BIN" : ".COM";
      std::string out = path(stem + ext);
      const std::string inc = std::string("-I") + DOS_PROGRAMS_DIR + "/";
      if (lt::run({nasm, "-f", "bin", inc, e.path().string(), "-o", out}).status != 0) {
        missing_ = "nasm could not assemble " + e.path().string();
        return;
      }
    }
    // The C programs, where Debian's 16-bit C compiler is installed.
    std::string bcc = VORN_BCC;
    if (bcc.empty() || ::access(bcc.c_str(), X_OK) != 0) {
      c_missing_ = "bcc (dev86) is not installed: the C test programs cannot be built";
      return;
    }
    for (const auto& e : std::filesystem::directory_iterator(DOS_PROGRAMS_DIR)) {
      if (e.path().extension() != ".c") continue;
      std::string out = path(e.path().stem().string() + ".COM");
      if (lt::run({bcc, "-ansi", "-Md", e.path().string(), "-o", out}).status != 0)
        c_missing_ = "bcc could not build " + e.path().string();
    }
  }
  ~Programs() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_, missing_, c_missing_;
};

#define NEED_PROGRAMS()                                                     \
  do {                                                                      \
    if (!Programs::get().missing().empty()) GTEST_SKIP() << Programs::get().missing(); \
  } while (0)

}  // namespace dostest

using dostest::Programs;
