// The terminal hangs up in the middle of a screen: every program of the
// machine must end, leave no file half-written and no job behind, and the
// next start on a new terminal must come up on the list and give that
// terminal back cooked when it ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fault_support.h"
#include "seat.h"

namespace {

// Bounds on waiting for the programs to notice the hang-up; not speed goals.
constexpr int kEndWaitMs = 20000;
// Hang-ups in a row on one screen: the signal meets the save at a different
// moment each time.
constexpr int kRounds = 6;

struct Step {
  const char* keys;
  const char* shows;  // what the screen shows once the keys are taken
};

struct Case {
  const char* name;
  std::vector<Step> steps;  // from the list into the screen the line drops in
  std::set<std::string> made;  // files of the source directory the steps make
};

// Test names and failure messages show the case by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"MainList", {}, {}},
    {"SettingsWithATypedChange",
     {{"c", "【ＶＯＲＮ．ＣＦＧの変更】"}, {"6", "他の支援ツール登録"}, {"ECHO X", ">ECHO X"}}, {}},
    {"RunArgumentsDialog", {{"o", "【コマンドラインオプションの実行】"}, {"one", ">one"}}, {}},
    {"Shell", {{"s", "C:\\LSIC86>"}}, {}},
    {"KeyHelpViewer", {{"i", "KEY.TXT"}}, {}},
    {"DeleteQuestion", {{"k", "を消去してもよろしいですか"}}, {}},
    // A program name half typed on the link screen: no makefile, not even
    // the one being written, may come of it.
    {"LinkNamePrompt", {{"\t", "HELLO.C"}, {"l", "実行ファイル名"}, {"PROG", ">PROG"}}, {}},
    // The job waits at its PAUSE: the batch, the launcher and the VORN it
    // starts again all meet the dead line.
    {"JobAtItsPause", {{"x", ". . ."}}, {"ERR.TXT"}},
    // The user's editor holds the terminal (the scripted editor waits).
    {"InTheEditor", {{"e", "EDITING"}}, {}},
};

class Hangup : public ::testing::TestWithParam<Case> {
 protected:
  // Starts the launcher, takes the case's steps, and hangs up; every program
  // of the machine must end.
  void hang_up_in(const Case& c) {
    // An editor that shows itself and then waits for its user.
    s_.editor_will_run("echo EDITING; sleep 60\n");
    std::unique_ptr<vt::PtyDriver> line(launch());
    ASSERT_TRUE(line->wait_screen(seat::kMainMenu, seat::kScreenWaitMs)) << line->screen().dump();
    EXPECT_FALSE(line->cooked()) << "VORN reads keys raw";
    for (const Step& st : c.steps) {
      line->send(st.keys);
      ASSERT_TRUE(line->wait_screen(st.shows, seat::kScreenWaitMs)) << st.keys << "\n" << line->screen().dump();
    }
    line->settle(200, seat::kScreenWaitMs);
    ASSERT_FALSE(faults::machine_processes(s_.machine()).empty()) << "the programs of the machine can be seen";
    line->hang_up();
    const int status = line->wait_exit(kEndWaitMs);
    EXPECT_NE(status, -1) << "vornrun still runs after the hang-up";
    EXPECT_EQ(faults::reap_machine(s_.machine(), kEndWaitMs), std::vector<int>{})
        << "programs of the machine still ran after the hang-up";
  }

  vt::PtyDriver* launch() {
    return new vt::PtyDriver({vt::bin_dir() + "/vornrun", "--machine", s_.machine()},
                             {{"VORN_MACHINE", s_.machine()},
                              {"EDITOR", s_.editor_program()},
                              {"VISUAL", s_.editor_program()}});
  }
  seat::Seat s_;
};

TEST_P(Hangup, EverythingEndsCleanlyAndTheNextTerminalWorks) {
  const Case& c = GetParam();
  const std::string start_dir = s_.host("LSIC86");
  const std::string cfg = faults::config_text("C:\\LSIC86\\SOURCE", 6);  // HELLO.C
  vt::write_file(start_dir + "/VORN.CFG", cfg);
  const std::set<std::string> start_names = faults::names_in(start_dir);
  const std::set<std::string> source_names = faults::names_in(start_dir + "/SOURCE");

  hang_up_in(c);
  // A job the launcher had moved aside may stay (it is whole, and the next
  // launcher removes it); a half-written settings file may not.
  std::set<std::string> now = faults::names_in(start_dir);
  now.erase("JOBRUN.BAT");
  EXPECT_EQ(now, start_names);

  // VORN.CFG whole, the machine's state readable.
  const std::string after = vt::read_file(start_dir + "/VORN.CFG");
  EXPECT_TRUE(after == cfg || faults::complete_config(after)) << after;
  const std::string state = vt::read_file(s_.machine() + "/state.cfg");
  EXPECT_NE(state.find("drive=C\n"), std::string::npos) << state;

  // A new terminal: the list as before, and the terminal cooked again at the end.
  std::unique_ptr<vt::PtyDriver> next(launch());
  ASSERT_TRUE(next->wait_screen(seat::kMainMenu, seat::kScreenWaitMs)) << next->screen().dump();
  EXPECT_GT(next->screen().find("HELLO.C"), 0) << next->screen().dump();
  EXPECT_FALSE(next->cooked());
  next->send("q");
  EXPECT_EQ(next->wait_exit(kEndWaitMs), 1);
  EXPECT_TRUE(next->cooked()) << "the terminal is given back cooked";
  EXPECT_TRUE(next->screen().cursor_visible());

  // Once the launcher has been round again, nothing half-written and no
  // job is left behind, and no stray file.
  EXPECT_EQ(faults::names_in(start_dir), start_names);
  std::set<std::string> want_sources = source_names;
  want_sources.insert(c.made.begin(), c.made.end());
  EXPECT_EQ(faults::names_in(start_dir + "/SOURCE"), want_sources);
}

// VORN saves its settings as it ends on the dead line, while the hang-up
// signal may arrive at any moment of the save: round after round, no
// half-written file may stay beside VORN.CFG.
TEST_P(Hangup, NoHalfWrittenFileRoundAfterRound) {
  const Case& c = GetParam();
  const std::string start_dir = s_.host("LSIC86");
  const std::string cfg = faults::config_text("C:\\LSIC86\\SOURCE", 6);
  vt::write_file(start_dir + "/VORN.CFG", cfg);
  const std::set<std::string> start_names = faults::names_in(start_dir);
  // The machine's own state file is rewritten on every change of directory.
  std::set<std::string> machine_names = faults::names_in(s_.machine());
  machine_names.insert("state.cfg");
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    hang_up_in(c);
    if (HasFatalFailure()) return;
    std::set<std::string> now = faults::names_in(start_dir);
    now.erase("JOBRUN.BAT");
    ASSERT_EQ(now, start_names);
    ASSERT_EQ(faults::names_in(s_.machine()), machine_names);
    const std::string after = vt::read_file(start_dir + "/VORN.CFG");
    ASSERT_TRUE(after == cfg || faults::complete_config(after)) << after;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, Hangup, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
