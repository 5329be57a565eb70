// The function list and the reference search end to end: the real launcher,
// VORN, the command processor and the editor stand-in on a fresh machine,
// driven key by key under a pseudo-terminal. The host editor is a script
// that records its arguments and keeps a copy of every VORN.TMP it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "pty_driver.h"

namespace {

namespace fs = std::filesystem;

const char kMainMenu[] = "《メイン》";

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
    machine_ = vt::fresh_machine();
    fs::create_directories(host("WORK"));
    vt::write_file(host("WORK/PROG.C"), kSample);
    std::string cfg = vt::read_file(machine_ + "/machine.cfg");
    vt::write_file(machine_ + "/machine.cfg", cfg + "\nclock=2026-03-07 09:05:02\n");
    bin_ = machine_ + "/hostbin";
    fs::create_directories(bin_);
    log_ = machine_ + "/editor.log";
    tmp_copies_ = machine_ + "/vorn_tmp.log";
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + log_ +
                               "'\nfor a in \"$@\"; do case \"$a\" in *VORN.TMP) cat \"$a\" >> '" + tmp_copies_ +
                               "';; esac; done\n";
    vt::write_file(bin_ + "/record-editor", script);
    fs::permissions(bin_ + "/record-editor", fs::perms::owner_all);
    // VORN.CFG of a configured VORN on C:\WORK, cursor on PROG.C (<.>, <..>, PROG.C).
    vt::write_file(host("LSIC86/VORN.CFG"),
                   "kisyu=DOS/V\r\nsurc=C:\\WORK\r\nexec=C:\\WORK\r\nedit=SE3\r\neop1=\r\neop2=\r\noptn=\r\n3\r\n0\r\n0\r\n"
                   "tool=\r\nback=1\r\njump=0\r\ncpop=\r\nldop=\r\n\r\n");
  }
  void TearDown() override {
    vorn_.reset();
    vt::remove_tree(machine_);
  }

  std::string host(const std::string& rel) const { return machine_ + "/C/" + rel; }

  void start() {
    const char* path = getenv("PATH");
    vorn_ = std::make_unique<vt::PtyDriver>(
        std::vector<std::string>{vt::bin_dir() + "/vornrun", "--machine", machine_},
        std::map<std::string, std::string>{{"EDITOR", bin_ + "/record-editor"},
                                           {"VISUAL", bin_ + "/record-editor"},
                                           {"PATH", bin_ + ":" + (path ? path : "/usr/bin:/bin")}});
    ASSERT_TRUE(vorn_->wait_output(kMainMenu)) << vorn_->output();
  }

  bool keys_then_list(const std::string& keys) {
    vorn_->mark();
    vorn_->send(keys);
    return vorn_->wait_output(kMainMenu);
  }

  void quit() {
    vorn_->send("Q");
    EXPECT_EQ(vorn_->wait_exit(20000), 1);
  }

  std::string file_or_empty(const std::string& path) const { return fs::exists(path) ? vt::read_file(path) : ""; }

  std::string machine_, bin_, log_, tmp_copies_;
  std::unique_ptr<vt::PtyDriver> vorn_;
};

TEST_F(ToolsRefEndToEnd, UListsFunctionsEOpensTheLineWWritesPrototypes) {
  start();
  vorn_->send("U");
  ASSERT_TRUE(vorn_->wait_screen("ユーザ関数一覧  [PROG.C      ]")) << vorn_->screen().dump();
  vorn_->settle();
  vt::ScreenModel& sc = vorn_->screen();
  EXPECT_EQ(sc.text(2, 2, 14), "static int add");
  EXPECT_EQ(sc.text(3, 1, 10), " void show");
  EXPECT_EQ(sc.text(4, 1, 9), " int main");

  // E on the second head: the editor at line 8 of PROG.C.
  ASSERT_TRUE(keys_then_list("ze"));
  vorn_->settle();
  const std::string log = file_or_empty(log_);
  EXPECT_NE(log.find("+8\n"), std::string::npos) << log;
  EXPECT_NE(log.find(host("WORK/PROG.C")), std::string::npos) << log;

  // Two W commands: two blocks, the newer last.
  ASSERT_TRUE(keys_then_list("Uw"));
  ASSERT_TRUE(keys_then_list("UW"));
  vorn_->settle();
  const std::string block =
      "/*-----------------------------    関数宣言   --------------------- */\r\n"
      "/*  [C:\\WORK\\PROG.C                          ] 2026/03/07  09:05:02 */\r\n"
      "/*----------------------------------------------------------------- */\r\n"
      "static int add(int a, int b);\r\n"
      "void show(const char *s);\r\n"
      "\r\n";
  EXPECT_EQ(vt::read_file(host("WORK/VORN.TMP")), block + block);
  EXPECT_EQ(file_or_empty(tmp_copies_), block + block + block);  // the editor saw one, then two
  quit();
  EXPECT_FALSE(fs::exists(host("WORK/VORN.TMP")));
}

TEST_F(ToolsRefEndToEnd, FFindsPrintfWithoutFurnitureAndEOpensItBesideTheSource) {
  start();
  vorn_->send("F");
  ASSERT_TRUE(vorn_->wait_screen("【関数の検索】"));
  vorn_->send("printf\r");
  ASSERT_TRUE(vorn_->wait_screen("(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)")) << vorn_->screen().dump();
  vorn_->settle();
  vt::ScreenModel& sc = vorn_->screen();
  EXPECT_EQ(sc.text(1, 1, 8), "【名前】");
  EXPECT_EQ(sc.text(2, 1, 25), "    printf - 書式付き出力");
  EXPECT_EQ(sc.find("C-86 Ref"), 0) << sc.dump();
  EXPECT_EQ(sc.find("                 - "), 0) << sc.dump();
  EXPECT_EQ(sc.find("【書式】"), 0) << sc.dump();
  EXPECT_GT(sc.find("【解説】"), 0) << sc.dump();

  ASSERT_TRUE(keys_then_list("e"));
  vorn_->settle();
  const std::string copy = file_or_empty(tmp_copies_);
  EXPECT_EQ(copy.rfind("【名前】\r\n    printf - 書式付き出力\r\n    #include <stdio.h>\r\n", 0), 0u) << copy;
  const std::string log = file_or_empty(log_);
  EXPECT_NE(log.find(host("WORK/VORN.TMP") + "\n" + host("WORK/PROG.C") + "\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(host("WORK/VORN.TMP")));
  quit();
}

TEST_F(ToolsRefEndToEnd, ContainsSearchShowsEveryEntryHoldingPrintInTurn) {
  start();
  vorn_->send("F");
  ASSERT_TRUE(vorn_->wait_screen("【関数の検索】"));
  vorn_->send("?print\r");
  const char* const names[] = {"    fprintf - ", "    isprint - ", "    printf - ", "    sprintf - ",
                               "    vfprintf - ", "    vprintf - ", "    vsprintf - "};
  for (const char* name : names) {
    ASSERT_TRUE(vorn_->wait_screen(name)) << name << vorn_->screen().dump();
    vorn_->settle();
    vt::ScreenModel& sc = vorn_->screen();
    EXPECT_EQ(sc.text(2, 1, static_cast<int>(std::string(name).size())), name) << sc.dump();
    EXPECT_GT(sc.find("(N/次へ R/再表示"), 0) << sc.dump();
    vorn_->mark();
    vorn_->send("n");
  }
  // After the last one, N finds nothing more: back to the list.
  ASSERT_TRUE(vorn_->wait_output(kMainMenu));
  quit();
}

}  // namespace
