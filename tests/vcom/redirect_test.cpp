// Redirection and pipes: ">", ">>", "<", NUL, squashed targets, for internal
// and outside commands alike; a broken redirection runs nothing.
#include <gtest/gtest.h>

#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

TEST(Redirection, OutputReplacesAppendsAndKeepsTheBlankBeforeTheOperator) {
  TestMachine m;
  m.mkdir("C/X");
  EXPECT_EQ(m.line("ECHO one >C:\\X\\ERR.TXT").out, "");
  EXPECT_EQ(m.get("C/X/ERR.TXT"), "one \r\n");
  m.line("ECHO two>>C:\\X\\ERR.TXT");
  EXPECT_EQ(m.get("C/X/ERR.TXT"), "one \r\ntwo\r\n");
  m.line("ECHO three>C:\\X\\err.txt");
  EXPECT_EQ(m.get("C/X/ERR.TXT"), "three\r\n");
  // Into NUL, also with a directory in front: no file appears.
  EXPECT_EQ(m.line("ECHO gone >NUL").out, "");
  EXPECT_EQ(m.line("ECHO gone > C:\\X\\NUL").out, "");
  EXPECT_FALSE(m.has("C/NUL"));
  EXPECT_FALSE(m.has("C/X/NUL"));
  // A Shift_JIS name, written and read back through the DOS side.
  m.line("ECHO ソポ>C:\\X\\テスト.TXT");
  EXPECT_EQ(m.line("TYPE C:\\X\\テスト.TXT").out, "ソポ\r\n");
  // Quoted operators are text.
  EXPECT_EQ(m.line("ECHO \"a>b|c\"").out, "\"a>b|c\"\r\n");
}

TEST(Redirection, OutsideProgramsWriteToAndReadFromHostFiles) {
  TestMachine m;
  m.put_script("C/BIN/UPPER.EXE", "tr a-z A-Z\necho \"status\" >&2\nexit 0\n");
  m.put("C/SRC/IN.TXT", "abc\n");
  auto r = m.line("UPPER <C:\\SRC\\IN.TXT >C:\\SRC\\OUT.TXT");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(m.get("C/SRC/OUT.TXT"), "ABC\n");
  EXPECT_EQ(r.out, "");
  m.line("UPPER <C:\\SRC\\IN.TXT >>C:\\SRC\\OUT.TXT");
  EXPECT_EQ(m.get("C/SRC/OUT.TXT"), "ABC\nABC\n");
}

TEST(Redirection, BrokenRedirectionsRunNothing) {
  TestMachine m;
  const std::string record = m.host("ran.txt");
  m.put_recorder("C/BIN/REC.EXE", record);
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"REC a >", "構文エラーです\r\n"},
      {"REC a >> ", "構文エラーです\r\n"},
      {"REC a <", "構文エラーです\r\n"},
      {"REC a >Q:\\ERR.TXT", "ドライブの指定が違います\r\n"},
      {"REC a >C:\\NODIR\\ERR.TXT", "パスが見つかりません\r\n"},
      {"REC a <C:\\MISSING.TXT", "ファイルが見つかりません\r\n"},
      {"REC a | ", "構文エラーです\r\n"},
      {"ECHO a >", "構文エラーです\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.message) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_FALSE(m.has("ran.txt")) << c.line;
  }
}

TEST(Pipes, OutputOfOneCommandIsInputOfTheNext) {
  TestMachine m;
  m.put_script("C/BIN/UPPER.EXE", "tr a-z A-Z\n");
  m.put("C/SRC/A.TXT", "first\r\nsecond\r\n");
  EXPECT_EQ(m.line("TYPE C:\\SRC\\A.TXT | UPPER").out, "FIRST\r\nSECOND\r\n");
  EXPECT_EQ(m.line("ECHO abc| UPPER | UPPER >C:\\SRC\\P.TXT").out, "");
  EXPECT_EQ(m.get("C/SRC/P.TXT"), "ABC\r\n");
}

TEST(LineLength, AnOverlongLineIsRefusedWhole) {
  TestMachine m;
  m.put("C/KEEP.OBJ", "x");
  std::string line = "DEL C:\\KEEP.OBJ " + std::string(1100, 'x');
  auto r = m.line(line);
  EXPECT_EQ(r.out, "コマンド行が長すぎます\r\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(m.has("C/KEEP.OBJ"));
  // In a batch file the overlong line alone is refused; the next one runs.
  m.put("C/T.BAT", "@ECHO OFF\r\n" + line + "\r\nECHO next\r\n");
  r = m.line("C:\\T");
  EXPECT_EQ(r.out, "コマンド行が長すぎます\r\nnext\r\n");
  EXPECT_TRUE(m.has("C/KEEP.OBJ"));
}

TEST(LineLength, TheLongestLineRunsOneMoreIsRefused) {
  // "ECHO " and the text: 1023, 1024 and 1025 bytes, typed with /C and read
  // from a batch file.
  const std::string refused = "コマンド行が長すぎます\r\n";
  TestMachine m;
  for (std::size_t length : {1023u, 1024u, 1025u}) {
    SCOPED_TRACE(length);
    const std::string text(length - 5, 'x');
    const std::string expected = length <= 1024 ? text + "\r\n" : refused;
    EXPECT_EQ(m.line("ECHO " + text).out, expected);
    m.put("C/T.BAT", "@ECHO OFF\r\nECHO " + text + "\r\n");
    EXPECT_EQ(m.line("C:\\T").out, expected);
  }
}

}  // namespace
