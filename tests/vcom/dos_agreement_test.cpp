// Where batch files rely on the command processor behaving as DOS does:
// ERRORLEVEL set by programs only, COPY's joining forms, and a full drive
// said out loud instead of a cut file that looks like success.
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "small_drive.h"
#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

std::string batch(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// A failing internal command leaves ERRORLEVEL where the last program left
// it; the processor's exit status still tells a "/C" caller it failed.
TEST(Errorlevel, OnlyProgramsSetIt) {
  TestMachine m;
  m.put("C/SRC/A.C", "x");
  m.put_script("C/BIN/FAIL2.EXE", "exit 2\n");
  m.put_script("C/BIN/OK.EXE", "exit 0\n");
  struct Case {
    const char* before;  // a program run first (or nothing)
    const char* failing;
    const char* expect;  // what the IF lines print
  } cases[] = {
      {"REM", "DEL C:\\SRC\\*.OBJ", "zero\r\n"},
      {"REM", "COPY C:\\SRC\\NONE.C C:\\X.C", "zero\r\n"},
      {"REM", "CD \\NOWHERE", "zero\r\n"},
      {"REM", "TYPE C:\\SRC\\NONE.C", "zero\r\n"},
      {"REM", "NOSUCHCMD", "zero\r\n"},
      {"REM", "MD C:\\SRC", "zero\r\n"},
      {"REM", "RD C:\\NOWHERE", "zero\r\n"},
      {"REM", "REN C:\\SRC\\NONE.C B.C", "zero\r\n"},
      {"REM", "Q:", "zero\r\n"},
      {"REM", "TYPE C:\\SRC\\NONE.C >NUL", "zero\r\n"},
      {"FAIL2", "DEL C:\\SRC\\*.OBJ", "two\r\n"},
      {"FAIL2", "NOSUCHCMD", "two\r\n"},
      {"FAIL2", "OK", "zero\r\n"},
  };
  for (const auto& c : cases) {
    m.put("C/T.BAT", batch({"@ECHO OFF", c.before, c.failing, "IF ERRORLEVEL 2 ECHO two",
                            "IF NOT ERRORLEVEL 1 ECHO zero", "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO one"}));
    auto r = m.line("C:\\T");
    std::string out = r.out.substr(r.out.size() >= std::string(c.expect).size()
                                       ? r.out.size() - std::string(c.expect).size() : 0);
    EXPECT_EQ(out, c.expect) << c.before << " / " << c.failing << ":\n" << r.out;
    // The batch's last line succeeded: the exit status is the ERRORLEVEL.
    EXPECT_EQ(r.status, std::string(c.expect) == "two\r\n" ? 2 : 0) << c.failing;
  }
}

TEST(Errorlevel, ExitStatusStillReportsAFailedLastCommand) {
  TestMachine m;
  m.put_script("C/BIN/FAIL2.EXE", "exit 2\n");
  struct Case {
    const char* line;
    int status;
  } cases[] = {
      {"DEL C:\\NONE.OBJ", 1},
      {"NOSUCHCMD", 1},
      {"ECHO fine", 0},
      {"FAIL2", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(m.line(c.line).status, c.status) << c.line;
  // At the prompt too: the last line decides.
  EXPECT_EQ(m.run({}, "DEL C:\\NONE.OBJ\nECHO x\n").status, 0);
  EXPECT_EQ(m.run({}, "ECHO x\nDEL C:\\NONE.OBJ\n").status, 1);
}

TEST(Copy, JoinWithoutATargetAppendsToTheFirst) {
  TestMachine m;
  struct Case {
    const char* line;
    const char* a_after;
  } cases[] = {
      {"COPY /B C:\\A.TXT+C:\\B.TXT", "aaa\r\nbbb\r\n"},
      {"COPY C:\\A.TXT+C:\\B.TXT", "aaa\r\nbbb\r\n"},
      {"COPY C:\\A.TXT + C:\\B.TXT /B", "aaa\r\nbbb\r\n"},
      {"COPY /B C:\\A.TXT+C:\\B.TXT+C:\\B.TXT", "aaa\r\nbbb\r\nbbb\r\n"},
  };
  for (const auto& c : cases) {
    m.put("C/A.TXT", "aaa\r\n");
    m.put("C/B.TXT", "bbb\r\n");
    auto r = m.line(c.line);
    EXPECT_EQ(m.get("C/A.TXT"), c.a_after) << c.line;
    EXPECT_EQ(m.get("C/B.TXT"), "bbb\r\n") << c.line;
    EXPECT_EQ(r.out.find("同じファイル"), std::string::npos) << c.line << "\n" << r.out;
    EXPECT_NE(r.out.find("        1 個のファイルをコピーしました"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0) << c.line;
  }
  // A single source without a target is still a copy onto itself.
  m.line("CD \\");
  auto r = m.line("COPY A.TXT");
  EXPECT_NE(r.out.find("同じファイルにはコピーできません"), std::string::npos) << r.out;
}

// A 64 KB drive D: and files that do not fit on it.
class FullDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_ = std::make_unique<vorntest::SmallDrive>(m_.host("D"), 64 * 1024);
    if (!drive_->mounted()) GTEST_SKIP() << drive_->why_not();
    m_.put("C/BIG.TXT", std::string(200000, 'x'));
    m_.put("C/SMALL.TXT", "small\r\n");
  }
  off_t size(const std::string& rel) {
    struct stat st;
    return ::stat(m_.host(rel).c_str(), &st) == 0 ? st.st_size : -1;
  }
  TestMachine m_;
  std::unique_ptr<vorntest::SmallDrive> drive_;
};

TEST_F(FullDrive, RedirectionSaysTheDiskIsFull) {
  m_.put_script("C/BIN/SPILL.EXE", "cat '" + m_.host("C/BIG.TXT") + "' 2>/dev/null\nexit 0\n");
  struct Case {
    const char* line;
  } cases[] = {{"TYPE C:\\BIG.TXT >D:\\T.BIN"}, {"TYPE C:\\BIG.TXT >>D:\\T.BIN"}, {"SPILL >D:\\ERR.TXT"}};
  for (const auto& c : cases) {
    auto r = m_.line(c.line);
    EXPECT_NE(r.out.find("ディスクがいっぱいです"), std::string::npos) << c.line << "\n" << r.out;
    EXPECT_NE(r.status, 0) << c.line;
    m_.line("DEL D:\\*.BIN");
    m_.line("DEL D:\\ERR.TXT");
  }
  // What fits says nothing.
  auto r = m_.line("TYPE C:\\SMALL.TXT >D:\\S.TXT");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(m_.get("D/S.TXT"), "small\r\n");
}

TEST_F(FullDrive, RedirectionInABatchJobSaysItToo) {
  m_.put("C/JOB.BAT", batch({"@ECHO OFF", "TYPE C:\\BIG.TXT >D:\\ERR.TXT", "ECHO after"}));
  auto r = m_.line("C:\\JOB");
  EXPECT_NE(r.out.find("ディスクがいっぱいです\r\nafter"), std::string::npos) << r.out;
}

TEST_F(FullDrive, CopyLeavesNoPartialFile) {
  struct Case {
    const char* line;
    const char* target;  // under D/
  } cases[] = {
      {"COPY C:\\BIG.TXT D:\\BIG.TXT", "BIG.TXT"},
      {"COPY C:\\BIG.TXT D:", "BIG.TXT"},
      {"COPY C:\\SMALL.TXT+C:\\BIG.TXT D:\\ALL.TXT", "ALL.TXT"},
      {"COPY C:\\*.TXT D:\\", "BIG.TXT"},
  };
  for (const auto& c : cases) {
    auto r = m_.line(c.line);
    EXPECT_NE(r.out.find("ディスクがいっぱいです"), std::string::npos) << c.line << "\n" << r.out;
    EXPECT_EQ(r.out.find("作成できません"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_FALSE(m_.has(std::string("D/") + c.target)) << c.line;
    m_.line("DEL D:\\*.*", "y\n");
  }
  // An append that does not fit gives the file its old bytes back.
  m_.put("D/LOG.TXT", "old\r\n");
  auto r = m_.line("COPY D:\\LOG.TXT+C:\\BIG.TXT D:\\LOG.TXT");
  EXPECT_NE(r.out.find("ディスクがいっぱいです"), std::string::npos) << r.out;
  EXPECT_EQ(m_.get("D/LOG.TXT"), "old\r\n");
  EXPECT_EQ(size("D/LOG.TXT"), 5);
}

}  // namespace

namespace {

// Names longer than 8.3 are cut to 8.3, on creation and on lookup; host
// names that are not 8.3 stay out of view.
TEST(LongNames, AreCutToEightThreeAsDosCutsThem) {
  TestMachine m;
  m.put("C/verylongname.c", "host\r\n");  // a host name the DOS side cannot see
  struct Case {
    const char* line;
    const char* host;   // what appears on the host (under C/), or ""
    const char* bytes;  // its content
  } cases[] = {
      {"ECHO x>LONGFILENAME.TXT", "LONGFILE.TXT", "x\r\n"},
      {"ECHO y>C:\\abc.defg", "ABC.DEF", "y\r\n"},
      {"ECHO z>EIGHTCHR.TXT", "EIGHTCHR.TXT", "z\r\n"},
      {"ECHO w>NINECHARS", "NINECHAR", "w\r\n"},
      {"MD LONGDIRECTORY", "LONGDIRE", nullptr},
      {"ECHO q>\\LONGDIRECTORY\\LONGFILENAME2", "LONGDIRE/LONGFILE", "q\r\n"},
      {"COPY LONGFILENAME.TXT LONGDIRECTORYNAME\\COPIED.TEXT", "LONGDIRE/COPIED.TEX", "x\r\n"},
      {"REN C:\\ABC.DEFAULT VERYLONGNAME.CPP", "VERYLONG.CPP", "y\r\n"},
  };
  for (const auto& c : cases) {
    auto r = m.line(c.line);
    EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out;
    EXPECT_TRUE(m.has(std::string("C/") + c.host)) << c.line;
    if (c.bytes) {
      EXPECT_EQ(m.get(std::string("C/") + c.host), c.bytes) << c.line;
    }
  }
  // Looking up: the long name finds the cut one.
  EXPECT_EQ(m.line("TYPE LONGFILENAMES.TXTS").out, "x\r\n");
  EXPECT_EQ(m.line("IF EXIST LONGFILEXXX.TXT ECHO yes").out, "yes\r\n");
  m.line("CD LONGDIRECTORY");
  EXPECT_EQ(m.cwd(), "C:\\LONGDIRE");
  m.line("CD \\");
  // The long host name is still invisible, whichever way it is asked for.
  EXPECT_NE(m.line("TYPE VERYLONGNAME.C").out.find("ファイルが見つかりません"), std::string::npos);
  // Two dots make no 8.3 name at all.
  auto r = m.line("ECHO z>A.B.C");
  EXPECT_NE(r.out.find("パスが見つかりません"), std::string::npos) << r.out;
  EXPECT_FALSE(m.has("C/A.B.C"));
}

}  // namespace
