// Internal commands through the built vcom: drive changes, CD, ECHO, DEL,
// COPY, TYPE, MORE, IF, SET/PATH, MD/RD/REN, DIR, CLS, PAUSE. Failures give the
// DOS message, exit status 1 and leave the machine as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

// The message without its line end. DEL shows it alone, while COPY, TYPE and MORE add " - " and
// the name.
constexpr const char* kFileNotFound = "ファイルが見つかりません";

// The steps run in order on one machine, each starting where the last one ended. Every drive keeps
// its own current directory: after work on D:, the line "C:\" returns to C:\LSIC86\BIN and not to
// the root. CD with another drive's path sets that drive's directory and leaves the current drive
// alone, so the last step still answers C:\.
TEST(DriveAndDirectory, DriveChangesAndCdForms) {
  TestMachine m;
  m.mkdir("C/LSIC86/BIN");
  m.mkdir("D/WORK");
  struct Step {
    const char* line;
    const char* cwd;  // CD's answer afterwards
  } steps[] = {
      {"CD\\LSIC86", "C:\\LSIC86"}, {"CD BIN", "C:\\LSIC86\\BIN"}, {"CD..", "C:\\LSIC86"},
      {"CD \\", "C:\\"},            {"CD LSIC86\\BIN\\", "C:\\LSIC86\\BIN"},
      {"D:", "D:\\"},               {"CD WORK", "D:\\WORK"},       {"C:\\", "C:\\LSIC86\\BIN"},
      {"cd c:\\", "C:\\"},          {"CD D:\\", "C:\\"},
  };
  for (const auto& s : steps) {
    auto r = m.line(s.line);
    EXPECT_EQ(r.status, 0) << s.line << r.out;
    EXPECT_EQ(m.cwd(), s.cwd) << "after " << s.line;
  }
  // CD X: names another drive's directory without going there.
  m.line("CD D:\\WORK");
  EXPECT_EQ(m.line("CD D:").out, "D:\\WORK\r\n");
  EXPECT_EQ(m.cwd(), "C:\\");
  // A bare "CD " (as VORN sends it for a root source directory) only shows.
  EXPECT_EQ(m.line("CD ").out, "C:\\\r\n");
}

// The test starts in a subdirectory so that a failed CD that fell back to the root would be
// noticed. A bad directory and a bad drive have different messages, and "Q:" alone fails like "CD
// Q:".
TEST(DriveAndDirectory, FailuresLeaveTheStateUnchanged) {
  TestMachine m;
  m.mkdir("C/LSIC86");
  m.line("CD\\LSIC86");
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"CD \\NOWHERE", "ディレクトリが違います\r\n"},
      {"CD\\LSIC86\\NO\\DEEPER", "ディレクトリが違います\r\n"},
      {"CD Q:\\", "ドライブの指定が違います\r\n"},
      {"Q:", "ドライブの指定が違います\r\n"},
      {"CD Q:", "ドライブの指定が違います\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.message) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(m.cwd(), "C:\\LSIC86") << "after " << c.line;
  }
}

// Exactly one separator after ECHO is dropped and the rest is kept: four spaces before "---" come
// out as three. A dot or colon can stand in place of the space, and ECHO with nothing after it
// reports the state. Escape sequences, Japanese text and the characters ; = , go through
// unchanged.
TEST(Echo, TextPassesByteForByte) {
  TestMachine m;
  struct Case {
    std::string line, out;
  } cases[] = {
      {"ECHO hello", "hello\r\n"},
      {"ECHO  \x1b[33mC:\\EXE\x1b[37m に[\x1b[33mPROG.EXE\x1b[37m] を出力します",
       " \x1b[33mC:\\EXE\x1b[37m に[\x1b[33mPROG.EXE\x1b[37m] を出力します\r\n"},
      {"ECHO    ---", "   ---\r\n"},
      {"ECHO.", "\r\n"},
      {"ECHO:x", "x\r\n"},
      {"ECHO ソポ表", "ソポ表\r\n"},
      {"ECHO", "ECHO は ON です\r\n"},
      {"ECHO a;b=c,d", "a;b=c,d\r\n"},
      {"ECHO $(touch PWNED) `id`", "$(touch PWNED) `id`\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.status, 0) << c.line;
  }
  // The "$(...)" and backquote text was printed as it stood; this checks that no host shell ran
  // the touch in it.
  EXPECT_FALSE(m.has("C/PWNED"));
}

// The second line must be read as "CD\". Empty output means that it neither failed on a name with
// a line feed in it nor showed the directory.
TEST(Echo, CarriageReturnAndLineFeedAtTheEndOfTheLineAreDropped) {
  TestMachine m;
  EXPECT_EQ(m.line("ECHO x\r\n").out, "x\r\n");
  EXPECT_EQ(m.line("CD\\\n").out, "");
}

// ESC[2J clears the screen; ESC[H and ESC[1;1H both put the cursor at the top left. Tests that run
// CLS inside a batch expect these same bytes.
TEST(Cls, ClearsAndHomes) {
  TestMachine m;
  EXPECT_EQ(m.line("CLS").out, "\x1b[2J\x1b[H\x1b[1;1H");
}

// "*.OBJ" is matched against the extension, so OBJ.TXT stays although its name contains the
// letters. A successful DEL prints nothing.
TEST(Del, WildcardsDeleteOnlyWhatTheyMatch) {
  TestMachine m;
  for (const char* f : {"C/SRC/A.OBJ", "C/SRC/B.OBJ", "C/SRC/A.C", "C/SRC/OBJ.TXT"}) m.put(f, "x");
  auto r = m.line("DEL C:\\SRC\\*.OBJ");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(m.has("C/SRC/A.OBJ"));
  EXPECT_FALSE(m.has("C/SRC/B.OBJ"));
  EXPECT_TRUE(m.has("C/SRC/A.C"));
  EXPECT_TRUE(m.has("C/SRC/OBJ.TXT"));
  // A single name, case-insensitively, through ERASE.
  m.line("CD\\SRC");
  EXPECT_EQ(m.line("erase a.c").status, 0);
  EXPECT_FALSE(m.has("C/SRC/A.C"));
}

// A missing file, a missing directory and a missing drive are told apart. Unlike a DEL answered
// with no, each of these ends with status 1.
TEST(Del, NothingToDeleteIsReported) {
  TestMachine m;
  m.put("C/SRC/KEEP.C", "x");
  struct Case {
    const char* line;
    std::string out;
  } cases[] = {
      {"DEL C:\\SRC\\*.OBJ", std::string(kFileNotFound) + "\r\n"},
      {"DEL C:\\SRC\\MISSING.C", std::string(kFileNotFound) + "\r\n"},
      {"DEL C:\\NODIR\\*.OBJ", "パスが見つかりません\r\n"},
      {"DEL Q:\\X.C", "ドライブの指定が違います\r\n"},
      {"DEL", "パラメータが足りません\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
  }
  EXPECT_TRUE(m.has("C/SRC/KEEP.C"));
}

TEST(Del, AWholeDirectoryNeedsAYes) {
  // Every form that names the whole directory asks, and only a Y empties it;
  // a pattern one "?" short of the whole is an ordinary wildcard.
  const std::string question = "(Y/N)?";
  struct Case {
    const char* line;
    const char* answer;
    bool asks;
    std::vector<const char*> left;  // what is still there afterwards
  } cases[] = {
      {"DEL C:\\SRC\\*.*", "n\n", true, {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"}},
      {"DEL C:\\SRC\\*.*", "y\n", true, {}},
      {"DEL C:\\SRC\\????????.???", "n\n", true, {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"}},
      {"DEL C:\\SRC\\????????.???", "y\n", true, {}},
      {"DEL C:\\SRC", "n\n", true, {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"}},
      {"DEL C:\\SRC", "y\n", true, {}},
      {"del c:\\src\\*.*", "Y\n", true, {}},
      // No answer at all is a no.
      {"DEL C:\\SRC\\*.*", "", true, {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"}},
      {"DEL C:\\SRC\\???????.???", "", false, {"LONGNAME.TXT"}},
      {"DEL C:\\SRC\\????????.??", "", false, {"LONGNAME.TXT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " answered " + c.answer);
    // The cases delete files, so each one gets a machine of its own with the four files in place.
    TestMachine m;
    for (const char* f : {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"}) m.put(std::string("C/SRC/") + f, "x");
    auto r = m.line(c.line, c.answer);
    EXPECT_EQ(r.out.find(question) != std::string::npos, c.asks) << r.out;
    // Answering no is not a failure: the status is 0 whether or not the files were deleted.
    EXPECT_EQ(r.status, 0) << r.out;
    // Gathers the survivors in the order in which the files were made. The lists in the table must
    // use that order too, because the vectors are compared element by element.
    std::vector<std::string> left;
    for (const char* f : {"A.C", "B.H", "LONGNAME.TXT", "NOEXT"})
      if (m.has(std::string("C/SRC/") + f)) left.push_back(f);
    EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
    EXPECT_TRUE(m.has("C/SRC")) << "the directory itself stays";
  }
}

TEST(Copy, FileToFileDirectoryAndDrive) {
  TestMachine m;
  // The explicit length keeps the NUL in the middle, where a plain literal would end. It counts
  // the twelve bytes written here and the literal's own closing NUL. A copy that stopped at Ctrl-Z
  // or at a NUL would come out shorter.
  const std::string bytes("line\r\n\x1a\x00tail", 13);
  m.put("C/LSIC86/COMMON.C", bytes);
  m.mkdir("C/SRC");
  m.mkdir("D/OUT");
  auto r = m.line("COPY C:\\LSIC86\\COMMON.C C:\\SRC\\prog.c");
  EXPECT_EQ(r.out, "        1 個のファイルをコピーしました\r\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(m.get("C/SRC/PROG.C"), bytes);  // new names are upper case, copies are binary
  // The target is an existing directory, so the copy goes into it under the source's name.
  EXPECT_EQ(m.line("COPY C:\\LSIC86\\COMMON.C D:\\OUT").status, 0);
  EXPECT_EQ(m.get("D/OUT/COMMON.C"), bytes);
  // "D:" alone is the current directory of D:.
  m.line("CD D:\\OUT");
  m.put("C/SRC/X.A86", "asm");
  EXPECT_EQ(m.line("COPY C:\\SRC\\X.A86 D:").status, 0);
  EXPECT_EQ(m.get("D/OUT/X.A86"), "asm");
  // No target: the current directory.
  m.line("CD\\LSIC86");
  m.put("D/OUT/Y.TXT", "y");
  EXPECT_EQ(m.line("COPY D:\\OUT\\Y.TXT").status, 0);
  EXPECT_EQ(m.get("C/LSIC86/Y.TXT"), "y");
}

// With a wildcard the sources are listed before the count; a single plain name gives the count
// alone. The "*" in the target takes each source's own base name, so A.C becomes A.BAK. Joining
// "a" and "h" with "+" gives "ah".
TEST(Copy, WildcardsListEachFileAndCount) {
  TestMachine m;
  m.put("C/SRC/A.C", "a");
  m.put("C/SRC/B.C", "b");
  m.put("C/SRC/C.H", "h");
  m.mkdir("D/BAK");
  auto r = m.line("COPY C:\\SRC\\*.C D:\\BAK");
  EXPECT_EQ(r.out, "C:\\SRC\\A.C\r\nC:\\SRC\\B.C\r\n        2 個のファイルをコピーしました\r\n");
  EXPECT_EQ(m.get("D/BAK/A.C"), "a");
  EXPECT_EQ(m.get("D/BAK/B.C"), "b");
  EXPECT_FALSE(m.has("D/BAK/C.H"));
  // A wildcard target renames; several sources onto one file are joined.
  EXPECT_EQ(m.line("COPY C:\\SRC\\*.C D:\\BAK\\*.BAK").status, 0);
  EXPECT_EQ(m.get("D/BAK/A.BAK"), "a");
  EXPECT_EQ(m.line("COPY C:\\SRC\\A.C+C:\\SRC\\C.H D:\\ALL.TXT").status, 0);
  EXPECT_EQ(m.get("D/ALL.TXT"), "ah");
}

TEST(Copy, ACopyKeepsTheModificationTimeOfItsSource) {
  // MAKE compares these times: a copy must not look newer than what it
  // copies (the build jobs copy the preprocessors' output this way).
  const struct timespec old_time = {978307200, 500000000};  // 2001-01-01, and half a second
  auto mtime = [](const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Seconds and nanoseconds are compared together, so both must agree.
    return std::make_pair(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  // The four ways to name a target: a file, a directory, a wildcard source into a directory, and a
  // wildcard target that renames.
  struct Case {
    const char* line;
    const char* copy;  // host path of the copy
  } cases[] = {
      {"COPY C:\\SRC\\A.C D:\\B.C", "D/B.C"},
      {"COPY C:\\SRC\\A.C D:\\OUT", "D/OUT/A.C"},
      {"COPY C:\\SRC\\*.C D:\\OUT", "D/OUT/A.C"},
      {"COPY C:\\SRC\\A.C D:\\OUT\\*.BAK", "D/OUT/A.BAK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestMachine m;
    m.put("C/SRC/A.C", "a");
    m.mkdir("D/OUT");
    // utimensat takes the access time first and the modification time second; both are set to the
    // old time.
    const struct timespec times[2] = {old_time, old_time};
    ASSERT_EQ(::utimensat(AT_FDCWD, m.host("C/SRC/A.C").c_str(), times, 0), 0);
    ASSERT_EQ(m.line(c.line).status, 0);
    ASSERT_TRUE(m.has(c.copy));
    EXPECT_EQ(mtime(m.host(c.copy)), mtime(m.host("C/SRC/A.C")));
    // Comparing the two files alone would also pass if COPY had changed the source's time along
    // with the copy's, so the seconds are checked against the value set above.
    EXPECT_EQ(mtime(m.host(c.copy)).first, old_time.tv_sec);
  }
}

TEST(Copy, JoiningOntoTheFirstSourceAppendsToIt) {
  // The target named first among the sources keeps its bytes and gets the
  // others after them; it is not emptied before it is read.
  struct Case {
    const char* line;
    std::string listed;  // the sources COPY shows
    const char* a;       // A.C afterwards
  } cases[] = {
      {"COPY A.C+B.C A.C", "A.C\r\nB.C\r\n", "aaab"},
      {"COPY A.C+B.C+C.C A.C", "A.C\r\nB.C\r\nC.C\r\n", "aaabc"},
      {"COPY A.C+B.C a.c", "A.C\r\nB.C\r\n", "aaab"},
      {"COPY C:\\SRC\\A.C+B.C C:A.C", "C:\\SRC\\A.C\r\nB.C\r\n", "aaab"},
      {"COPY A.C /B + B.C /B A.C", "A.C\r\nB.C\r\n", "aaab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TestMachine m;
    m.put("C/SRC/A.C", "aaa");
    m.put("C/SRC/B.C", "b");
    m.put("C/SRC/C.C", "c");
    m.line("CD\\SRC");
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.listed + "        1 個のファイルをコピーしました\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(m.get("C/SRC/A.C"), c.a);
    EXPECT_EQ(m.get("C/SRC/B.C"), "b");
  }
}

// A file copied onto itself is refused when it is the sole source, unlike the joins in the test
// before this one. Each failure prints its reason and then a count of 0, and A.C must still hold
// its byte at the end.
TEST(Copy, FailuresAreReportedAndCopyNothing) {
  TestMachine m;
  m.put("C/SRC/A.C", "a");
  struct Case {
    const char* line;
    std::string out;
  } cases[] = {
      {"COPY C:\\SRC\\MISSING.C D:\\",
       std::string(kFileNotFound) + " - C:\\SRC\\MISSING.C\r\n        0 個のファイルをコピーしました\r\n"},
      {"COPY C:\\SRC\\A.C C:\\SRC\\A.C", "同じファイルにはコピーできません\r\n"
                                          "        0 個のファイルをコピーしました\r\n"},
      {"COPY C:\\SRC\\A.C Q:\\A.C", "ドライブの指定が違います\r\n        0 個のファイルをコピーしました\r\n"},
      {"COPY C:\\SRC\\A.C C:\\NODIR\\A.C", "パスが見つかりません\r\n        0 個のファイルをコピーしました\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
  }
  EXPECT_EQ(m.get("C/SRC/A.C"), "a");
  EXPECT_FALSE(m.has("D/MISSING.C"));
}

TEST(Type, ShowsBytesUpToControlZ) {
  TestMachine m;
  // The literal is split after \x1a because a hex escape takes all the hex digits that follow it:
  // the "a" and "f" of "after" would become part of the number.
  m.put("C/SRC/ERR.TXT", "PROG.C(3) : error\r\n\x1a" "after");
  auto r = m.line("TYPE C:\\SRC\\ERR.TXT");
  EXPECT_EQ(r.out, "PROG.C(3) : error\r\n");
  EXPECT_EQ(r.status, 0);
  r = m.line("TYPE C:\\SRC\\NONE.TXT");
  EXPECT_EQ(r.out, std::string(kFileNotFound) + " - C:\\SRC\\NONE.TXT\r\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Type, ControlZEndsTheTextWhereverItFalls) {
  // A file of several reads: the Ctrl-Z near the start, on either side of
  // the first 4096 bytes, and far in; what follows it never shows.
  TestMachine m;
  for (std::size_t at : {10u, 4095u, 4096u, 4097u, 9000u}) {
    SCOPED_TRACE(at);
    std::string text;
    for (std::size_t i = 0; i < 10000; ++i) text += static_cast<char>('a' + i % 26);
    std::string bytes = text;
    // Only the copy gets the Ctrl-Z; text stays whole to compare with. The Ctrl-Z replaces the
    // byte at index AT, so exactly AT bytes come before it: with 4096 the first 4096 bytes are
    // shown and the Ctrl-Z is the first byte after them.
    bytes[at] = '\x1a';
    m.put("C/BIG.TXT", bytes);
    auto r = m.line("TYPE C:\\BIG.TXT");
    EXPECT_EQ(r.out.size(), at);
    EXPECT_EQ(r.out, text.substr(0, at));
  }
}

TEST(More, ShowsAScreenAtATimeThroughTheConsole) {
  TestMachine m;
  // Makes lines with two-digit numbers: for 1, "101" without its first character is "01", which
  // gives "L01". This holds up to 99.
  auto numbered = [](int from, int to) {
    std::string t;
    for (int i = from; i <= to; ++i) t += "L" + std::to_string(100 + i).substr(1) + "\r\n";
    return t;
  };
  const std::string prompt = "-- 続く --";
  // After the key the prompt is overwritten with spaces and the cursor goes back to the left edge,
  // so the next line of text starts there. The number of spaces is the prompt's length in bytes,
  // not in screen columns.
  const std::string wipe = "\r" + std::string(prompt.size(), ' ') + "\r";
  m.put("C/X.TXT", numbered(1, 26) + "\x1a" "after");
  // A line longer than the screen takes two of its 24 rows.
  m.put("C/LONG.TXT", std::string(100, 'x') + "\r\n" + numbered(1, 23));
  // The pipe, the redirection and the file name must all behave alike, and the keys must come from
  // the console even when the text arrives on standard input. X.TXT has 26 lines, so the prompt
  // appears once, after L24, and the text ends at its Ctrl-Z.
  struct Case {
    const char* line;
    const char* keys;
    std::string out;
  } cases[] = {
      {"TYPE C:\\X.TXT | MORE", " ", numbered(1, 24) + prompt + wipe + numbered(25, 26)},
      {"MORE < C:\\X.TXT", " ", numbered(1, 24) + prompt + wipe + numbered(25, 26)},
      {"MORE C:\\X.TXT", " ", numbered(1, 24) + prompt + wipe + numbered(25, 26)},
      // Ctrl-C at the prompt stops.
      {"MORE C:\\X.TXT", "\x03", numbered(1, 24) + prompt + wipe},
      // No keys left: the rest comes at once.
      {"MORE C:\\X.TXT", "", numbered(1, 24) + prompt + wipe + numbered(25, 26)},
      {"MORE C:\\LONG.TXT", " ", std::string(100, 'x') + "\r\n" + numbered(1, 22) + prompt + wipe + numbered(23, 23)},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line, c.keys);
    EXPECT_EQ(r.out, c.out) << c.line;
    // Stopping with Ctrl-C counts as success too.
    EXPECT_EQ(r.status, 0) << c.line;
  }
  // Into a file: the text alone, no prompt.
  m.line("MORE < C:\\X.TXT >C:\\OUT.TXT");
  EXPECT_EQ(m.get("C/OUT.TXT"), numbered(1, 26));
  auto r = m.line("MORE C:\\NONE.TXT");
  EXPECT_EQ(r.out, std::string(kFileNotFound) + " - C:\\NONE.TXT\r\n");
  EXPECT_EQ(r.status, 1);
}

// File names are compared without regard to case, but the two sides of "==" are not: abc and ABC
// differ. NUL exists in a directory exactly when the directory does, which is the DOS way to test
// for one.
TEST(If, ConditionsChooseWhetherTheCommandRuns) {
  TestMachine m;
  m.put("C/SRC/A.C", "a");
  m.line("CD\\SRC");
  struct Case {
    const char* line;
    bool runs;
  } cases[] = {
      {"IF EXIST A.C ECHO yes", true},
      {"IF EXIST a.c ECHO yes", true},
      {"IF EXIST *.C ECHO yes", true},
      {"IF EXIST B.C ECHO yes", false},
      {"IF NOT EXIST B.C ECHO yes", true},
      {"if not exist A.C ECHO yes", false},
      {"IF EXIST C:\\SRC\\NUL ECHO yes", true},
      {"IF EXIST C:\\NODIR\\NUL ECHO yes", false},
      {"IF ERRORLEVEL 0 ECHO yes", true},
      {"IF ERRORLEVEL 1 ECHO yes", false},
      {"IF NOT ERRORLEVEL 1 ECHO yes", true},
      {"IF abc==abc ECHO yes", true},
      {"IF abc==ABC ECHO yes", false},
      {"IF \"\"==\"\" ECHO yes", true},
      {"IF NOT a==b ECHO yes", true},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.out, c.runs ? "yes\r\n" : "") << c.line;
    // A condition that does not hold is no failure; the command is skipped and the status is 0.
    EXPECT_EQ(r.status, 0) << c.line;
  }
  // No command after the condition, a level that is not a number, a comparison without "==", and
  // NOT with nothing after it.
  for (const char* bad : {"IF EXIST A.C", "IF ERRORLEVEL x ECHO y", "IF a ECHO y", "IF NOT"}) {
    auto r = m.line(bad);
    EXPECT_EQ(r.out, "構文エラーです\r\n") << bad;
    EXPECT_EQ(r.status, 1) << bad;
  }
}

// These lines name their files without a path, so they depend on the CD before them. ">NUL"
// swallows COPY's count, which is why the output is empty. When the file is not there, the line
// does nothing and still gives status 0, so a job can go on to its next line.
TEST(If, ExistGuardsTheCopyAndDeleteLinesOfAJob) {
  TestMachine m;
  m.put("C/LSIC86/BIN/PROG.A86", "asm");
  m.mkdir("C/SRC");
  m.line("CD\\LSIC86\\BIN");
  auto r = m.line("IF EXIST PROG.A86 COPY PROG.A86 C:\\SRC >NUL");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(m.get("C/SRC/PROG.A86"), "asm");
  EXPECT_EQ(m.line("IF EXIST PROG.ERR COPY PROG.ERR C:\\SRC >NUL").status, 0);
  EXPECT_FALSE(m.has("C/SRC/PROG.ERR"));
  EXPECT_EQ(m.line("IF EXIST PROG.A86 DEL PROG.A86").status, 0);
  EXPECT_FALSE(m.has("C/LSIC86/BIN/PROG.A86"));
}

// SET alone lists the variables of a new machine in their stored order. "SET X" without an equals
// sign is a syntax error here, not a query for names that start with X.
TEST(Environment, SetAndPath) {
  TestMachine m;
  auto r = m.line("SET");
  EXPECT_EQ(r.out, "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\BIN\r\n");
  EXPECT_EQ(m.line("PATH").out, "PATH=C:\\BIN\r\n");
  EXPECT_EQ(m.line("SET X").out, "構文エラーです\r\n");
}

TEST(Environment, EachFormOfSetAndPath) {
  // Inside a batch file, so that what one line sets the next one sees.
  struct Case {
    const char* line;
    const char* show;  // the line that shows the result
    const char* out;
  } cases[] = {
      {"SET FOO=bar", "ECHO [%FOO%]", "[bar]\r\n"},
      {"SET foo=bar", "ECHO [%FOO%]", "[bar]\r\n"},
      {"SET new=x", "SET", "COMSPEC=C:\\COMMAND.COM\r\nPATH=C:\\BIN\r\nFOO=old\r\nNEW=x\r\n"},
      {"SET FOO= a b ", "ECHO [%FOO%]", "[ a b ]\r\n"},
      {"SET FOO=", "ECHO [%FOO%]", "[]\r\n"},
      {"PATH c:\\tools", "PATH", "PATH=C:\\TOOLS\r\n"},
      {"PATH=c:\\tools;d:\\x", "PATH", "PATH=C:\\TOOLS;D:\\X\r\n"},
      {"PATH ;", "PATH", "PATH は設定されていません\r\n"},
      {"PATH", "ECHO.", "PATH=C:\\BIN\r\n\r\n"},
  };
  TestMachine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // FOO is set to "old" first, so a SET that did nothing would show [old].
    m.put("C/T.BAT", std::string("@ECHO OFF\r\nSET FOO=old\r\n") + c.line + "\r\n" + c.show + "\r\n");
    EXPECT_EQ(m.line("C:\\T").out, c.out);
  }
}

// The steps build on each other, so their order matters: RD must fail while \NEW holds files and
// succeed once DEL has emptied it.
TEST(Directories, MakeRenameAndRemove) {
  TestMachine m;
  EXPECT_EQ(m.line("MD C:\\NEW").status, 0);
  EXPECT_TRUE(m.has("C/NEW"));
  EXPECT_EQ(m.line("MKDIR C:\\NEW").out, "ディレクトリを作成できません\r\n");
  m.put("C/NEW/A.C", "a");
  m.put("C/NEW/B.C", "b");
  EXPECT_EQ(m.line("RD C:\\NEW").out, "ディレクトリが空でないか、パスが違います\r\n");
  EXPECT_EQ(m.line("REN C:\\NEW\\*.C *.BAK").status, 0);
  EXPECT_EQ(m.get("C/NEW/A.BAK"), "a");
  EXPECT_EQ(m.get("C/NEW/B.BAK"), "b");
  // The target exists already. REN must refuse and leave B.BAK with its own content, not replace
  // it with that of A.BAK.
  EXPECT_EQ(m.line("RENAME C:\\NEW\\A.BAK B.BAK").out, "ファイル名が重複しているか、ファイルが見つかりません\r\n");
  EXPECT_EQ(m.get("C/NEW/B.BAK"), "b");
  // REN does not move files: a target with a path to another directory fails.
  EXPECT_EQ(m.line("REN C:\\NEW\\A.BAK C:\\A.BAK").status, 1);
  m.line("DEL C:\\NEW\\*.BAK");
  EXPECT_EQ(m.line("RD C:\\NEW").status, 0);
  EXPECT_FALSE(m.has("C/NEW"));
}

// The subdirectory EXEC is listed with <DIR> but left out of the count: two files with 5 and 2
// bytes make 7. Just parts of the full listing are compared. /B gives the bare name alone, and a
// pattern that matches nothing ends with status 1.
TEST(Dir, ListsEntriesWithCounts) {
  TestMachine m;
  m.put("C/SRC/PROG.C", "12345");
  m.put("C/SRC/SUB.H", "12");
  m.mkdir("C/SRC/EXEC");
  auto r = m.line("DIR C:\\SRC");
  EXPECT_NE(r.out.find(" ディレクトリは C:\\SRC\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PROG     C           5 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("EXEC         <DIR>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("        2 個のファイル             7 バイト\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(m.line("DIR C:\\SRC\\*.C /B").out, "PROG.C\r\n");
  EXPECT_EQ(m.line("DIR C:\\SRC\\*.X /B").status, 1);
}

// The key is used up without being shown: no "x" appears in the output.
TEST(Pause, WaitsForOneKey) {
  TestMachine m;
  m.put("C/P.BAT", "@ECHO OFF\r\nPAUSE\r\nECHO after\r\n");
  auto r = m.line("C:\\P.BAT", "x");
  EXPECT_EQ(r.out, "何かキーを押してください . . .\r\nafter\r\n");
  // At the end of input PAUSE returns too.
  EXPECT_EQ(m.line("C:\\P.BAT").out, "何かキーを押してください . . .\r\nafter\r\n");
  // The prompt is ordinary output and can be redirected away, while the key is still taken from
  // the input.
  EXPECT_EQ(m.line("PAUSE >NUL", "x").out, "");
}

}  // namespace
