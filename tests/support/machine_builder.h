// Machines for tests, made one way. A machine is a host directory: one folder
// per drive letter, machine.cfg, and whatever a test puts on its drives.
//   temp_dir()          an empty temporary directory
//   make_machine(layout) a small machine of the folders and settings a test names
//   fresh_machine()     a machine as a user gets it (vornrun --init)
// Machine owns one and removes it; TempMachine of the machine tests and the
// command processor's TestMachine are Machines too.
#pragma once

#include <string>
#include <vector>

#include "files.h"

namespace vt {

// A new empty directory under $TMPDIR (else /tmp), named PREFIX-XXXXXX.
std::string temp_dir(const std::string& prefix = "vorn-test");

struct MachineLayout {
  std::string prefix = "vorn-machine";
  // Host folders to make, drives and folders on them ("C", "C/LSIC86/BIN").
  std::vector<std::string> folders = {"C"};
  // The whole of machine.cfg.
  std::string settings = "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n";
  // The built vcom as C:\COMMAND.COM.
  bool command_processor = false;
  // Where to make it (a new or empty directory); empty: a new temporary one.
  std::string at = "";
};

std::string make_machine(const MachineLayout& layout);

// Made by the built vornrun from the build's template; throws when it cannot be.
std::string fresh_machine();

class Machine {
 public:
  explicit Machine(const MachineLayout& layout = {}) : dir_(make_machine(layout)) {}
  explicit Machine(std::string dir) : dir_(std::move(dir)) {}  // takes DIR over
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const std::string& dir() const { return dir_; }
  // Host path of REL inside the machine directory ("C/LSIC86/PROG.C").
  std::string host(const std::string& rel) const { return dir_ + "/" + rel; }
  // Writes REL whole, making its folders.
  void write(const std::string& rel, const std::string& bytes) const;
  std::string read(const std::string& rel) const;  // "" when it cannot be read
  void mkdir(const std::string& rel) const;

 private:
  std::string dir_;
};

}  // namespace vt
