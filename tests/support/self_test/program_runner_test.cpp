// The subprocess runner: what the program is given (input, environment,
// working directory) and what comes back (output, error, status).
#include "program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

vt::Ran sh(const std::string& script, vt::Run run = {}) {
  run.argv = {"/bin/sh", "-c", script};
  return vt::run_program(run);
}

TEST(ProgramRunner, InputOutputAndStatus) {
  EXPECT_EQ(sh("cat; exit 3", {.input = "fed\nin"}).out, "fed\nin");
  EXPECT_EQ(sh("cat; exit 3", {.input = "x"}).status, 3);
  // Without input the program reads the end at once, as from /dev/null.
  const vt::Ran none = sh("cat; echo end");
  EXPECT_EQ(none.out, "end\n");
  EXPECT_EQ(none.status, 0);
  // More input than a pipe holds, to a program that reads all of it.
  const std::string big(200000, 'b');
  EXPECT_EQ(sh("wc -c", {.input = big}).out.find("200000"), 0u);
  // A program that ends without reading its input.
  EXPECT_EQ(sh("exit 0", {.input = big}).status, 0);
  EXPECT_EQ(sh("kill -TERM $$").status, 128 + SIGTERM);
  EXPECT_EQ(vt::run_program({.argv = {"/no/such/program"}}).status, 127);
}

TEST(ProgramRunner, ErrorTogetherOrApart) {
  const std::string script = "echo one; echo two >&2; echo three";
  EXPECT_EQ(sh(script).out, "one\ntwo\nthree\n");
  const vt::Ran apart = sh(script, {.separate_stderr = true});
  EXPECT_EQ(apart.out, "one\nthree\n");
  EXPECT_EQ(apart.err, "two\n");
}

TEST(ProgramRunner, TheEnvironmentItStartsFrom) {
  setenv("VORN_RUNNER_PROBE", "leaked", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  const std::string show = "echo \"$VORN_RUNNER_PROBE|$LANG|$LC_ALL|$VORN_TERMINAL|$MINE\"";
  struct Case {
    const char* what;
    vt::Run run;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"clean", {}, "|C||shift_jis|\n"},
      {"clean with an entry", {.env = {{"MINE", "m"}}}, "|C||shift_jis|m\n"},
      {"another locale", {.env = {{"LANG", "C.UTF-8"}}}, "|C.UTF-8|||\n"},
      {"the terminal named", {.env = {{"VORN_TERMINAL", "utf-8"}}}, "|C||utf-8|\n"},
      {"the host's", {.host_environment = true}, "leaked|C||shift_jis|\n"},
      {"the host's, an entry over it", {.env = {{"VORN_RUNNER_PROBE", "mine"}}, .host_environment = true},
       "mine|C||shift_jis|\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(sh(show, c.run).out, c.shown) << c.what;
  unsetenv("VORN_RUNNER_PROBE");
  unsetenv("LC_ALL");
}

TEST(ProgramRunner, WorkingDirectoryAndProcessNumber) {
  EXPECT_EQ(sh("pwd", {.cwd = "/"}).out, "/\n");
  EXPECT_EQ(sh("pwd", {.cwd = "/no/such/dir"}).status, 126);
  int seen = 0;
  const vt::Ran r = sh("echo $$", {.meanwhile = [&](int pid) { seen = pid; }});
  EXPECT_GT(seen, 0);
  EXPECT_EQ(r.out, std::to_string(seen) + "\n");
}

}  // namespace
