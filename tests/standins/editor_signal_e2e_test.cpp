// The end of a terminal while a real host editor holds a saved edit: VORN on
// a fresh machine in tmux, E on BAD.C, a line typed and saved, and then the
// terminal closed (the tmux server killed) or SIGTERM sent to vornrun. The
// saved edit must be in the source, no program of the machine (the editor
// least of all) may be left running, and an edit that could not go back is
// kept beside the source and said at the next start.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"
#include "tmux_session.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;
using Tmux = vt::TmuxSession;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

const std::string kMainMenu = u8s(u8"《メイン》");

struct SavingEditor {
  const char* program;
  std::function<void(Tmux&)> type_x_at_top;
  std::function<void(Tmux&)> save;  // saves and waits for the editor to say so
  const char* saved;
};

const SavingEditor kSavers[] = {
    {"nano", [](Tmux& t) { t.keys({"M-\\", "x"}); },
     [](Tmux& t) {
       t.keys({"C-o"});
       ASSERT_TRUE(t.wait({"File Name to Write"})) << t.screen();
       t.keys({"Enter"});
     },
     "Wrote"},
    {"vim", [](Tmux& t) { t.keys({"g", "g", "0", "i", "x", "Escape"}); }, [](Tmux& t) { t.keys({":w", "Enter"}); },
     "written"},
    {"emacs", [](Tmux& t) { t.keys({"M-<", "x"}); }, [](Tmux& t) { t.keys({"C-x", "C-s"}); }, "Wrote"},
    {"jed", [](Tmux& t) { t.keys({"M-<", "x"}); }, [](Tmux& t) { t.keys({"C-x", "C-s"}); }, "Wrote"},
};

enum class End { kHangUp, kTermToVornrun };
const End kEnds[] = {End::kHangUp, End::kTermToVornrun};

struct SignalCase {
  SavingEditor editor;
  End end;
};
void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.editor.program << (c.end == End::kHangUp ? " hang-up" : " SIGTERM");
}
std::vector<SignalCase> signal_cases() {
  std::vector<SignalCase> out;
  for (const auto& e : kSavers)
    for (End end : kEnds) out.push_back({e, end});
  return out;
}

// Processes whose environment holds MARK.
std::vector<int> processes_with(const std::string& mark) {
  std::vector<int> out;
  DIR* d = opendir("/proc");
  if (!d) return out;
  while (struct dirent* e = readdir(d)) {
    int pid = std::atoi(e->d_name);
    if (pid <= 0 || pid == getpid()) continue;
    std::ifstream in("/proc/" + std::string(e->d_name) + "/environ", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string env = ss.str();
    std::size_t at = env.find(mark);
    if (at != std::string::npos && (at == 0 || env[at - 1] == '\0') &&
        (at + mark.size() == env.size() || env[at + mark.size()] == '\0'))
      out.push_back(pid);
  }
  closedir(d);
  return out;
}

class EditorSignals : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    if (Tmux::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
    if (lt::host_program(GetParam().editor.program).empty())
      GTEST_SKIP() << GetParam().editor.program << " is not installed";
    machine_ = vt::fresh_machine();
    home_ = machine_ + "/home";
    fs::create_directories(home_);
    fs::create_directories(machine_ + "/tmp");
    mark_ = "VORN_TEST_RUN=" + machine_;
    // BAD.C, the fifth entry.
    vt::write_file(machine_ + "/C/LSIC86/VORN.CFG",
                   vt::VornCfg{.edit = GetParam().editor.program, .cursor_index = 5}.text());
  }
  void TearDown() override {
    for (int pid : processes_with(mark_)) kill(pid, SIGKILL);
    if (!machine_.empty()) vt::remove_tree(machine_);
  }
  std::string src(const std::string& name) const { return machine_ + "/C/LSIC86/SOURCE/" + name; }
  std::unique_ptr<Tmux> start() {
    std::vector<std::string> cmd = {"env", "LANG=C.UTF-8", "TERM=xterm", "HOME=" + home_, "VIMINIT=",
                                    "TMPDIR=" + machine_ + "/tmp", mark_, lt::bin("vornrun"), "--machine", machine_};
    auto t = std::make_unique<Tmux>(cmd, 80, 25);
    EXPECT_TRUE(t->wait({kMainMenu})) << t->screen();
    return t;
  }
  // E, the edit typed and saved, then the end.
  void edit_save_and_end(const std::function<void()>& before_the_end = [] {}) {
    const SignalCase& c = GetParam();
    auto t = start();
    t->keys({"e"});
    ASSERT_TRUE(t->wait({"total += i"})) << t->screen();
    c.editor.type_x_at_top(*t);
    ASSERT_TRUE(t->wait({"x/* BAD.C"})) << t->screen();
    c.editor.save(*t);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(t->wait({c.editor.saved})) << t->screen();
    ASSERT_FALSE(processes_with(mark_).empty());
    before_the_end();
    if (c.end == End::kHangUp) {
      t.reset();  // the tmux server goes, and the terminal with it
    } else {
      ASSERT_EQ(kill(t->pane_pid(), SIGTERM), 0);
    }
    // Every program of the machine ends: the editor is not left behind.
    std::vector<int> left;
    for (int waited = 0; waited < 20000; waited += 50) {
      left = processes_with(mark_);
      if (left.empty()) break;
      usleep(50 * 1000);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " programs of the machine still run";
  }
  std::string machine_, home_, mark_;
};

TEST_P(EditorSignals, TheSavedEditIsWrittenBackAndNoEditorIsLeft) {
  const std::string before = vt::read_file(src("BAD.C"));
  edit_save_and_end();
  if (HasFatalFailure()) return;
  EXPECT_EQ(vt::read_file(src("BAD.C")), "x" + before);
  EXPECT_EQ(vt::read_file(src("BAD.BAK")), before);
}

// Another program wrote the file meanwhile: the saved edit is kept beside
// it, and the next start of an editor says so before anything else.
TEST_P(EditorSignals, AnEditThatCannotGoBackIsKeptAndSaidAtTheNextStart) {
  const std::string before = vt::read_file(src("BAD.C"));
  const std::string other = "/* another program's text */\r\n";
  edit_save_and_end([&] { vt::write_file(src("BAD.C"), other); });
  if (HasFatalFailure()) return;
  EXPECT_EQ(vt::read_file(src("BAD.C")), other);
  ASSERT_TRUE(fs::exists(src("BAD~1.C")));
  EXPECT_EQ(vt::read_file(src("BAD~1.C")), "x" + before);
  auto t = start();
  t->keys({"e"});
  ASSERT_TRUE(t->wait({u8s(u8"前回の編集は端末が切れて終わりました"), u8s(u8"編集した内容は BAD~1.C にあります"),
                       u8s(u8"何にかキーを押して下さい")}))
      << t->screen();
  t->keys({"Space"});
  ASSERT_TRUE(t->wait({"another program's text"})) << t->screen();
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorSignals, ::testing::ValuesIn(signal_cases()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.editor.program) +
                                  (info.param.end == End::kHangUp ? "HangUp" : "Term");
                         });

}  // namespace
