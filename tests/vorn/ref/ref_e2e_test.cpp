// The function list and the reference search end to end: the real launcher,
// VORN, the command processor and the editor stand-in on a fresh machine,
// driven key by key under a pseudo-terminal, at the seat of the end-to-end
// tests (whose scripted editor keeps its arguments and a copy of every file
// it is given).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "program_support.h"
#include "seat.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;

const char kSample[] =
    "#include <stdio.h>\r\n"
    "\r\n"
    "static int add(int a, int b)\r\n"
    "{\r\n"
    "    return a + b;\r\n"
    "}\r\n"
    "\r\n"
    "void show(const char *s) /* prints */\r\n"
    "{\r\n"
    "    printf(\"%s\\n\", s);\r\n"
    "}\r\n"
    "\r\n"
    "int main(void)\r\n"
    "{\r\n"
    "    show(\"x\");\r\n"
    "    return add(1, 2);\r\n"
    "}\r\n";

class ToolsRefEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(s_.host("WORK"));
    vt::write_file(s_.host("WORK/PROG.C"), kSample);
    s_.add_machine_setting("clock=2026-03-07 09:05:02");
    // VORN.CFG of a configured VORN on C:\WORK, cursor on PROG.C (<.>, <..>, PROG.C).
    vt::write_file(s_.host("LSIC86/VORN.CFG"),
                   vt::VornCfg{.surc = "C:\\WORK", .exec = "C:\\WORK", .eop1 = "", .eop2 = "", .cursor_index = 3}.text());
  }

  void start() {
    s_.start();
    ASSERT_TRUE(s_.pty().wait_output(seat::kMainMenu)) << s_.pty().output();
  }

  bool keys_then_list(const std::string& keys) { return s_.keys_then(keys, seat::kMainMenu); }

  void quit() {
    s_.pty().send("Q");
    EXPECT_EQ(s_.wait_exit(seat::kScreenWaitMs), 1);
  }

  // The arguments of the editor's last start, one per line, each view of a
  // file as seat::view(NAME).
  std::string last_editor_argv() {
    std::string lines;
    for (const std::string& a : seat::views_named(s_.editor_argv(s_.editor_starts()))) lines += a + "\n";
    return lines;
  }

  seat::Seat s_;
};

TEST_F(ToolsRefEndToEnd, UListsFunctionsEOpensTheLineWWritesPrototypes) {
  start();
  s_.pty().send("U");
  ASSERT_TRUE(s_.pty().wait_screen("ユーザ関数一覧  [PROG.C      ]")) << s_.screen().dump();
  s_.pty().settle();
  vt::ScreenModel& sc = s_.screen();
  EXPECT_EQ(sc.text(2, 2, 14), "static int add");
  EXPECT_EQ(sc.text(3, 1, 10), " void show");
  EXPECT_EQ(sc.text(4, 1, 9), " int main");

  // E on the second head: the editor at line 8 of PROG.C.
  ASSERT_TRUE(keys_then_list("ze"));
  const std::string log = last_editor_argv();
  EXPECT_NE(log.find("+8\n"), std::string::npos) << log;
  EXPECT_NE(log.find(seat::view("PROG.C")), std::string::npos) << log;

  // Two W commands: two blocks, the newer last.
  ASSERT_TRUE(keys_then_list("Uw"));
  ASSERT_TRUE(keys_then_list("UW"));
  const std::string block =
      "/*-----------------------------    関数宣言   --------------------- */\r\n"
      "/*  [C:\\WORK\\PROG.C                          ] 2026/03/07  09:05:02 */\r\n"
      "/*----------------------------------------------------------------- */\r\n"
      "static int add(int a, int b);\r\n"
      "void show(const char *s);\r\n"
      "\r\n";
  EXPECT_EQ(vt::read_file(s_.host("WORK/VORN.TMP")), block + block);
  // The editor saw one block, then two.
  const int starts = s_.editor_starts();
  ASSERT_GE(starts, 2);
  EXPECT_EQ(s_.editor_saw(starts - 1, "VORN.TMP"), lt::sjis_view(block));
  EXPECT_EQ(s_.editor_saw(starts, "VORN.TMP"), lt::sjis_view(block + block));
  quit();
  EXPECT_FALSE(fs::exists(s_.host("WORK/VORN.TMP")));
}

TEST_F(ToolsRefEndToEnd, FFindsPrintfWithoutFurnitureAndEOpensItBesideTheSource) {
  start();
  s_.pty().send("F");
  ASSERT_TRUE(s_.pty().wait_screen("【関数の検索】"));
  s_.pty().send("printf\r");
  ASSERT_TRUE(s_.pty().wait_screen("(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)")) << s_.screen().dump();
  s_.pty().settle();
  vt::ScreenModel& sc = s_.screen();
  EXPECT_EQ(sc.text(1, 1, 8), "【名前】");
  EXPECT_EQ(sc.text(2, 1, 25), "    printf - 書式付き出力");
  EXPECT_EQ(sc.find("C-86 Ref"), 0) << sc.dump();
  EXPECT_EQ(sc.find("                 - "), 0) << sc.dump();
  EXPECT_EQ(sc.find("【書式】"), 0) << sc.dump();
  EXPECT_GT(sc.find("【解説】"), 0) << sc.dump();

  ASSERT_TRUE(keys_then_list("e"));
  const std::string copy = s_.editor_saw(s_.editor_starts(), "VORN.TMP");
  EXPECT_EQ(copy.rfind("【名前】\n    printf - 書式付き出力\n    #include <stdio.h>\n", 0), 0u) << copy;
  const std::string log = last_editor_argv();
  EXPECT_NE(log.find(seat::view("VORN.TMP") + "\n" + seat::view("PROG.C") + "\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(s_.host("WORK/VORN.TMP")));
  quit();
}

TEST_F(ToolsRefEndToEnd, ContainsSearchShowsEveryEntryHoldingPrintInTurn) {
  start();
  s_.pty().send("F");
  ASSERT_TRUE(s_.pty().wait_screen("【関数の検索】"));
  s_.pty().send("?print\r");
  const char* const names[] = {"    fprintf - ", "    isprint - ", "    printf - ", "    sprintf - ",
                               "    vfprintf - ", "    vprintf - ", "    vsprintf - "};
  for (const char* name : names) {
    ASSERT_TRUE(s_.pty().wait_screen(name)) << name << s_.screen().dump();
    s_.pty().settle();
    vt::ScreenModel& sc = s_.screen();
    EXPECT_EQ(sc.text(2, 1, static_cast<int>(std::string(name).size())), name) << sc.dump();
    EXPECT_GT(sc.find("(N/次へ R/再表示"), 0) << sc.dump();
    s_.pty().mark();
    s_.pty().send("n");
  }
  // After the last one, N finds nothing more: back to the list.
  ASSERT_TRUE(s_.pty().wait_output(seat::kMainMenu));
  quit();
}

}  // namespace
