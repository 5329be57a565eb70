// A user's whole day with VORN, in order, on one fresh machine: the first
// start and its settings, a restart, a new source from the template, a
// compile error and the jump to it, the fix, builds and runs, two sources
// linked and made, the function list and its prototypes, a reference
// search, printing, the key help, the shell, the support tool, a deletion
// and the end of the day. Each step checks the screen and the files it
// changes. The steps share the machine, so a failed step stops the day.
#include <gtest/gtest.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "program_support.h"
#include "seat.h"
#include "vorn_cfg.h"

namespace {

using seat::kMainMenu;
using seat::kMakeMenu;
using seat::kScreenWaitMs;

// The source of the day: line 5 lacks its semicolon.
const std::vector<std::string> kDayBroken = {
    "#include <stdio.h>",
    "",
    "int twice(int n)",
    "{",
    "    return n * 2",
    "}",
    "",
    "int main(int argc, char *argv[])",
    "{",
    "    int i;",
    "    printf(\"DAY %d\\n\", twice(21));",
    "    for (i = 1; i < argc; i++)",
    "        printf(\"[%s]\", argv[i]);",
    "    printf(\"\\n\");",
    "    return 0;",
    "}",
};

std::vector<std::string> day_fixed() {
  std::vector<std::string> lines = kDayBroken;
  lines[4] = "    return n * 2;";
  return lines;
}

// The lines of a DOS text without their CR LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Each round cuts one line and moves past its two-byte end. An empty line gives an empty string,
  // and text after the last CR LF is dropped: "A\r\n\r\nB" gives "A" and "".
  for (std::size_t nl; (nl = text.find("\r\n", from)) != std::string::npos; from = nl + 2)
    lines.push_back(text.substr(from, nl - from));
  return lines;
}

// The screen shows WANT at row R from column C.
::testing::AssertionResult shows(vt::ScreenModel& sc, int r, int c, const std::string& want) {
  const std::string got = sc.text(r, c, static_cast<int>(want.size()));
  if (got == want) return ::testing::AssertionSuccess();
  // The whole screen goes into the message, so a text that is merely in the wrong place can be
  // seen at once.
  return ::testing::AssertionFailure() << "row " << r << " from column " << c << " reads \"" << got
                                       << "\", not \"" << want << "\"\n" << sc.dump();
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Read anew at each call, because the processes of the machine rewrite the file while the test
// runs.
std::string state_file(seat::Seat& s) { return vt::read_file(s.machine() + "/state.cfg"); }

// GoogleTest makes a new fixture object for each step, so what must last through the day is
// static: the seat, the mark of a broken day and the reason there is no machine. The steps rely on
// running in the order they are declared, since each starts from the files, the selection and the
// running VORN the one before left. Picking out a single step with a filter therefore starts it
// from the wrong place.
class Day : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The reason is kept as text and SetUp reports it, so every step fails with the cause instead
    // of using a null seat.
    try {
      s_ = new seat::Seat();
    } catch (const std::exception& e) {
      no_machine_ = e.what();
      return;
    }
    // A fixed clock, so that the print header and the prototype block are known.
    s_->add_machine_setting("clock=2026-12-20 08:30:00");
  }
  static void TearDownTestSuite() {
    delete s_;
    s_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure or a skip in SetUp keeps the body of the step from running, so no step
    // touches the machine in either case.
    if (!s_) FAIL() << "no machine for the day: " << no_machine_;
    if (broken_) GTEST_SKIP() << "an earlier step of the day failed; the machine is not where this step starts";
  }
  void TearDown() override {
    // A failed expectation leaves the machine where the day goes on; a
    // failed assertion does not.
    if (HasFatalFailure()) broken_ = true;
    // TearDown also runs after SetUp has failed for want of a machine, so the pointer is checked
    // before the screen is asked for.
    if (HasFailure() && s_) {
      if (s_->running()) std::cerr << "screen at the failure:\n" << s_->screen().dump() << "\n";
    }
  }

  seat::Seat& s() { return *s_; }
  // The host path of a file in the source directory, for the test's own reading and writing.
  // dos_src gives the same file under the name VORN shows and writes.
  std::string src(const std::string& name) { return s_->host("LSIC86/SOURCE/" + name); }
  std::string dos_src(const std::string& name) { return "C:\\LSIC86\\SOURCE\\" + name; }
  std::string cfg() { return vt::read_file(s_->host("LSIC86/VORN.CFG")); }

  // A job ends at PAUSE; a key lets the launcher start VORN again, which
  // comes back with MENU.
  void job_then_back(const std::string& keys, const char* menu = kMainMenu) {
    // An ASSERT in a helper returns only from the helper, and the calling step goes on. TearDown
    // still sees the fatal failure and stops the day.
    ASSERT_TRUE(s().job(keys)) << s().job_output();
    ASSERT_TRUE(s().keys_then(" ", menu, seat::kJobWaitMs)) << s().pty().output_since_mark();
    EXPECT_FALSE(lt::exists(s().host("LSIC86/JOB.BAT")));
  }

  static seat::Seat* s_;
  static bool broken_;
  static std::string no_machine_;
};

seat::Seat* Day::s_ = nullptr;
bool Day::broken_ = false;
std::string Day::no_machine_;

// Without a VORN.CFG the program opens its settings screen instead of the main menu. The step
// changes items 6 and 7, saves with 0 and lets the program end, since the new settings count only
// from the next start.
TEST_F(Day, S01_FirstStartIsTheSettingsScreenAndSavesThem) {
  // The step depends on the file being absent; once it exists, a start leads to the main menu, as
  // the next step shows.
  ASSERT_FALSE(lt::exists(s().host("LSIC86/VORN.CFG")));
  s().start();
  ASSERT_TRUE(s().pty().wait_screen("【ＶＯＲＮ．ＣＦＧの変更】", kScreenWaitMs)) << s().screen().dump();
  vt::ScreenModel& sc = s().screen();
  EXPECT_TRUE(shows(sc, 5, 17, "１．EXE格納ディレクトリ[C:\\LSIC86\\SOURCE\\EXEC  ]"));
  EXPECT_TRUE(shows(sc, 6, 17, "２．ソースディレクトリ [C:\\LSIC86\\SOURCE       ]"));
  EXPECT_TRUE(shows(sc, 8, 17, "４．エディタ           [SE3                    ]"));

  // The support tool of the day, typed on item 6.
  ASSERT_TRUE(s().keys_then("6", "他の支援ツール登録"));
  ASSERT_TRUE(s().keys_then("ECHO TOOL=$S\r", "ECHO TOOL=$S"));
  EXPECT_TRUE(shows(sc, 10, 17, "６．他の支援ツール     [ECHO TOOL=$S           ]"));
  // The machine type, chosen with TAB: W95/V is the first start's, DOS/V the next.
  ASSERT_TRUE(s().keys_then("7", "機種設定"));
  ASSERT_TRUE(s().keys_then("\t", "ＤＯＳ／Ｖ"));
  ASSERT_TRUE(s().keys_then("\r", "DOS/V"));
  EXPECT_TRUE(shows(sc, 11, 17, "７．機種               [DOS/V                  ]"));

  ASSERT_TRUE(s().keys_then("0", "VORN.CFGを変更しました")) << sc.dump();
  ASSERT_TRUE(s().keys_then(" ", "再起動して下さい")) << sc.dump();
  s().pty().send(" ");
  // 1 is the exit status of an ordinary end here; quitting from the main menu in the last step
  // gives the same.
  EXPECT_EQ(s().wait_exit(), 1);
  // The whole file is compared. Only the tool is named, so all other lines must equal VornCfg's
  // defaults, the machine type chosen above among them.
  EXPECT_EQ(cfg(), vt::VornCfg{.tool = "ECHO TOOL=$S"}.text());
  EXPECT_FALSE(lt::exists(s().host("LSIC86/JOB.BAT")));
}

TEST_F(Day, S02_RestartListsTheSourceDirectory) {
  s().start();
  ASSERT_TRUE(s().pty().wait_output(kMainMenu, kScreenWaitMs)) << s().pty().output();
  ASSERT_TRUE(s().select("<.>"));
  // Folders come first, then the header, then the C sources by name. Later steps rely on this
  // order when an entry is added or deleted.
  EXPECT_EQ(s().entries(),
            (std::vector<std::string>{"<.>", "<..>", "<EXEC>", "SUB.H", "BAD.C", "HELLO.C", "MAIN.C", "SUB.C"}))
      << s().screen().dump();
  // find gives the screen row, counted from 1, so a value above 0 means the text is shown.
  EXPECT_GT(s().screen().find("X/EXE作成"), 0);
  // The time can be compared exactly only because the suite set a fixed clock.
  EXPECT_EQ(s().screen().text(24, 1, 8), "08:30:00");
}

TEST_F(Day, S03_NewSourceComesFromTheTemplate) {
  ASSERT_TRUE(s().keys_then("n", "【新規ソースファイルの作成】"));
  // The editor's text has to be laid down before the keys that start it, as it writes the file and
  // ends without further input.
  s().editor_will_write(src("DAY.C"), lt::dos_lines(kDayBroken));
  // The editor runs, VORN ends, the launcher runs the empty JOB.BAT and starts VORN again.
  ASSERT_TRUE(s().keys_then("day.c\r", kMainMenu, seat::kJobWaitMs)) << s().pty().output_since_mark();
  // The starts are counted over the whole day, so this is 1 and the error jump makes it 2. Later
  // steps work from the current count instead.
  ASSERT_EQ(s().editor_starts(), 1);
  EXPECT_EQ(seat::views_named(s().editor_argv(1)), std::vector<std::string>{seat::view("DAY.C")});
  // What the editor found on opening is the template COMMON.C; the check after it reads what the
  // editor left behind.
  EXPECT_EQ(s().editor_saw(1, "DAY.C"), lt::sjis_view(vt::read_file(s().host("LSIC86/COMMON.C"))));
  EXPECT_EQ(vt::read_file(src("DAY.C")), lt::dos_lines(kDayBroken));
  EXPECT_FALSE(lt::exists(s().host("LSIC86/JOB.BAT")));
  EXPECT_EQ(s().entries(), (std::vector<std::string>{"<.>", "<..>", "<EXEC>", "SUB.H", "BAD.C", "DAY.C", "HELLO.C",
                                                     "MAIN.C", "SUB.C"}))
      << s().screen().dump();
}

TEST_F(Day, S04_BuildReportsTheCompileError) {
  ASSERT_TRUE(s().select("DAY.C")) << s().screen().dump();
  // job stops at the pause that ends the batch, while the compiler's output is still on the
  // screen. The screen checks must therefore come before the key that brings the menu back.
  ASSERT_TRUE(s().job("x")) << s().job_output();
  EXPECT_GT(s().screen().find("(LSI C86 3.3)"), 0) << s().screen().dump();
  EXPECT_GT(s().screen().find("[DAY.EXE]"), 0) << s().screen().dump();
  EXPECT_GT(s().screen().find("DAY.C(5)"), 0) << s().screen().dump();
  // The error jump of the next step takes its line number from this file.
  EXPECT_TRUE(contains(vt::read_file(src("ERR.TXT")), "DAY.C(5)"));
  EXPECT_FALSE(lt::exists(src("EXEC/DAY.EXE")));
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
  // VORN ended for the job and was started again, so the selection has to survive from one process
  // to the next.
  EXPECT_TRUE(s().selected("DAY.C")) << s().screen().dump();
}

TEST_F(Day, S05_ErrorJumpOpensTheFailingLineAndTheUserFixesIt) {
  // The fix is handed to the editor in advance and written when the jump starts it.
  s().editor_will_write(src("DAY.C"), lt::dos_lines(day_fixed()));
  ASSERT_TRUE(s().keys_then("d", kMainMenu)) << s().pty().output_since_mark();
  ASSERT_EQ(s().editor_starts(), 2);
  // The user's editor has no windows: the source alone, at the line.
  EXPECT_EQ(seat::views_named(s().editor_argv(2)), (std::vector<std::string>{"+5", seat::view("DAY.C")}));
  EXPECT_EQ(vt::read_file(src("DAY.C")), lt::dos_lines(day_fixed()));
  // Back in the start directory after the editor.
  EXPECT_TRUE(contains(state_file(s()), "drive=C\n")) << state_file(s());
  EXPECT_TRUE(contains(state_file(s()), "C=LSIC86\n")) << state_file(s());
  EXPECT_TRUE(s().selected("DAY.C")) << s().screen().dump();
}

TEST_F(Day, S06_BuildAgainMakesTheProgram) {
  job_then_back("x");
  EXPECT_FALSE(contains(s().job_output(), "DAY.C(")) << s().job_output();
  // The file still held the error of the failed build. A good build has to empty it, or a jump
  // would lead to a line that is already mended.
  EXPECT_EQ(vt::read_file(src("ERR.TXT")), "");
  EXPECT_TRUE(lt::exists(src("EXEC/DAY.EXE")));
  EXPECT_TRUE(s().selected("DAY.C")) << s().screen().dump();
  // A look at the source in the editor, changing nothing.
  const int e = s().editor_starts() + 1;
  ASSERT_TRUE(s().keys_then("e", kMainMenu)) << s().pty().output_since_mark();
  ASSERT_EQ(s().editor_starts(), e);
  EXPECT_EQ(seat::views_named(s().editor_argv(e)), std::vector<std::string>{seat::view("DAY.C")});
  // The editor must find the repaired text, which shows that the build left the source alone.
  EXPECT_EQ(s().editor_saw(e, "DAY.C"), lt::sjis_view(lt::dos_lines(day_fixed())));
  EXPECT_TRUE(s().selected("DAY.C")) << s().screen().dump();
}

TEST_F(Day, S07_RunShowsTheProgramsOutput) {
  ASSERT_TRUE(s().job("g")) << s().job_output();
  // The source prints twice(21), and 21 * 2 is 42, so the fixed return line is what ran.
  EXPECT_GT(s().screen().find("DAY 42"), 0) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
  EXPECT_TRUE(s().selected("DAY.C"));
}

TEST_F(Day, S08_RunWithArgumentsPassesThemAndKeepsThem) {
  ASSERT_TRUE(s().keys_then("o", "【コマンドラインオプションの実行】"));
  // The prompt already holds the program's name, so only the arguments are typed.
  EXPECT_EQ(s().screen().text(10, 12, 5), ">DAY ") << s().screen().dump();
  ASSERT_TRUE(s().job("alpha beta\r")) << s().job_output();
  // The program prints each argument in its own brackets, which shows that the blank separated two
  // arguments and did not arrive inside one.
  EXPECT_GT(s().screen().find("[alpha][beta]"), 0) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
  // The line ends on both sides make sure that the whole line matches and not a part of a longer
  // one. The last step finds the same value again after the quit.
  EXPECT_TRUE(contains(cfg(), "\r\noptn=alpha beta\r\n")) << cfg();
  EXPECT_TRUE(s().selected("DAY.C"));
}

// TAB marks the selected entry, and the link screen lists the marked files. The name typed there,
// without an extension, names both the makefile PAIR.MKF and the program PAIR.EXE.
TEST_F(Day, S09_TwoMarkedSourcesAreLinkedIntoAMakefile) {
  ASSERT_TRUE(s().select("MAIN.C"));
  s().pty().send("\t");
  ASSERT_TRUE(s().select("SUB.C"));
  s().pty().send("\t");
  ASSERT_TRUE(s().keys_then("l", "実行ファイル名")) << s().screen().dump();
  EXPECT_GT(s().screen().find("【リンクファイル】"), 0);
  EXPECT_GT(s().screen().find("[MAIN.C]    [SUB.C]"), 0) << s().screen().dump();
  EXPECT_GT(s().screen().find("C:\\LSIC86\\SOURCE\\EXEC"), 0);
  ASSERT_TRUE(s().keys_then("PAIR\r", kMainMenu));
  // Compared byte for byte: a comment line with the sources, the target with its objects, and the
  // command behind a tab. The blank after the last object belongs to the text.
  EXPECT_EQ(vt::read_file(src("PAIR.MKF")),
            "# C:\\LSIC86\\SOURCE\\MAIN.C C:\\LSIC86\\SOURCE\\SUB.C\r\n"
            "C:\\LSIC86\\SOURCE\\EXEC\\PAIR.EXE : C:\\LSIC86\\SOURCE\\MAIN.OBJ C:\\LSIC86\\SOURCE\\SUB.OBJ \r\n"
            "\t LCC -o C:\\LSIC86\\SOURCE\\EXEC\\PAIR.EXE C:\\LSIC86\\SOURCE\\MAIN.OBJ C:\\LSIC86\\SOURCE\\SUB.OBJ \r\n");
}

// Make mode lists only makefiles. A job started from it comes back to the main list, so each later
// step that needs make mode presses M again.
TEST_F(Day, S10_MakeModeListsTheMakefileAndMakesTheProgram) {
  ASSERT_TRUE(s().keys_then("m", kMakeMenu));
  EXPECT_EQ(s().entries(), std::vector<std::string>{"PAIR.MKF"}) << s().screen().dump();
  EXPECT_TRUE(s().selected("PAIR.MKF"));
  job_then_back("x");
  EXPECT_TRUE(lt::exists(src("EXEC/PAIR.EXE"))) << s().job_output();
  // The objects lie beside their sources, where the makefile names them, and only the program goes
  // to EXEC. The next steps use both.
  EXPECT_TRUE(lt::exists(src("MAIN.OBJ")));
  EXPECT_TRUE(lt::exists(src("SUB.OBJ")));
  // Back on the main list where it was left.
  EXPECT_TRUE(s().selected("SUB.C")) << s().screen().dump();
}

TEST_F(Day, S11_TheMadeProgramRuns) {
  ASSERT_TRUE(s().keys_then("m", kMakeMenu));
  ASSERT_TRUE(s().job("g")) << s().job_output();
  EXPECT_GT(s().screen().find("5 の二乗は 25"), 0) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
}

TEST_F(Day, S12_RemakeRebuildsWhatMakeWouldKeep) {
  // An object newer than its source, which MAKE alone would keep.
  vt::write_file(src("MAIN.OBJ"), "stale");
  // R has to rebuild in spite of file times. With X the planted object would count as up to date
  // and its text would go to the linker.
  ASSERT_TRUE(s().keys_then("m", kMakeMenu));
  ASSERT_TRUE(s().job("r")) << s().job_output();
  EXPECT_GT(s().screen().find("[PAIR.EXE] を再出力します"), 0) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
  // Fatal, so that a missing object is reported as such before its contents are read.
  ASSERT_TRUE(lt::exists(src("MAIN.OBJ")));
  EXPECT_NE(vt::read_file(src("MAIN.OBJ")), "stale");
  // Running the program again shows that the new object was also linked, not merely compiled.
  ASSERT_TRUE(s().keys_then("m", kMakeMenu));
  ASSERT_TRUE(s().job("g")) << s().job_output();
  EXPECT_GT(s().screen().find("5 の二乗は 25"), 0) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu, seat::kJobWaitMs));
}

TEST_F(Day, S13_FunctionListAndPrototypes) {
  ASSERT_TRUE(s().select("DAY.C"));
  ASSERT_TRUE(s().keys_then("u", "《関数》")) << s().screen().dump();
  vt::ScreenModel& sc = s().screen();
  EXPECT_GT(sc.find("ユーザ関数一覧  [DAY.C       ]"), 0) << sc.dump();
  const int twice = sc.find("int twice"), main = sc.find("int main");
  ASSERT_GT(twice, 0) << sc.dump();
  // The list follows the order of the source, with main on the row right below twice. The cursor
  // starts on the first function.
  EXPECT_EQ(main, twice + 1) << sc.dump();
  EXPECT_EQ(sc.look(twice, 2), vt::ScreenModel::look_of(seat::kUnderCursor)) << sc.dump();
  // E on a function opens the source at its line.
  s().pty().send("z");
  // Moving the cursor brings no new text to wait for, so the test waits until the output has been
  // quiet for a while before it looks at the colours.
  s().pty().settle(150, kScreenWaitMs);
  EXPECT_EQ(sc.look(main, 2), vt::ScreenModel::look_of(seat::kUnderCursor)) << sc.dump();
  const int e = s().editor_starts() + 1;
  ASSERT_TRUE(s().keys_then("e", kMainMenu)) << s().pty().output_since_mark();
  ASSERT_EQ(s().editor_starts(), e);
  EXPECT_EQ(seat::views_named(s().editor_argv(e)), (std::vector<std::string>{"+8", seat::view("DAY.C")}));
  EXPECT_TRUE(s().selected("DAY.C")) << sc.dump();

  ASSERT_TRUE(s().keys_then("u", "《関数》")) << sc.dump();
  const int starts = s().editor_starts();
  ASSERT_TRUE(s().keys_then("w", kMainMenu)) << s().pty().output_since_mark();
  ASSERT_EQ(s().editor_starts(), starts + 1);
  const int w = starts + 1;
  EXPECT_EQ(seat::views_named(s().editor_argv(w)), std::vector<std::string>{seat::view("VORN.TMP")});
  const std::string path = dos_src("DAY.C");
  // Only twice gets a prototype; main is left out. The path is padded to 40 columns:
  // C:\LSIC86\SOURCE\DAY.C has 22 characters, so 18 blanks follow. A path longer than 40 would
  // make the unsigned difference wrap round.
  const std::string block = lt::dos_lines({
      "/*-----------------------------    関数宣言   --------------------- */",
      "/*  [" + path + std::string(40 - path.size(), ' ') + "] 2026/12/20  08:30:00 */",
      "/*----------------------------------------------------------------- */",
      "int twice(int n);",
      "",
  });
  EXPECT_EQ(s().editor_saw(w, "VORN.TMP"), lt::sjis_view(block));
  // The scratch file stays until VORN ends.
  EXPECT_TRUE(lt::exists(src("VORN.TMP")));
  EXPECT_TRUE(s().selected("DAY.C")) << sc.dump();
}

TEST_F(Day, S14_ReferenceSearchShowsTheEntryAndHandsItToTheEditor) {
  ASSERT_TRUE(s().keys_then("f", "【関数の検索】"));
  ASSERT_TRUE(s().keys_then("strlen\r", "(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)")) << s().screen().dump();
  vt::ScreenModel& sc = s().screen();
  EXPECT_GT(sc.find("strlen"), 0) << sc.dump();
  EXPECT_GT(sc.find("#include <string.h>"), 0) << sc.dump();
  const int e = s().editor_starts() + 1;
  ASSERT_TRUE(s().keys_then("e", kMainMenu)) << s().pty().output_since_mark();
  ASSERT_EQ(s().editor_starts(), e);
  // The entry comes first and the selected source second, unlike the prototype list, which opened
  // VORN.TMP alone.
  EXPECT_EQ(seat::views_named(s().editor_argv(e)), (std::vector<std::string>{seat::view("VORN.TMP"), seat::view("DAY.C")}));
  const std::string entry = s().editor_saw(e, "VORN.TMP");
  EXPECT_TRUE(contains(entry, "strlen")) << entry;
  EXPECT_TRUE(contains(entry, "#include <string.h>\n")) << entry;
  // The key prompt belongs to the screen and must not be copied into the entry.
  EXPECT_FALSE(contains(entry, "Q/中止")) << entry;
  EXPECT_FALSE(contains(entry, "関数宣言")) << "the entry replaces the prototypes";
  // The entry's copy lives only while the editor runs.
  EXPECT_FALSE(lt::exists(src("VORN.TMP")));
}

TEST_F(Day, S15_PrintGoesIntoThePrinterFile) {
  ASSERT_TRUE(s().keys_then("p", "を印刷します"));
  vt::ScreenModel& sc = s().screen();
  EXPECT_GT(sc.find(dos_src("DAY.C") + "を印刷します"), 0) << sc.dump();
  EXPECT_GT(sc.find("［行番付加  ON   桁数  80 ］"), 0) << sc.dump();
  ASSERT_TRUE(s().keys_then("\r", kMainMenu));
  // The expected print is built from the fixed source: a header with path and time, a blank line,
  // then each line behind a four-digit number, as in "0001 #include <stdio.h>". With their numbers
  // all lines stay under the 80 columns shown on the screen, so none is broken.
  std::string want = "[" + dos_src("DAY.C") + "] 2026.12.20. 08:30:00\r\n\r\n";
  int n = 0;
  for (const std::string& line : day_fixed()) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d ", ++n);
    want += number + line + "\r\n";
  }
  want += "\r\n\f";
  // The whole file is compared, so nothing else may have been printed earlier in the day.
  EXPECT_EQ(vt::read_file(s().machine() + "/PRINTER.TXT"), want);
  EXPECT_TRUE(s().selected("DAY.C"));
}

TEST_F(Day, S16_KeyHelpShowsKeyTxtInTheViewer) {
  const std::vector<std::string> key = lines_of(vt::read_file(s().host("LSIC86/KEY.TXT")));
  // Fatal, because key[0] and key[1] are used below; the viewer also needs further lines to scroll
  // to.
  ASSERT_GT(key.size(), 30u);
  ASSERT_TRUE(s().keys_then("i", key[1])) << s().screen().dump();
  vt::ScreenModel& sc = s().screen();
  EXPECT_EQ(sc.text(1, 1, static_cast<int>(key[0].size())), key[0]) << sc.dump();
  EXPECT_EQ(sc.text(2, 1, static_cast<int>(key[1].size())), key[1]) << sc.dump();
  // One line further down.
  s().pty().send("z");
  s().pty().settle(300, kScreenWaitMs);
  // After one line down, the second line of the text stands on the top row.
  EXPECT_EQ(sc.text(1, 1, static_cast<int>(key[1].size())), key[1]) << sc.dump();
  ASSERT_TRUE(s().keys_then("q", kMainMenu)) << sc.dump();
  EXPECT_TRUE(s().selected("DAY.C"));
}

TEST_F(Day, S17_ShellStartsAndComesBackWithExit) {
  ASSERT_TRUE(s().keys_then("s", "C:\\LSIC86>")) << s().screen().dump();
  vt::ScreenModel& sc = s().screen();
  EXPECT_TRUE(shows(sc, 1, 1, "EXIT で戻ります___"));
  // The shell changes the current directory of the machine as a whole, in the state file all its
  // processes share. VORN has to undo this when it comes back.
  ASSERT_TRUE(s().keys_then("CD \\\r", "C:\\>")) << sc.dump();
  EXPECT_FALSE(contains(state_file(s()), "C=LSIC86")) << state_file(s());
  // The target is given relative to the root, so the file lands in the source directory only if
  // the CD before it took effect.
  ASSERT_TRUE(s().keys_then("ECHO from the shell>LSIC86\\SOURCE\\SHELL.TXT\r", "C:\\>")) << sc.dump();
  ASSERT_TRUE(s().keys_then("EXIT\r", kMainMenu)) << sc.dump();
  EXPECT_EQ(vt::read_file(src("SHELL.TXT")), "from the shell\r\n");
  // The shell was left at the root, so finding the start directory here shows that VORN restored
  // it.
  EXPECT_TRUE(contains(state_file(s()), "C=LSIC86\n")) << state_file(s());
  EXPECT_TRUE(s().selected("DAY.C"));
}

TEST_F(Day, S18_SupportToolGetsTheSelectedFile) {
  ASSERT_TRUE(s().keys_then("t", "-------  何かキーを押してください --------")) << s().screen().dump();
  // The tool writes on the cleared screen from its top.
  EXPECT_EQ(s().screen().find("TOOL=" + dos_src("DAY.C")), 1) << s().screen().dump();
  ASSERT_TRUE(s().keys_then(" ", kMainMenu));
  EXPECT_TRUE(s().selected("DAY.C"));
}

TEST_F(Day, S19_DeleteAsksAndRemovesOnlyOnYes) {
  ASSERT_TRUE(s().keys_then("k", "を消去してもよろしいですか"));
  EXPECT_GT(s().screen().find("[DAY.C]  を消去してもよろしいですか Y/[N]"), 0) << s().screen().dump();
  // Return takes the answer in brackets, N, so the file must still be there afterwards.
  ASSERT_TRUE(s().keys_then("\r", kMainMenu));
  EXPECT_TRUE(lt::exists(src("DAY.C")));
  EXPECT_TRUE(s().selected("DAY.C"));
  ASSERT_TRUE(s().keys_then("k", "を消去してもよろしいですか"));
  ASSERT_TRUE(s().keys_then("y", kMainMenu));
  EXPECT_FALSE(lt::exists(src("DAY.C")));
  // 0 is the answer for an entry that is not on the list.
  EXPECT_EQ(s().entry_row("DAY.C"), 0) << s().screen().dump();
  // The selection moves to the entry above the deleted one, not to the one that takes its row.
  EXPECT_TRUE(s().selected("BAD.C")) << s().screen().dump();
}

TEST_F(Day, S20_QuitEndsTheDay) {
  // The mark limits the check below to what is written from the quit on; VORN.TMP was named
  // earlier in the day.
  s().pty().mark();
  s().pty().send("q");
  EXPECT_EQ(s().wait_exit(), 1);
  // The editor ran on VORN.TMP today, so the end names it on a line of its
  // own (the terminal is cooked again: CR LF) and deletes it.
  EXPECT_TRUE(contains(s().pty().output_since_mark(), "\n" + dos_src("VORN.TMP") + "\r\n"))
      << s().pty().output_since_mark();
  EXPECT_FALSE(lt::exists(src("VORN.TMP")));
  EXPECT_FALSE(lt::exists(s().host("LSIC86/JOB.BAT")));
  const std::vector<std::string> lines = lines_of(cfg());
  // Fatal, because lines up to index 10 are read below.
  ASSERT_EQ(lines.size(), 16u) << cfg();
  EXPECT_EQ(lines[0], "kisyu=DOS/V");
  EXPECT_EQ(lines[6], "optn=alpha beta");
  // The eighth line keeps the place in the list, counted from 1: <.>, <..>, <EXEC> and SUB.H come
  // before BAD.C, which makes it the fifth.
  EXPECT_EQ(lines[7], "5") << "BAD.C, the entry above the deleted one";
  EXPECT_EQ(lines[10], "tool=ECHO TOOL=$S");
}

}  // namespace
