// A real host editor's saved edit cannot be written back: the source
// directory is full or read-only (a tmpfs laid over it). The source keeps
// every byte, nothing half-written is left beside it, the message names the
// true cause and waits for a key, and the edit is kept where it can be: in
// the view, which the message names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fault_support.h"
#include "program_support.h"
#include "pty_driver.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using Tmux = vt::TmuxSession;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

enum class Fault { kFull, kReadOnly };

struct Case {
  const char* editor;
  Fault fault;
  std::function<void(Tmux&)> type_and_save_and_quit;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.editor << (c.fault == Fault::kFull ? " full" : " read-only"); }

void nano_save(Tmux& t) {
  t.keys({"x", "C-o"});
  ASSERT_TRUE(t.wait({"File Name to Write"})) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait({"Wrote"})) << t.screen();
  t.keys({"C-x"});
}
void vim_save(Tmux& t) { t.keys({"i", "x", "Escape", ":wq", "Enter"}); }
// A read-only view is saved only when the user insists.
void vim_force_save(Tmux& t) { t.keys({"i", "x", "Escape", ":wq!", "Enter"}); }
void emacs_save(Tmux& t) {
  t.keys({"x", "C-x", "C-s"});
  ASSERT_TRUE(t.wait({"Wrote"})) << t.screen();
  t.keys({"C-x", "C-c"});
}
void jed_save(Tmux& t) { t.keys({"x", "C-x", "C-s", "C-x", "C-c"}); }

std::vector<Case> cases() {
  std::vector<Case> out;
  out.push_back({"vim", Fault::kFull, vim_save});
  out.push_back({"emacs", Fault::kFull, emacs_save});
  out.push_back({"jed", Fault::kFull, jed_save});
  out.push_back({"nano", Fault::kFull, nano_save});
  // The view of a source on a read-only disk is read-only: emacs and jed
  // refuse the save; vim saves it when the user insists, nano run by root
  // (as these tests are) saves it, and the write-back meets the read-only
  // disk.
  out.push_back({"vim", Fault::kReadOnly, vim_force_save});
  out.push_back({"nano", Fault::kReadOnly, nano_save});
  return out;
}

class EditorWriteBack : public ::testing::TestWithParam<Case> {};

TEST_P(EditorWriteBack, TheSourceStaysWholeAndTheCauseIsSaid) {
  const Case& c = GetParam();
  if (lt::host_program("tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  if (lt::host_program(c.editor).empty()) GTEST_SKIP() << c.editor << " is not installed";
  const std::string machine = vt::fresh_machine();
  struct Cleanup {
    std::string dir;
    ~Cleanup() { vt::remove_tree(dir); }
  } cleanup{machine};
  const std::string source_dir = machine + "/C/LSIC86/SOURCE";
  const std::string home = machine + "/home", tmp = machine + "/tmp";
  fs::create_directories(home);
  fs::create_directories(tmp);
  // A backup from an earlier edit: a full disk must not take it either.
  const std::string source = "/* \x87\x90 */\r\nint a;\r\n";
  vt::write_file(source_dir + "/T.C", source);
  vt::write_file(source_dir + "/T.BAK", "old\r\n");

  std::string why;
  std::unique_ptr<faults::Tmpfs> mount = faults::Tmpfs::over(source_dir, &why);
  if (!mount) GTEST_SKIP() << why;
  if (c.fault == Fault::kReadOnly) {
    ASSERT_TRUE(mount->make_read_only());
  } else {
    ASSERT_TRUE(mount->fill(source_dir + "/FILLER.DAT"));
  }
  const std::set<std::string> before = faults::names_in(source_dir);

  std::string standin = machine + "/C/LSIC86/BIN/";
  for (const char* p = c.editor; *p; ++p) standin += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  standin += ".EXE";
  Tmux t({"env", "LANG=C.UTF-8", "TERM=xterm", "HOME=" + home, "VIMINIT=", "TMPDIR=" + tmp, standin,
          source_dir + "/T.C"},
         80, 25);
  ASSERT_TRUE(t.wait({"int a;"})) << t.screen();
  c.type_and_save_and_quit(t);
  if (HasFatalFailure()) return;
  const std::string cause = c.fault == Fault::kFull ? u8s(u8"（ディスクがいっぱいです）")
                                                    : u8s(u8"（読み込み専用のディスクです）");
  ASSERT_TRUE(t.wait({u8s(u8"T.C に書き込めません") + cause, u8s(u8"元の T.C はそのままです"),
                      u8s(u8"何にかキーを押して下さい")}))
      << t.screen();
  // The edit is in the view the message names.
  std::string screen = t.screen();
  std::size_t at = screen.find(tmp + "/vorn-edit-");
  ASSERT_NE(at, std::string::npos) << screen;
  std::string kept = screen.substr(at, screen.find(' ', at) - at);
  t.keys({"Space"});
  ASSERT_TRUE(t.ended()) << t.screen();
  EXPECT_EQ(vt::read_file(kept), u8s(u8"x/* ≒ */\nint a;\n"));

  EXPECT_EQ(vt::read_file(source_dir + "/T.C"), source);
  EXPECT_EQ(vt::read_file(source_dir + "/T.BAK"), "old\r\n");
  EXPECT_EQ(faults::names_in(source_dir), before) << "nothing half-written beside the source";
}

INSTANTIATE_TEST_SUITE_P(Faults, EditorWriteBack, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.editor) +
                                  (info.param.fault == Fault::kFull ? "Full" : "ReadOnly");
                         });

}  // namespace
