// Batch files: ECHO state and "@", %0-%9, GOTO, CALL, SHIFT, chaining, EXIT,
// SET reaching children, and the build job that VORN writes.
#include <gtest/gtest.h>

#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

// The last line gets its CR LF too, so a batch made here does not end in an unfinished line.
std::string batch(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// A shown line is a blank line, the prompt and the text. Whether it shows depends on the state
// when it is reached, so ECHO OFF is still seen while ECHO ON, reached with the echo off, is not.
// REM prints nothing of its own.
TEST(Batch, EchoOnShowsEachLineWithThePromptAndAtHidesIt) {
  TestMachine m;
  m.put("C/SRC/T.BAT", batch({"ECHO one", "@ECHO two", "ECHO OFF", "ECHO three", "ECHO ON", "REM x"}));
  m.line("CD\\SRC");
  auto r = m.line("T.BAT");
  EXPECT_EQ(r.out,
            "\r\nC:\\SRC>ECHO one\r\none\r\n"
            "two\r\n"
            "\r\nC:\\SRC>ECHO OFF\r\n"
            "three\r\n"
            "\r\nC:\\SRC>REM x\r\n");
}

// OFF must be the whole word, with spaces around it ignored. "OFFX" is ordinary text, so it is
// printed, the echo stays on and the next line appears with its prompt.
TEST(Batch, EchoOnAndOffInAnyCase) {
  struct Case {
    const char* line;  // the batch's first line; "ECHO x" follows
    const char* out;
  } cases[] = {
      {"@echo off", "x\r\n"},
      {"@Echo Off", "x\r\n"},
      {"@ECHO  OFF  ", "x\r\n"},
      {"@ECHO OFFX", "OFFX\r\n\r\nC:\\>ECHO x\r\nx\r\n"},
      {"@echo on", "\r\nC:\\>ECHO x\r\nx\r\n"},
  };
  TestMachine m;
  // One machine serves all cases. The "OFFX" case follows three that switch the echo off and still
  // expects it on, so the state must not carry over from one run to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    m.put("C/T.BAT", batch({c.line, "ECHO x"}));
    EXPECT_EQ(m.line("C:\\T").out, c.out);
  }
  // ON in any case turns it back on after an OFF.
  m.put("C/T.BAT", batch({"@ECHO OFF", "@eChO oN", "ECHO x"}));
  EXPECT_EQ(m.line("C:\\T").out, "\r\nC:\\>ECHO x\r\nx\r\n");
}

// %0 is the name as it was typed, with or without .BAT, and a missing parameter gives nothing.
// "%%" gives one percent sign. GOTO takes its label with or without the colon and in either case:
// ":END" finds ":end".
TEST(Batch, ParametersGotoAndLabels) {
  TestMachine m;
  m.put("C/T.BAT", batch({"@ECHO OFF", "ECHO %0 [%1] [%2] [%9]", "IF \"%1\"==\"skip\" GOTO later",
                          "ECHO not skipped", ":later", "ECHO 100%% %PATH%", "GOTO :END",
                          "ECHO never", ":end"}));
  EXPECT_EQ(m.line("C:\\T.BAT skip two").out, "C:\\T.BAT [skip] [two] []\r\n100% C:\\BIN\r\n");
  EXPECT_EQ(m.line("C:\\T go").out, "C:\\T [go] [] []\r\nnot skipped\r\n100% C:\\BIN\r\n");
}

// The message shows the label in upper case however GOTO spelled it, and the batch ends with
// status 1 instead of going on to the next line.
TEST(Batch, MissingLabelEndsTheBatch) {
  TestMachine m;
  m.put("C/T.BAT", batch({"@ECHO OFF", "GOTO nowhere", "ECHO after"}));
  auto r = m.line("C:\\T");
  EXPECT_EQ(r.out, "ラベルが見つかりません - NOWHERE\r\n");
  EXPECT_EQ(r.status, 1);
}

// Characters after the eighth are ignored on both sides, so ABCDEFGHX and ABCDEFGHY are the same
// label. A shorter label is not a prefix match: ABCDEFG and ABCDEFGH differ, because the eighth
// character still counts.
TEST(Batch, LabelsAreToldApartByTheirFirstEightCharacters) {
  struct Case {
    const char* label;  // the line ":LABEL"
    const char* go;     // GOTO's word
    const char* out;
  } cases[] = {
      {"ABCDEFG", "ABCDEFG", "found\r\n"},
      {"ABCDEFG", "ABCDEFGH", "ラベルが見つかりません - ABCDEFGH\r\n"},
      {"ABCDEFGH", "ABCDEFGH", "found\r\n"},
      {"ABCDEFGX", "ABCDEFGY", "ラベルが見つかりません - ABCDEFGY\r\n"},
      {"ABCDEFGHX", "ABCDEFGHY", "found\r\n"},
      {"ABCDEFGH", "ABCDEFGHIJ", "found\r\n"},
      {"abcdefghij", "ABCDEFGHZZ", "found\r\n"},
  };
  TestMachine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(":") + c.label + ", GOTO " + c.go);
    const std::string go = std::string("GOTO ") + c.go, label = std::string(":") + c.label;
    m.put("C/T.BAT", batch({"@ECHO OFF", go.c_str(), "ECHO skipped", label.c_str(), "ECHO found"}));
    EXPECT_EQ(m.line("C:\\T").out, c.out);
  }
}

TEST(Batch, ShiftAtEveryCountOfParameters) {
  // Below, at and above the nine that %1-%9 show: what lies beyond %9 moves
  // into it, and a SHIFT past the last parameter leaves %0 empty too.
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"", "[C:\\S][][]\r\n[][][]\r\n[][][]\r\n"},
      {" a", "[C:\\S][a][]\r\n[a][][]\r\n[][][]\r\n"},
      {" 1 2 3 4 5 6 7 8", "[C:\\S][1][]\r\n[1][2][]\r\n[2][3][]\r\n"},
      {" 1 2 3 4 5 6 7 8 9", "[C:\\S][1][9]\r\n[1][2][]\r\n[2][3][]\r\n"},
      {" 1 2 3 4 5 6 7 8 9 10", "[C:\\S][1][9]\r\n[1][2][10]\r\n[2][3][]\r\n"},
      {" 1 2 3 4 5 6 7 8 9 10 11", "[C:\\S][1][9]\r\n[1][2][10]\r\n[2][3][11]\r\n"},
  };
  TestMachine m;
  // Shows the same three parameters before a SHIFT, after one and after two. With ten arguments %9
  // is 9, then 10, then empty, while %0 takes the old %1 and then the old %2.
  m.put("C/S.BAT", batch({"@ECHO OFF", "ECHO [%0][%1][%9]", "SHIFT", "ECHO [%0][%1][%9]", "SHIFT",
                          "ECHO [%0][%1][%9]"}));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("C:\\S") + c.args);
    EXPECT_EQ(m.line(std::string("C:\\S") + c.args).out, c.out);
  }
}

// A batch started with CALL comes back, and MAIN finds its own %0 again. One started by its name
// alone replaces MAIN, so "never" is not reached. The space after "sub z" is the one before the
// empty %2.
TEST(Batch, CallReturnsChainingDoesNot) {
  TestMachine m;
  m.put("C/MAIN.BAT", batch({"@ECHO OFF", "CALL C:\\SUB.BAT x y", "ECHO back in %0", "C:\\SUB z",
                             "ECHO never"}));
  m.put("C/SUB.BAT", batch({"@ECHO sub %1 %2"}));
  EXPECT_EQ(m.line("C:\\MAIN").out, "sub x y\r\nback in C:\\MAIN\r\nsub z \r\n");
}

TEST(Batch, ShiftMovesTheParameters) {
  TestMachine m;
  // The quotes keep the comparison well formed when %1 is empty; that is what ends the loop after
  // the third SHIFT.
  m.put("C/S.BAT", batch({"@ECHO OFF", ":loop", "IF \"%1\"==\"\" GOTO done", "ECHO %1", "SHIFT", "GOTO loop",
                          ":done"}));
  EXPECT_EQ(m.line("C:\\S a b c").out, "a\r\nb\r\nc\r\n");
}

// A batch file needs "%%F" because one percent sign is taken off as the line is read; a typed line
// uses "%V". An item with a wildcard becomes the full paths that match, or nothing at all, while a
// plain item such as x is passed on without looking for a file. Spaces and commas both separate
// items. The space before the parenthesis may be left out, but the parentheses may not.
TEST(Batch, ForRunsTheCommandPerItemAndPerMatchingFile) {
  TestMachine m;
  m.put("C/SRC/A.C", "a");
  m.put("C/SRC/B.C", "b");
  m.put("C/F.BAT", batch({"@ECHO OFF", "FOR %%F IN (C:\\SRC\\*.C x) DO ECHO [%%F]", "FOR %%F IN (*.NONE) DO ECHO no"}));
  EXPECT_EQ(m.line("C:\\F").out, "[C:\\SRC\\A.C]\r\n[C:\\SRC\\B.C]\r\n[x]\r\n");
  EXPECT_EQ(m.line("FOR %V IN (one,two) DO ECHO %V").out, "one\r\ntwo\r\n");
  EXPECT_EQ(m.line("FOR %V IN(one two) DO ECHO %V").out, "one\r\ntwo\r\n");
  EXPECT_EQ(m.line("for %V in (one) do ECHO %V").out, "one\r\n");
  EXPECT_EQ(m.line("FOR %V IN one DO ECHO %V").out, "構文エラーです\r\n");
}

// EXIT in a called batch ends the caller as well, so neither "never" appears. R.BAT calls itself
// without end and must be stopped with a message.
TEST(Batch, ExitEndsEverythingAndRecursionIsBounded) {
  TestMachine m;
  m.put("C/E.BAT", batch({"@ECHO OFF", "CALL C:\\F.BAT", "ECHO never"}));
  m.put("C/F.BAT", batch({"@ECHO in f", "EXIT", "ECHO never"}));
  EXPECT_EQ(m.line("C:\\E").out, "in f\r\n");
  m.put("C/R.BAT", batch({"@CALL C:\\R.BAT"}));
  auto r = m.line("C:\\R");
  EXPECT_NE(r.out.find("バッチファイルの呼び出しが深すぎます"), std::string::npos);
}

TEST(Batch, CallsNestSixteenDeep) {
  // D1 calls D2 and so on; the last one only says its number.
  auto chain = [](TestMachine& m, int files) {
    for (int k = 1; k <= files; ++k) {
      const std::string say = "@ECHO " + std::to_string(k);
      const std::string call = "@CALL C:\\D" + std::to_string(k + 1) + ".BAT";
      // The last file has no CALL, so a chain of 16 files makes 15 calls and does not look for a
      // D17.BAT.
      m.put("C/D" + std::to_string(k) + ".BAT", k < files ? batch({say.c_str(), call.c_str()}) : batch({say.c_str()}));
    }
  };
  // The expected output: the numbers 1 to TO, a line for each batch that got to run.
  auto counted = [](int to) {
    std::string out;
    for (int k = 1; k <= to; ++k) out += std::to_string(k) + "\r\n";
    return out;
  };
  // One below the limit, at it and one above. With 17 files the first sixteen say their numbers,
  // then D16's CALL is refused and D17 prints nothing.
  struct Case {
    int files;
    std::string out;
  } cases[] = {
      {15, counted(15)},
      {16, counted(16)},
      {17, counted(16) + "バッチファイルの呼び出しが深すぎます\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " batch files");
    // A new machine for each case, so that no file of a longer chain is left over.
    TestMachine m;
    chain(m, c.files);
    EXPECT_EQ(m.line("C:\\D1").out, c.out);
  }
}

// The child is a separate command processor that sees FOO only if SET changed the environment
// handed on to it. After "SET FOO=" the variable is gone and %FOO% is replaced by nothing. The
// second call also leaves out .COM and .BAT.
TEST(Batch, SetReachesChildProcessors) {
  TestMachine m;
  m.put("C/SHOW.BAT", batch({"@ECHO [%FOO%]"}));
  m.put("C/T.BAT", batch({"@ECHO OFF", "SET FOO=bar baz", "ECHO %FOO%", "C:\\COMMAND.COM /C C:\\SHOW.BAT",
                          "SET FOO=", "C:\\COMMAND /C C:\\SHOW"}));
  EXPECT_EQ(m.line("C:\\T").out, "bar baz\r\n[bar baz]\r\n[]\r\n");
}

// The program's exit status stays the level through the IF and ECHO lines that follow, so the
// batch itself ends with status 3.
TEST(Batch, ErrorlevelFollowsProgramsAndFailures) {
  TestMachine m;
  m.put_script("C/BIN/FAIL3.EXE", "exit 3\n");
  m.put("C/T.BAT", batch({"@ECHO OFF", "FAIL3", "IF ERRORLEVEL 3 ECHO three", "IF ERRORLEVEL 4 ECHO four",
                          "IF NOT ERRORLEVEL 4 ECHO below four"}));
  auto r = m.line("C:\\T");
  EXPECT_EQ(r.out, "three\r\nbelow four\r\n");
  EXPECT_EQ(r.status, 3);
}

// IF ERRORLEVEL n holds for every level from n up: one below the level, at
// it and one above it, at both ends of the range.
TEST(Batch, ErrorlevelIsAtLeastNotEqual) {
  struct Case {
    int level;  // what the program returns
    const char* test;
    bool runs;
  } cases[] = {
      {3, "ERRORLEVEL 2", true},     {3, "ERRORLEVEL 3", true},       {3, "ERRORLEVEL 4", false},
      {3, "ERRORLEVEL 0", true},     {3, "NOT ERRORLEVEL 2", false},  {3, "NOT ERRORLEVEL 3", false},
      {3, "NOT ERRORLEVEL 4", true}, {1, "ERRORLEVEL 0", true},       {1, "ERRORLEVEL 1", true},
      {1, "ERRORLEVEL 2", false},    {0, "ERRORLEVEL 0", true},       {0, "ERRORLEVEL 1", false},
      {0, "NOT ERRORLEVEL 1", true}, {255, "ERRORLEVEL 254", true},   {255, "ERRORLEVEL 255", true},
      {255, "ERRORLEVEL 1", true},   {254, "ERRORLEVEL 255", false},  {255, "NOT ERRORLEVEL 255", false},
      {3, "ERRORLEVEL 002", true},   {3, "ERRORLEVEL 00004", false},
  };
  // LEVEL.EXE and T.BAT are written anew for each case. The number is read as decimal with leading
  // zeros allowed: with level 3, "002" holds and "00004" does not.
  TestMachine m;
  for (const auto& c : cases) {
    const std::string test = c.test;
    SCOPED_TRACE("level " + std::to_string(c.level) + ", IF " + test);
    m.put_script("C/BIN/LEVEL.EXE", "exit " + std::to_string(c.level) + "\n");
    const std::string line = "IF " + test + " ECHO yes";
    m.put("C/T.BAT", batch({"@ECHO OFF", "LEVEL", line.c_str()}));
    auto r = m.line("C:\\T");
    EXPECT_EQ(r.out, c.runs ? "yes\r\n" : "");
    EXPECT_EQ(r.status, c.level) << "IF leaves the level as it was";
  }
}

// The build job VORN writes for PROG.C, with a compiler that reports one error.
TEST(Batch, BuildJobFillsErrTxtShowsItAndReturnsHome) {
  TestMachine m;
  m.put("C/LSIC86/SOURCE/PROG.C", "int main(void) { return 0 }\n");
  m.mkdir("C/LSIC86/SOURCE/EXEC");
  // The argument list goes to a host file outside the DOS drives, where the batch cannot touch it
  // and m.get can read it afterwards.
  const std::string args = m.host("lcc-args.txt");
  m.put_script("C/LSIC86/BIN/LCC.EXE",
               "printf '%s\\n' \"$@\" > '" + args + "'\n"
               "printf 'PROG.C(1) : missing ;\\r\\n'\nexit 1\n");
  m.put("C/LSIC86/ERR.TXT", "");
  // Old text that must be gone at the end: the job deletes the file before it runs LCC.
  m.put("C/LSIC86/SOURCE/ERR.TXT", "stale\r\n");
  // CD BIN matters twice. The test for LCC.EXE looks in the current directory, and LCC is started
  // by its bare name although C:\LSIC86\BIN is not in this machine's PATH. The CD\LSIC86 near the
  // end undoes it.
  m.put("C/LSIC86/JOB.BAT",
        batch({"ECHO OFF", "CLS", "C:", "CD\\LSIC86", "CD BIN",
               "IF EXIST C:\\LSIC86\\SOURCE\\ERR.TXT DEL C:\\LSIC86\\SOURCE\\ERR.TXT",
               "ECHO    ------------- (LSI C86 3.3) ---------------",
               "ECHO  \x1b[33mC:\\LSIC86\\SOURCE\\EXEC\x1b[37m に[\x1b[33mPROG.EXE\x1b[37m] を出力します",
               "IF NOT EXIST LCC.EXE ECHO C:\\LSIC86\\BINに[LCC.EXE] が有りません！",
               "LCC -o C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE C:\\LSIC86\\SOURCE\\PROG.C >C:\\LSIC86\\SOURCE\\ERR.TXT",
               "IF EXIST C:\\LSIC86\\SOURCE\\ERR.TXT TYPE C:\\LSIC86\\SOURCE\\ERR.TXT",
               "ECHO    -------------------------------------------", "PAUSE", "C:", "CD\\LSIC86", "EXIT",
               "ECHO never"}));
  // Sets the directory of C: while D: is current, then goes back to C:, which must still be in
  // \LSIC86 for JOB.BAT to be found there.
  m.line("D:");
  m.line("CD C:\\LSIC86");
  m.line("C:");
  auto r = m.line("JOB.BAT", "k");
  // The first line shows because a batch starts with the echo on. LCC's message appears once,
  // through TYPE, since its own output went into ERR.TXT. The warning about a missing LCC.EXE must
  // not appear.
  EXPECT_EQ(r.out,
            "\r\nC:\\LSIC86>ECHO OFF\r\n"
            "\x1b[2J\x1b[H\x1b[1;1H"
            "   ------------- (LSI C86 3.3) ---------------\r\n"
            " \x1b[33mC:\\LSIC86\\SOURCE\\EXEC\x1b[37m に[\x1b[33mPROG.EXE\x1b[37m] を出力します\r\n"
            "PROG.C(1) : missing ;\r\n"
            "   -------------------------------------------\r\n"
            "何かキーを押してください . . .\r\n");
  EXPECT_EQ(m.get("C/LSIC86/SOURCE/ERR.TXT"), "PROG.C(1) : missing ;\r\n");
  // DOS paths reach the program as host paths, a plain option such as "-o" is left as it is, and
  // the redirection is not among the arguments.
  EXPECT_EQ(m.get("lcc-args.txt"), "-o\n" + m.host("C/LSIC86/SOURCE/EXEC/PROG.EXE") + "\n" +
                                       m.host("C/LSIC86/SOURCE/PROG.C") + "\n");
  EXPECT_EQ(m.cwd(), "C:\\LSIC86");
}

}  // namespace
