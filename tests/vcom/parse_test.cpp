// The command-line grammar, in-process: squashed command words, pipes,
// redirections, argument splitting and batch expansion, with Shift_JIS trail
// bytes that look like "\" and "|".
#include <gtest/gtest.h>

#include "vcom/parse.h"
#include "vcom/paths.h"

namespace {

using namespace vcom;

// ソ is 83 5C (a "\" trail byte), ポ is 83 7C (a "|" trail byte).
const std::string kSo = "\x83\x5c";
const std::string kPo = "\x83\x7c";

// The name comes back in upper case and the tail starts at the very byte that ended it, blank
// included, so "dir/w" gives "DIR" and "/w". In the ソ case the first 5C belongs to the character:
// the name is both its bytes, and the tail begins at the second backslash.
TEST(CommandWord, SquashedAndPlainForms) {
  struct Case {
    std::string text, name, tail;
  } cases[] = {
      {"CD\\LSIC86", "CD", "\\LSIC86"},
      {"cd..", "CD", ".."},
      {"CD BIN", "CD", " BIN"},
      {"ECHO.", "ECHO", "."},
      {"  echo  hi ", "ECHO", "  hi "},
      {"dir/w", "DIR", "/w"},
      {"C:\\BIN\\LCC -c X", "C", ":\\BIN\\LCC -c X"},
      {"LCC.EXE -c", "LCC", ".EXE -c"},
      {kSo + "\\A", kSo, "\\A"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    CommandWord w = split_command_word(c.text);
    EXPECT_EQ(w.name, c.name) << c.text;
    EXPECT_EQ(w.tail, c.tail) << c.text;
  }
}

// Unlike the command word, this one runs through colons, backslashes and dots, so a whole path
// stays together. Leading blanks are dropped, and the rest keeps the blank or "/" that ended the
// word.
TEST(CommandWord, ProgramWordEndsAtBlankOrSwitch) {
  std::string rest;
  EXPECT_EQ(program_word("  C:\\LSIC86\\BIN\\LCC.EXE -o X", rest), "C:\\LSIC86\\BIN\\LCC.EXE");
  EXPECT_EQ(rest, " -o X");
  EXPECT_EQ(program_word("PROG/X a", rest), "PROG");
  EXPECT_EQ(rest, "/X a");
  EXPECT_EQ(program_word(kSo + "\\X.EXE", rest), kSo + "\\X.EXE");
}

TEST(DriveChange, OnlyALetterAndColonWithAnOptionalRootBackslash) {
  struct Case {
    const char* text;
    bool drive;
    char letter;
  } cases[] = {
      {"C:", true, 'C'}, {"d:", true, 'D'}, {"C:\\", true, 'C'}, {"  E:  ", true, 'E'},
      {"C:X", false, 0}, {"C:\\X", false, 0}, {"CD", false, 0}, {"1:", false, 0}, {":", false, 0},
  };
  for (const auto& c : cases) {
    char l = 0;
    EXPECT_EQ(is_drive_change(c.text, l), c.drive) << c.text;
    // The letter is checked only on a match; what a refused text leaves in it is not part of the
    // contract.
    if (c.drive) {
      EXPECT_EQ(l, c.letter) << c.text;
    }
  }
}

TEST(Pipeline, SplitsOnlyAtRealBarsOutsideQuotes) {
  EXPECT_EQ(split_pipeline("TYPE A | SORT").size(), 2u);
  // Each ポ ends in 7C, so a split by single bytes would give three parts here.
  EXPECT_EQ(split_pipeline("ECHO " + kPo + kPo).size(), 1u);
  EXPECT_EQ(split_pipeline("ECHO \"a|b\" c").size(), 1u);
  // A bar at the end still yields an empty last part, so a missing command stays visible to the
  // caller.
  auto parts = split_pipeline("A|B|");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[2], "");
}

// Only the operator, its target and the blanks between them are cut out. "SORT < IN.TXT > OUT.TXT"
// therefore keeps the blank before each operator and becomes "SORT" with two blanks. Of two output
// targets the last one counts.
TEST(Redirection, TargetsComeOutAndTheTextAroundStays) {
  struct Case {
    std::string segment, command, input, output;
    bool append;
  } cases[] = {
      {"ECHO A >X.TXT", "ECHO A ", "", "X.TXT", false},
      {"ECHO A>>X.TXT", "ECHO A", "", "X.TXT", true},
      {"LCC -o P.EXE P.C >C:\\SRC\\ERR.TXT", "LCC -o P.EXE P.C ", "", "C:\\SRC\\ERR.TXT", false},
      {"SORT < IN.TXT > OUT.TXT", "SORT  ", "IN.TXT", "OUT.TXT", false},
      {"ECHO A >X >Y", "ECHO A  ", "", "Y", false},
      {"COPY A C:\\SRC >NUL", "COPY A C:\\SRC ", "", "NUL", false},
      {"ECHO \"a>b\"", "ECHO \"a>b\"", "", "", false},
      {"ECHO " + kSo + ">" + kSo + ".TXT", "ECHO " + kSo, "", kSo + ".TXT", false},
  };
  for (const auto& c : cases) {
    std::string cmd;
    Redirection r;
    ASSERT_TRUE(extract_redirections(c.segment, cmd, r)) << c.segment;
    EXPECT_EQ(cmd, c.command) << c.segment;
    EXPECT_EQ(r.input, c.input) << c.segment;
    EXPECT_EQ(r.output, c.output) << c.segment;
    EXPECT_EQ(r.append, c.append) << c.segment;
  }
}

TEST(Redirection, AnOperatorWithoutATargetIsRefused) {
  // In the last case the first ">" meets another operator where its target should be; the valid
  // ">X" after it does not rescue the line.
  for (const char* s : {"ECHO X >", "ECHO X >>  ", "SORT <", "ECHO > >X"}) {
    std::string cmd;
    Redirection r;
    EXPECT_FALSE(extract_redirections(s, cmd, r)) << s;
  }
}

TEST(Arguments, ProgramArgumentsKeepEveryByteAndLoseOnlyQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_program_args(" -c  PROG.C "), (V{"-c", "PROG.C"}));
  // A quote in mid-word does not start a new argument: c"d e" joins into "cd e".
  EXPECT_EQ(split_program_args("\"a b\" c\"d e\""), (V{"a b", "cd e"}));
  EXPECT_EQ(split_program_args("$(rm -rf x) `id` a;b \"|\""), (V{"$(rm", "-rf", "x)", "`id`", "a;b", "|"}));
  // An empty pair of quotes is an argument of its own, while blanks alone make none.
  EXPECT_EQ(split_program_args("\"\""), (V{""}));
  EXPECT_EQ(split_program_args(kSo + " " + kPo), (V{kSo, kPo}));
  EXPECT_TRUE(split_program_args("   ").empty());
}

TEST(Arguments, BatchParametersSplitAtDosDelimiters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_batch_args(" a,b;c=d  e"), (V{"a", "b", "c", "d", "e"}));
  // Quotes stay on here, unlike in program arguments, though they still protect the blank inside.
  EXPECT_EQ(split_batch_args("\"x y\" z"), (V{"\"x y\"", "z"}));
}

TEST(Arguments, WordsTakeSquashedSwitchesApart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_words("*.C/W /b"), (V{"*.C", "/W", "/b"}));
}

TEST(BatchExpansion, ParametersPercentAndEnvironment) {
  std::vector<std::string> params{"JOB", "one", "two"};
  // The lookup knows only the upper-case FOO, so %foo% gives "bar" only if the name is raised to
  // upper case first. An unset name expands to nothing, as does %3 with only two parameters after
  // %0.
  auto env = [](const std::string& name) { return name == "FOO" ? std::string("bar") : std::string(); };
  struct Case {
    std::string line, expanded;
  } cases[] = {
      {"ECHO %0 %1-%2-%3.", "ECHO JOB one-two-."},
      {"ECHO 100%% done", "ECHO 100% done"},
      {"ECHO [%FOO%] [%foo%] [%NONE%]", "ECHO [bar] [bar] []"},
      {"ECHO 100%", "ECHO 100"},
      {"IF \"%1\"==\"\" GOTO end", "IF \"one\"==\"\" GOTO end"},
      {"ECHO " + kSo + "%1", "ECHO " + kSo + "one"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand_batch_line(c.line, params, env), c.expanded) << c.line;
}

// Name and extension are mapped separately, position by position: "?" copies the source character,
// a letter replaces it, "*" copies the remainder. With "?X*", PROG keeps P, X replaces R and OG
// follows, giving PXOG.
TEST(WildNames, SourceNamesMapOntoTargetPatterns) {
  struct Case {
    const char* source;
    const char* pattern;
    const char* result;
  } cases[] = {
      {"PROG.C", "*.BAK", "PROG.BAK"},  {"PROG.C", "?X*.*", "PXOG.C"}, {"A", "*.TXT", "A.TXT"},
      {"README.TXT", "*.", "README"},   {"AB.C", "NEW.C", "NEW.C"},    {"PROG.C", "*.?X", "PROG.CX"},
  };
  for (const auto& c : cases) EXPECT_EQ(map_wild_name(c.source, c.pattern), c.result) << c.source;
}

TEST(PathParts, DirectoryAndNameAndDevices) {
  EXPECT_EQ(dir_part("C:\\SRC\\*.OBJ"), "C:\\SRC\\");
  EXPECT_EQ(dir_part("C:*.C"), "C:");
  EXPECT_EQ(dir_part("*.C"), "");
  EXPECT_EQ(dir_part(kSo + ".C"), "");  // the trail byte is no separator
  EXPECT_EQ(name_part("C:\\SRC\\" + kSo + ".C"), kSo + ".C");
  // No backslash is added after a bare drive: "C:A.C" is relative to the drive's current
  // directory, "C:\A.C" to its root.
  EXPECT_EQ(join_path("C:", "A.C"), "C:A.C");
  EXPECT_EQ(join_path("C:\\", "A.C"), "C:\\A.C");
  EXPECT_EQ(join_path("C:\\SRC", "A.C"), "C:\\SRC\\A.C");
  EXPECT_EQ(device_of("NUL"), Device::kNul);
  // Directory, case and extension do not hide a device, but the base name must match whole, so
  // NULL.TXT is an ordinary file.
  EXPECT_EQ(device_of("C:\\X\\nul.txt"), Device::kNul);
  EXPECT_EQ(device_of("PRN"), Device::kPrn);
  EXPECT_EQ(device_of("NULL.TXT"), Device::kNone);
}

}  // namespace
