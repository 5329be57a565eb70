// The editors with the real host editors, through the real programs: VORN
// on a fresh machine in tmux (a real terminal for vim, jed and emacs), the
// error jump and the edit command with each editor setting, and what a
// saved edit leaves on disk. A test whose editor is not installed skips.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"
#include "terminal_reader.h"
#include "tmux_session.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;
using lt::host_program;
using Tmux = vt::TmuxSession;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const std::string kMainMenu = u8s(u8"《メイン》");
const std::string kPause = u8s(u8"何かキーを押してください");

class EditorsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Tmux::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
    machine_ = vt::fresh_machine();
    home_ = machine_ + "/home";
    fs::create_directories(home_);
  }
  void TearDown() override { vt::remove_tree(machine_); }
  std::string src(const std::string& name) const { return machine_ + "/C/LSIC86/SOURCE/" + name; }

  // VORN.CFG with EDIT, the list on entry SELECT (BAD.C is the fifth).
  void configure(const std::string& edit, int back = 1, int select = 5) {
    vt::write_file(machine_ + "/C/LSIC86/VORN.CFG",
                   vt::VornCfg{.edit = edit, .cursor_index = select, .back = back}.text());
  }
  std::unique_ptr<Tmux> start(const std::string& editor_env = "") {
    std::vector<std::string> cmd = {"env", "LANG=C.UTF-8", "HOME=" + home_, "VISUAL=", "EDITOR=" + editor_env,
                                    "VIMINIT=", lt::bin("vornrun"), "--machine", machine_};
    auto t = std::make_unique<Tmux>(cmd, 80, 25);
    EXPECT_TRUE(t->wait({kMainMenu})) << t->screen();
    return t;
  }
  // X on the selected source, then the key the job's PAUSE waits for.
  void build(Tmux& t) {
    t.keys({"x"});
    ASSERT_TRUE(t.wait({kPause}, 30000)) << t.screen();
    t.keys({"Enter"});
    ASSERT_TRUE(t.wait({kMainMenu})) << t.screen();
  }
  void quit_vorn(Tmux& t) {
    t.keys({"q"});
    EXPECT_TRUE(t.ended()) << t.screen();
  }
  std::string machine_, home_;
};

struct EditorCase {
  const char* edit;        // VORN's editor setting
  const char* editor_env;  // $EDITOR, for SE3
  const char* needs;       // the host editor it ends up in
  std::vector<std::string> quit;
};

std::vector<EditorCase> editor_cases() {
  return {
      {"SE3", "vim", "vim", {":q", "Enter"}},
      {"SE3", "jed", "jed", {"C-x", "C-c"}},
      {"JED", "", "jed", {"C-x", "C-c"}},
      {"vim", "", "vim", {":q", "Enter"}},
      {"emacs", "", "emacs", {"C-x", "C-c"}},
  };
}

// BAD.C misses a ";" on line 10 ("total += i"). The error jump puts the
// cursor on that line with ERR.TXT's report in view, and one quit of the
// editor returns to VORN's list.
TEST_F(EditorsEndToEnd, ErrorJumpOpensTheFailingLineWithTheMessageInView) {
  configure("SE3");
  {
    auto t = start();
    build(*t);
    quit_vorn(*t);
  }
  ASSERT_NE(vt::read_file(src("ERR.TXT")).find("BAD.C(10)"), std::string::npos);
  // ERR.TXT's line as it is, or as vim's error list shows it.
  const std::string report = u8s(u8"BAD.C(10) : エラー");
  const std::string listed = u8s(u8"BAD.C|10| エラー");
  int ran = 0;
  for (const auto& c : editor_cases()) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.editor_env);
    if (host_program(c.needs).empty()) {
      std::printf("[ SKIPPED  ] %s is not installed\n", c.needs);
      continue;
    }
    configure(c.edit);
    auto t = start(c.editor_env);
    t->keys({"d"});
    ASSERT_TRUE(t->wait({"total += i", std::string(c.needs) == "vim" ? listed : report})) << t->screen();
    EXPECT_TRUE(t->wait_cursor_on("total += i")) << t->screen();
    t->keys(c.quit);
    ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
    quit_vorn(*t);
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "neither vim, jed nor emacs is installed";
  // Neither the view nor any editor backup stayed behind.
  for (const auto& e : fs::directory_iterator(src(""))) {
    std::string n = e.path().filename();
    EXPECT_NE(n.back(), '~') << n;
  }
}

// E opens the source with the Japanese comment readable, in vim and in jed.
TEST_F(EditorsEndToEnd, EditCommandOpensTheSource) {
  const std::vector<EditorCase> cases = {{"vim", "", "vim", {":q", "Enter"}}, {"JED", "", "jed", {"C-x", "C-c"}}};
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    if (host_program(c.needs).empty()) {
      std::printf("[ SKIPPED  ] %s is not installed\n", c.needs);
      continue;
    }
    configure(c.edit);
    auto t = start();
    t->keys({"e"});
    ASSERT_TRUE(t->wait({u8s(u8"わざと誤りを入れたソース"), "int main(void)"})) << t->screen();
    t->keys(c.quit);
    ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
    quit_vorn(*t);
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "neither vim nor jed is installed";
}

// In jed, a saved edit leaves the file Shift_JIS with CR LF, every byte the
// edit did not touch as it was; the backup is NAME.BAK as `back` says.
TEST_F(EditorsEndToEnd, JedSavesShiftJisWithCrLf) {
  if (host_program("jed").empty()) GTEST_SKIP() << "jed is not installed";
  for (int back : {1, 0}) {
    SCOPED_TRACE(back);
    const std::string before = vt::read_file(src("BAD.C"));
    configure("JED", back);
    auto t = start();
    t->keys({"e"});
    ASSERT_TRUE(t->wait({"total += i"})) << t->screen();
    // Line 10, at its end: the missing ";" and a Japanese comment.
    t->keys({"M-g"});
    ASSERT_TRUE(t->wait({"Goto line:"})) << t->screen();
    t->text("10");
    t->keys({"Enter", "C-e"});
    t->text(u8s(u8"; /* 修正 */"));
    t->keys({"C-x", "C-s"});
    ASSERT_TRUE(t->wait({"Wrote"})) << t->screen();
    t->keys({"C-x", "C-c"});
    ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
    quit_vorn(*t);
    std::string after = vt::read_file(src("BAD.C"));
    // "total += i" + the insertion; 修正 is 0x8F43 0x90B3 in Shift_JIS.
    std::string expected = before;
    std::size_t at = expected.find("total += i\r\n");
    ASSERT_NE(at, std::string::npos);
    expected.insert(at + std::string("total += i").size(), "; /* \x8f\x43\x90\xb3 */");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(fs::exists(src("BAD.BAK")), back == 1);
    if (back == 1) {
      EXPECT_EQ(vt::read_file(src("BAD.BAK")), before);
    }
    EXPECT_FALSE(fs::exists(src("BAD.C~")));
    vt::write_file(src("BAD.C"), before);
  }
}

// A build that fails only at link time names the source that calls the
// missing function (with its line, the compiler's debug information being
// on), and D opens that source there.
TEST_F(EditorsEndToEnd, LinkOnlyFailureLeadsToTheCallingSource) {
  if (host_program("vim").empty()) GTEST_SKIP() << "vim is not installed";
  vt::write_file(src("CALLER.C"), lt::dos_lines({"/* caller */", "int helper(int);", "int main(void)", "{",
                                                 "    return helper(1);", "}"}));
  std::string lcc_options = vt::read_file(machine_ + "/C/LSIC86/BIN/_LCC");
  vt::write_file(machine_ + "/C/LSIC86/BIN/_LCC", lcc_options + "-g\r\n");
  configure("vim", 1, 6);  // <.>, <..>, <EXEC>, SUB.H, BAD.C, CALLER.C
  auto t = start();
  ASSERT_TRUE(t->wait({">CALLER.C"})) << t->screen();
  build(*t);
  std::string err = vt::read_file(src("ERR.TXT"));
  EXPECT_NE(err.find("CALLER.C(5) : LINK : undefined symbol: helper"), std::string::npos) << err;
  t->keys({"d"});
  ASSERT_TRUE(t->wait({"return helper(1);", "undefined symbol: helper"})) << t->screen();
  EXPECT_TRUE(t->wait_cursor_on("return helper(1);")) << t->screen();
  t->keys({":q", "Enter"});
  ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
  quit_vorn(*t);
}

// Every error of the build one key away: ERR.TXT with two errors for BAD.C
// and one for another file. vim has them as its error list (the list
// window shows them all, :cn and :cp go from one to the next), emacs
// ERR.TXT in compilation mode (M-g n, M-g p), jed ERR.TXT in the other
// window, nano ERR.TXT as its second buffer (M->). The first error shown is
// the one `jump` names: the first, or with jump=1 the last.
TEST_F(EditorsEndToEnd, EveryErrorIsOneKeyAway) {
  const std::string source = vt::read_file(src("BAD.C"));
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < source.size();) {
    std::size_t nl = source.find("\r\n", i);
    lines.push_back(source.substr(i, nl - i));
    i = nl == std::string::npos ? source.size() : nl + 2;
  }
  const int first = 4, second = 10;
  ASSERT_GE(lines.size(), 11u);
  const std::string first_text = lines[first - 1], second_text = lines[second - 1];
  ASSERT_EQ(first_text, "int main(void)");
  ASSERT_EQ(second_text, "        total += i");
  vt::write_file(src("ERR.TXT"), "BAD.C(4) : \x83\x47\x83\x89\x81\x5b: first one\r\n"
                                 "OTHER.C(3) : elsewhere\r\n"
                                 "BAD.C(10) : \x83\x47\x83\x89\x81\x5b: second one\r\n");
  struct Case {
    const char* edit;
    std::vector<std::string> shows;      // beside the source, at the start
    std::vector<std::string> next, prev;  // to the next and the previous error (or to ERR.TXT)
    std::vector<std::string> quit;
  };
  const std::vector<Case> cases = {
      {"vim", {"BAD.C|4| ", "OTHER.C(3) : elsewhere", "BAD.C|10| "}, {":cn", "Enter"}, {":cp", "Enter"},
       {":q", "Enter"}},
      {"emacs", {"OTHER.C(3) : elsewhere"}, {"M-g", "n"}, {"M-g", "p"}, {"C-x", "C-c"}},
      {"jed", {"OTHER.C(3) : elsewhere"}, {}, {}, {"C-x", "C-c"}},
      // nano closes one buffer at a time.
      {"nano", {}, {"M->"}, {"M->"}, {"C-x", "C-x"}},
  };
  int ran = 0;
  for (const auto& c : cases) {
    if (host_program(c.edit).empty()) {
      std::printf("[ SKIPPED  ] %s is not installed\n", c.edit);
      continue;
    }
    for (int jump : {0, 1}) {
      SCOPED_TRACE(std::string(c.edit) + " jump=" + std::to_string(jump));
      vt::write_file(machine_ + "/C/LSIC86/VORN.CFG",
                     vt::VornCfg{.edit = c.edit, .cursor_index = 5, .jump = jump}.text());
      auto t = start();
      t->keys({"d"});
      ASSERT_TRUE(t->wait({"total += i"})) << t->screen();
      EXPECT_TRUE(t->wait_cursor_on(jump == 0 ? first_text : second_text)) << t->screen();
      if (!c.shows.empty()) {
        EXPECT_TRUE(t->wait(c.shows)) << t->screen();
      }
      if (std::string(c.edit) == "nano") {
        // The second buffer is ERR.TXT, one key away, and the same key back.
        t->keys(c.next);
        EXPECT_TRUE(t->wait({"OTHER.C(3) : elsewhere"})) << t->screen();
        t->keys(c.prev);
        EXPECT_TRUE(t->wait_cursor_on(jump == 0 ? first_text : second_text)) << t->screen();
      } else if (!c.next.empty()) {
        t->keys(jump == 0 ? c.next : c.prev);
        EXPECT_TRUE(t->wait_cursor_on(jump == 0 ? second_text : first_text)) << t->screen();
      }
      t->keys(c.quit);
      ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
      quit_vorn(*t);
    }
    ++ran;
  }
  if (ran == 0) GTEST_SKIP() << "none of vim, emacs, jed and nano is installed";
}

// An editor setting whose host editor is missing: the message stays until
// a key, then VORN goes on.
TEST_F(EditorsEndToEnd, AMissingHostEditorIsSaidUntilAKey) {
  configure("SE3");
  auto t = start("no-such-editor");
  t->keys({"e"});
  ASSERT_TRUE(t->wait({u8s(u8"エディタ no-such-editor がこのホストにありません")})) << t->screen();
  // The message stays as long as a read of the terminal holds it there:
  // only a key ends that.
  const vt::TerminalRead held = vt::wait_for_terminal_read(t->pane_pid());
  if (held == vt::TerminalRead::kUnknown) GTEST_SKIP() << "this system does not say what a process waits in";
  ASSERT_EQ(held, vt::TerminalRead::kReading) << t->screen();
  EXPECT_NE(t->screen().find(u8s(u8"エディタ no-such-editor がこのホストにありません")), std::string::npos)
      << t->screen();
  EXPECT_EQ(t->screen().find(kMainMenu), std::string::npos) << t->screen();
  t->keys({"Space"});
  ASSERT_TRUE(t->wait({kMainMenu})) << t->screen();
  quit_vorn(*t);
}

}  // namespace
