// The source tools end to end: the real launcher, VORN, the command
// processor, the compiler and editor stand-ins on a fresh machine, driven
// key by key under a pseudo-terminal, at the seat of the end-to-end tests
// (whose scripted editor records the arguments it was started with).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "seat.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJobTimeout = 60000;  // a job compiles with the host compiler
using seat::kMainMenu;
using seat::kPause;

class ToolsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(host("WORK"));
    // Fixed clock for the printer pages.
    s_.add_machine_setting("clock=2026-03-07 09:05:02");
    // The seat's scripted editor is $EDITOR (for SE3 and VZ) and, first on
    // the host PATH, the host's "jed" (for JED, whose stand-in starts it).
    bin_ = s_.machine() + "/hostbin";
    fs::create_directories(bin_);
    fs::create_symlink(s_.editor_program(), bin_ + "/jed");
  }

  std::string host(const std::string& rel) const { return s_.host(rel); }
  vt::PtyDriver& vorn() { return s_.pty(); }

  // VORN.CFG of a configured VORN on C:\WORK with the cursor on entry CURSOR.
  void configure(int cursor, const std::string& edit = "SE3", int back = 1) {
    vt::write_file(host("LSIC86/VORN.CFG"), vt::VornCfg{.surc = "C:\\WORK", .exec = "C:\\WORK", .edit = edit,
                                                        .eop1 = "", .eop2 = "", .cursor_index = cursor, .back = back}
                                                .text());
  }

  void start() {
    const char* path = getenv("PATH");
    s_.start({{"PATH", bin_ + ":" + (path ? path : "/usr/bin:/bin")}});
    ASSERT_TRUE(vorn().wait_output(kMainMenu)) << vorn().output();
  }

  // Sends KEYS and waits until VORN has drawn the main list again.
  bool keys_then_list(const std::string& keys, int timeout = kJobTimeout) {
    return s_.keys_then(keys, kMainMenu, timeout);
  }

  void expect_selected(const std::string& name) { EXPECT_TRUE(s_.shows_under_cursor(name)) << s_.screen().dump(); }
  void quit() { EXPECT_EQ(s_.quit(kJobTimeout), 1); }

  // The arguments of every editor start since the last forget_editor(), one
  // per line; the stand-ins give the editor a view of each file (a copy
  // under its DOS name in a folder of their own), shown as view(NAME).
  std::string editor_log() const {
    std::string log;
    for (int n = log_from_ + 1; n <= s_.editor_starts(); ++n)
      for (const std::string& a : s_.editor_argv(n))
        log += (a.find("/vorn-edit-") != std::string::npos ? view(a.substr(a.find_last_of('/') + 1)) : a) + "\n";
    return log;
  }
  static std::string view(const std::string& name) { return "view:" + name; }
  void forget_editor() { log_from_ = s_.editor_starts(); }

  seat::Seat s_;
  std::string bin_;
  int log_from_ = 0;
};

TEST_F(ToolsEndToEnd, NewSourceCopiesTheTemplateOpensTheEditorAndComesBackListingIt) {
  configure(1);
  start();
  vorn().send("N");
  ASSERT_TRUE(vorn().wait_screen("【新規ソースファイルの作成】"));
  // VORN ends, the launcher runs the empty JOB.BAT and starts VORN again.
  ASSERT_TRUE(keys_then_list("prog.c\r")) << vorn().output_since_mark();
  EXPECT_EQ(vt::read_file(host("WORK/PROG.C")), vt::read_file(host("LSIC86/COMMON.C")));
  EXPECT_EQ(editor_log(), view("PROG.C") + "\n");
  EXPECT_FALSE(fs::exists(host("LSIC86/JOB.BAT")));
  vorn().settle();
  EXPECT_GT(vorn().screen().find("PROG.C"), 0) << vorn().screen().dump();
  quit();
}

TEST_F(ToolsEndToEnd, CursorKeysInTheNewSourceNameLeaveTheNameAsTyped) {
  configure(1);
  start();
  vorn().send("N");
  ASSERT_TRUE(vorn().wait_screen("【新規ソースファイルの作成】"));
  // Typed with a slip mended by the cursor keys; Up, Down and F5 are keys the
  // name has no use for. Nothing of them reaches the name as text.
  vorn().send("pog.c\x1b[H\x1b[Cr\x1b[F\x1b[D\x1b[C\x1b[A\x1b[B\x1b[15~");
  vorn().settle();
  EXPECT_EQ(vorn().screen().text(10, 37, 8), ">prog.c ") << vorn().screen().dump();
  ASSERT_TRUE(keys_then_list("\r")) << vorn().output_since_mark();
  EXPECT_EQ(vorn().output_since_mark().find("ファイル名に使えない文字があります！"), std::string::npos);
  EXPECT_EQ(vt::read_file(host("WORK/PROG.C")), vt::read_file(host("LSIC86/COMMON.C")));
  EXPECT_EQ(editor_log(), view("PROG.C") + "\n");
  quit();
}

TEST_F(ToolsEndToEnd, ErrorJumpOpensTheFailingLineWithErrTxtBeside) {
  vt::write_file(host("WORK/BAD.C"), "int main(void)\n{\n  return 0 +;\n}\n");
  configure(3);  // <.>, <..>, BAD.C
  start();
  expect_selected("BAD.C");
  vorn().mark();
  vorn().send("X");
  ASSERT_TRUE(vorn().wait_output(kPause, kJobTimeout)) << vorn().output_since_mark();
  ASSERT_TRUE(keys_then_list(" "));
  std::string err = vt::read_file(host("WORK/ERR.TXT"));
  ASSERT_NE(err.find("BAD.C(3)"), std::string::npos) << err;

  // Each editor kind, each from a fresh start on the same ERR.TXT. SE3 and
  // VZ are the stand-ins, which start the host editor at the line (this
  // one has no windows, so it gets the source alone); JED is the stand-in
  // for the host's jed, which gets ERR.TXT in the upper window and the
  // source in the lower one at the line, each as a view read in binary mode.
  const std::string source = view("BAD.C"), err_txt = view("ERR.TXT");
  struct Case {
    const char* edit;
    std::string want;
  };
  const Case cases[] = {
      {"SE3", "+3\n" + source + "\n"},
      {"VZ", "+3\n" + source + "\n"},
      {"JED", "-f\nset_file_translation(1)\n" + err_txt + "\n-tmp\n-2\n-f\nset_file_translation(1)\n" + source +
                  "\n-tmp\n-g\n3\n"},
  };
  for (const Case& c : cases) {
    if (std::string(c.edit) != "SE3") {
      quit();
      configure(3, c.edit);
      start();
    }
    forget_editor();
    ASSERT_TRUE(keys_then_list("D", 20000)) << c.edit << vorn().output_since_mark();
    vorn().settle();
    EXPECT_EQ(editor_log(), c.want) << c.edit;
  }
  quit();
}

TEST_F(ToolsEndToEnd, EditCommandOpensTheSourceAndRemovesItsBackup) {
  vt::write_file(host("WORK/FOO.C"), "int x;\n");
  vt::write_file(host("WORK/FOO.BAK"), "old\n");
  vt::write_file(host("WORK/ERR.BAK"), "kept\n");
  configure(3, "SE3", 0);
  start();
  expect_selected("FOO.C");
  ASSERT_TRUE(keys_then_list("E", 20000)) << vorn().output_since_mark();
  EXPECT_EQ(editor_log(), view("FOO.C") + "\n");
  EXPECT_FALSE(fs::exists(host("WORK/FOO.BAK")));
  EXPECT_TRUE(fs::exists(host("WORK/ERR.BAK")));
  // The machine is back in the start directory, C:\LSIC86.
  std::string state = vt::read_file(s_.machine() + "/state.cfg");
  EXPECT_NE(state.find("drive=C\n"), std::string::npos) << state;
  EXPECT_NE(state.find("C=LSIC86\n"), std::string::npos) << state;
  quit();
}

TEST_F(ToolsEndToEnd, DeleteWithYRemovesTheFileAndSelectsTheEntryAbove) {
  vt::write_file(host("WORK/A.C"), "int a;\n");
  vt::write_file(host("WORK/B.C"), "int b;\n");
  configure(4);  // <.>, <..>, A.C, B.C
  start();
  expect_selected("B.C");
  vorn().send("K");
  ASSERT_TRUE(vorn().wait_screen("を消去してもよろしいですか"));
  ASSERT_TRUE(keys_then_list("n", 10000));
  EXPECT_TRUE(fs::exists(host("WORK/B.C")));
  expect_selected("B.C");
  vorn().send("K");
  ASSERT_TRUE(vorn().wait_screen("を消去してもよろしいですか"));
  ASSERT_TRUE(keys_then_list("y", 10000));
  EXPECT_FALSE(fs::exists(host("WORK/B.C")));
  expect_selected("A.C");
  EXPECT_EQ(vorn().screen().find("B.C"), 0);
  quit();
}

TEST_F(ToolsEndToEnd, PrintWritesThePagesIntoThePrinterFile) {
  vt::write_file(host("WORK/P.C"), "int a;\r\n\tint b;\r\n");
  configure(3);
  start();
  expect_selected("P.C");
  vorn().send("P");
  ASSERT_TRUE(vorn().wait_screen("を印刷します"));
  ASSERT_TRUE(keys_then_list("\r", 10000));
  EXPECT_EQ(vt::read_file(s_.machine() + "/PRINTER.TXT"),
            "[C:\\WORK\\P.C ] 2026.3.7. 09:05:02\r\n\r\n"
            "0001 int a;\r\n"
            "0002     int b;\r\n"
            "\r\n\f");
  quit();
}

}  // namespace
