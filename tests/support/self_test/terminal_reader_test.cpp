// The look at whether a program waits for a key: a process blocked reading
// its terminal, found below the process that was started; one that sleeps
// or reads something else is not waiting for a key.
#include <gtest/gtest.h>

#include "pty_driver.h"
#include "terminal_reader.h"

using vt::PtyDriver;
using vt::TerminalRead;

TEST(TerminalReader, AReadOfTheTerminalIsFoundWhereverItIsInTheTree) {
  struct Case {
    const char* name;
    const char* script;
  } cases[] = {
      {"the program itself", "printf ready; exec head -c1 >/dev/null"},
      {"a child", "printf ready; head -c1 >/dev/null; exit 0"},
      {"a grandchild", "printf ready; sh -c 'head -c1 >/dev/null'; exit 0"},
      {"by the name of the controlling terminal", "printf ready; head -c1 </dev/tty >/dev/null; exit 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyDriver p({"/bin/sh", "-c", c.script}, {});
    ASSERT_TRUE(p.wait_output("ready"));
    const TerminalRead r = vt::wait_for_terminal_read(p.pid());
    if (r == TerminalRead::kUnknown) GTEST_SKIP() << "this system does not say what a process waits in";
    EXPECT_EQ(r, TerminalRead::kReading);
    p.send("x\n");  // a cooked terminal gives the line at its end
    EXPECT_EQ(p.wait_exit(), 0);
  }
}

TEST(TerminalReader, ASleepOrAReadOfSomethingElseIsNoKeyWait) {
  const char* scripts[] = {
      "printf ready; exec sleep 600",
      "printf ready; sleep 600 | head -c1",  // a read of a pipe
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    PtyDriver p({"/bin/sh", "-c", script}, {});
    ASSERT_TRUE(p.wait_output("ready"));
    // What the program does instead of reading the terminal it does for
    // ever: a short look is enough to see that it never reads it.
    const TerminalRead r = vt::wait_for_terminal_read(p.pid(), 300);
    if (r == TerminalRead::kUnknown) GTEST_SKIP() << "this system does not say what a process waits in";
    EXPECT_EQ(r, TerminalRead::kNotReading);
  }
}
