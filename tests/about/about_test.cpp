// The shared answer to --help and --version: which command lines it takes,
// and that a failed write is not reported as success.
#include "about/about.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Checks about::answer by giving it command lines built in memory, once as a host program and once
// as a DOS program, and comparing whether it answered, its status and its text. The cases also
// vary VORN_MACHINE, which belongs to the whole process, so a guard object puts it back
// afterwards. A second test calls the two print functions directly on a device that refuses
// writes.
const about::Program kHost = {"tool", "usage: tool\n"};
// The third member, true, is what sets this program apart from kHost: it is expected to decline
// once VORN_MACHINE is not empty.
const about::Program kDos = {"dosprog", "usage: dosprog FILE\n", true};

// Restores VORN_MACHINE as it was when the test began.
class MachineVar {
 public:
  MachineVar() {
    // The value is copied because later setenv calls may invalidate the pointer from getenv. had_
    // keeps a variable that was set but empty apart from one that was unset.
    if (const char* v = std::getenv("VORN_MACHINE")) saved_ = v, had_ = true;
  }
  ~MachineVar() { had_ ? setenv("VORN_MACHINE", saved_.c_str(), 1) : unsetenv("VORN_MACHINE"); }
  // nullptr removes the variable while "" sets it empty; the cases need both.
  void set(const char* value) { value ? setenv("VORN_MACHINE", value, 1) : unsetenv("VORN_MACHINE"); }

 private:
  std::string saved_;
  bool had_ = false;
};

struct Answer {
  bool answered = false;
  // Stays -1 when the program declines, so it cannot be mistaken for a successful 0.
  int status = -1;
  std::string text;
};

// The arguments are taken by value because argv needs writable char pointers; the strings must
// stay unchanged in place until the call returns.
Answer ask(const about::Program& program, std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = program.name;
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  // The closing null is not counted: {"--help"} makes three entries and an argc of 2.
  auto status = about::answer(static_cast<int>(argv.size()) - 1, argv.data(), program, out);
  // buf and size are only dependable after a flush or close, so the stream is closed before the
  // text is read. The buffer is then ours to free.
  std::fclose(out);
  Answer a;
  a.answered = status.has_value();
  if (status) a.status = *status;
  a.text.assign(buf, size);
  std::free(buf);
  return a;
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  const char* machine;  // VORN_MACHINE, nullptr: unset
  bool host_answers;    // a host program answers
  bool dos_answers;     // a DOS program answers
  const char* text;     // of the host program, when it answers
};

TEST(About, WhichCommandLinesAreAnswered) {
  // Must outlive cases, whose text members point into this string.
  const std::string version = std::string("tool ") + VORN_VERSION + "\n";
  const std::vector<Case> cases = {
      {"help off a machine", {"--help"}, nullptr, true, true, "usage: tool\n"},
      {"version off a machine", {"--version"}, nullptr, true, true, version.c_str()},
      {"an empty VORN_MACHINE is no machine", {"--help"}, "", true, true, "usage: tool\n"},
      // On a machine a DOS program's command line is its own: --help is a name.
      {"help on a machine", {"--help"}, "/some/machine", true, false, "usage: tool\n"},
      {"version on a machine", {"--version"}, "/some/machine", true, false, version.c_str()},
      {"no argument", {}, nullptr, false, false, ""},
      {"help and a second argument", {"--help", "/V"}, nullptr, false, false, ""},
      {"help after another argument", {"FILE", "--help"}, nullptr, false, false, ""},
      {"upper case", {"--HELP"}, nullptr, false, false, ""},
      {"one dash", {"-help"}, nullptr, false, false, ""},
      {"a letter short", {"--hel"}, nullptr, false, false, ""},
      {"a letter long", {"--helpx"}, nullptr, false, false, ""},
      {"with a value", {"--version=1"}, nullptr, false, false, ""},
      {"empty argument", {""}, nullptr, false, false, ""},
  };
  MachineVar var;
  for (const Case& c : cases) {
    // Set before both calls, so host and DOS program are asked under the same environment.
    var.set(c.machine);
    Answer host = ask(kHost, c.args);
    EXPECT_EQ(host.answered, c.host_answers) << c.what;
    if (c.host_answers) {
      EXPECT_EQ(host.status, 0) << c.what;
      EXPECT_EQ(host.text, c.text) << c.what;
    } else {
      // Declining must also be silent, since the program goes on to use the command line itself.
      EXPECT_EQ(host.text, "") << c.what;
    }
    Answer dos = ask(kDos, c.args);
    EXPECT_EQ(dos.answered, c.dos_answers) << c.what;
    if (!c.dos_answers) {
      EXPECT_EQ(dos.text, "") << c.what;
    }
  }
}

TEST(About, AFullOutputIsAFailure) {
  // Opening /dev/full succeeds and writes to it fail with ENOSPC. A short text first sits in the
  // stdio buffer, so the expected status 1 requires the print functions to flush before they
  // return.
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full on this host";
  testing::internal::CaptureStderr();
  EXPECT_EQ(about::print_help(kHost, full), 1);
  EXPECT_EQ(about::print_version(kHost, full), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  std::fclose(full);
  EXPECT_NE(err.find("tool: cannot write the help"), std::string::npos) << err;
  EXPECT_NE(err.find("tool: cannot write the version"), std::string::npos) << err;
}

}  // namespace
