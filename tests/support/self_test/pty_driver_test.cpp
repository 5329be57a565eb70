// The pseudo-terminal driver against a tiny shell program: keys in, screen
// and byte stream out, exit status back.
#include <gtest/gtest.h>

#include "pty_driver.h"

using vt::PtyDriver;

// Runs small shell programs under PtyDriver to check screen, output, environment, size, timeouts
// and exit status, then checks the file helpers and the ConsoleTrace splitter. The driver tests
// wait for known output or for the exit before they look at results, because the program runs
// beside the test.
TEST(PtyDriver, ScreenKeysAndExitStatus) {
  PtyDriver p({"/bin/sh", "-c",
               "printf '\\033[3;4Hready'; read x; printf '\\033[5;1Hgot %s/%s' \"$x\" \"$LANG\"; exit 3"},
              {});
  ASSERT_TRUE(p.wait_screen("ready"));
  EXPECT_EQ(p.screen().text(3, 4, 5), "ready");
  p.mark();
  p.send("abc\r");
  // The terminal's echo of the keys lacks "got", so only the program's answer matches. LANG is C
  // although no environment was passed.
  ASSERT_TRUE(p.wait_output("got abc/C"));
  EXPECT_NE(p.output_since_mark().find("got abc/C"), std::string::npos);
  EXPECT_EQ(p.wait_exit(), 3);
  EXPECT_FALSE(p.running());
  EXPECT_EQ(p.screen().text(5, 1, 9), "got abc/C");
}

TEST(PtyDriver, EnvironmentWorkingDirectoryAndSize) {
  PtyDriver p({"/bin/sh", "-c", "printf '%s|%s|' \"$LANG\" \"$VORN_X\"; pwd; stty size"},
              {{"LANG", "ja_JP.SJIS"}, {"VORN_X", "y"}}, "/tmp", 24, 100);
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.output().find("ja_JP.SJIS|y|/tmp"), std::string::npos);
  // stty prints rows before columns, the order of the constructor's last two arguments.
  EXPECT_NE(p.output().find("24 100"), std::string::npos);
}

TEST(PtyDriver, TimeoutsAreReportedAndTheProgramIsKilled) {
  // Held by pointer so that the test chooses when the destructor runs.
  auto p = std::make_unique<PtyDriver>(std::vector<std::string>{"/bin/sh", "-c", "printf x; exec sleep 600"},
                                       std::map<std::string, std::string>{});
  ASSERT_TRUE(p->wait_output("x"));
  EXPECT_FALSE(p->wait_screen("never", 100));
  EXPECT_EQ(p->wait_exit(100), -1);
  EXPECT_TRUE(p->running());
  p.reset();  // must not wait for the sleep
  SUCCEED();
}

TEST(TestFiles, WriteReadRemove) {
  const std::string dir = vt::temp_dir("vorn-files");
  // The length is given because the text holds a NUL, where a plain C string would end.
  const std::string bytes("a\0b\r\n\x83\x5c", 7);
  vt::write_file(dir + "/f.bin", bytes);
  EXPECT_EQ(vt::read_file(dir + "/f.bin"), bytes);
  vt::remove_tree(dir);
  EXPECT_THROW(vt::read_file(dir + "/f.bin"), std::runtime_error);
}

// The console's trace, cut at every byte: the program's bytes and the
// terminal's picture come apart the same way.
TEST(ConsoleTrace, SplitsWhereverTheReadsAreCut) {
  // The T sequence carries hex for "hi" and a line feed, which reaches the program text as CR LF.
  // What stands between R and r goes to the screen alone, and everything else to both.
  const std::string stream = std::string("host\n") + "\x1b_vornT" + "6869" + "0a" + "\x1b\\" +
                             "\x1b_vornR\x1b\\" + "\x1b[1;1Hhi" + "\x1b_vornr\x1b\\" + "\x1b]0;not ours\x07" + "tail";
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    SCOPED_TRACE(piece);
    vt::ConsoleTrace t;
    std::string program, screen;
    for (std::size_t at = 0; at < stream.size(); at += piece) t.feed(stream.substr(at, piece), program, screen);
    EXPECT_EQ(program, "host\nhi\r\n\x1b]0;not ours\x07tail");
    EXPECT_EQ(screen, "host\n\x1b[1;1Hhi\x1b]0;not ours\x07tail");
  }
}
