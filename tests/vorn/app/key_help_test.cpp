// The key help: I in VORN runs DIROZO on KEY.TXT through the command
// processor, and VORN's screen comes back when DIROZO ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "pty_driver.h"

namespace {

class KeyHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access((vt::bin_dir() + "/vorn").c_str(), X_OK) != 0) GTEST_SKIP() << "vorn is not built";
    m_ = vt::fresh_machine();
  }
  void TearDown() override { vt::remove_tree(m_); }
  std::vector<std::string> launcher() const { return {vt::bin_dir() + "/vornrun", "--machine", m_}; }
  std::string m_;
};

TEST_F(KeyHelp, ShowsKeyTxtAndGivesTheScreenBack) {
  {
    // The first start only writes the settings.
    vt::PtyDriver p(launcher(), {});
    ASSERT_TRUE(p.wait_screen("ＶＯＲＮ．ＣＦＧの変更")) << p.screen().dump();
    p.send("0");
    ASSERT_TRUE(p.wait_screen("VORN.CFGを変更しました")) << p.screen().dump();
    p.send(" ");
    ASSERT_TRUE(p.wait_screen("再起動して下さい")) << p.screen().dump();
    p.send(" ");
    ASSERT_EQ(p.wait_exit(), 1);
  }
  vt::PtyDriver p(launcher(), {});
  ASSERT_TRUE(p.wait_screen("HELLO.C")) << p.screen().dump();
  p.send("i");
  ASSERT_TRUE(p.wait_screen("キー操作の説明")) << p.screen().dump();
  EXPECT_EQ(p.screen().find("キー操作の説明"), 2);
  EXPECT_EQ(p.screen().find("HELLO.C"), 0);
  // One line down, then back to VORN.
  p.send("z");
  ASSERT_TRUE(p.wait_screen("R  先頭から再表示")) << p.screen().dump();
  p.send("q");
  ASSERT_TRUE(p.wait_screen("HELLO.C")) << p.screen().dump();
  EXPECT_EQ(p.screen().find("キー操作の説明"), 0);
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 1);
}

}  // namespace
