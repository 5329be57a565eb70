// The support tool with its markers, and the compiler file in the editor.
#include <string>
#include <vector>

#include "jobs/jobs.h"
#include "build_fixture.h"

namespace buildtest {
namespace {

using Lines = std::vector<std::string>;

struct ToolCase {
  const char* what;
  const char* tool;
  const char* selected;
  const char* ldop;
  Lines commands;  // empty: nothing runs
  bool waits;      // a key is awaited after the tool
};

const Lines kBack = {"C:", "CD\\LSIC86"};

Lines then_back(const std::string& command) { return {command, kBack[0], kBack[1]}; }

class OtherTool : public BuildFixture {};

TEST_F(OtherTool, MarkersInMainMode) {
  const std::vector<ToolCase> cases = {
      {"$F", "GREP -n main $F", "PROG.C", "", then_back("GREP -n main C:\\SRC\\PROG.C"), false},
      {"$S waits for a key", "GREP -n main $S", "PROG.C", "", then_back("GREP -n main C:\\SRC\\PROG.C"), true},
      {"lower-case marker, the rest of the line dropped", "LIST $f -x", "PROG.C", "",
       then_back("LIST C:\\SRC\\PROG.C"), false},
      {"$s in lower case waits too", "LIST $s", "PROG.H", "", then_back("LIST C:\\SRC\\PROG.H"), true},
      {"$E of a C source", "DUMP $E", "PROG.C", "-Fc", then_back("DUMP C:\\EXE\\PROG.EXE"), false},
      {"$e of an assembler source linked with -Fc", "DUMP $e", "PROG.A86", "-Fc",
       then_back("DUMP C:\\EXE\\PROG.COM"), false},
      {"no marker", "MEM /C", "PROG.C", "", then_back("MEM /C"), false},
      {"only the first marker counts", "X $E $F", "PROG.C", "", then_back("X C:\\EXE\\PROG.EXE"), false},
      {"only the first marker counts, also for the wait", "X $F $S", "PROG.C", "",
       then_back("X C:\\SRC\\PROG.C"), false},
      {"empty tool does nothing", "", "PROG.C", "", {}, false},
  };
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.what);
    commands.clear();
    screen.reset();
    set_entries({c.selected}, 1);
    vorn::copy_text(s.cfg.tool, vorn::kToolCap, c.tool);
    vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, c.ldop);
    keys(c.waits ? " " : "");
    vorn::run_other_tool(s);
    EXPECT_EQ(commands, c.commands);
    EXPECT_TRUE(keys_used_up());
    EXPECT_EQ(screen.find("-------  何かキーを押してください --------") != 0, c.waits);
  }
}

TEST_F(OtherTool, MakeModeGivesTheMakefilesSources) {
  write_host("C:\\SRC\\PROG.MKF",
             "# C:\\SRC\\MAIN.C C:\\SRC\\SUB.A86\r\nC:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 \r\n");
  set_entries({"PROG.MKF"}, 1);
  s.ml.list_mode = vorn::kMakeMode;
  for (const char* tool : {"WC $F", "WC $S"}) {
    SCOPED_TRACE(tool);
    commands.clear();
    vorn::copy_text(s.cfg.tool, vorn::kToolCap, tool);
    keys(" ");
    vorn::run_other_tool(s);
    EXPECT_EQ(commands, then_back("WC C:\\SRC\\MAIN.C C:\\SRC\\SUB.A86"));
  }
  commands.clear();
  vorn::copy_text(s.cfg.tool, vorn::kToolCap, "DUMP $E");
  vorn::run_other_tool(s);
  EXPECT_EQ(commands, then_back("DUMP C:\\EXE\\PROG.EXE"));
}

struct RefusedCase {
  const char* what;
  const char* makefile;  // nullptr: main mode on the selected entry
  const char* selected;
  const char* tool;
  const char* message;
};

// Nothing runs when the text that replaces the marker is not a plain path
// (or list of paths), or when the command would pass its 80 characters.
TEST_F(OtherTool, RefusedSubstitutions) {
  const std::vector<RefusedCase> cases = {
      {"directory entry", nullptr, "<SUB>", "DIR $F", "［ファイルを選んで下さい！］"},
      {"drive entry", nullptr, "< D >", "DIR $F", "［ファイルを選んで下さい！］"},
      {"$E on the parent entry", nullptr, "<..>", "DUMP $E", "［ファイルを選んで下さい！］"},
      {"$E on a directory entry", nullptr, "<SUB>", "DUMP $E", "［ファイルを選んで下さい！］"},
      {"$e on a drive entry", nullptr, "< D >", "DUMP $e", "［ファイルを選んで下さい！］"},
      {"makefile with a redirection in its first line", "# C:\\SRC\\A.C >C:\\LSIC86\\VORN.CFG\r\n", "PROG.MKF",
       "WC $F", "［C:\\SRC\\PROG.MKFの１行目はソースの一覧では有りません！］"},
      {"empty makefile", "", "PROG.MKF", "WC $S", "［C:\\SRC\\PROG.MKFの１行目はソースの一覧では有りません！］"},
      {"missing makefile", nullptr, "GONE.MKF", "WC $F", "［C:\\SRC\\GONE.MKFは読み込みエラー！］"},
      {"command over 80 characters", "# C:\\SRC\\AAAAAAAA.C C:\\SRC\\BBBBBBBB.C C:\\SRC\\CCCCCCCC.C C:\\SRC\\DDDDDDDD.C\r\n",
       "PROG.MKF", "SOME-LONG-TOOL-NAME /A /B /C /D /E $F", "［コマンドラインが長すぎます！］"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    commands.clear();
    screen.reset();
    set_entries({c.selected}, 1);
    s.ml.list_mode = std::string(c.selected).find(".MKF") != std::string::npos ? vorn::kMakeMode : vorn::kMainMode;
    if (c.makefile != nullptr) write_host(std::string("C:\\SRC\\") + c.selected, c.makefile);
    vorn::copy_text(s.cfg.tool, vorn::kToolCap, c.tool);
    keys(" ");
    vorn::run_other_tool(s);
    EXPECT_TRUE(commands.empty());
    EXPECT_NE(screen.find(c.message), 0);
    EXPECT_TRUE(keys_used_up());
  }
}

// A tool line that VORN.CFG held longer than the field is not run cut.
TEST_F(OtherTool, AToolCutToTheFieldIsRefused) {
  set_entries({"PROG.C"}, 1);
  vorn::copy_text(s.cfg.tool, vorn::kToolCap, std::string(vorn::kToolCap, 'T').c_str());
  s.cfg.tool_cut = true;
  keys(" ");
  vorn::run_other_tool(s);
  EXPECT_TRUE(commands.empty());
  EXPECT_NE(screen.find("［toolの設定が長すぎます！］"), 0);
  EXPECT_TRUE(keys_used_up());
  // At the field's own length it runs.
  s.cfg.tool_cut = false;
  vorn::run_other_tool(s);
  EXPECT_EQ(commands, then_back(std::string(vorn::kToolCap, 'T')));
}

TEST_F(OtherTool, AFullSourceListIsTooLongForTheCommand) {
  // A first line of the full 255 characters, as the link screen may write it.
  std::string first = "#";
  for (int i = 0; i < 17; ++i) first += " C:\\SRC\\ABCD.C";
  first += " C:\\SRC\\ABCDEF.C";
  ASSERT_EQ(first.size(), 255u);
  write_host("C:\\SRC\\PROG.MKF", first + "\r\nC:\\EXE\\PROG.EXE : C:\\SRC\\ABCD.OBJ \r\n");
  set_entries({"PROG.MKF"}, 1);
  s.ml.list_mode = vorn::kMakeMode;
  vorn::copy_text(s.cfg.tool, vorn::kToolCap, "WC $F");
  keys(" ");
  vorn::run_other_tool(s);
  EXPECT_TRUE(commands.empty());
  EXPECT_NE(screen.find("［コマンドラインが長すぎます！］"), 0);
}

// A first line past 255 characters is a list too long for the command, and
// is said to be so, wherever the cut falls.
TEST_F(OtherTool, AFirstLineOverItsCapacityIsTooLongNotUnlisted) {
  struct Case {
    std::size_t length;
    const char* message;
  } cases[] = {
      {256, "［コマンドラインが長すぎます！］"},
      {257, "［コマンドラインが長すぎます！］"},
      {300, "［コマンドラインが長すぎます！］"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    std::string first = "#";
    while (first.size() < c.length) first += " C:\\SRC\\ABCD.C";
    first.resize(c.length, 'X');
    write_host("C:\\SRC\\PROG.MKF", first + "\r\nC:\\EXE\\PROG.EXE : C:\\SRC\\ABCD.OBJ \r\n");
    set_entries({"PROG.MKF"}, 1);
    s.ml.list_mode = vorn::kMakeMode;
    vorn::copy_text(s.cfg.tool, vorn::kToolCap, "WC $F");
    commands.clear();
    screen.reset();
    keys(" ");
    vorn::run_other_tool(s);
    EXPECT_TRUE(commands.empty());
    EXPECT_NE(screen.find(c.message), 0);
    EXPECT_EQ(screen.find("ソースの一覧では有りません"), 0);
  }
  // A long line that is no list at all is still said to be none.
  write_host("C:\\SRC\\PROG.MKF", "# " + std::string(300, 'x') + "\r\n");
  screen.reset();
  keys(" ");
  vorn::run_other_tool(s);
  EXPECT_NE(screen.find("ソースの一覧では有りません"), 0);
}

TEST_F(OtherTool, CompilerFileOpensInTheEditor) {
  set_entries({"PROG.C"}, 1);
  vorn::edit_compiler_file(s);
  EXPECT_EQ(commands, Lines{"SE3 -T4 C:\\LSIC86\\BIN\\_LCC"});
  // An editor command over its 79 characters runs nothing.
  commands.clear();
  const std::string long_text(vorn::kFieldCap, 'e');
  vorn::copy_text(s.cfg.edit, vorn::kFieldCap, long_text.c_str());
  vorn::copy_text(s.cfg.eop1, vorn::kFieldCap, long_text.c_str());
  keys(" ");
  vorn::edit_compiler_file(s);
  EXPECT_TRUE(commands.empty());
  EXPECT_NE(screen.find("［コマンドラインが長すぎます！］"), 0);
}

}  // namespace
}  // namespace buildtest
