// JOB.BAT byte for byte for every command and kind of source, the make-mode
// values read from a makefile, and the ends where no job may be written.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "jobs/build_text.h"
#include "jobs/jobs.h"
#include "build_fixture.h"

namespace buildtest {
namespace {

using Lines = std::vector<std::string>;

// The escape byte starts the ANSI colour sequences that the batch echoes, so expected lines carry
// it as a raw byte and not as text.
const std::string kEsc = "\033";
const std::string kHyphens = "ECHO    " + std::string(43, '-');
// 13 hyphens, the 15 characters of the title with its blanks, and 15 hyphens make 43, the same
// width as kHyphens. Keep the two in step when the title changes.
const std::string kBanner = "ECHO    " + std::string(13, '-') + " (LSI C86 3.3) " + std::string(15, '-');
// The nine blanks before the rule and the seven after it count, because the job is compared line
// by line as whole strings. An editor that strips trailing blanks cannot harm them in this form.
const std::string kRunHyphens = "ECHO" + std::string(9, ' ') + std::string(59, '-') + std::string(7, ' ');

// Appends the parts in the order given; an empty part adds nothing. The tests build a whole job
// this way from the shared head and tail and the lines that matter to the case.
Lines join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Four lines, followed by the three of header() in a build, so the line that announces the output
// has index 7. The tests that index into a job rely on this count.
const Lines kPrologue = {"ECHO OFF", "CLS", "C:", "CD\\LSIC86"};
const Lines kEpilogue = {"C:", "CD\\LSIC86", "EXIT"};

// SRC comes without a closing backslash: "C:\SRC" gives C:\SRC\ERR.TXT, and a root directory is
// passed as "C:" to give C:\ERR.TXT. The old ERR.TXT has to go first, or a job whose tool never
// ran would show the messages of the job before.
Lines header(const std::string& src) {
  return {"CD BIN", "IF EXIST " + src + "\\ERR.TXT DEL " + src + "\\ERR.TXT", kBanner};
}
// Shows what the tools wrote to ERR.TXT and then holds the screen with PAUSE, since the epilogue
// that follows leaves the batch.
Lines footer(const std::string& src) {
  return {"IF EXIST " + src + "\\ERR.TXT TYPE " + src + "\\ERR.TXT", kHyphens, "PAUSE"};
}
// The directory and file name are set in colour 33 and the text around them goes back to 37. DIR
// may be empty, which is what a make expects when its makefile gives no usable target.
std::string produce(const std::string& dir, const std::string& base, const char* verb = "を出力します") {
  return "ECHO  " + kEsc + "[33m" + dir + kEsc + "[37m に[" + kEsc + "[33m" + base + ".EXE" + kEsc + "[37m] " + verb;
}
const std::string kLccCheck = "IF NOT EXIST LCC.EXE ECHO C:\\LSIC86\\BINに[LCC.EXE] が有りません！";

class JobBatch : public BuildFixture {};

TEST_F(JobBatch, WorkedExampleBuildOfACSource) {
  set_entries({"PROG.C"}, 1);
  EXPECT_FALSE(job(vorn::kCmdBuild));
  // The worked example, line for line.
  Lines expected = {"ECHO OFF",
                    "CLS",
                    "C:",
                    "CD\\LSIC86",
                    "CD BIN",
                    "IF EXIST C:\\SRC\\ERR.TXT DEL C:\\SRC\\ERR.TXT",
                    kBanner,
                    produce("C:\\EXE", "PROG"),
                    kHyphens,
                    kLccCheck,
                    "LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\PROG.C >C:\\SRC\\ERR.TXT",
                    "IF EXIST C:\\SRC\\ERR.TXT TYPE C:\\SRC\\ERR.TXT",
                    kHyphens,
                    "PAUSE",
                    "C:",
                    "CD\\LSIC86",
                    "EXIT"};
  // Comparing the vectors checks count and order as well as text, so an extra or missing line
  // fails too.
  EXPECT_EQ(job_lines(), expected);
  // A build leaves the compiler to the batch: nothing may be run by the call itself.
  EXPECT_TRUE(commands.empty());
  // The screen attribute goes back to white before the job is written.
  EXPECT_NE(screen_bytes.find("\033[0;37m"), std::string::npos);
}

struct MainCase {
  const char* what;
  // Runs after run() has put the default directories back and emptied the options, so a case
  // states only where it differs from them.
  std::function<void(BuildFixture&, vorn::Session&)> setup;
  std::int16_t code;
  Lines expected;  // between prologue and epilogue
};

class MainModeJobs : public BuildFixture {
 public:
  // One fixture serves the whole table, so what a case changes must be undone before the next one.
  // The "-Fc -v" of the second case, left in place, would turn the PROG.EXE expected by the third
  // into PROG.COM.
  void run(const MainCase& c) {
    SCOPED_TRACE(c.what);
    set_source_dir("C:", "\\SRC");
    set_exe_dir("C:", "\\EXE");
    // A NUL in the first byte is enough to empty the option, because these fields are read as C
    // strings.
    for (char* option : {s.cfg.ldop, s.cfg.cpop, s.cfg.optn}) option[0] = '\0';
    // Has to follow the defaults above; the other way round they would wipe out the settings of
    // the case.
    c.setup(*this, s);
    EXPECT_FALSE(job(c.code));
    EXPECT_EQ(job_lines(), join({kPrologue, c.expected, kEpilogue}));
  }
};

// Puts one entry in the list with the cursor on it. The session is taken but not used, so that the
// setups can hand on both of their arguments alike.
void select(BuildFixture& f, vorn::Session&, const char* name) { f.set_entries({name}, 1); }

// The extension picks the tool: .C goes through LCC in one step, .A86 and .ASM through LCC -c and
// then LLD, .RA through RPP and .SA through SAPP. Two blanks in a row in an expected command, as
// in "LLD  -o", mark the place of an empty option.
TEST_F(MainModeJobs, EveryKindAndRunForm) {
  const std::vector<MainCase> cases = {
      {"C source in a root source directory",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.C");
         // An empty directory on drive C: is the root. The source must come out as C:\PROG.C with
         // a single backslash, and the error file as C:\ERR.TXT.
         vorn::copy_text(s.cfg.src_dir, vorn::kFieldCap, "");
       },
       vorn::kCmdBuild,
       join({header("C:"),
             {produce("C:\\EXE", "PROG"), kHyphens, kLccCheck, "LCC -o C:\\EXE\\PROG.EXE C:\\PROG.C >C:\\ERR.TXT"},
             footer("C:")})},
      {"assembler source linked with -Fc: object in the source directory for both lines",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.A86");
         // With -Fc the linker line names PROG.COM in place of PROG.EXE. LCC opens ERR.TXT with
         // ">" and LLD adds with ">>"; a second ">" would lose the assembler's messages.
         vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, "-Fc -v");
       },
       vorn::kCmdBuild,
       join({header("C:\\SRC"),
             {produce("C:\\EXE", "PROG"), kHyphens, kLccCheck,
              "LCC -c C:\\SRC\\PROG.OBJ C:\\SRC\\PROG.A86 >C:\\SRC\\ERR.TXT",
              "LLD -Fc -v -o C:\\EXE\\PROG.COM C:\\SRC\\PROG.OBJ >>C:\\SRC\\ERR.TXT"},
             footer("C:\\SRC")})},
      {"assembler source without -Fc gives an EXE",
       [](BuildFixture& f, vorn::Session& s) { select(f, s, "PROG.ASM"); },
       vorn::kCmdBuild,
       join({header("C:\\SRC"),
             {produce("C:\\EXE", "PROG"), kHyphens, kLccCheck,
              "LCC -c C:\\SRC\\PROG.OBJ C:\\SRC\\PROG.ASM >C:\\SRC\\ERR.TXT",
              "LLD  -o C:\\EXE\\PROG.EXE C:\\SRC\\PROG.OBJ >>C:\\SRC\\ERR.TXT"},
             footer("C:\\SRC")})},
      {"RPP source",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.RA");
         // The preprocessor options follow /W. The header has changed to BIN, so PROG.A86 and
         // PROG.ERR are looked for there, copied to the source directory and then deleted from
         // BIN.
         vorn::copy_text(s.cfg.cpop, vorn::kFieldCap, "-DX");
       },
       vorn::kCmdBuild,
       join({header("C:\\SRC"),
             {"ECHO  [" + kEsc + "[33mPROG.A86" + kEsc + "[37m] を出力します", kHyphens,
              "RPP /W -DX C:\\SRC\\PROG.RA >C:\\SRC\\ERR.TXT", "IF EXIST PROG.A86 COPY PROG.A86 C:\\SRC >NUL",
              "IF EXIST PROG.ERR COPY PROG.ERR C:\\SRC >NUL", "IF EXIST PROG.A86 DEL PROG.A86",
              "IF EXIST PROG.ERR DEL PROG.ERR"},
             footer("C:\\SRC")})},
      {"RPP source in a root source directory: its output is copied to the root",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.RA");
         // The COPY lines need "C:\" with its backslash here. A bare "C:" means the current
         // directory of that drive, which is BIN at this point, so the files would not reach the
         // root.
         vorn::copy_text(s.cfg.src_dir, vorn::kFieldCap, "");
       },
       vorn::kCmdBuild,
       join({header("C:"),
             {"ECHO  [" + kEsc + "[33mPROG.A86" + kEsc + "[37m] を出力します", kHyphens,
              "RPP /W  C:\\PROG.RA >C:\\ERR.TXT", "IF EXIST PROG.A86 COPY PROG.A86 C:\\ >NUL",
              "IF EXIST PROG.ERR COPY PROG.ERR C:\\ >NUL", "IF EXIST PROG.A86 DEL PROG.A86",
              "IF EXIST PROG.ERR DEL PROG.ERR"},
             footer("C:")})},
      {"SAPP source",
       [](BuildFixture& f, vorn::Session& s) { select(f, s, "PROG.SA"); },
       vorn::kCmdBuild,
       join({header("C:\\SRC"),
             {"ECHO  [" + kEsc + "[33mPROG.ASM" + kEsc + "[37m] を出力します", kHyphens,
              "SAPP /O /W  C:\\SRC\\PROG.SA >C:\\SRC\\ERR.TXT", "IF EXIST PROG.ASM COPY PROG.ASM C:\\SRC >NUL",
              "IF EXIST SAPPHEAD.INC COPY SAPPHEAD.INC C:\\SRC >NUL", "IF EXIST PROG.ERR COPY PROG.ERR C:\\SRC >NUL",
              "IF EXIST PROG.ASM DEL PROG.ASM", "IF EXIST SAPPHEAD.INC DEL SAPPHEAD.INC",
              "IF EXIST PROG.ERR DEL PROG.ERR"},
             footer("C:\\SRC")})},
      {"run from an output directory in a root",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.C");
         vorn::copy_text(s.cfg.exe_dir, vorn::kFieldCap, "");
         // The root is held as "C:\" in this field, and the message joins its text straight to it.
         // The change of directory becomes "CD \" where a subdirectory gives "CD\EXE".
         vorn::copy_text(s.cfg.exec, vorn::kFieldCap, "C:\\");
       },
       vorn::kCmdRun,
       {"C:", "CD \\", "IF NOT EXIST PROG.EXE ECHO C:\\に[PROG.EXE] が有りません！", "IF EXIST PROG.EXE PROG.EXE",
        kRunHyphens, "PAUSE"}},
      {"run of a C source with -Fc in the linker options still runs the EXE",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.C");
         // The option changes the program's extension just for assembler sources, so a C source
         // must still be looked for as PROG.EXE.
         vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, "-Fc");
       },
       vorn::kCmdRun,
       {"C:", "CD\\EXE", "IF NOT EXIST PROG.EXE ECHO C:\\EXEに[PROG.EXE] が有りません！", "IF EXIST PROG.EXE PROG.EXE",
        kRunHyphens, "PAUSE"}},
      {"run with arguments of an assembler program linked with -Fc",
       [](BuildFixture& f, vorn::Session& s) {
         select(f, s, "PROG.A86");
         vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, "-Fc");
         // The two blanks between a and b must arrive in the batch unchanged: the arguments are
         // passed on as typed, not split and joined again.
         vorn::copy_text(s.cfg.optn, vorn::kFieldCap, "a  b /X");
       },
       vorn::kCmdRunArgs,
       {"C:", "CD\\EXE", "IF NOT EXIST PROG.COM ECHO C:\\EXEに[PROG.COM] が有りません！",
        "IF EXIST PROG.COM PROG.COM a  b /X", kRunHyphens, "PAUSE"}},
  };
  for (const MainCase& c : cases) run(c);
}

TEST_F(JobBatch, FullLengthOptionsAreCopiedWhole) {
  set_entries({"PROG.A86"}, 1);
  // Fills the field to its last character, so a copy that stopped one short or a line buffer that
  // was too small would show in the linker line.
  const std::string ldop(vorn::kFieldCap, 'L');
  vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, ldop.c_str());
  EXPECT_FALSE(job(vorn::kCmdBuild));
  Lines lines = job_lines();
  // Stops the test before index 11 is read from a job that is too short. The linker line follows 4
  // prologue lines, 3 header lines, the announcement, the hyphens, the LCC check and the LCC line:
  // 4 + 3 + 4 = 11.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[11], "LLD " + ldop + " -o C:\\EXE\\PROG.EXE C:\\SRC\\PROG.OBJ >>C:\\SRC\\ERR.TXT");
}

TEST_F(JobBatch, QuitWritesNoJobAndKeepsAnOldOne) {
  set_entries({"PROG.C"}, 1);
  EXPECT_FALSE(job(vorn::kCmdQuit));
  EXPECT_FALSE(dos_exists("C:\\LSIC86\\JOB.BAT"));
  // The second half starts from a job that exists, to show that quitting neither empties nor
  // deletes it.
  write_host("C:\\LSIC86\\JOB.BAT", "OLD\r\n");
  EXPECT_FALSE(job(vorn::kCmdQuit));
  EXPECT_EQ(read_host("C:\\LSIC86\\JOB.BAT"), "OLD\r\n");
}

TEST_F(JobBatch, JobFileThatCannotBeCreatedEndsVornWithTheWriteError) {
  set_entries({"PROG.C"}, 1);
  // A directory standing at the path of the batch makes the create fail whatever rights the test
  // runs with.
  std::filesystem::create_directories(host("C:\\LSIC86\\JOB.BAT"));
  // The blank answers the error message. That it is used up at the end shows that the message did
  // wait for a key.
  keys(" ");
  // True is the result when the job could not be written; after a written job or a quit the tests
  // expect false.
  EXPECT_TRUE(job(vorn::kCmdBuild));
  EXPECT_NE(screen.find("［JOB.BATは書き込みエラー！］"), 0);
  EXPECT_TRUE(keys_used_up());
}

// ---- make mode

class MakeModeJobs : public BuildFixture {
 protected:
  // Sets up make mode with NAME under the cursor and BYTES as its content in C:\SRC. List
  // positions start at 1, so the entry that set_entries() placed is overwritten and the makefile
  // ends up second.
  void makefile(const std::string& name, const std::string& bytes) {
    set_entries({name}, 2);  // the second makefile of the list
    vorn::copy_text(s.ft.entries[1], vorn::kFieldCap, "A.MKF");
    vorn::copy_text(s.ft.entries[2], vorn::kFieldCap, name.c_str());
    s.ft.entry_count = 2;
    s.cfg.cursor_index = 2;
    // The name up to its first dot, PROG for PROG.MKF. The announcement in the batch uses it even
    // when the target has another name.
    std::string base = name.substr(0, name.find('.'));
    vorn::copy_text(s.ml.base_name, vorn::kFieldCap, base.c_str());
    s.ml.list_mode = vorn::kMakeMode;
    // Any value other than the cursor's 2 would do: a test can then tell a cursor put back to the
    // main list (7) from one left on the makefile (2).
    s.ml.saved_main_index = 7;
    write_host("C:\\SRC\\" + name, bytes);
  }
};

// The sources as a comment, the target with a blank after it and what it depends on, then the
// command. The target is read from the second line, up to that blank.
const std::string kProgMkf =
    "# C:\\SRC\\MAIN.C C:\\SRC\\SUB.A86\r\n"
    "C:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 \r\n"
    "\t LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 \r\n";

TEST_F(MakeModeJobs, MakeRunsMakeOnTheMakefileAndKeepsTheMainPosition) {
  makefile("PROG.MKF", kProgMkf);
  EXPECT_FALSE(job(vorn::kCmdMake));
  EXPECT_EQ(job_lines(),
            join({kPrologue, header("C:\\SRC"),
                  {produce("C:\\EXE", "PROG"), kHyphens,
                   "IF NOT EXIST MAKE.EXE ECHO C:\\LSIC86\\BINに[MAKE.EXE] が有りません！",
                   "MAKE -f C:\\SRC\\PROG.MKF >C:\\SRC\\ERR.TXT"},
                  footer("C:\\SRC"), kEpilogue}));
  // A make goes back to the main list, so the saved position replaces the makefile's.
  EXPECT_EQ(s.cfg.cursor_index, 7);
  EXPECT_TRUE(commands.empty());
}

TEST_F(MakeModeJobs, RemakeDeletesObjectsAndTargetBeforeVornEnds) {
  makefile("PROG.MKF", kProgMkf);
  EXPECT_FALSE(job(vorn::kCmdRemake));
  // These are run at once and are not lines of the batch. The objects go first, then the target
  // named by the dependency line.
  EXPECT_EQ(commands, (Lines{"DEL C:\\SRC\\*.OBJ", "DEL C:\\EXE\\PROG.EXE"}));
  EXPECT_EQ(job_lines(), join({kPrologue, header("C:\\SRC"),
                               {produce("C:\\EXE", "PROG", "を再出力します"), kHyphens,
                                "MAKE -f C:\\SRC\\PROG.MKF >C:\\SRC\\ERR.TXT"},
                               footer("C:\\SRC"), kEpilogue}));
  EXPECT_EQ(s.cfg.cursor_index, 7);
}

// The directory and the program both come from the target C:\EXE\PROG.EXE, split at its last
// backslash.
TEST_F(MakeModeJobs, RunsUseTheTargetAndLeaveTheMakefilePosition) {
  makefile("PROG.MKF", kProgMkf);
  vorn::copy_text(s.cfg.optn, vorn::kFieldCap, "-v x");
  EXPECT_FALSE(job(vorn::kCmdRunArgs));
  EXPECT_EQ(job_lines(), join({kPrologue,
                               {"C:\\", "CD C:\\EXE", "IF NOT EXIST PROG.EXE ECHO C:\\EXEに[PROG.EXE] が有りません！",
                                "IF EXIST PROG.EXE PROG.EXE -v x", kRunHyphens, "PAUSE"},
                               kEpilogue}));
  // Unlike make and remake, a run leaves the cursor on the makefile.
  EXPECT_EQ(s.cfg.cursor_index, 2);
}

TEST_F(MakeModeJobs, TargetInARootDirectory) {
  // Splitting C:\PROG.EXE must keep the backslash with the drive, giving "C:\" and PROG.EXE.
  makefile("PROG.MKF", "# C:\\PROG.C\r\nC:\\PROG.EXE : C:\\PROG.OBJ \r\n\t LCC -o C:\\PROG.EXE C:\\PROG.OBJ \r\n");
  EXPECT_FALSE(job(vorn::kCmdRun));
  EXPECT_EQ(job_lines(), join({kPrologue,
                               {"C:\\", "CD C:\\", "IF NOT EXIST PROG.EXE ECHO C:\\に[PROG.EXE] が有りません！",
                                "IF EXIST PROG.EXE PROG.EXE", kRunHyphens, "PAUSE"},
                               kEpilogue}));
}

TEST_F(MakeModeJobs, TargetWithADoubleByteNameKeepsItsTrailBytes) {
  // ソ is 0x83 0x5C: its trail byte must not be taken for the directory's "\".
  makefile("PROG.MKF", "# C:\\SRC\\A.C\r\nC:\\EXE\\\x83\x5C.EXE : C:\\SRC\\A.OBJ \r\n");
  // Taken as a separator, the trail byte would leave ".EXE" as the name and a directory ending in
  // a lone 0x83. The announcement checked below would then no longer show C:\EXE.
  EXPECT_FALSE(job(vorn::kCmdRemake));
  EXPECT_EQ(commands, (Lines{"DEL C:\\SRC\\*.OBJ", "DEL C:\\EXE\\\x83\x5C.EXE"}));
  EXPECT_EQ(job_lines()[7], produce("C:\\EXE", "PROG", "を再出力します"));
}

// The literal is split after \x7f because the E that follows is a hex digit and would be read into
// the escape. It holds NUL bytes, so its length must come from sizeof less the closing NUL, never
// from strlen.
const char kBinary[] = "\x7f" "ELF\x02\x01\x01\x00\x00 C:\\X \r\n\x00\x00 C:\\EXE\\P.EXE x\r\n";

struct BadMakefile {
  const char* what;
  std::string bytes;  // empty: the makefile is missing
  bool no_target;  // names no target at all (as opposed to a refused one)
};

// Whatever the makefile holds, nothing but the object files is deleted (and
// those only when the makefile names no target at all), nothing read from
// it reaches a command line, and the user is told why.
TEST_F(MakeModeJobs, BadMakefilesDeleteNothingThatWasNotAskedFor) {
  // The first four name no target, the fourth because no blank ends it; a remake then still
  // deletes the objects. The others do yield a target, but one that is refused, and then nothing
  // is deleted.
  const std::vector<BadMakefile> cases = {
      {"missing makefile", "", true},
      {"empty makefile", "\r\n", true},
      {"one line only", "# C:\\SRC\\A.C\r\n", true},
      {"no blank in the dependency line", "# C:\\SRC\\A.C\r\nC:\\EXE\\PROG.EXE:C:\\SRC\\A.OBJ\r\n", true},
      {"binary", std::string(kBinary, sizeof kBinary - 1), false},
      {"wildcard target", "# C:\\SRC\\A.C\r\nC:\\EXE\\*.EXE : C:\\SRC\\A.OBJ \r\n", false},
      {"question mark target", "# C:\\SRC\\A.C\r\nC:\\EXE\\P?.EXE : C:\\SRC\\A.OBJ \r\n", false},
      {"redirection in the target", "# x\r\nC:\\EXE\\P.EXE>C:\\LSIC86\\VORN.CFG : x \r\n", false},
      {"pipe in the target", "# x\r\nC:\\EXE\\P|FORMAT : x \r\n", false},
      {"relative target", "# x\r\nPROG.EXE : x \r\n", false},
      {"batch variable in the target", "# x\r\nC:\\%PATH%\\P.EXE : x \r\n", false},
      {"target with a directory of dots", "# x\r\nC:\\..\\P.EXE : x \r\n", false},
      {"target that is a directory", "# x\r\nC:\\EXE : x \r\n", false},
  };
  for (const BadMakefile& c : cases) {
    SCOPED_TRACE(c.what);
    commands.clear();
    screen.reset();
    makefile("PROG.MKF", c.bytes);
    // The helper always writes a file, so the missing one is made by taking it away again. The
    // empty makefile therefore holds a line end and not an empty string.
    if (c.bytes.empty()) std::filesystem::remove(host("C:\\SRC\\PROG.MKF"));
    keys(" ");
    // A bad makefile does not stop the remake from returning normally; it shows its message, takes
    // the key and leaves the cursor at the saved position.
    EXPECT_FALSE(job(vorn::kCmdRemake));
    EXPECT_TRUE(keys_used_up()) << "no message was shown";
    if (c.no_target) {
      EXPECT_EQ(commands, (Lines{"DEL C:\\SRC\\*.OBJ"}));
    } else {
      EXPECT_TRUE(commands.empty());
    }
    EXPECT_EQ(s.cfg.cursor_index, 7);
    // A run of such a makefile starts nothing: the batch only comes back.
    s.cfg.cursor_index = 2;
    keys(" ");
    EXPECT_FALSE(job(vorn::kCmdRun));
    EXPECT_EQ(job_lines(), join({kPrologue, kEpilogue}));
    // A make still runs MAKE, which reports the makefile's faults itself.
    keys(" ");
    EXPECT_FALSE(job(vorn::kCmdMake));
    Lines make = job_lines();
    // 4 prologue, 3 header, 4 for the make itself, 3 footer and 3 epilogue lines make 17. The
    // check guards the indexes 7 and 10 below.
    ASSERT_EQ(make.size(), 17u);
    // Without a usable target there is no directory to show, so its place between the colours
    // stays empty.
    EXPECT_EQ(make[7], produce("", "PROG"));
    EXPECT_EQ(make[10], "MAKE -f C:\\SRC\\PROG.MKF >C:\\SRC\\ERR.TXT");
  }
}

// Without a job to build them again, the objects and the program stay.
TEST_F(MakeModeJobs, RemakeWithAJobFileThatCannotBeCreatedDeletesNothing) {
  makefile("PROG.MKF", kProgMkf);
  std::filesystem::create_directories(host("C:\\LSIC86\\JOB.BAT"));
  keys(" ");
  EXPECT_TRUE(job(vorn::kCmdRemake));
  EXPECT_NE(screen.find("［JOB.BATは書き込みエラー！］"), 0);
  // The batch has to be opened before the first DEL runs; deleting first would already have cost
  // the objects by the time the error is known.
  EXPECT_TRUE(commands.empty());
}

TEST_F(MakeModeJobs, ALongFirstLineDoesNotHideTheDependencyLine) {
  // Grows by 18 characters a turn from 1, and ends at 1 + 17 * 18 = 307. The reader must drop the
  // rest of such a line, or that rest would be taken for the dependency line.
  std::string first = "#";
  while (first.size() < 300) first += " C:\\SRC\\ABCDEFGH.C";
  makefile("PROG.MKF", first + "\r\nC:\\EXE\\PROG.EXE : C:\\SRC\\ABCDEFGH.OBJ \r\n");
  EXPECT_FALSE(job(vorn::kCmdRemake));
  EXPECT_EQ(commands, (Lines{"DEL C:\\SRC\\*.OBJ", "DEL C:\\EXE\\PROG.EXE"}));
}

// The dependency line's target at the longest path a command may hold, and
// one byte over it; blanks other than the one after the target are the
// makefile's own (a tab is no binary byte).
TEST_F(MakeModeJobs, TargetsAtThePathBound) {
  // 3 characters for the drive and 8 * 9 for the directories make 75, so the three names give
  // paths of 79, 80 and 81 characters.
  std::string dirs = "C:\\";
  for (int i = 0; i < 8; ++i) dirs += "ABCDEFGH\\";
  const std::string below = dirs + "P.EX", at_bound = dirs + "P.EXE", over = dirs + "PQ.EXE";
  // Ties these lengths to the constant: if the bound changes, the test stops here and does not go
  // on testing the wrong edge.
  ASSERT_EQ(at_bound.size(), vorn::build::kPathCap);
  struct Case {
    std::string what, second_line;
    Lines commands;  // of a remake; empty: refused with the message
  } cases[] = {
      {"one below the bound", below + " : C:\\SRC\\A.OBJ \r\n", {"DEL C:\\SRC\\*.OBJ", "DEL " + below}},
      {"at the bound", at_bound + " : C:\\SRC\\A.OBJ \r\n", {"DEL C:\\SRC\\*.OBJ", "DEL " + at_bound}},
      {"one over the bound", over + " : C:\\SRC\\A.OBJ \r\n", {}},
      {"a tab in the dependency line", "C:\\EXE\\PROG.EXE : C:\\SRC\\A.OBJ\tC:\\SRC\\B.OBJ\r\n",
       {"DEL C:\\SRC\\*.OBJ", "DEL C:\\EXE\\PROG.EXE"}},
      {"a tab in the first line", "C:\\EXE\\PROG.EXE : C:\\SRC\\A.OBJ \r\n",
       {"DEL C:\\SRC\\*.OBJ", "DEL C:\\EXE\\PROG.EXE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    commands.clear();
    screen.reset();
    // The case is picked by its text, so a change of the wording in the table must be made here as
    // well, or the tab is silently no longer tested.
    const std::string first = c.what == "a tab in the first line" ? "#\tC:\\SRC\\A.C" : "# C:\\SRC\\A.C";
    makefile("PROG.MKF", first + "\r\n" + c.second_line);
    // A key is queued just for a refusal. An accepted target shows no message, and the blank would
    // be left over and fail the last check.
    if (c.commands.empty()) keys(" ");
    EXPECT_FALSE(job(vorn::kCmdRemake));
    EXPECT_EQ(commands, c.commands);
    // Both sides are truth values: the message must be on the screen exactly when no command is
    // expected.
    EXPECT_EQ(screen.find("の出力ファイル名が正しく有りません！］") != 0, c.commands.empty());
    EXPECT_TRUE(keys_used_up());
  }
}

// A makefile line one below, at and one over the line capacity: the reader
// keeps at most the capacity and never writes past it.
TEST_F(MakeModeJobs, MakefileLinesAtTheirCapacity) {
  constexpr std::size_t cap = vorn::build::kMakefileLineCap;
  using vorn::build::LineRead;
  struct Case {
    std::size_t length;
    // A line of exactly the capacity is still whole; one character more makes it too long.
    LineRead state;
  } cases[] = {
      {cap - 1, LineRead::kLine}, {cap, LineRead::kLine}, {cap + 1, LineRead::kTooLong}, {cap + 2, LineRead::kTooLong}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string line(c.length, 'x');
    // The second line shows where the reader stands after the first.
    write_host("C:\\SRC\\L.TXT", line + "\r\nnext\r\n");
    auto f = dos::File::open("C:\\SRC\\L.TXT", "r");
    ASSERT_TRUE(f);
    // Room for the capacity, its closing NUL and 7 guard bytes, which are filled with '#' and must
    // still be there after the read.
    char buf[cap + 8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(vorn::build::read_whole_line(*f, buf, cap), c.state);
    // A line that is too long still leaves its first cap characters in the buffer, closed by a
    // NUL.
    EXPECT_EQ(std::string(buf), line.substr(0, cap));
    EXPECT_EQ(std::string(buf + cap + 1, 7), std::string(7, '#')) << "written past the capacity";
    // The rest of a long line must have been read away up to its end, so that this call gets
    // "next" and not the surplus x's.
    EXPECT_EQ(vorn::build::read_whole_line(*f, buf, cap), LineRead::kLine);
    EXPECT_STREQ(buf, "next");
    f->close();
  }
}

}  // namespace
}  // namespace buildtest
