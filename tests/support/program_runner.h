// The one way a test runs a program of the build as a subprocess (the pty
// driver is for a program on a terminal): an argument vector, no shell, the
// environment and working directory the test gives, its input fed in, its
// output captured. lt::run and the command processor's TestMachine::run are
// this with their own defaults.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct Run {
  std::vector<std::string> argv = {};  // argv[0] is a host path
  // Entries set for the program over the environment it starts from. LANG is
  // C unless set here; with LANG=C the terminal is taken for Shift_JIS
  // (VORN_TERMINAL=shift_jis) unless VORN_TERMINAL is set here.
  std::map<std::string, std::string> env = {};
  std::string cwd = "";  // empty: the test's own
  // The standard input: these bytes through a pipe, or /dev/null.
  std::optional<std::string> input = std::nullopt;
  // False: the program starts from nothing but the host's PATH and TMPDIR, so
  // that no variable of the user's (XDG_DATA_HOME, VORN_MACHINE) leads it to
  // the user's own machine. True: from the test's own environment, less the
  // locale (LC_ALL, LC_CTYPE) and the DOS environment a machine may have left
  // in it.
  bool host_environment = false;
  // False: standard error goes into out with standard output, in the order written.
  bool separate_stderr = false;
  // Called with the program's process number as soon as it runs.
  std::function<void(int pid)> meanwhile = nullptr;
};

struct Ran {
  int status = -1;   // exit status, 128 + signal when killed
  std::string out;   // standard output (and error, unless separate)
  std::string err;   // standard error when separate
};

Ran run_program(const Run& run);

// What a program of the machine is told its terminal is (VORN_TERMINAL) when
// the test names nothing: LANG=C, the byte-exact setting of the tests, is
// read as Shift_JIS so that the programs' own bytes reach the screen
// unchanged; any other LANG leaves the choice to the locale (nullptr: no
// VORN_TERMINAL). The pty driver and the runner both go by it.
const char* terminal_for_lang(std::string_view lang);

}  // namespace vt
