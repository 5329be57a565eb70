// VORN end to end: the real vorn, started by the launcher on a fresh
// machine under a pseudo-terminal, driven key by key.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pty_driver.h"
#include "vorn_cfg.h"

namespace {

const std::string kExampleConfig = vt::VornCfg{.kisyu = "W95/V"}.text();
constexpr char kMainMenu[] = "《メイン》";
const std::string kHome("\0G", 2);

class VornProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access((vt::bin_dir() + "/vorn").c_str(), X_OK) != 0) GTEST_SKIP() << "vorn is not built";
    m_ = vt::fresh_machine();
  }
  void TearDown() override {
    p_.reset();
    vt::remove_tree(m_);
  }
  std::string host(const std::string& rel) const { return m_ + "/C/LSIC86/" + rel; }
  std::string cfg() const { return vt::read_file(host("VORN.CFG")); }
  bool cfg_has(const std::string& line) const { return cfg().find(line + "\r\n") != std::string::npos; }

  // Starts VORN through the launcher; waits for SHOWN.
  void start(const std::string& shown) {
    p_ = std::make_unique<vt::PtyDriver>(std::vector<std::string>{vt::bin_dir() + "/vornrun", "--machine", m_},
                                         std::map<std::string, std::string>{});
    ASSERT_TRUE(p_->wait_screen(shown)) << p_->screen().dump();
  }
  void configured(const std::string& config = kExampleConfig) {
    vt::write_file(host("VORN.CFG"), config);
    start(kMainMenu);
    // The list is complete once the clock is drawn at the bottom left.
    ASSERT_TRUE(p_->wait_output("\x1b[24;1H\x1b[24;1H")) << p_->output();
  }
  // Sends KEYS and waits until SHOWN is on the screen.
  void keys(const std::string& k, const std::string& shown) {
    p_->mark();
    p_->send(k);
    ASSERT_TRUE(p_->wait_screen(shown)) << p_->screen().dump();
  }
  // Sends KEYS and lets the screen settle.
  void press(const std::string& k) {
    p_->send(k);
    p_->settle(300);
  }
  void quit() {
    p_->send("q");
    EXPECT_EQ(p_->wait_exit(), 1);
  }
  int cursor_row() {
    for (int r = 2; r <= 21; ++r)
      if (p_->screen().text(r, 1, 1) == ">") return r;
    return 0;
  }

  std::string m_;
  std::unique_ptr<vt::PtyDriver> p_;
};

TEST_F(VornProgram, FirstStartWritesTheDefaultsAndEnds) {
  start("ＶＯＲＮ．ＣＦＧの変更");
  EXPECT_FALSE(std::filesystem::exists(host("VORN.CFG")));
  keys("\r", "VORN.CFGを変更しました");
  keys(" ", "再起動して下さい");
  p_->send(" ");
  EXPECT_EQ(p_->wait_exit(), 1);
  EXPECT_EQ(cfg(), kExampleConfig);
  EXPECT_FALSE(std::filesystem::exists(host("JOB.BAT")));
}

// Keys from a file that is used up: no key will ever come again. Every
// screen, the settings editor of the first start included, must end by
// itself instead of asking for ever.
TEST_F(VornProgram, KeysThatRunOutEndEveryScreen) {
  // Bound on waiting for the program to end; not a speed goal.
  constexpr int kEndWaitMs = 20000;
  constexpr int kPollMs = 20;
  struct Case {
    const char* name;
    const char* keys;
    bool configured;
    const char* kisyu;  // as the file then holds it
  } cases[] = {
      {"first start, settings menu", "zz", false, "W95/V"},
      // The dialog keeps the value it shows: TAB made it DOS/V.
      {"first start, inside a choice dialog", "7\t", false, "DOS/V"},
      {"list, then the settings menu", "c", true, "W95/V"},
      {"list, then the print dialog", "c8", true, "W95/V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(host("VORN.CFG"));
    if (c.configured) vt::write_file(host("VORN.CFG"), kExampleConfig);
    const std::string key_file = m_ + "/keys";
    vt::write_file(key_file, c.keys);
    const std::string launcher = vt::bin_dir() + "/vornrun";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A group of its own, so that a launcher that never ends is ended
      // together with the VORN it started.
      setpgid(0, 0);
      if (!freopen(key_file.c_str(), "rb", stdin) || !freopen("/dev/null", "wb", stdout)) _exit(99);
      execl(launcher.c_str(), launcher.c_str(), "--machine", m_.c_str(), static_cast<char*>(nullptr));
      _exit(98);
    }
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; done == 0 && waited < kEndWaitMs; waited += kPollMs) {
      done = waitpid(pid, &status, WNOHANG);
      if (done == 0) usleep(kPollMs * 1000);
    }
    if (done == 0) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "still waiting for keys that will never come";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string expected = kExampleConfig;
    expected.replace(expected.find("W95/V"), 5, c.kisyu);
    EXPECT_EQ(cfg(), expected);
  }
}

TEST_F(VornProgram, ListsMovesAndQuitsKeepingTheSelection) {
  configured();
  vt::ScreenModel& sc = p_->screen();
  EXPECT_EQ(sc.text(2, 1, 4), "><.>");
  EXPECT_EQ(sc.text(5, 1, 6), " SUB.H");
  EXPECT_EQ(sc.text(9, 1, 6), " SUB.C");
  EXPECT_EQ(sc.look(2, 1), vt::ScreenModel::look_of("4;36"));
  EXPECT_EQ(sc.text(1, 1, 3), "   ");
  EXPECT_EQ(sc.look(1, 1), vt::ScreenModel::look_of("1;46"));
  EXPECT_EQ(sc.text(24, 3, 1), ":");
  EXPECT_EQ(sc.look(24, 1), vt::ScreenModel::look_of("7;47"));
  p_->send("zzzzz");
  p_->settle();
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(sc.look(7, 1), vt::ScreenModel::look_of("4;36"));
  EXPECT_EQ(sc.look(6, 1), vt::ScreenModel::look_of("0;37"));
  quit();
  EXPECT_FALSE(std::filesystem::exists(host("JOB.BAT")));
  EXPECT_NE(cfg().find("optn=\r\n6\r\n"), std::string::npos);
  // The next start opens on the same entry.
  configured(cfg());
  EXPECT_EQ(cursor_row(), 7);
  p_->send("\x03");
  EXPECT_EQ(p_->wait_exit(), 1);
}

TEST_F(VornProgram, PagesWithTheTerminalsKeys) {
  // 8 entries of the template and 40 more, X10.C to X49.C after SUB.C: three pages.
  for (int i = 0; i < 40; ++i) vt::write_file(host("SOURCE/X" + std::to_string(10 + i) + ".C"), "");
  configured();
  press("\x1b[6~");  // Page Down: entry 21, first row of the second page
  EXPECT_EQ(p_->screen().text(2, 1, 6), ">X22.C");
  EXPECT_EQ(cursor_row(), 2);
  press("\x1b[A");  // up on the first row: the previous page, on its last row
  EXPECT_EQ(cursor_row(), 21);
  EXPECT_EQ(p_->screen().text(21, 1, 6), ">X21.C");
  press("\x1b[B\x1b[6~");  // down to 21 on the second page, then the last page (41 to 48)
  EXPECT_EQ(p_->screen().text(2, 1, 6), ">X42.C");
  EXPECT_EQ(p_->screen().text(9, 1, 6), " X49.C");
  EXPECT_EQ(p_->screen().text(10, 1, 6), "      ");
  press("\x1b[6~\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B");  // no next page; down stops at 48
  EXPECT_EQ(cursor_row(), 9);
  quit();
}

TEST_F(VornProgram, MarksForTheLinkAndTheHeaderMessage) {
  configured();
  p_->send("zzzzz\t");  // HELLO.C
  p_->settle();
  EXPECT_EQ(p_->screen().look(7, 1), vt::ScreenModel::look_of("4;43"));
  p_->send("z");
  p_->settle();
  EXPECT_EQ(p_->screen().look(7, 1), vt::ScreenModel::look_of("0;43"));
  keys("aaa\t", "［ヘッダファイルは指定不要です！］");  // SUB.H
  p_->send(" ");
  p_->settle();
  EXPECT_EQ(p_->screen().find("ヘッダファイル"), 0);
  quit();
}

TEST_F(VornProgram, DirectoriesAndDrivesChangeTheSourceDirectory) {
  std::filesystem::create_directories(m_ + "/D/WORK");
  vt::write_file(m_ + "/D/WORK/W.C", "");
  configured();
  press("zze");  // <EXEC>: an empty subdirectory lists . and ..
  EXPECT_EQ(p_->screen().find("SUB.C"), 0);
  EXPECT_EQ(p_->screen().text(3, 1, 5), " <..>");
  press("ze");  // <..>: back to SOURCE
  EXPECT_NE(p_->screen().find("SUB.C"), 0);
  press("e");  // <.>: the root of C:
  EXPECT_EQ(p_->screen().text(2, 1, 6), ">< D >");
  EXPECT_NE(p_->screen().find("<LSIC86>"), 0);
  press("e");  // < D >: its root lists the other drive, then its directories
  EXPECT_EQ(p_->screen().text(2, 1, 6), ">< C >");
  EXPECT_EQ(p_->screen().text(3, 1, 7), " <WORK>");
  press("ze");
  EXPECT_EQ(p_->screen().find("W.C"), 4);
  quit();
  EXPECT_TRUE(cfg_has("surc=D:\\WORK"));
  // The launcher starts VORN again on the new directory.
  configured(cfg());
  EXPECT_NE(p_->screen().find("W.C"), 0);
  quit();
}

// A directory this user cannot write (a read-only drive, another user's
// folder) is listed like any other: the machine reports it as 0x10.
TEST_F(VornProgram, ADirectoryThatCannotBeWrittenIsListed) {
  const std::string ro = host("SOURCE/RODIR");
  std::filesystem::create_directories(ro);
  bool mounted = false;
  if (geteuid() == 0) {
    mounted = ::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a read-only tmpfs for the test";
  } else {
    ::chmod(ro.c_str(), 0555);
  }
  configured();
  EXPECT_NE(p_->screen().find("<RODIR>"), 0) << p_->screen().dump();
  quit();
  if (mounted) ::umount2(ro.c_str(), MNT_DETACH);
  else ::chmod(ro.c_str(), 0755);
}

TEST_F(VornProgram, SettingsChangedOnTheScreenSurviveARestart) {
  configured();
  keys("c", "ＶＯＲＮ．ＣＦＧの変更");
  keys("7", "機種設定");
  keys("\t\t\r", "[PC98 ");  // W95/V, DOS/V, PC98
  keys("3", "ソースバックアップ設定");
  keys("\t\r", "しない");
  keys("4", "エディタ");
  keys("V\r\r\r", "VSE3");
  keys(kHome, "VORN.CFGを変更しました");
  keys(" ", kMainMenu);
  quit();
  EXPECT_TRUE(cfg_has("edit=VSE3"));
  EXPECT_TRUE(cfg_has("back=0"));
  EXPECT_TRUE(cfg_has("kisyu=PC98"));
  configured(cfg());
  keys("c", "VSE3");
  EXPECT_NE(p_->screen().find("[PC98 "), 0);
  keys(kHome, kMainMenu);
  quit();
}

TEST_F(VornProgram, MakeModeWithoutMakefilesReturnsToTheList) {
  configured();
  p_->send("zzzzz");
  keys("m", "にはメイクファイルは有りません！");
  keys(" ", kMainMenu);
  EXPECT_EQ(cursor_row(), 7);
  quit();
}

TEST_F(VornProgram, MakeModeListsMakefilesAndHomeGoesBack) {
  vt::write_file(host("SOURCE/PROG.MKF"), "");
  configured();
  p_->send("zz");
  keys("m", "《メイク》");
  EXPECT_EQ(p_->screen().text(2, 1, 9), ">PROG.MKF");
  keys(kHome, kMainMenu);
  EXPECT_EQ(cursor_row(), 4);
  p_->send(kHome);  // nothing in main mode
  p_->send("\x03");
  EXPECT_EQ(p_->wait_exit(), 1);
}

TEST_F(VornProgram, AMissingSourceDirectoryLeadsToTheEditor) {
  std::string config = kExampleConfig;
  config.replace(config.find("SOURCE\r\n"), 6, "NOSUCH");
  vt::write_file(host("VORN.CFG"), config);
  start("ソースディレクトリが存在しません！");
  keys(" ", "ＶＯＲＮ．ＣＦＧの変更");
  p_->send(kHome);  // leaves the editor; the menu is shown once more
  p_->settle();
  keys("\r", "［表示するファイルが有りません］");
  quit();
  EXPECT_TRUE(cfg_has("surc=C:\\LSIC86\\NOSUCH"));
}

}  // namespace
