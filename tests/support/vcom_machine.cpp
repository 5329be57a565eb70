// The temporary machine and the subprocess runner of the command processor
// tests (and of the DOS program tests, which run their programs through it).
#include "vcom_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_runner.h"

namespace fs = std::filesystem;

namespace vcomtest {

namespace {

// Extra settings follow the COMSPEC and PATH lines, each ended with its own newline, so callers
// pass them without one.
vt::MachineLayout layout_of(const std::vector<std::string>& extra_settings) {
  vt::MachineLayout m{"vcom-test", {"C", "D", "C/BIN"}, "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n", true};
  for (const auto& s : extra_settings) m.settings += s + "\n";
  return m;
}

// The static local is built on the first call and lives until exit, so the returned reference
// stays valid.
const std::string& vcom_path() {
  static const std::string path = vt::bin_dir() + "/vcom";
  return path;
}

}  // namespace

TestMachine::TestMachine(const std::vector<std::string>& extra_settings) : vt::Machine(layout_of(extra_settings)) {}

// Owner permissions are added to those the file has, since the host runs a script directly only
// when it is executable.
void TestMachine::put_script(const std::string& rel, const std::string& body) const {
  put(rel, "#!/bin/sh\n" + body);
  fs::permissions(host(rel), fs::perms::owner_all, fs::perm_options::add);
}

// pwd truncates the file, so each run starts a fresh record, and the arguments are appended.
// Quoting "$@" keeps blanks: arguments "a b" and "c" give three lines, the directory first.
// ARGS_FILE stands in single quotes and so must not contain one.
void TestMachine::put_recorder(const std::string& rel, const std::string& args_file, int status) const {
  put_script(rel, "pwd > '" + args_file + "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + args_file +
                      "'; done\nexit " + std::to_string(status) + "\n");
}

// The marker lets a test tell an absent file from an empty one, which gives "".
std::string TestMachine::get(const std::string& rel) const {
  std::ifstream in(host(rel), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestMachine::has(const std::string& rel) const { return fs::exists(host(rel)); }

Result TestMachine::run(const std::vector<std::string>& args, const std::string& input,
                        const std::map<std::string, std::string>& env) const {
  std::vector<std::string> argv{vcom_path()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> child = {{"VORN_MACHINE", dir()}};
  // Applied after VORN_MACHINE, so a test's own value for that name wins.
  for (const auto& [k, v] : env) child[k] = v;
  const vt::Ran ran = vt::run_program(
      {.argv = argv, .env = child, .input = input, .host_environment = true, .separate_stderr = true});
  const Result r{ran.status, ran.out, ran.err};
  // Under the sanitizers a fault inside vcom shows only on its standard error.
  if (r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
    ADD_FAILURE() << "vcom reported a fault:\n" << r.err;
  // ADD_FAILURE marks the test as failed but does not return, so the caller still gets the full
  // result.
  return r;
}

// Strips every trailing CR and LF, so "C:\BIN\r\n" compares equal to "C:\BIN".
std::string TestMachine::cwd() const {
  std::string out = line("CD").out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace vcomtest
