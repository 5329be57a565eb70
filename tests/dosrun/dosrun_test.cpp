// DOS programs on the machine's CPU, through the command processor: the test
// programs (tests/dosrun/programs, nasm sources) are assembled when the tests
// run and started by the built vcom on a temporary machine; what they print,
// the files they leave and their exit codes are checked.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dosrun/dosrun.h"
#include "dos_programs.h"
#include "program_support.h"
#include "pty_driver.h"
#include "vcom_machine.h"

namespace fs = std::filesystem;
using vcomtest::Result;
using vcomtest::TestMachine;

namespace {

// A machine with the named programs in C:\BIN and C:\WORK as the current
// directory.
struct DosMachine : TestMachine {
  // PROGRAMS go to C:\BIN (on the PATH), IN_WORK to C:\WORK (where EXEC,
  // which does not search the PATH, finds them).
  explicit DosMachine(const std::vector<std::string>& programs, const std::vector<std::string>& in_work = {}) {
    mkdir("C/WORK");
    for (const auto& p : programs) fs::copy_file(Programs::get().path(p), host("C/BIN/" + p));
    for (const auto& p : in_work) fs::copy_file(Programs::get().path(p), host("C/WORK/" + p));
    put("state.cfg", "");
    line("CD \\WORK");
  }
};

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DosPrograms, ComGetsItsTailFcbsAndEnvironment) {
  NEED_PROGRAMS();
  DosMachine m({"ARGS.COM"});
  struct Case {
    const char* line;
    const char* out;
  } cases[] = {
      {"ARGS foo.c  /x b:bar.txt",
       "tail=[ foo.c  /x b:bar.txt]\r\nfcb1=[FOO     C  ]\r\nfcb2=[           ]\r\npath=[C:\\BIN\\ARGS.COM]\r\n"},
      {"ARGS", "tail=[]\r\nfcb1=[           ]\r\nfcb2=[           ]\r\npath=[C:\\BIN\\ARGS.COM]\r\n"},
      {"ARGS/W *.C", "tail=[/W *.C]\r\nfcb1=[           ]\r\nfcb2=[           ]\r\npath=[C:\\BIN\\ARGS.COM]\r\n"},
  };
  for (const auto& c : cases) {
    Result r = m.line(c.line);
    EXPECT_EQ(r.out, c.out) << c.line;
    EXPECT_EQ(r.status, 3) << c.line;
  }
  // Wildcards become "?", and a drive letter is kept even where the machine
  // has no such drive.
  Result r = m.line("ARGS *.c q:b*.c");
  EXPECT_NE(r.out.find("fcb1=[????????C  ]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fcb2=[B???????C  ]"), std::string::npos) << r.out;
}

TEST(DosPrograms, FcbNamesAtTheirBounds) {
  NEED_PROGRAMS();
  DosMachine m({"ARGS.COM"});
  struct Case {
    const char* word;
    const char* fcb;
  } cases[] = {
      {"ABCDEFG.CD", "ABCDEFG CD "},     // one below: 7 and 2
      {"ABCDEFGH.CDE", "ABCDEFGHCDE"},   // at: 8 and 3
      {"ABCDEFGHI.CDEF", "ABCDEFGHCDE"}, // one above: the rest is passed over
      {"abc*.c?", "ABC?????C? "},
      {"\x83\x5c\x83\x74\x83\x67.c", "\x83\x5c\x83\x74\x83\x67  C  "},  // ソフト: a trail byte 5Ch is no separator
  };
  for (const auto& c : cases) {
    Result r = m.line(std::string("ARGS ") + c.word);
    EXPECT_NE(r.out.find(std::string("fcb1=[") + c.fcb + "]"), std::string::npos) << c.word << ": " << r.out;
  }
}

TEST(DosPrograms, TheTailIsCutAt126Bytes) {
  NEED_PROGRAMS();
  DosMachine m({"ARGS.COM"});
  for (std::size_t len : {125u, 126u, 127u}) {
    std::string arg(len - 1, 'x');  // with the blank before it, LEN bytes of tail
    Result r = m.line("ARGS " + arg);
    std::string want = " " + arg;
    want.resize(std::min<std::size_t>(len, 126));
    EXPECT_EQ(r.out.substr(0, r.out.find(']')), "tail=[" + want) << len;
  }
}

TEST(DosPrograms, FindFirstSeesTheMachinesDosNames) {
  NEED_PROGRAMS();
  DosMachine m({"FIND.COM"});
  m.put("C/WORK/A.C", "a");
  m.put("C/WORK/b.c", "b");              // host case: DOS sees B.C
  m.put("C/WORK/README.TXT", "r");
  m.put("C/WORK/a long name.c", "x");    // not an 8.3 name: invisible
  m.put("C/WORK/SUB/IN.C", "i");
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
    int status;
  } cases[] = {
      {"*.C", {"A.C", "B.C"}, 0},
      {"?.C", {"A.C", "B.C"}, 0},
      {"*.*", {". <DIR>", ".. <DIR>", "A.C", "B.C", "README.TXT", "SUB <DIR>"}, 0},
      {"SUB\\*.*", {". <DIR>", ".. <DIR>", "IN.C"}, 0},
      {"C:\\WORK\\SUB\\I*.?", {"IN.C"}, 0},
      {"*.X", {"18"}, 1},
      {"NOWHERE\\*.*", {"3"}, 1},
  };
  for (const auto& c : cases) {
    Result r = m.line(std::string("FIND ") + c.pattern);
    EXPECT_EQ(sorted_lines(r.out), c.names) << c.pattern;
    EXPECT_EQ(r.status, c.status) << c.pattern;
  }
}

TEST(DosPrograms, StandardHandlesFollowRedirectionsAndPipes) {
  NEED_PROGRAMS();
  DosMachine m({"UPPER.COM"});
  // More than one 64-byte piece, and a last piece that is not full.
  std::string text;
  for (int i = 0; i < 5; ++i) text += "line " + std::to_string(i) + " of some text to copy\r\n";
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m.put("C/WORK/IN.TXT", text);
  EXPECT_EQ(m.line("UPPER < IN.TXT > OUT.TXT").status, 0);
  EXPECT_EQ(m.get("C/WORK/OUT.TXT"), upper);
  EXPECT_EQ(m.line("UPPER < IN.TXT >> OUT.TXT").status, 0);
  EXPECT_EQ(m.get("C/WORK/OUT.TXT"), upper + upper);
  EXPECT_EQ(m.line("TYPE IN.TXT | UPPER > PIPED.TXT").status, 0);
  EXPECT_EQ(m.get("C/WORK/PIPED.TXT"), upper);
  // Keys typed at the console are standard input when nothing is redirected.
  Result r = m.line("UPPER > TYPED.TXT", "abc\r");
  EXPECT_EQ(m.get("C/WORK/TYPED.TXT"), "ABC\r\n");
  EXPECT_EQ(r.out, "abc\r\n");  // echoed on the console
}

// One run of a program on a machine made for it: what is put there first,
// the command line and its keys, and what the program prints, leaves and
// ends with.
struct ProgramRun {
  const char* what;
  std::vector<std::string> programs;  // into C:\BIN (on the PATH)
  std::vector<std::string> in_work;   // into C:\WORK (where EXEC finds them)
  std::vector<std::pair<std::string, std::string>> files;    // put first: machine path, bytes
  std::vector<std::pair<std::string, std::string>> scripts;  // host scripts put first: machine path, body
  std::vector<std::string> settings;  // lines added to machine.cfg
  std::vector<std::string> folders;   // made first
  const char* line;
  std::string keys;
  std::string out;
  int status;
  std::vector<std::pair<std::string, std::string>> after;  // files it leaves ("<missing>": none)
  std::string cwd;                                          // the current directory after it ("": not looked at)
};

const std::string kIn = "hello world\r\nline two\r\n";

const ProgramRun kRuns[] = {
    {"an MZ program is relocated and works on files", {"FILEIO.EXE"}, {}, {{"C/WORK/IN.TXT", kIn}}, {}, {}, {},
     "FILEIO", "", "size=23\r\nexists=80\r\nattr=32\r\n", 0,
     {{"C/WORK/COPY.TXT", "heXYo world\r\nline two\r\n"}, {"C/WORK/NEW.TXT", "0123"}}, ""},
    // The program went back up: the machine's current directory is where it was.
    {"directories are the machine's", {"DIRS.COM"}, {}, {}, {}, {}, {}, "DIRS", "",
     "C:\\WORK\\NEWDIR\r\nrd=5\r\ncd=3\r\n", 0, {{"C/WORK/NEWDIR/G.TXT", "F"}, {"C/WORK/NEWDIR/F.TXT", "<missing>"}},
     "C:\\WORK"},
    // Now the last CD of the program succeeds, and it stays with the machine.
    {"a change of directory stays with the machine", {"DIRS.COM"}, {}, {}, {}, {}, {"C/WORK/NOWHERE"}, "DIRS", "",
     "C:\\WORK\\NEWDIR\r\nrd=5\r\ncd=0\r\n", 0, {}, "C:\\WORK\\NOWHERE"},
    // The child inherits the parent's redirected standard output.
    {"EXEC runs a child and gets its exit code", {"PARENT.COM"}, {"CHILD.COM"}, {}, {}, {}, {}, "PARENT > P.TXT", "",
     "", 5,
     {{"C/WORK/P.TXT", "child: hello child\r\nchild exit=42\r\nchild: hello child\r\nchild exit=42\r\n"},
      {"C/WORK/CHILD.TXT", "made by child\r\nmade by child\r\n"}},
     ""},
    // CHILD.COM is a host program here: the DOS parent starts it all the same.
    {"EXEC of a host program goes through the machine", {"PARENT.COM"}, {}, {},
     {{"C/WORK/CHILD.COM", "echo \"host child:$*\"\nexit 9\n"}}, {}, {}, "PARENT", "",
     "host child:hello child\nchild exit=9\r\nhost child:hello child\nchild exit=9\r\n", 5, {}, ""},
    // The DOS child never runs.
    {"EXEC gives a tool its stand-in as the command line does", {"PARENT.COM"}, {"CHILD.COM"}, {},
     {{"standins/CHILD.COM", "echo \"stand-in:$*\"\nexit 7\n"}}, {"tools=standins"}, {}, "PARENT", "",
     "stand-in:hello child\nchild exit=7\r\nstand-in:hello child\nchild exit=7\r\n", 5, {{"C/WORK/CHILD.TXT", "<missing>"}},
     ""},
    {"EXEC of the command processor runs a line", {"SHELL.COM"}, {}, {}, {}, {}, {}, "SHELL", "", "shell exit=0\r\n", 0,
     {{"C/WORK/SH.TXT", "from the shell\r\n"}}, ""},
    // AH=09h, 3Dh, 25h: three calls through the handler, each served by the
    // machine behind it, the carry of 3Dh intact; the timer handler is called.
    {"a program's own handlers chain to the machine", {"HOOK.COM"}, {}, {}, {}, {}, {}, "HOOK", "",
     "through the handler\r\n3\r\nthree ticks\r\n", 0, {}, ""},
    // The overlay's code returned 1234; the MZ image's relocated word (its
    // data segment, 21 paragraphs into the image) moved by the factor alone.
    {"EXEC loads an overlay", {"OVERLAY.COM"}, {"OVL.BIN", "FILEIO.EXE"}, {}, {}, {}, {}, "OVERLAY", "",
     "1234\r\n21\r\n", 0, {}, ""},
    {"memory blocks resize, allocate and free", {"MEM.COM"}, {}, {}, {}, {}, {}, "MEM", "",
     "shrink ok\r\nalloc ok\r\ntoo big refused\r\ngrow ok\r\nfree ok\r\n", 0, {}, ""},
    {"keys are read through the console", {"KEYS.COM"}, {}, {}, {}, {}, {}, "KEYS", "abc", "press:[a][b]c[c]\r\n", 0,
     {}, ""},
    // With no keys at all the program still ends: reads at the end of input
    // answer Ctrl-Z (the BIOS's read too), they never wait.
    {"keys after the end of the input", {"KEYS.COM"}, {}, {}, {}, {}, {}, "KEYS", "",
     "press:[\x1a][\x1a][\x1a]\r\n", 0, {}, ""},
    // No CR among them: in raw mode none is needed, nothing is echoed.
    {"a console in raw mode gives keys as they come", {"RAWKEYS.COM"}, {}, {}, {}, {}, {}, "RAWKEYS", "xyz",
     "got:xyz\r\n" + std::to_string(0x80F3) + "\r\n", 0, {}, ""},
    {"the BIOS's text services and clock", {"BIOS.COM"}, {}, {}, {}, {}, {}, "BIOS", "",
     "TF\r\n640\r\n32\r\nticks moved\r\n", 0, {}, ""},
    // 64 sectors of 512 bytes a cluster from both, a fixed disk (F8h), and
    // FFFFh for a drive the machine lacks.
    {"free space and allocation information agree", {"FREE.COM"}, {}, {}, {}, {}, {}, "FREE", "",
     "64 512 64 512 248 65535\r\n", 0, {}, ""},
    // The program's output goes where it was sent, the machine's line to the console.
    {"the machine's line is never redirected", {"BADINT.COM"}, {}, {}, {}, {}, {}, "BADINT > OUT.TXT", "",
     "BADINT.COM: INT 21h AH=5Fh is not available\r\n", 255, {{"C/WORK/OUT.TXT", "before\r\n"}}, ""},
    {"Ctrl-C ends a program that never asks for keys", {"SPIN.COM"}, {}, {}, {}, {}, {}, "SPIN", "\x03",
     "spinning\r\n^C\r\n", 255, {}, ""},
    {"a file that is no program is refused", {}, {}, {{"C/BIN/SHORT.EXE", std::string("MZ\x90\x00\x03\x00", 6)}}, {},
     {}, {}, "SHORT", "", "SHORT.EXE: the program cannot be loaded\r\n", 255, {}, ""},
    // From 6 back by 10 (-4): nothing read there; on by 6 to 2 ("c"); from the
    // end back by 7 (-1), on by 1 to the start ("a").
    {"a file pointer may go before the start", {"SEEKNEG.COM"}, {}, {}, {}, {}, {}, "SEEKNEG", "",
     "65535 65532\r\n0 -\r\n0 2\r\n1 c\r\n65535 65535\r\n0 0\r\n1 a\r\n", 0, {{"C/WORK/NEG.TXT", "abcdef"}}, ""},
    // Created and written: 0; closed: 10; reopened and written: still 10;
    // committed: 20; written again: 20; closed: 30.
    {"find-first shows the size of the last close while a file is written", {"GROW.COM"}, {}, {}, {}, {}, {}, "GROW",
     "", "0 10 10 20 20 30 \r\n", 0, {{"C/WORK/GROW.TXT", "012345678901234567890123456789"}}, ""},
    // 16130 days after 1 January 1980; a longer read still gets one record.
    {"the clock device reads as DOS keeps the time", {"CLOCKDEV.COM"}, {}, {}, {}, {"clock=2024-02-29 13:45:30"}, {},
     "CLOCKDEV", "", "16130 13 45 30 0 6\r\n", 0, {}, ""},
    // The LF after the first CR starts the second line on the screen only; the
    // one after the second is what the read by handle gets.
    {"AH=0Ah from a file echoes and leaves the line feed", {"LINEIN.COM"}, {},
     {{"C/WORK/IN.TXT", "ab\r\ncdefgh\r\nxy\r\n"}}, {}, {}, {}, "LINEIN < IN.TXT > OUT.TXT", "", "", 0,
     {{"C/WORK/RES.TXT", "2:ab\r|4:cdef\r|\n"}, {"C/WORK/OUT.TXT", "ab\r\r\ncdef\r"}}, ""},
};

TEST(DosPrograms, RunsGiveTheirOutputFilesAndExitCodes) {
  NEED_PROGRAMS();
  for (const ProgramRun& c : kRuns) {
    DosMachine m(c.programs, c.in_work);
    for (const auto& s : c.settings) std::ofstream(m.host("machine.cfg"), std::ios::app) << s << "\n";
    for (const auto& f : c.folders) m.mkdir(f);
    for (const auto& [rel, bytes] : c.files) m.put(rel, bytes);
    for (const auto& [rel, body] : c.scripts) {
      fs::create_directories(fs::path(m.host(rel)).parent_path());
      m.put_script(rel, body);
    }
    Result r = m.line(c.line, c.keys);
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
    for (const auto& [rel, bytes] : c.after) EXPECT_EQ(m.get(rel), bytes) << c.what << ": " << rel;
    if (!c.cwd.empty()) {
      EXPECT_EQ(m.cwd(), c.cwd) << c.what;
    }
  }
}

TEST(DosPrograms, ExecOfWhatIsNoProgramFails) {
  NEED_PROGRAMS();
  DosMachine m({"PARENT.COM"});
  m.put("C/WORK/JOB.BAT", "@ECHO hi\r\n");
  m.mkdir("C/WORK/SUB.COM");
  struct Case {
    const char* child;
    const char* out;
  } cases[] = {
      {"NOPE.COM", "2 failed\r\n"},       // not there
      {"JOB.BAT", "11 failed\r\n"},       // the command processor's, not a program
      {"SUB.COM", "2 failed\r\n"},        // a folder
      {"Q:\\X.COM", "3 failed\r\n"},    // no such drive
  };
  for (const auto& c : cases) {
    Result r = m.line(std::string("PARENT ") + c.child);
    EXPECT_EQ(r.out, c.out) << c.child;
    EXPECT_EQ(r.status, 1) << c.child;
  }
}

TEST(DosPrograms, ACProgramOfTheDosCompilerRuns) {
  NEED_PROGRAMS();
  if (!Programs::get().c_missing().empty()) GTEST_SKIP() << Programs::get().c_missing();
  DosMachine m({"CTEST.COM"});
  Result r = m.line("CTEST one Two");
  // Its C library ends console lines with CR LF (it asks the handle whether
  // it is a device), file lines with LF.
  EXPECT_EQ(r.out, "argc=3\r\narg1=one\r\narg2=Two\r\nread back: written by C 42\r\nmalloc ok\r\n");
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(m.get("C/WORK/CTEST.TXT"), "written by C 42\n");
}

TEST(DosPrograms, TheExitCodeIsTheErrorlevel) {
  NEED_PROGRAMS();
  DosMachine m({"CHILD.COM"});
  m.put("C/WORK/T.BAT",
        "@ECHO OFF\r\nCHILD > NUL\r\nIF ERRORLEVEL 43 ECHO above\r\nIF ERRORLEVEL 42 ECHO at\r\n"
        "IF NOT ERRORLEVEL 41 ECHO below\r\n");
  Result r = m.line("T");
  EXPECT_EQ(r.out, "at\r\n");
}

TEST(DosPrograms, TheBiosKnowsWhereTheCursorIs) {
  NEED_PROGRAMS();
  DosMachine m({"CURSOR.COM"});
  Result r = m.line("CURSOR");
  // Each answer is printed after the text that moved the cursor, and moves it
  // on itself ("0,3 " is 4 bytes more).
  std::string out = r.out;
  std::vector<std::string> answers;
  for (std::size_t at = 0; (at = out.find(',', at)) != std::string::npos; ++at) {
    std::size_t start = out.find_last_not_of("0123456789", at - 1) + 1;
    std::size_t end = out.find(' ', at);
    answers.push_back(out.substr(start, end - start));
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"0,3", "1,0", "2,8", "9,19"})) << out;
}

TEST(DosPrograms, ShiftJisTextReadsRightOnAUtf8Terminal) {
  NEED_PROGRAMS();
  DosMachine m({"SJIS.COM"});
  Result sjis = m.line("SJIS");
  EXPECT_EQ(sjis.out, "\x93\xfa\x96\x7b\x8c\xea \xb1\r\n");
  Result utf8 = m.run({"/C", "SJIS"}, "", {{"LANG", "C.UTF-8"}});
  // UTF-8 bytes written out: the source's literals are Shift_JIS.
  EXPECT_EQ(utf8.out, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xef\xbd\xb1\r\n");
}

TEST(DosPrograms, WhatTheMachineLacksEndsTheProgramWithOneLine) {
  NEED_PROGRAMS();
  DosMachine m({"BADINT.COM", "VRAM.COM", "GRAPHIC.COM", "BADOP.COM", "DISK.COM", "IOCTL4.COM", "WRAP.COM"});
  struct Case {
    const char* program;
    const char* out;
  } cases[] = {
      {"BADINT", "before\r\nBADINT.COM: INT 21h AH=5Fh is not available\r\n"},
      {"VRAM", "VRAM.COM: direct access to graphics memory (A000:0000) is not available at "},
      {"GRAPHIC", "GRAPHIC.COM: INT 10h video mode 13h (graphics) is not available\r\n"},
      {"BADOP", "before\r\nBADOP.COM: the instruction 0F 0B "},
      {"DISK", "DISK.COM: INT 13h is not available\r\n"},
      {"IOCTL4", "before\r\nIOCTL4.COM: INT 21h AX=4404h is not available\r\n"},
      // After it saw memory wrap at 1 MB as an 8086's does.
      {"WRAP", "wraps\r\nWRAP.COM: a restart of the machine is not available\r\n"},
  };
  for (const auto& c : cases) {
    Result r = m.line(c.program);
    EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out) << c.program;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), std::count(c.out, c.out + std::strlen(c.out), '\n') +
                                                               (std::string(c.out).back() == '\n' ? 0 : 1))
        << c.program << ": " << r.out;
    EXPECT_EQ(r.status, 255) << c.program;
  }
}

TEST(DosPrograms, AChildThatRunsIntoALimitEndsWith255AndItsParentGoesOn) {
  NEED_PROGRAMS();
  // A parent (think of MAKE) sees its child end with 255, as from a failure.
  for (const char* child : {"BADINT.COM", "VRAM.COM", "BADOP.COM"}) {
    DosMachine m({"PARENT.COM"});
    fs::copy_file(Programs::get().path(child), m.host("C/WORK/CHILD.COM"));
    Result r = m.line("PARENT");
    std::vector<std::string> lines = sorted_lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "child exit=255"), 2) << child << ": " << r.out;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("CHILD.COM: ", 0) == 0; }),
              2)
        << child << ": " << r.out;
    EXPECT_EQ(r.status, 5) << child;
  }
}

TEST(DosPrograms, CtrlCEntersTheProgramsHandlerLikeAnInterrupt) {
  NEED_PROGRAMS();
  DosMachine m({"BREAK.COM"});
  // However the program waits, the Ctrl-C reaches its INT 23h handler, with
  // interrupts off as a real interrupt entry leaves them; a program that
  // polls the status call gets the break, not a key 03h.
  // From AH=0Ch the handler sees AH=0Ch, so that an IRET makes the whole
  // call again.
  struct Case {
    const char* how;
    const char* out;
  } cases[] = {{"S", "^C\r\nbreak if=0\r\n"},
               {"B", "^C\r\nbreak if=0\r\n"},
               {"1", "^C\r\nbreak if=0\r\n"},
               {"8", "^C\r\nbreak if=0\r\n"},
               {"A", "^C\r\nbreak if=0\r\n"},
               {"C", "^C\r\nbreak if=0 in 0Ch\r\n"}};
  for (const auto& c : cases) {
    Result r = m.line(std::string("BREAK ") + c.how, "\x03");
    EXPECT_EQ(r.out, c.out) << c.how;
    EXPECT_EQ(r.status, 2) << c.how;
  }
}

TEST(DosPrograms, TrueNamesAreMadeFromTheText) {
  NEED_PROGRAMS();
  DosMachine m({"TRUENAME.COM"});
  struct Case {
    const char* name;
    const char* out;
    int status;
  } cases[] = {
      {"x.c", "C:\\WORK\\X.C\r\n", 0},
      {"NOWHERE\\X.C", "C:\\WORK\\NOWHERE\\X.C\r\n", 0},  // the folder need not exist
      {"..\\NO\\..\\a.txt", "C:\\A.TXT\r\n", 0},
      {"D:\\NO\\SUCH\\longname.text", "D:\\NO\\SUCH\\LONGNAME.TEX\r\n", 0},
      {"\\..", "3\r\n", 1},
      {"Q:\\X", "3\r\n", 1},
  };
  for (const auto& c : cases) {
    Result r = m.line(std::string("TRUENAME ") + c.name);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

TEST(DosPrograms, BufferedInputAtTheBoundsOfItsBuffer) {
  NEED_PROGRAMS();
  DosMachine m({"LINEIN.COM"});
  // A buffer of 5: 4 bytes and the CR. RES.TXT holds each line's count and
  // bytes, then the byte a read by handle finds after them ("-": none).
  struct Case {
    const char* keys;
    const char* res;
    const char* out;
  } cases[] = {
      {"abc\rabcd\r", "3:abc\r|4:abcd\r|-", "abc\r\nabcd\r\n"},  // one below, at
      {"abcde\rx\r", "4:abcd\r|1:x\r|-", "abcd\r\nx\r\n"},       // one above: the fifth is refused
  };
  for (const auto& c : cases) {
    Result r = m.line("LINEIN", c.keys);
    EXPECT_EQ(m.get("C/WORK/RES.TXT"), c.res) << c.keys;
    EXPECT_EQ(r.out, c.out) << c.keys;
  }
}

TEST(DosPrograms, AReadOfTheConsoleTakesALineOf127Bytes) {
  NEED_PROGRAMS();
  DosMachine m({"CONREAD.COM"});
  struct Case {
    std::size_t typed;
    const char* out;
  } cases[] = {
      {126, "got 128\r\n"},  // one below: the line, CR and LF
      {127, "got 129\r\n"},  // at
      {128, "got 129\r\n"},  // one above: the last byte is refused
  };
  for (const auto& c : cases) {
    Result r = m.line("CONREAD", std::string(c.typed, 'x') + "\r");
    std::string out = r.out.substr(r.out.find("got"));
    EXPECT_EQ(out, c.out) << c.typed;
  }
}

// The command processor binds the CPU library only when it starts a DOS
// program: the dynamic linker's own account (LD_DEBUG) of what it loaded.
TEST(DosPrograms, TheCpuLibraryIsLoadedOnlyWhenADosProgramStarts) {
  NEED_PROGRAMS();
  DosMachine m({"CARRY.COM"});
  struct Case {
    const char* line;
    bool loads;
  } cases[] = {
      {"REM", false},
      {"ECHO hello", false},
      {"CARRY 1", true},
  };
  for (const auto& c : cases) {
    Result r = m.run({"/C", c.line}, "", {{"LD_DEBUG", "libs"}});
    EXPECT_EQ(r.status, 0) << c.line;
    EXPECT_EQ(r.err.find("libunicorn") != std::string::npos, c.loads) << c.line << ":\n" << r.err;
  }
}

// ------------------------------------------- long computations, many slices

std::string hex_digits(std::uint32_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = kHex[v & 0xF];
  return s;
}

// What FARSEG.COM works out in PASSES passes, worked out here.
std::string far_segment_sums(unsigned passes) {
  std::vector<std::uint16_t> words(0x8000, 0);
  std::uint16_t count = 0;
  for (unsigned pass = 0; pass < passes; ++pass)
    for (std::size_t i = 0; i < 0x7FFF; ++i) words[i] = static_cast<std::uint16_t>(words[i] + count++);
  std::uint16_t sum = 0, x = 0;
  for (std::uint16_t w : words) {
    sum = static_cast<std::uint16_t>(sum + w);
    x ^= w;
  }
  return hex_digits(sum, 4) + " " + hex_digits(x, 4);
}

// What DIVIDE.COM works out in COUNT*10^4 turns: its divide errors (DIV by
// a low byte of 0, IDIV of -32768 by -1, AAM 0), each stepped over with AX
// as it was, and the 32-bit sum of every AX.
std::string divide_faults(unsigned count) {
  std::uint32_t faults = 0, sum = 0;
  for (std::uint32_t turn = 0; turn < count * 10000u; ++turn) {
    std::uint16_t k = static_cast<std::uint16_t>(turn);
    std::uint16_t low = k & 0xFF;
    if (low == 0) ++faults, sum += k;
    else sum += static_cast<std::uint16_t>(k / low);
    if ((k & 0x3FF) == 0x3FF) ++faults, sum += 0x8000;
    else sum += static_cast<std::uint16_t>(-32768 / 7);
    if ((k & 0xFFF) == 0) ++faults, sum += low;
    else sum += static_cast<std::uint16_t>((low / 10) << 8 | low % 10);
  }
  return hex_digits(faults & 0xFFFF, 4) + " " + hex_digits(sum, 8);
}

// What MANDEL.COM (C, 32-bit longs) prints for FRAMES pictures of at most
// 120 iterations a point, worked out here the same way.
std::string mandelbrot_text(unsigned frames) {
  static const char kShades[] = " .:-=+*#%@";
  const int max_iterations = 120;
  std::string out;
  std::uint32_t sum = 0;
  for (unsigned f = 0; f < frames; ++f) {
    std::int32_t step = std::max<std::int32_t>(200 - static_cast<std::int32_t>(f) * 7, 20);
    std::int32_t left = -8192 - 3000 + static_cast<std::int32_t>(f) * 90, top = -(step * 20);
    for (int row = 0; row < 40; ++row) {
      std::int32_t cy = top + row * step;
      for (int col = 0; col < 78; ++col) {
        std::int32_t cx = left + col * step, x = 0, y = 0;
        int it = 0;
        for (; it < max_iterations; ++it) {
          std::int32_t xx = (x * x) >> 12, yy = (y * y) >> 12;
          if (xx + yy > 16384) break;
          y = ((x * y) >> 11) + cy;
          x = xx - yy + cx;
        }
        sum = sum * 31 + static_cast<std::uint32_t>(it);
        out += kShades[it % 10];
      }
      out += "|\r\n";
    }
    std::string hex = hex_digits(sum, 8);
    std::transform(hex.begin(), hex.end(), hex.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
    out += "frame " + std::to_string(f) + " sum " + hex + (f + 1 < frames ? "\r\n" : "");
  }
  return out;
}

// A megabyte that is not all one pattern (a linear congruential sequence).
std::string megabyte() {
  std::string s(1u << 20, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 23);
  }
  return s;
}

// The CRC-32 of BYTES repeated TIMES times, and the bytes counted, as
// CRC32.COM prints them (its C library writes hex in lower case).
std::string crc32_line(const std::string& bytes, unsigned times) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned t = 0; t < times; ++t)
    for (unsigned char b : bytes) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
  std::string hex = hex_digits(crc ^ 0xFFFFFFFFu, 8);
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char ch) { return static_cast<char>(std::tolower(ch)); });
  return std::to_string(static_cast<unsigned long>(bytes.size()) * times) + " " + hex;
}

// Unicorn before 2.1 takes a slow path on every store: the programs that
// store get fewer turns there, to stay within the tests' time.
#if defined(VORN_CPU_SLOW_STORES)
constexpr bool kSlowStores = true;
#else
constexpr bool kSlowStores = false;
#endif

struct LongRun {
  const char* name;     // the case, for gtest
  const char* program;  // in C:\BIN
  bool c_program;       // built with bcc
  bool reads_data;      // given DATA.BIN (the test's megabyte) before the count
  unsigned count;       // the number its command line gives it
  const char* after;    // the rest of its command line
  std::string (*answer)(unsigned count, const std::string& data);
};

std::string long_run_name(const testing::TestParamInfo<LongRun>& info) { return info.param.name; }
void PrintTo(const LongRun& c, std::ostream* os) { *os << c.program << " " << c.count << c.after; }

class LongComputations : public testing::TestWithParam<LongRun> {};

// Each program computes for about a second on a slice of 1 ms, so that the
// CPU is stopped and resumed a thousand times and more in a run: the answer
// must be the same, the right one, on every run.
TEST_P(LongComputations, GiveTheRightAnswerOnEveryRunAcrossThousandsOfSlices) {
  NEED_PROGRAMS();
  const LongRun& c = GetParam();
  if (c.c_program && !Programs::get().c_missing().empty()) GTEST_SKIP() << Programs::get().c_missing();
  DosMachine m({std::string(c.program) + ".COM"});
  std::string data;
  std::string line = std::string(c.program) + (c.reads_data ? " DATA.BIN " : " ") + std::to_string(c.count) + c.after;
  if (c.reads_data) {
    data = megabyte();
    m.put("C/WORK/DATA.BIN", data);
  }
  std::string want = c.answer(c.count, data) + "\r\n";
  for (const char* slice : {"1", "1", "1", "50"}) {
    Result r = m.run({"/C", line}, "", {{"VORN_DOS_SLICE_MS", slice}});
    EXPECT_EQ(r.out, want) << line << ", slice " << slice << " ms";
    EXPECT_EQ(r.status, 0) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DosPrograms, LongComputations,
    testing::Values(
        LongRun{"CarryLoop", "CARRY", false, false, 6000, "",
                [](unsigned n, const std::string&) { return hex_digits(7u * 10000u * n, 8); }},
        LongRun{"StoresIntoItsOwnPage", "OWNPAGE", false, false, kSlowStores ? 300u : 3000u, "",
                [](unsigned n, const std::string&) {
                  return hex_digits(7u * 10000u * n, 8) + " " + hex_digits((10000u * n) & 0xFFFF, 4);
                }},
        LongRun{"StoresIntoAFarSegment", "FARSEG", false, false, kSlowStores ? 300u : 2000u, "",
                [](unsigned n, const std::string&) { return far_segment_sums(n); }},
        LongRun{"CrcOfAMegabyteInC", "CRC32", true, true, kSlowStores ? 2u : 12u, "",
                [](unsigned n, const std::string& data) { return crc32_line(data, n); }},
        LongRun{"MandelbrotInCWithLongs", "MANDEL", true, false, 15, " 120",
                [](unsigned n, const std::string&) { return mandelbrot_text(n); }},
        // A handler of its own for divide errors, tens of thousands of them:
        // the CPU library keeps the first as pending, would make the second
        // a double fault and spin on the third (src/dosrun/cpu.cpp).
        LongRun{"DivideErrorsTakenByItsOwnHandler", "DIVIDE", false, false, 1000, "",
                [](unsigned n, const std::string&) { return divide_faults(n); }},
        // An instruction rewritten 1000 times a round with a store beside the
        // code in between, after which the CPU library stops seeing the
        // rewrites (src/dosrun/cpu.cpp, block_as_translated).
        LongRun{"CodeThatRewritesItself", "PATCH", false, false, 150, "",
                [](unsigned n, const std::string&) {
                  return hex_digits((n * 500500u) & 0xFFFF, 4) + " 0001";
                }}),
    long_run_name);

TEST(DosPrograms, DeviceNamesAreTheSameForTheCommandProcessorAndADosProgram) {
  NEED_PROGRAMS();
  DosMachine m({"MKFILE.COM"});
  std::ofstream(m.host("machine.cfg"), std::ios::app) << "printer=file:PRINTED.TXT\n";
  struct Case {
    const char* name;  // as written, and the host file a non-device becomes
    bool file;
    bool printed;
  } cases[] = {
      {"AUX", false, false},     {"COM1", false, false}, {"COM4", false, false},
      {"COM5", true, false},     // one past the serial ports
      {"LPT2", false, true},     {"LPT3", false, true},
      {"LPT4", true, false},     // one past the printers
      {"AUX.TXT", false, false}, // any extension
      {"CLOCK$", false, false},  {"NUL", false, false},
  };
  for (const auto& c : cases) {
    for (const std::string& line : {std::string("ECHO x> ") + c.name, std::string("MKFILE ") + c.name}) {
      auto printed_size = [&] { return m.has("PRINTED.TXT") ? m.get("PRINTED.TXT").size() : 0; };
      std::size_t printed = printed_size();
      Result r = m.line(line);
      EXPECT_EQ(r.status, 0) << line << ": " << r.out;
      EXPECT_EQ(m.has(std::string("C/WORK/") + c.name), c.file) << line;
      EXPECT_EQ(printed_size() > printed, c.printed) << line;
      fs::remove(m.host(std::string("C/WORK/") + c.name));
    }
  }
}

// An MZ header for an image of IMAGE bytes that asks for MIN paragraphs
// more; the image ends with exit code 4.
std::string mz_program(std::size_t image, std::uint16_t min) {
  std::string h(32, '\0');
  std::size_t total = 32 + image;
  auto put16 = [&](std::size_t at, std::size_t v) {
    h[at] = static_cast<char>(v & 0xFF);
    h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  h[0] = 'M';
  h[1] = 'Z';
  put16(2, total % 512);
  put16(4, (total + 511) / 512);
  put16(8, 2);        // header paragraphs
  put16(0x0A, min);
  put16(0x0C, 0xFFFF);
  put16(0x0E, 0);     // SS:SP inside the image
  put16(0x10, image);
  put16(0x18, 0x1C);
  std::string code = "\xb8\x04\x4c\xcd\x21";  // mov ax, 4C04h; int 21h
  code.resize(image, '\0');
  return h + code;
}

TEST(DosPrograms, ProgramSizesAtTheirBounds) {
  NEED_PROGRAMS();
  DosMachine m({});
  std::string exit5 = "\xb8\x05\x4c\xcd\x21";  // mov ax, 4C05h; int 21h
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    const char* out;
  } cases[] = {
      {"FULL.COM", exit5 + std::string(0xFF00 - 5, '\0'), 5, ""},    // 65280 bytes: the most a .COM holds
      {"OVER.COM", exit5 + std::string(0xFF00 - 4, '\0'), 255, "OVER.COM: the program cannot be loaded\r\n"},
      {"SMALL.EXE", mz_program(512, 0x10), 4, ""},
      {"MOST.EXE", mz_program(512, 0x9000), 4, ""},  // 576 KB more: it fits in 640 KB
      {"BIGMIN.EXE", mz_program(512, 0xA000), 255, "BIGMIN.EXE: the program does not fit in memory\r\n"},
      {"SHORT.EXE", std::string("MZ\x90\x00\x03\x00", 6), 255, "SHORT.EXE: the program cannot be loaded\r\n"},
  };
  for (const auto& c : cases) {
    m.put(std::string("C/BIN/") + c.name, c.bytes);
    Result r = m.line(c.name);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

// ------------------------------------------------ fresh machines, vornrun

// A machine made by the built vornrun in a work folder of its own (beside
// it the tests put the launcher's stand-ins for VORN).
struct FreshMachine {
  FreshMachine() : work(vt::temp_dir()), dir(work + "/m") {
    init = lt::run({lt::bin("vornrun"), "--init", dir});
  }
  ~FreshMachine() { vt::remove_tree(work); }
  lt::Result vcom(const std::string& line) const {
    return lt::run({dir + "/C/COMMAND.COM", "/C", line}, {{"VORN_MACHINE", dir}});
  }
  void add_setting(const std::string& line) const {
    std::ofstream(dir + "/machine.cfg", std::ios::app) << line << "\n";
  }
  std::string work, dir;
  lt::Result init;
};

TEST(PackageTools, TheUsersOwnToolRunsUnlessTheMachineAsksForTheStandIns) {
  NEED_PROGRAMS();
  FreshMachine m;
  ASSERT_EQ(m.init.status, 0) << m.init.output;
  // The package's LCC.EXE (here a DOS program that shows its tail) put over
  // the stand-in.
  fs::copy_file(Programs::get().path("ARGS.COM"), m.dir + "/C/LSIC86/BIN/LCC.EXE",
                fs::copy_options::overwrite_existing);
  lt::Result real = m.vcom("LCC -c HELLO.C");
  EXPECT_EQ(real.output.substr(0, 18), "tail=[ -c HELLO.C]") << real.output;
  EXPECT_EQ(real.status, 3);
  m.add_setting("tools=standins");
  lt::Result standin = m.vcom("LCC -c C:\\LSIC86\\SOURCE\\HELLO.C");
  EXPECT_EQ(standin.output.find("tail="), std::string::npos) << standin.output;
  EXPECT_EQ(standin.status, 0) << standin.output;
  EXPECT_TRUE(fs::exists(m.dir + "/C/LSIC86/BIN/HELLO.OBJ") || fs::exists(m.dir + "/C/HELLO.OBJ") ||
              fs::exists(m.dir + "/C/LSIC86/SOURCE/HELLO.OBJ"))
      << standin.output;
}

TEST(JobBatch, DosProgramsRunFromAJobOfTheLauncher) {
  NEED_PROGRAMS();
  FreshMachine m;
  ASSERT_EQ(m.init.status, 0) << m.init.output;
  fs::copy_file(Programs::get().path("CHILD.COM"), m.dir + "/C/LSIC86/CHILD.COM");
  fs::copy_file(Programs::get().path("UPPER.COM"), m.dir + "/C/LSIC86/UPPER.COM");
  // A stand-in for VORN leaves a job on its first start, none on the second.
  const std::string& work = m.work;
  std::ofstream(work + "/JOB.TXT") << "@ECHO OFF\r\nCHILD > OUT.TXT\r\n"
                                      "IF ERRORLEVEL 42 ECHO forty-two>EL.TXT\r\n"
                                      "TYPE OUT.TXT | UPPER > UP.TXT\r\n";
  std::string vorn = work + "/vorn";
  std::ofstream(vorn) << "#!/bin/sh\nif [ ! -f \"" << work << "/started\" ]; then touch \"" << work
                      << "/started\"; cp \"" << work << "/JOB.TXT\" JOB.BAT; fi\nexit 0\n";
  fs::permissions(vorn, fs::perms::owner_all);
  lt::Result r = lt::run({lt::bin("vornrun"), "--machine", m.dir}, {{"VORNRUN_VORN", vorn}});
  EXPECT_EQ(r.status, 0) << r.output;
  auto get = [&](const std::string& rel) {
    std::ifstream in(m.dir + "/C/LSIC86/" + rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  EXPECT_EQ(get("OUT.TXT"), "child:\r\n");
  EXPECT_EQ(get("EL.TXT"), "forty-two\r\n");
  EXPECT_EQ(get("UP.TXT"), "CHILD:\r\n");
  EXPECT_EQ(get("CHILD.TXT"), "made by child\r\n");
}

TEST(AtTheTerminal, KeysCtrlCAndTheTerminalGivenBack) {
  NEED_PROGRAMS();
  std::string dir = vt::fresh_machine();
  for (const char* p : {"SPIN.COM", "KEYS.COM", "SJIS.COM"})
    fs::copy_file(Programs::get().path(p), dir + "/C/" + p);
  {
    vt::PtyDriver t({dir + "/C/COMMAND.COM"}, {{"VORN_MACHINE", dir}, {"LANG", "C.UTF-8"}});
    ASSERT_TRUE(t.wait_output("C:\\")) << t.output();
    t.mark();
    t.send("CD \\\r");
    ASSERT_TRUE(t.wait_output("C:\\>")) << t.output();
    t.send("SPIN\r");
    ASSERT_TRUE(t.wait_screen("spinning")) << t.output();
    t.mark();
    // A command typed ahead while the program runs waits for the prompt.
    t.send("ECHO typed ahead\r");
    t.send("\x03");
    ASSERT_TRUE(t.wait_output("^C")) << t.output();
    EXPECT_TRUE(t.wait_screen("typed ahead")) << t.output();
    ASSERT_TRUE(t.wait_output("C:\\>")) << t.output();
    t.settle();
    t.send("KEYS\r");
    ASSERT_TRUE(t.wait_screen("press:")) << t.output();
    t.send("abc");
    EXPECT_TRUE(t.wait_screen("press:[a][b]c[c]")) << t.output();
    t.settle();
    t.send("SJIS\r");
    EXPECT_TRUE(t.wait_output("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e")) << t.output();
    t.settle();
    t.send("EXIT\r");
    EXPECT_EQ(t.wait_exit(), 0);
    EXPECT_TRUE(t.cooked());  // the terminal as it was before
  }
  vt::remove_tree(dir);
}

}  // namespace
