// A small temporary machine for the command processor's tests: a folder with
// machine.cfg, drives C: and D:, and the built vcom as C:\COMMAND.COM; vcom is
// run on it as a subprocess with LANG=C, input fed in, output captured.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "machine_builder.h"

namespace vcomtest {

struct Result {
  int status = -1;   // exit status
  std::string out;   // standard output (the console)
  std::string err;   // standard error
};

class TestMachine : public vt::Machine {
 public:
  // EXTRA_SETTINGS are appended to machine.cfg ("hostpath=on", "set X=Y").
  explicit TestMachine(const std::vector<std::string>& extra_settings = {});

  void put(const std::string& rel, const std::string& bytes) const { write(rel, bytes); }
  // A host script that records its arguments one per line in ARGS_FILE (a
  // host path), its working directory first, then exits with STATUS.
  void put_recorder(const std::string& rel, const std::string& args_file, int status = 0) const;
  void put_script(const std::string& rel, const std::string& body) const;
  // The file's bytes, or "<missing>".
  std::string get(const std::string& rel) const;
  bool has(const std::string& rel) const;

  // Runs vcom with ARGS (after argv[0]); INPUT goes to its standard input.
  Result run(const std::vector<std::string>& args, const std::string& input = "",
             const std::map<std::string, std::string>& env = {}) const;
  // vcom /C LINE.
  Result line(const std::string& line, const std::string& input = "") const {
    return run({"/C", line}, input);
  }
  // The current directory as CD prints it, without the line end.
  std::string cwd() const;

};

}  // namespace vcomtest
