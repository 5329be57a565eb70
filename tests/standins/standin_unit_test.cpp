// The stand-ins' pure parts: how host compiler output becomes the report,
// how editor command lines become a host editor's, how makefiles are read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_args.h"
#include "lcc_diag.h"
#include "make_rules.h"

namespace {

using standin::EditorStyle;

// Host programs print UTF-8; u8 literals keep it, whatever the narrow charset.
std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(CompilerReport, HostLinesBecomeDosReportLines) {
  struct Case {
    std::string host;
    std::vector<std::string> report;
  };
  const Case cases[] = {
      {"/m/C/LSIC86/SOURCE/prog.c:12:5: error: expected ';' before '}' token\n",
       {"PROG.C(12) : エラー: expected ';' before '}' token"}},
      {"/m/C/SRC/SUB.H:3: warning: unused variable 'x'\n", {"SUB.H(3) : 警告: unused variable 'x'"}},
      {"prog.c:1:10: fatal error: /home/u/m/C/SRC/sub.h: No such file or directory\n",
       {"PROG.C(1) : エラー: SUB.H: No such file or directory"}},
      // Context lines and notes are not reports.
      {"In file included from /m/C/SRC/main.c:2:\n"
       "/m/C/SRC/prog.c: In function 'main':\n"
       "prog.c:4:3: note: each undeclared identifier is reported only once\n"
       "    4 |   x = 1;\n"
       "      |   ^\n"
       "compilation terminated.\n",
       {}},
      // The linker names symbols; a symbol reported twice is reported once.
      {"/usr/bin/ld: /tmp/cc1.o: in function `main':\n"
       "/m/C/SRC/MAIN.OBJ:(.text+0x1e): undefined reference to `square'\n"
       "/usr/bin/ld: MAIN.OBJ:(.text+0x3a): undefined reference to `square'\n"
       "collect2: error: ld returned 1 exit status\n",
       {"LINK : undefined symbol: square"}},
      {"/usr/bin/ld: SUB.OBJ: multiple definition of `total'; MAIN.OBJ: first defined here\n",
       {"LINK : multiple definition of symbol: total"}},
      // The source that calls the missing function, in the form the error
      // jump reads: with its line where debug information gives one.
      {"/usr/bin/ld: /tmp/ccmg.o: in function `main':\n"
       "main.c:(.text+0xa): undefined reference to `helper'\n"
       "main.c:(.text+0x1e): undefined reference to `helper'\n"
       "/usr/bin/ld: /tmp/cc6O.o: in function `x':\n"
       "sub.c:(.text.startup+0xa): undefined reference to `helper'\n",
       {"MAIN.C : LINK : undefined symbol: helper", "SUB.C : LINK : undefined symbol: helper"}},
      {"/usr/bin/ld: /tmp/cci.o: in function `main':\n"
       "/m/C/SRC/main.c:4: undefined reference to `helper'\n"
       "/usr/bin/ld: main.c:9: undefined reference to `helper'\n",
       {"MAIN.C(4) : LINK : undefined symbol: helper", "MAIN.C(9) : LINK : undefined symbol: helper"}},
      {"b.c:(.text+0x0): multiple definition of `f'; /tmp/ccT.o:a.c:(.text+0x0): first defined here\n"
       "/usr/bin/ld: /tmp/ccM.o:/tmp/l/b.c:1: multiple definition of `total'; /tmp/ccJ.o:/tmp/l/a.c:1: first\n"
       "/usr/bin/ld: /tmp/ccu.o:(.data+0x0): multiple definition of `n'; /tmp/ccT.o:(.bss+0x0): first\n",
       {"B.C : LINK : multiple definition of symbol: f", "B.C(1) : LINK : multiple definition of symbol: total",
        "LINK : multiple definition of symbol: n"}},
      // A source named like something else is not taken for one.
      {"lib.a(x.o):(.text+0x1): undefined reference to `y'\n", {"LINK : undefined symbol: y"}},
      {"/usr/bin/ld: cannot find /m/C/SRC/GONE.OBJ: No such file or directory\n",
       {"LINK : cannot find GONE.OBJ: No such file or directory"}},
      {"cc1: fatal error: /m/C/SRC/GONE.C: No such file or directory\n",
       {"LCC : エラー: GONE.C: No such file or directory"}},
      {"prog.c:7:1: error: stray '\\201' in program\r\n", {"PROG.C(7) : エラー: stray '\\201' in program"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standin::rewrite_diagnostics(c.host), c.report) << c.host;
  }
}

TEST(CompilerReport, HostTextIsConvertedAndCutWithoutSplittingACharacter) {
  // 40 Japanese characters after the prefix: the line must be cut at 79 bytes
  // or just before, never in the middle of a two-byte character.
  std::string message;
  for (int i = 0; i < 40; ++i) message += utf8(u8"あ");
  auto report = standin::rewrite_diagnostics("a.c:2: error: " + message + "\n");
  ASSERT_EQ(report.size(), 1u);
  const std::string& line = report[0];
  EXPECT_LE(line.size(), standin::kMaxReportLine);
  const std::string prefix = "A.C(2) : エラー: ";
  ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0);
  std::string rest = line.substr(prefix.size());
  ASSERT_EQ(rest.size() % 2, 0u) << "a character was split";
  for (std::size_t i = 0; i < rest.size(); i += 2) EXPECT_EQ(rest.substr(i, 2), "あ");
  EXPECT_GT(line.size(), standin::kMaxReportLine - 2);
}

TEST(EditorStandIn, LineOptionFindsItsFile) {
  struct Case {
    EditorStyle style;
    std::vector<std::string> args;
    std::vector<std::string> files;
    long line;
  };
  const Case cases[] = {
      // The error jump's forms: the source, its line, then ERR.TXT.
      {EditorStyle::kSE3, {"-T4", "-C", "-L", "/m/PROG.C", "-J12", "/m/ERR.TXT"}, {"/m/PROG.C", "/m/ERR.TXT"}, 12},
      {EditorStyle::kVZ, {"/m/ERR.TXT", "/m/PROG.C", "-12"}, {"/m/PROG.C", "/m/ERR.TXT"}, 12},
      {EditorStyle::kPlus, {"-T4", "-C", "/m/BAD.C", "+10", "/m/ERR.TXT"}, {"/m/BAD.C", "/m/ERR.TXT"}, 10},
      // A file at a line.
      {EditorStyle::kSE3, {"A.C", "-J40"}, {"A.C"}, 40},
      {EditorStyle::kVZ, {"-T4", "A.C", "-3"}, {"A.C"}, 3},
      {EditorStyle::kPlus, {"-T4", "-C", "-L", "A.C", "+40"}, {"A.C"}, 40},
      // Before any file: SE3 and VZ give the first file's line, "+<n>" the
      // next file's, as a host editor reads it.
      {EditorStyle::kSE3, {"-j5", "A.C", "B.C"}, {"A.C", "B.C"}, 5},
      {EditorStyle::kPlus, {"+7", "A.C", "B.C"}, {"A.C", "B.C"}, 7},
      {EditorStyle::kPlus, {"A.C", "+7", "B.C"}, {"A.C", "B.C"}, 7},
      {EditorStyle::kPlus, {"A.C", "B.C", "+7"}, {"B.C", "A.C"}, 7},
      // Leading zeros, and a line beyond what editors take.
      {EditorStyle::kPlus, {"A.C", "+0009"}, {"A.C"}, 9},
      {EditorStyle::kSE3, {"A.C", "-J123456789012345"}, {"A.C"}, 9999999},
      // No usable line.
      {EditorStyle::kSE3, {"-J0", "A.C"}, {"A.C"}, 0},
      {EditorStyle::kSE3, {"-Jx", "A.C"}, {"A.C"}, 0},
      {EditorStyle::kVZ, {"A.C", "-J12"}, {"A.C"}, 0},
      {EditorStyle::kSE3, {"A.C", "-12"}, {"A.C"}, 0},
      {EditorStyle::kPlus, {"A.C", "-12"}, {"A.C"}, 0},
      {EditorStyle::kPlus, {"+3"}, {}, 0},
      {EditorStyle::kVZ, {}, {}, 0},
      // Only files and the line come through: a host editor's commands and
      // options from the DOS side are dropped, with what they would run.
      {EditorStyle::kPlus, {"+!touch X", "A.C", "+:q", "+/main", "-c", "--cmd", "-S", "--eval=(x)"}, {"A.C"}, 0},
      {EditorStyle::kPlus, {"-", "+", "A.C"}, {"A.C"}, 0},
  };
  for (const auto& c : cases) {
    auto req = standin::parse_editor_args(c.style, c.args);
    EXPECT_EQ(req.files, c.files) << ::testing::PrintToString(c.args);
    EXPECT_EQ(req.line, c.line) << ::testing::PrintToString(c.args);
  }
}

TEST(EditorStandIn, EditorFamiliesFromTheirNames) {
  using F = standin::EditorFamily;
  const std::pair<const char*, F> cases[] = {
      {"vim", F::kVim},       {"vim.basic", F::kVim}, {"/usr/bin/nvim", F::kVim}, {"VIM", F::kVim},
      {"emacs", F::kEmacs},   {"emacs-nox", F::kEmacs}, {"jed", F::kJed},       {"nano", F::kNano},
      {"pico", F::kNano},     {"micro", F::kMicro},   {"hx", F::kHelix},        {"vi", F::kOther},
      {"joe", F::kOther},     {"vimdiffx", F::kOther},
  };
  for (const auto& [name, family] : cases) EXPECT_EQ(standin::family_of(name), family) << name;
  // Two files at once: in windows, or as buffers to switch between.
  const std::pair<F, bool> two[] = {{F::kVim, true},   {F::kEmacs, true}, {F::kJed, true},  {F::kNano, true},
                                    {F::kMicro, true}, {F::kHelix, true}, {F::kOther, false}};
  for (const auto& [family, holds] : two) EXPECT_EQ(standin::holds_two_files(family), holds);
}

TEST(EditorStandIn, ErrorJumpIsASourceThenErrTxt) {
  using R = standin::EditRequest;
  EXPECT_TRUE(standin::is_error_jump(R{{"/m/S/BAD.C", "/m/S/ERR.TXT"}, 0}));
  EXPECT_TRUE(standin::is_error_jump(R{{"BAD.C", "err.txt"}, 3}));
  EXPECT_FALSE(standin::is_error_jump(R{{"/m/S/ERR.TXT", "/m/S/BAD.C"}, 0}));
  EXPECT_FALSE(standin::is_error_jump(R{{"/m/S/BAD.C"}, 0}));
  EXPECT_FALSE(standin::is_error_jump(R{{"A.C", "ERR.TXT", "B.C"}, 0}));
  EXPECT_FALSE(standin::is_error_jump(R{{"VORN.TMP", "/m/S/A.C"}, 0}));
}

TEST(EditorStandIn, HostEditorCommandLine) {
  using F = standin::EditorFamily;
  using V = std::vector<std::string>;
  const standin::EditRequest jump{{"/s/PROG.C", "/s/ERR.TXT"}, 12};
  // vim reads and writes the UTF-8 view as it is.
  const V vim_view = {"--cmd", "set fileencodings=utf-8 fileformats=unix"};
  V vim = {"vim"};
  vim.insert(vim.end(), vim_view.begin(), vim_view.end());
  V vim_one = vim;
  for (const char* a : {"+3", "/s/A.C"}) vim_one.push_back(a);
  EXPECT_EQ(standin::host_editor_argv({"vim"}, F::kVim, {{"/s/A.C"}, 3}), vim_one);
  // On a Shift_JIS terminal the view is the bytes: no conversion at all.
  standin::EditorExtras bytes;
  bytes.utf8 = false;
  EXPECT_EQ(standin::host_editor_argv({"vim"}, F::kVim, {{"/s/A.C"}, 0}, bytes),
            (V{"vim", "--cmd", "set fileencodings= fileformats=unix", "/s/A.C"}));
  // Two windows, the source on top and current at its line; one quit ends.
  V got = standin::host_editor_argv({"vim"}, F::kVim, jump);
  ASSERT_EQ(got.size(), vim.size() + 6);
  EXPECT_EQ(V(got.begin(), got.begin() + static_cast<long>(vim.size())), vim);
  EXPECT_EQ(got[vim.size()], "-o");
  EXPECT_EQ(got[vim.size() + 1], "-c");
  EXPECT_EQ(got[vim.size() + 2].rfind("autocmd QuitPre ", 0), 0u);
  EXPECT_EQ(V(got.end() - 3, got.end()), (V{"+12", "/s/PROG.C", "/s/ERR.TXT"}));
  // The error list: one window and the list, which the one quit closes too.
  standin::EditorExtras list;
  list.vim_script = "/t/errors.vim";
  got = standin::host_editor_argv({"vim"}, F::kVim, {{"/s/PROG.C"}, 0}, list);
  ASSERT_EQ(got.size(), vim.size() + 5);
  EXPECT_EQ(got[vim.size()], "-c");
  EXPECT_EQ(got[vim.size() + 1].rfind("autocmd QuitPre ", 0), 0u);
  EXPECT_EQ(V(got.end() - 3, got.end()), (V{"-S", "/t/errors.vim", "/s/PROG.C"}));

  // jed reads each file in binary mode (no CR taken for a line end).
  const std::string bin = "set_file_translation(1)";
  EXPECT_EQ(standin::host_editor_argv({"jed"}, F::kJed, jump),
            (V{"jed", "-f", bin, "/s/ERR.TXT", "-tmp", "-2", "-f", bin, "/s/PROG.C", "-tmp", "-g", "12"}));
  EXPECT_EQ(standin::host_editor_argv({"jed"}, F::kJed, {{"/s/A.C"}, 0}), (V{"jed", "-f", bin, "/s/A.C", "-tmp"}));
  got = standin::host_editor_argv({"emacs", "-nw"}, F::kEmacs, jump);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[2], "--eval");
  EXPECT_NE(got[3].find("'utf-8-unix"), std::string::npos) << got[3];
  EXPECT_NE(got[3].find("inhibit-eol-conversion t"), std::string::npos) << got[3];
  EXPECT_EQ(V(got.end() - 3, got.end()), (V{"/s/ERR.TXT", "+12", "/s/PROG.C"}));
  EXPECT_EQ(standin::host_editor_argv({"emacs"}, F::kEmacs, {{"/s/A.C"}, 0})[1], "-nw");
  // ERR.TXT's mode comes once the files are read.
  standin::EditorExtras mode;
  mode.emacs_eval = "(compilation-mode)";
  got = standin::host_editor_argv({"emacs", "-nw"}, F::kEmacs, jump, mode);
  EXPECT_EQ(V(got.end() - 2, got.end()), (V{"--eval", "(compilation-mode)"}));
  // nano holds ERR.TXT as a second buffer, the source current at its line;
  // it takes no CR of the view for a DOS or Mac line end.
  EXPECT_EQ(standin::host_editor_argv({"nano"}, F::kNano, jump),
            (V{"nano", "--noconvert", "+12", "/s/PROG.C", "/s/ERR.TXT"}));
  // An editor that holds one file: the source alone at the error jump.
  EXPECT_EQ(standin::host_editor_argv({"joe"}, F::kOther, jump), (V{"joe", "+12", "/s/PROG.C"}));
  EXPECT_EQ(standin::host_editor_argv({"nano"}, F::kNano, {{"VORN.TMP", "/s/A.C"}, 0}),
            (V{"nano", "--noconvert", "VORN.TMP", "/s/A.C"}));
  EXPECT_EQ(standin::host_editor_argv({"hx"}, F::kHelix, {{"/s/A.C"}, 4}), (V{"hx", "/s/A.C:4"}));
  EXPECT_EQ(standin::host_editor_argv({"micro"}, F::kMicro, jump), (V{"micro", "/s/PROG.C", "+12", "/s/ERR.TXT"}));
  // A name that starts like an option is still a file.
  EXPECT_EQ(standin::host_editor_argv({"joe"}, F::kOther, {{"-FOO.C", "+X.C"}, 0}), (V{"joe", "./-FOO.C", "./+X.C"}));
}

TEST(Makefile, ReadsTheFormVornWrites) {
  const std::string text =
      "# C:\\SRC\\MAIN.C C:\\SRC\\SUB.C\r\n"
      "C:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.OBJ \r\n"
      "\t LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.OBJ \r\n"
      "\x1a"
      "ignored : after end of file\r\n";
  auto mf = standin::parse_makefile(text);
  ASSERT_TRUE(mf.errors.empty());
  ASSERT_EQ(mf.rules.size(), 1u);
  EXPECT_EQ(mf.rules[0].target, "C:\\EXE\\PROG.EXE");
  EXPECT_EQ(mf.rules[0].dependencies, (std::vector<std::string>{"C:\\SRC\\MAIN.OBJ", "C:\\SRC\\SUB.OBJ"}));
  EXPECT_EQ(mf.rules[0].commands,
            (std::vector<std::string>{"LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.OBJ"}));
  EXPECT_NE(standin::find_rule(mf, "c:\\exe\\prog.exe"), nullptr);
  EXPECT_EQ(standin::find_rule(mf, "C:\\EXE\\OTHER.EXE"), nullptr);
}

TEST(Makefile, SeveralRulesAndFaults) {
  auto mf = standin::parse_makefile(
      "A.EXE : A.OBJ B.OBJ\n"
      "\tLCC -o A.EXE A.OBJ B.OBJ\n"
      "\n"
      "B.OBJ : B.C B.H\n"
      "  LCC -c B.OBJ B.C\n"
      "all:\n");
  ASSERT_TRUE(mf.errors.empty());
  ASSERT_EQ(mf.rules.size(), 3u);
  EXPECT_EQ(mf.rules[1].commands, (std::vector<std::string>{"LCC -c B.OBJ B.C"}));
  EXPECT_TRUE(mf.rules[2].dependencies.empty());

  const char* faulty[] = {"\tLCC -c A.C\n", "A.EXE B.EXE : A.OBJ\n", "just words\n"};
  for (const char* text : faulty) {
    EXPECT_EQ(standin::parse_makefile(text).errors.size(), 1u) << text;
  }
}

}  // namespace
