// The settings file, the DOS environment and what children inherit of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;

namespace {

// The text is parsed while TempMachine's constructor opens the machine, so every check below reads
// the finished result. Comments and blank lines are skipped, and the three `set` names leave two
// entries, because TMP is set and then removed.
TEST(Settings, ReadsEveryKind) {
  // Key names and keyword values are accepted in any case: `HostPath=ON` and `Tools=StandIns`
  // count like their lower-case forms, and `set path` is stored as PATH. The CR before the LF on
  // the COMSPEC line must not become part of its value.
  TempMachine m(
      "# a comment\n"
      "\n"
      "set COMSPEC=C:\\COMMAND.COM\r\n"
      "set path=C:\\LSIC86\\BIN\n"
      "set TMP=C:\\TMP\n"
      "set TMP=\n"  // removes it again
      "memory=123456\n"
      "printer=file:PRINTER.TXT\n"
      "HostPath=ON\n"
      "Tools=StandIns\n"
      "clock=1996-03-01 09:05:07\n"
      "Machine=PC9801\n");
  const dos::Settings& s = dos::settings();
  // Fatal on purpose: the next two lines index the vector and would read past its end if entries
  // were missing.
  ASSERT_EQ(s.environment.size(), 2u);
  EXPECT_EQ(s.environment[0], (std::pair<std::string, std::string>{"COMSPEC", "C:\\COMMAND.COM"}));
  EXPECT_EQ(s.environment[1], (std::pair<std::string, std::string>{"PATH", "C:\\LSIC86\\BIN"}));
  EXPECT_EQ(s.memory_block, 123456u);
  EXPECT_EQ(dos::largest_free_block(), 123456u);
  // A relative printer file is taken from the machine directory, not from the directory the
  // process runs in.
  EXPECT_EQ(s.printer_file, m.dir() + "/PRINTER.TXT");
  EXPECT_TRUE(s.host_path_fallback);
  EXPECT_TRUE(s.standin_tools);
  EXPECT_TRUE(s.pc9801);
  dos::DateTime t = dos::now();
  EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::vector<int>{1996, 3, 1, 9, 5, 7}));
  // A clock function given by the program goes before the `clock=` setting. Passing null brings
  // back the setting's 1996, not the host's time.
  dos::set_clock([] { return dos::DateTime{2000, 1, 2, 3, 4, 5}; });
  EXPECT_EQ(dos::now().year, 2000);
  dos::set_clock(nullptr);
  EXPECT_EQ(dos::now().year, 1996);
}

TEST(Settings, Defaults) {
  // The empty text replaces TempMachine's default settings, which would otherwise set COMSPEC and
  // PATH.
  TempMachine m("");
  EXPECT_EQ(dos::largest_free_block(), dos::kDefaultMemory);
  EXPECT_FALSE(dos::settings().host_path_fallback);
  EXPECT_FALSE(dos::settings().standin_tools);  // the package's own tools where they are
  EXPECT_FALSE(dos::settings().pc9801);         // an IBM-compatible screen
  EXPECT_TRUE(dos::settings().printer_file.empty());
  EXPECT_GE(dos::now().year, 2020);  // the host's clock
}

TEST(Settings, MalformedEntriesNameFileAndLine) {
  struct { const char* text; const char* what; } cases[] = {
      {"set PATH=C:\\\nbogus=1\n", "line 2: unknown setting"},
      {"\n\nset NOEQUALS\n", "line 3:"},
      {"set =X\n", "line 1:"},
      {"memory=12k\n", "line 1: memory="},
      {"memory=0\n", "line 1: memory="},
      {"printer=lpt1\n", "line 1: printer="},
      {"printer=command:\n", "line 1: printer="},
      {"hostpath=yes\n", "line 1: hostpath="},
      {"tools=real\n", "line 1: tools="},
      {"machine=pc98\n", "line 1: machine="},
      {"machine=\n", "line 1: machine="},
      {"terminal=sjis\n", "line 1: terminal="},
      {"terminal=\n", "line 1: terminal="},
      {"clock=1996-02-30 00:00:00\n", "line 1: clock="},
      {"clock=1996-1-1 0:0:0\n", "line 1: clock="},
      {"# fine\njust words\n", "line 2:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The machine is first opened with sound settings and the bad text written afterwards, so that
    // the error is thrown inside the try block and not by the constructor.
    TempMachine good;
    good.write("machine.cfg", c.text);
    try {
      dos::open_machine(good.dir());
      // Not fatal, so the remaining cases still run when one text is wrongly accepted.
      ADD_FAILURE() << "accepted";
    } catch (const dos::MachineError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("machine.cfg " + std::string(c.what)), std::string::npos) << msg;
    }
  }
}

// The terminal= setting reaches the console and every child through
// VORN_TERMINAL, where a value the user set already wins.
TEST(Settings, TerminalSettingFillsTheEnvironmentUnlessItIsSet) {
  struct {
    const char* cfg;
    const char* env;  // VORN_TERMINAL before opening, null: unset
    const char* want;  // after opening, null: unset
  } cases[] = {
      {"terminal=Shift_JIS\n", nullptr, "shift_jis"},
      {"TERMINAL=utf-8\n", nullptr, "utf-8"},
      {"terminal=utf-8\n", "shift_jis", "shift_jis"},
      {"", nullptr, nullptr},
      {"", "utf-8", "utf-8"},
  };
  // The value is copied because a later setenv may invalidate the pointer getenv returned.
  // Afterwards `was` serves only to tell a set variable from an unset one.
  const char* was = std::getenv("VORN_TERMINAL");
  std::string before = was ? was : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cfg);
    // This has to come before the TempMachine below, whose constructor opens the machine and fills
    // the variable.
    if (c.env) setenv("VORN_TERMINAL", c.env, 1);
    else unsetenv("VORN_TERMINAL");
    TempMachine m(c.cfg);
    const char* got = std::getenv("VORN_TERMINAL");
    if (c.want) EXPECT_STREQ(got, c.want);
    else EXPECT_EQ(got, nullptr);
  }
  if (was) setenv("VORN_TERMINAL", before.c_str(), 1);
  else unsetenv("VORN_TERMINAL");
}

// The function ends the process on an error, so each EXPECT_EXIT runs it in a child process and
// matches what that writes to stderr. The variables are set in the test process and reach the
// child from there.
TEST(Settings, OpeningFromTheEnvironment) {
  TempMachine m;
  setenv("VORN_MACHINE", "/nonexistent/machine", 1);
  EXPECT_EXIT(dos::open_machine_from_env(), testing::ExitedWithCode(1), "not a machine directory");
  unsetenv("VORN_MACHINE");
  EXPECT_EXIT(dos::open_machine_from_env(), testing::ExitedWithCode(1), "VORN_MACHINE is not set");
  m.write("machine.cfg", "wrong\n");
  setenv("VORN_MACHINE", m.dir().c_str(), 1);
  EXPECT_EXIT(dos::open_machine_from_env(), testing::ExitedWithCode(1), "machine.cfg line 1:");
  // C is a folder that exists, so it is refused for not being a machine, not for being absent.
  EXPECT_FALSE(dos::is_machine_dir(m.host("C")));
  EXPECT_THROW(dos::open_machine(m.host("C")), dos::MachineError);
}

// Names are matched in any case and stored in upper case. A changed variable keeps its place, a
// new one goes to the end and an empty value removes: COMSPEC, PATH becomes COMSPEC, PATH, TMP and
// then PATH, TMP.
TEST(Environment, SetGetAndOrder) {
  TempMachine m("set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n");
  EXPECT_EQ(dos::get_env("path"), "C:\\BIN");
  EXPECT_FALSE(dos::has_env("TMP"));
  dos::set_env("tmp", "C:\\TMP");
  dos::set_env("PATH", "C:\\X");
  dos::set_env("COMSPEC", "");
  auto env = dos::environment();
  ASSERT_EQ(env.size(), 2u);
  EXPECT_EQ(env[0].first, "PATH");
  EXPECT_EQ(env[0].second, "C:\\X");
  EXPECT_EQ(env[1].first, "TMP");
  EXPECT_FALSE(dos::has_env("COMSPEC"));
}

TEST(Environment, ChildrenInheritTheWholeEnvironment) {
  TempMachine m("set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\BIN\n");
  // Values with bytes a plain host variable would mangle: "=", ";", Shift_JIS.
  dos::set_env("PROMPT", "$P=$G;表\\");
  dos::set_env("PATH", "");
  // A value already in the host environment must be replaced in the child's list, not passed on
  // beside the new one; hence the count of exactly one below.
  setenv("VORN_DOSENV", "stale", 1);
  std::vector<std::string> child = dos::child_host_environment();
  int dosenv = 0, machine = 0;
  std::string passed;
  for (const auto& e : child) {
    // rfind at position 0 is a prefix test. The prefix with its equals sign is 12 characters long,
    // so substr(12) is the bare value.
    if (e.rfind("VORN_DOSENV=", 0) == 0) { ++dosenv; passed = e.substr(12); }
    if (e.rfind("VORN_MACHINE=", 0) == 0) { ++machine; EXPECT_EQ(e.substr(13), m.dir()); }
  }
  EXPECT_EQ(dosenv, 1);
  EXPECT_EQ(machine, 1);
  // A child opening the machine sees the parent's environment, not the
  // settings' (PATH was removed by the parent).
  setenv("VORN_DOSENV", passed.c_str(), 1);
  // Opening the machine again in this process plays the part of the child. If the settings were
  // used instead, PATH would be back as C:\BIN.
  dos::open_machine(m.dir());
  unsetenv("VORN_DOSENV");
  EXPECT_EQ(dos::get_env("PROMPT"), "$P=$G;表\\");
  EXPECT_FALSE(dos::has_env("PATH"));
  EXPECT_EQ(dos::get_env("COMSPEC"), "C:\\COMMAND.COM");
}

}  // namespace
