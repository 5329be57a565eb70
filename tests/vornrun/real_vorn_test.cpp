// The whole cycle with the real vorn on a fresh machine: the first start
// (settings), then a build of HELLO.C from the list, the report and PAUSE, a
// run of the program, and a quit that ends vornrun.
#include <gtest/gtest.h>

#include <string>

#include "program_support.h"
#include "pty_driver.h"

namespace {

class RealVorn : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!lt::executable(lt::bin("vorn"))) GTEST_SKIP() << "vorn is not built";
    m_ = vt::fresh_machine();
  }
  void TearDown() override { vt::remove_tree(m_); }
  vt::PtyDriver launch() { return vt::PtyDriver({lt::bin("vornrun"), "--machine", m_}, {}); }
  std::string m_;
};

TEST_F(RealVorn, FirstStartThenBuildAndRunHello) {
  {
    // The first start is the settings screen; leaving it saves VORN.CFG,
    // VORN asks to be started again and ends, and with no job so does the cycle.
    vt::PtyDriver p = launch();
    ASSERT_TRUE(p.wait_screen("ＶＯＲＮ．ＣＦＧの変更")) << p.screen().dump();
    p.send("0");
    ASSERT_TRUE(p.wait_screen("VORN.CFGを変更しました")) << p.screen().dump();
    p.send(" ");
    ASSERT_TRUE(p.wait_screen("再起動して下さい")) << p.screen().dump();
    p.send(" ");
    EXPECT_EQ(p.wait_exit(), 1);
    ASSERT_TRUE(lt::exists(m_ + "/C/LSIC86/VORN.CFG"));
  }
  vt::PtyDriver p = launch();
  ASSERT_TRUE(p.wait_screen("HELLO.C")) << p.screen().dump();
  for (int i = 0; i < 20 && p.screen().find(">HELLO.C") == 0; ++i) {
    p.send("z");
    p.settle(100);
  }
  ASSERT_NE(p.screen().find(">HELLO.C"), 0) << p.screen().dump();
  p.send("x");
  ASSERT_TRUE(p.wait_screen("(LSI C86 3.3)")) << p.screen().dump();
  ASSERT_TRUE(p.wait_screen("[HELLO.EXE]")) << p.screen().dump();
  // The job's PAUSE comes after the compiler has ended (a quiet spell alone
  // may fall in the middle of a slow compile).
  ASSERT_TRUE(p.wait_screen(". . .", 90000)) << p.screen().dump();
  EXPECT_TRUE(lt::executable(m_ + "/C/LSIC86/SOURCE/EXEC/HELLO.EXE"));
  p.send(" ");  // PAUSE
  // VORN again, with HELLO.C still selected: run it.
  ASSERT_TRUE(p.wait_screen(">HELLO.C")) << p.screen().dump();
  p.send("g");
  ASSERT_TRUE(p.wait_screen("こんにちは")) << p.screen().dump();
  ASSERT_TRUE(p.wait_screen(". . .")) << p.screen().dump();
  p.send(" ");  // PAUSE
  ASSERT_TRUE(p.wait_screen(">HELLO.C")) << p.screen().dump();
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_FALSE(lt::exists(m_ + "/C/LSIC86/JOB.BAT"));
}

}  // namespace
