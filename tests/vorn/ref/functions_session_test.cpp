// The U command in-process on a temporary machine: the list in function
// mode, E at a function's line, W appending prototype blocks to VORN.TMP,
// and the ends for sources that cannot be read or hold nothing.
#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "ref_fixture.h"
#include "session/session.h"
#include "edit/edit.h"
#include "ref/ref.h"

namespace {

const char kSample[] =
    "#include <stdio.h>\n"
    "\n"
    "/* helpers */\n"
    "static int add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "void show(const char *s) /* prints */\n"
    "{\n"
    "    printf(\"%s\\n\", s);\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    show(\"x\");\n"
    "    return add(1, 2);\n"
    "}\n";

const char kBlock[] =
    "/*-----------------------------    関数宣言   --------------------- */\r\n"
    "/*  [C:\\SRC\\PROG.C                           ] 2026/03/07  09:05:02 */\r\n"
    "/*----------------------------------------------------------------- */\r\n"
    "static int add(int a, int b);\r\n"
    "void show(const char *s);\r\n"
    "\r\n";

class FunctionList : public reftest::RefFixture {
 protected:
  // What the main loop does around the command.
  void run_u(const std::string& name) {
    set_entries({name}, 1);
    s.ml.list_mode = vorn::kFunctionMode;
    s.ml.saved_main_index = s.cfg.cursor_index;
    vorn::copy_text(s.ml.function_source_name, vorn::kFieldCap, name.c_str());
    vorn::list_user_functions(s);
  }
};

TEST_F(FunctionList, ListsHeadsInSourceOrderAndEditsAtTheLine) {
  write_host("C:\\SRC\\PROG.C", kSample);
  keys("ze");
  run_u("PROG.C");
  ASSERT_FALSE(screens.empty());
  // The heads in source order (column 1 carries the cursor mark), then the
  // cursor one down after "z".
  const std::string& shown = screens[0];
  EXPECT_NE(shown.find("ユーザ関数一覧  [PROG.C      ]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("static int add\n void show\n int main\n"), std::string::npos) << shown;
  EXPECT_NE(screens[1].find("\n static int add\n>void show\n int main\n"), std::string::npos) << screens[1];
  EXPECT_EQ(s.ft.entry_count, 3);
  EXPECT_EQ(s.ft.function_lines[1], 4);
  EXPECT_EQ(s.ft.function_lines[2], 9);
  EXPECT_EQ(s.ft.function_lines[3], 14);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], "SE3 -T4 C:\\SRC\\PROG.C -J9\n");
  EXPECT_EQ(s.ml.list_mode, vorn::kMainMode);
}

TEST_F(FunctionList, EachWAppendsADatedBlockAndOpensIt) {
  write_host("C:\\SRC\\PROG.C", kSample);
  std::string seen_by_editor;
  on_command = [&](const std::string& line) {
    if (line.rfind("SE3", 0) == 0) seen_by_editor = read_host("C:\\SRC\\VORN.TMP");
  };
  keys("w");
  run_u("PROG.C");
  EXPECT_EQ(seen_by_editor, kBlock);
  EXPECT_EQ(s.ml.scratch_used, 1);
  keys("W");
  run_u("PROG.C");
  EXPECT_EQ(read_host("C:\\SRC\\VORN.TMP"), std::string(kBlock) + kBlock);
  const std::vector<std::string> editor_run = {"C:", "CD \\SRC", "ECHO ON", "SE3 -T4 C:\\SRC\\VORN.TMP", "C:",
                                               "CD\\LSIC86"};
  ASSERT_EQ(commands.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(commands.begin() + 6, commands.end()), editor_run);
}

TEST_F(FunctionList, AScratchFileWhoseEditorCannotStartIsStillRemovedAtTheEnd) {
  // VORN.TMP beside a selected source whose editor line is too long for the
  // command processor (the reference search's E does this): nothing is
  // started, but the exit path must still remove the scratch file.
  vorn::copy_text(s.cfg.edit, vorn::kFieldCap, "SE3 -Q1234567890123456789012345678901234");
  vorn::copy_text(s.cfg.eop1, vorn::kFieldCap, "-T4 -C -L -X1234567890 -Y1234567890 -Z12");
  vorn::run_editor_in_source_dir(s, "C:\\SRC\\VORN.TMP", "C:\\SRC\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\ABCDEFGH.C");
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(s.ml.scratch_used, 1);
}

TEST_F(FunctionList, CancelKeysGoBackWithoutRunningAnything) {
  write_host("C:\\SRC\\PROG.C", kSample);
  for (const std::string& k : {std::string("q"), std::string("Q"), std::string("\x03"), std::string("\0\x47", 2)}) {
    commands.clear();
    keys(k);
    run_u("PROG.C");
    EXPECT_TRUE(keys_used_up());
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(s.ml.list_mode, vorn::kMainMode);
  }
}

TEST_F(FunctionList, ASourceWithoutDefinitionsReturnsAtOnce) {
  write_host("C:\\SRC\\EMPTY.C", "int x;\n/* never closed\nint f(void)\n");
  keys("q");
  run_u("EMPTY.C");
  EXPECT_FALSE(keys_used_up());  // no list, no key read
  EXPECT_TRUE(screens.empty());
}

TEST_F(FunctionList, AMissingSourceEndsVornWithTheReadError) {
  keys("x");
  EXPECT_TRUE(ends_vorn([&] { run_u("NOPE.C"); }));
  EXPECT_NE(screen.row(12).find("［C:\\SRC\\NOPE.Cは読み込みエラー！］"), std::string::npos) << screen.dump();
}

TEST_F(FunctionList, AnUnwritableScratchFileEndsVornWithTheWriteError) {
  write_host("C:\\SRC\\PROG.C", kSample);
  ASSERT_EQ(dos::make_directory("C:\\SRC\\VORN.TMP"), 0);
  keys("wx");
  EXPECT_TRUE(ends_vorn([&] { run_u("PROG.C"); }));
  EXPECT_NE(screen.row(12).find("［C:\\SRC\\VORN.TMPは書き込みエラー！］"), std::string::npos) << screen.dump();
}

TEST_F(FunctionList, ThreeHundredFunctionsListTheFirst255AndWriteEveryPrototype) {
  std::string source;
  for (int i = 1; i <= 300; ++i) source += "int f" + std::to_string(i) + "(void)\n{\n}\n";
  write_host("C:\\SRC\\MANY.C", source);
  keys("w");
  run_u("MANY.C");
  EXPECT_EQ(s.ft.entry_count, 255);
  EXPECT_STREQ(s.ft.entries[255], "int f255");
  EXPECT_EQ(s.ft.function_lines[255], 254 * 3 + 1);
  const std::string tmp = read_host("C:\\SRC\\VORN.TMP");
  EXPECT_NE(tmp.find("\r\nint f1(void);\r\n"), std::string::npos);
  EXPECT_NE(tmp.find("\r\nint f300(void);\r\n\r\n"), std::string::npos);
}

TEST_F(FunctionList, HugeAndBrokenSourcesGiveAClearResult) {
  // 50,000 lines: a definition past line 32767 cannot be opened at its line
  // and is left out; the early one is listed.
  std::string big = "int early(void)\n{\n}\n";
  for (int i = 4; i < 40000; ++i) big += "\n";
  big += "int late(void)\n{\n}\n";
  for (int i = 0; i < 10000; ++i) big += "\n";
  write_host("C:\\SRC\\BIG.C", big);
  keys("q");
  run_u("BIG.C");
  EXPECT_EQ(s.ft.entry_count, 1);
  EXPECT_STREQ(s.ft.entries[1], "int early");

  // Lines of 10,000 characters become pieces of 253; the head after them
  // gets the line number of its piece.
  std::string wide = std::string(10000, 'x') + "\nint after(void)\n";
  write_host("C:\\SRC\\WIDE.C", wide);
  keys("q");
  run_u("WIDE.C");
  EXPECT_EQ(s.ft.entry_count, 1);
  EXPECT_EQ(s.ft.function_lines[1], 10000 / 253 + 1 + 1);

  std::string binary;
  for (int i = 0; i < 65536; ++i) binary += static_cast<char>((i * 131) % 256);
  write_host("C:\\SRC\\BIN.C", binary);
  keys("q");
  // Whatever it lists, it comes back to the main loop.
  EXPECT_FALSE(ends_vorn([&] { run_u("BIN.C"); }));
}

}  // namespace
