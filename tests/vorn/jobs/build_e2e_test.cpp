// Build jobs end to end: the real launcher, VORN, the command processor and
// the compiler stand-ins on a fresh machine, driven key by key under a
// pseudo-terminal at the seat of the end-to-end tests.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "program_support.h"
#include "seat.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJobTimeout = 60000;  // a job compiles with the host compiler
using seat::kMainMenu;
using seat::kMakeMenu;
const char kHome[] = "\x1b[H";

const char kProgC[] =
    "#include <stdio.h>\n"
    "int main(int argc, char **argv) {\n"
    "  int i;\n"
    "  printf(\"RUN\");\n"
    "  for (i = 1; i < argc; i++) printf(\"[%s]\", argv[i]);\n"
    "  printf(\"END\\n\");\n"
    "  return 0;\n"
    "}\n";
const char kMainC[] =
    "#include <stdio.h>\n"
    "int sub(void);\n"
    "int main(void) { printf(\"SUM=%d\\n\", sub()); return 0; }\n";
const char kSubC[] = "int sub(void) { return 40 + 2; }\n";

class BuildEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(host("WORK"));
    fs::create_directories(host("EXE"));
  }

  std::string host(const std::string& rel) const { return s_.host(rel); }
  vt::PtyDriver& vorn() { return s_.pty(); }

  // VORN.CFG of a configured VORN on C:\WORK with the cursor on entry CURSOR.
  void configure(int cursor, const std::string& tool = "") {
    vt::write_file(host("LSIC86/VORN.CFG"),
                   vt::VornCfg{.surc = "C:\\WORK", .exec = "C:\\EXE", .eop1 = "", .eop2 = "", .cursor_index = cursor,
                               .tool = tool}
                       .text());
  }

  void start() {
    s_.start();
    ASSERT_TRUE(vorn().wait_output(seat::kMainMenu)) << vorn().output();
  }

  // Sends KEYS and waits until VORN has drawn the list of MENU again.
  bool keys_then_list(const std::string& keys, const char* menu = seat::kMainMenu, int timeout = kJobTimeout) {
    return s_.keys_then(keys, menu, timeout);
  }

  // A job ends at PAUSE: wait for it, then let the launcher start VORN again.
  void job_then_list(const std::string& keys, const char* menu = seat::kMainMenu) {
    ASSERT_TRUE(s_.job(keys)) << s_.job_output();
    job_output_ = s_.job_output();
    ASSERT_TRUE(keys_then_list(" ", menu)) << vorn().output_since_mark();
  }

  // The entry under the cursor shows NAME.
  void expect_selected(const std::string& name) { EXPECT_TRUE(s_.shows_under_cursor(name)) << s_.screen().dump(); }
  void quit() { EXPECT_EQ(s_.quit(kJobTimeout), 1); }

  seat::Seat s_;
  std::string job_output_;
};

TEST_F(BuildEndToEnd, BuildRunAndRunWithArguments) {
  vt::write_file(host("WORK/PROG.C"), kProgC);
  configure(3);  // <.>, <..>, PROG.C
  start();
  expect_selected("PROG.C");

  job_then_list("X");
  EXPECT_TRUE(fs::exists(host("EXE/PROG.EXE"))) << job_output_;
  EXPECT_NE(job_output_.find("(LSI C86 3.3)"), std::string::npos);
  expect_selected("PROG.C");
  EXPECT_FALSE(fs::exists(host("LSIC86/JOB.BAT")));

  job_then_list("G");
  EXPECT_NE(job_output_.find("RUNEND"), std::string::npos) << job_output_;

  vorn().send("O");
  ASSERT_TRUE(vorn().wait_screen("【コマンドラインオプションの実行】"));
  EXPECT_EQ(vorn().screen().text(10, 12, 6), ">PROG ");
  job_then_list("one two\r");
  EXPECT_NE(job_output_.find("RUN[one][two]END"), std::string::npos) << job_output_;
  expect_selected("PROG.C");
  quit();
}

TEST_F(BuildEndToEnd, PreprocessorDialogLeftWithHomeWritesNoJob) {
  vt::write_file(host("WORK/X.RA"), "; nothing\n");
  configure(3);
  start();
  vorn().send("X");
  ASSERT_TRUE(vorn().wait_screen("【ＲＰＰ／ＳＡＰＰオプション】"));
  ASSERT_TRUE(keys_then_list(kHome, kMainMenu, 10000));
  EXPECT_TRUE(vorn().running());
  EXPECT_FALSE(fs::exists(host("LSIC86/JOB.BAT")));
  expect_selected("X.RA");
  quit();
}

TEST_F(BuildEndToEnd, LinkerOptionsChangedThenLeftWithHomeAreKept) {
  vt::write_file(host("WORK/X.A86"), "; nothing\n");
  configure(3);
  start();
  vorn().send("X");
  ASSERT_TRUE(vorn().wait_screen("【リンカオプション】"));
  vorn().send("-Fc");
  ASSERT_TRUE(keys_then_list(kHome, kMainMenu, 10000));
  EXPECT_FALSE(fs::exists(host("LSIC86/JOB.BAT")));
  quit();
  EXPECT_NE(vt::read_file(host("LSIC86/VORN.CFG")).find("\r\nldop=-Fc\r\n"), std::string::npos);
}

TEST_F(BuildEndToEnd, LinkMakeRunAndRemake) {
  vt::write_file(host("WORK/MAIN.C"), kMainC);
  vt::write_file(host("WORK/SUB.C"), kSubC);
  configure(3);  // <.>, <..>, MAIN.C, SUB.C
  start();
  ASSERT_TRUE(keys_then_list("\tZ\tL", "実行ファイル名", 10000));
  ASSERT_TRUE(keys_then_list("PROG\r", kMainMenu, 10000));
  EXPECT_EQ(vt::read_file(host("WORK/PROG.MKF")),
            "# C:\\WORK\\MAIN.C C:\\WORK\\SUB.C\r\n"
            "C:\\EXE\\PROG.EXE : C:\\WORK\\MAIN.OBJ C:\\WORK\\SUB.OBJ \r\n"
            "\t LCC -o C:\\EXE\\PROG.EXE C:\\WORK\\MAIN.OBJ C:\\WORK\\SUB.OBJ \r\n");

  ASSERT_TRUE(keys_then_list("M", kMakeMenu, 10000));
  expect_selected("PROG.MKF");
  job_then_list("X");
  ASSERT_TRUE(fs::exists(host("EXE/PROG.EXE"))) << job_output_;
  expect_selected("SUB.C");  // make keeps the main list's position (the cursor was left on SUB.C)

  ASSERT_TRUE(keys_then_list("M", kMakeMenu, 10000));
  job_then_list("G");
  EXPECT_NE(job_output_.find("SUM=42"), std::string::npos) << job_output_;

  // A stale object and a stale target that MAKE alone would leave alone.
  vt::write_file(host("WORK/STALE.OBJ"), "old");
  vt::write_file(host("EXE/PROG.EXE"), "not a program");
  ASSERT_TRUE(keys_then_list("M", kMakeMenu, 10000));
  job_then_list("R");
  EXPECT_FALSE(fs::exists(host("WORK/STALE.OBJ")));
  EXPECT_NE(vt::read_file(host("EXE/PROG.EXE")), "not a program") << job_output_;
  ASSERT_TRUE(keys_then_list("M", kMakeMenu, 10000));
  job_then_list("G");
  EXPECT_NE(job_output_.find("SUM=42"), std::string::npos) << job_output_;
  quit();
}

struct ToolRun {
  const char* tool;
  const char* expected;
};

TEST_F(BuildEndToEnd, SupportToolMarkers) {
  vt::write_file(host("WORK/PROG.C"), kProgC);
  for (const ToolRun& t : {ToolRun{"ECHO F=$F", "F=C:\\WORK\\PROG.C"}, ToolRun{"ECHO E=$E", "E=C:\\EXE\\PROG.EXE"}}) {
    SCOPED_TRACE(t.tool);
    configure(3, t.tool);
    start();
    ASSERT_TRUE(keys_then_list("T", kMainMenu, 10000));
    EXPECT_NE(vorn().output_since_mark().find(t.expected), std::string::npos) << vorn().output_since_mark();
    quit();
  }
  // $S shows the result until a key is pressed.
  configure(3, "ECHO S=$S");
  start();
  vorn().send("T");
  ASSERT_TRUE(vorn().wait_screen("-------  何かキーを押してください --------"));
  EXPECT_GT(vorn().screen().find("S=C:\\WORK\\PROG.C"), 0);
  ASSERT_TRUE(keys_then_list(" ", kMainMenu, 10000));
  expect_selected("PROG.C");
  quit();
}

TEST_F(BuildEndToEnd, CompilerFileOpensInTheEditor) {
  vt::write_file(host("WORK/PROG.C"), kProgC);
  configure(3);
  start();
  ASSERT_TRUE(keys_then_list("_", kMainMenu, 10000));
  // A view of the compiler's file (the stand-ins give the editor a view of
  // each file) with the file's text.
  std::string log;
  for (const std::string& a : seat::views_named(s_.editor_argv(s_.editor_starts()))) log += a + "\n";
  EXPECT_NE(log.find(seat::view("_LCC") + "\n"), std::string::npos) << log;
  EXPECT_EQ(s_.editor_saw(s_.editor_starts(), "_LCC"), lt::sjis_view(vt::read_file(host("LSIC86/BIN/_LCC"))));
  quit();
}

}  // namespace
