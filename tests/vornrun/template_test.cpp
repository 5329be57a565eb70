// vornrun --init and the program refresh: what a fresh machine holds, and
// how a machine takes newer programs over from the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"

namespace {

namespace fs = std::filesystem;

// Each test works on a machine directory of its own, kept in m_ and removed in TearDown, so it may
// overwrite, age or delete files there without affecting the next test. lsic() turns a path
// relative to C:\LSIC86 into the host path below m_. Tests of --init, the default location and bad
// arguments use plain TEST instead, because they need a directory that holds no machine yet.
class FreshMachine : public ::testing::Test {
 protected:
  void SetUp() override { m_ = vt::fresh_machine(); }
  void TearDown() override { vt::remove_tree(m_); }
  std::string lsic(const std::string& rel) const { return m_ + "/C/LSIC86/" + rel; }
  std::string m_;
};

TEST_F(FreshMachine, HoldsThePackageTheProgramsAndTheSettings) {
  for (const char* f : {"COMMON.C", "COMMON.A86", "COMMON.ASM", "COMMON.RA", "COMMON.SA", "KEY.TXT", "BIN/_LCC",
                        "SOURCE/HELLO.C", "SOURCE/BAD.C", "SOURCE/MAIN.C", "SOURCE/SUB.C"}) {
    EXPECT_TRUE(fs::is_regular_file(lsic(f))) << f;
  }
  EXPECT_TRUE(fs::is_directory(lsic("SOURCE/EXEC")));
  EXPECT_TRUE(fs::is_directory(lsic("MAN")));
  for (const char* p : {"LCC.EXE", "MAKE.EXE", "LLD.EXE", "RPP.EXE", "SAPP.EXE", "SE3.EXE", "VZ.EXE", "JED.EXE",
                        "VI.EXE", "VIM.EXE", "NVIM.EXE", "EMACS.EXE", "NANO.EXE", "PICO.EXE", "MICRO.EXE", "JOE.EXE",
                        "MG.EXE", "NE.EXE", "HX.EXE", "MCEDIT.EXE"}) {
    EXPECT_TRUE(lt::executable(lsic(std::string("BIN/") + p))) << p;
  }
  EXPECT_TRUE(lt::executable(m_ + "/C/COMMAND.COM"));
  // The compiler stand-ins once more outside the drives, for tools=standins.
  for (const char* p : {"LCC.EXE", "MAKE.EXE", "LLD.EXE", "RPP.EXE", "SAPP.EXE", "SE3.EXE", "VZ.EXE"}) {
    EXPECT_TRUE(lt::executable(m_ + "/standins/" + p)) << p;
  }
  std::string cfg = vt::read_file(m_ + "/machine.cfg");
  // The newline inside the searched text pins the end of the value: a PATH with a second directory
  // appended would not match.
  EXPECT_NE(cfg.find("set COMSPEC=C:\\COMMAND.COM\n"), std::string::npos);
  EXPECT_NE(cfg.find("set PATH=C:\\LSIC86\\BIN\n"), std::string::npos);
  // No settings of VORN's own: its first start is a first start.
  for (const auto& e : fs::recursive_directory_iterator(m_)) {
    EXPECT_NE(e.path().filename().string(), "VORN.CFG") << e.path();
  }
}

TEST_F(FreshMachine, TextsAreShiftJisWithDosLineEnds) {
  struct Case {
    const char* file;
    std::string japanese;  // Shift_JIS here: narrow literals are compiled to it
  };
  const Case cases[] = {
      {"KEY.TXT", "キー操作の説明"}, {"COMMON.C", "ファイル名"},        {"COMMON.A86", "ひな形"},
      {"BIN/_LCC", "設定ファイル"},  {"SOURCE/HELLO.C", "こんにちは"}, {"SOURCE/BAD.C", "わざと"},
  };
  for (const auto& c : cases) {
    std::string text = vt::read_file(lsic(c.file));
    EXPECT_NE(text.find(c.japanese), std::string::npos) << c.file;
    // This has to stop the test before the substr below: for an empty text size() - 2 wraps round
    // to a huge position and substr throws std::out_of_range.
    ASSERT_FALSE(text.empty()) << c.file;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.file;
    // Visits every LF and requires a CR just before it; i > 0 keeps text[i - 1] in range when the
    // file starts with an LF. In "a\r\nb\n" the LF at byte 2 passes and the one at byte 4 fails.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << c.file << " has a bare LF at byte " << i;
    }
  }
}

TEST_F(FreshMachine, KeyHelpFitsTheScreen) {
  std::string text = vt::read_file(lsic("KEY.TXT"));
  std::size_t start = 0;
  int line = 1;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    // The length is in bytes, which for Shift_JIS equals screen columns, since a full-width
    // character takes two of each: 39 of them make 78 and pass, 40 make 80 and fail.
    EXPECT_LE(end - start, 79u) << "KEY.TXT line " << line;
    // Skips the CR and LF. The ASSERT above matters here: with end at npos the sum would wrap to 1
    // and the loop would never finish.
    start = end + 2;
    ++line;
  }
}

TEST(Init, RefusesADirectoryThatIsNotEmpty) {
  std::string dir = vt::temp_dir();
  vt::write_file(dir + "/keep.txt", "mine");
  lt::Result r = lt::run({lt::bin("vornrun"), "--init", dir});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("not empty"), std::string::npos) << r.output;
  // The refusal has to come before anything is written: the user's file is unchanged and no
  // machine.cfg appears beside it.
  EXPECT_EQ(vt::read_file(dir + "/keep.txt"), "mine");
  EXPECT_FALSE(lt::exists(dir + "/machine.cfg"));
  vt::remove_tree(dir);
}

TEST(Init, MakesMissingParents) {
  std::string dir = vt::temp_dir();
  lt::Result r = lt::run({lt::bin("vornrun"), "--init", dir + "/a/b"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(lt::exists(dir + "/a/b/C/LSIC86/KEY.TXT"));
  vt::remove_tree(dir);
}

TEST(Machine, RunRefusesADirectoryThatIsNoMachine) {
  std::string dir = vt::temp_dir();
  // /bin/true in VORN's place would let a launch end with 0, so a nonzero status shows that the
  // launcher itself refused.
  lt::Result r = lt::run({lt::bin("vornrun"), "--machine", dir}, {{"VORNRUN_VORN", "/bin/true"}});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("--init"), std::string::npos) << r.output;
  vt::remove_tree(dir);
}

TEST_F(FreshMachine, OlderOrMissingProgramsAreRefreshedOthersLeftAlone) {
  const std::string lcc = lsic("BIN/LCC.EXE");
  const std::string lld = lsic("BIN/LLD.EXE");
  const std::string cfg_before = vt::read_file(m_ + "/machine.cfg");
  const std::string built_lcc = vt::read_file(lt::bin("standin_lcc"));
  vt::write_file(lcc, "old program");
  // Set after the write, which would otherwise leave the file with the current time. MAKE.EXE
  // below gets the same old date, so the test also proves that age alone does not get a file
  // replaced.
  lt::set_mtime(lcc, 946684800);  // 2000-01-01: older than any build
  fs::remove(lld);
  // A program the user installed and a text the user edited stay as they are;
  // so does the package's own MAKE.EXE (a DOS program) put over the stand-in.
  const std::string make = lsic("BIN/MAKE.EXE");
  // The explicit length 6 keeps the zero bytes; built from the bare literal, the string would stop
  // after three characters. With the 26 zeros the file is 32 bytes long.
  const std::string real_make = std::string("MZ\x10\x00\x01\x00", 6) + std::string(26, '\0');
  vt::write_file(make, real_make);
  lt::set_mtime(make, 946684800);
  vt::write_file(lsic("BIN/MINE.EXE"), "mine");
  vt::write_file(lsic("KEY.TXT"), "edited");

  // An ordinary start is what triggers the refresh, with no option for it; /bin/true ends the
  // cycle at once.
  lt::Result r = lt::run({lt::bin("vornrun"), "--machine", m_}, {{"VORNRUN_VORN", "/bin/true"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(vt::read_file(lcc), built_lcc);
  EXPECT_TRUE(lt::executable(lcc));
  EXPECT_TRUE(lt::executable(lld));
  EXPECT_EQ(vt::read_file(lsic("BIN/MINE.EXE")), "mine");
  EXPECT_EQ(vt::read_file(make), real_make);
  EXPECT_EQ(vt::read_file(lsic("KEY.TXT")), "edited");
  EXPECT_EQ(vt::read_file(m_ + "/machine.cfg"), cfg_before);
}

TEST(DefaultMachine, MadeOnFirstUseUnderXdgDataHome) {
  std::string data = vt::temp_dir();
  std::string home = vt::temp_dir();
  // HOME points to a temporary directory even while XDG_DATA_HOME is set, so a wrong choice of
  // location cannot touch the real home.
  std::map<std::string, std::string> env = {{"XDG_DATA_HOME", data}, {"HOME", home}, {"VORNRUN_VORN", "/bin/true"}};
  lt::Result r = lt::run({lt::bin("vornrun")}, env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(lt::exists(data + "/vorn/machine/C/LSIC86/KEY.TXT"));
  // Without XDG_DATA_HOME it lives under the home directory.
  env.erase("XDG_DATA_HOME");
  r = lt::run({lt::bin("vornrun")}, env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(lt::exists(home + "/.local/share/vorn/machine/machine.cfg"));
  vt::remove_tree(data);
  vt::remove_tree(home);
}

TEST(Usage, HelpAndBadArguments) {
  lt::Result help = lt::run({lt::bin("vornrun"), "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--init DIR"), std::string::npos);
  // A bad command line never starts anything: no vorn is run, no machine made.
  std::string data = vt::temp_dir();
  std::map<std::string, std::string> env = {{"XDG_DATA_HOME", data}, {"VORNRUN_VORN", "/bin/true"}};
  // An unknown option, two modes at once, options lacking their value, and options with an empty
  // value.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--init", "/tmp/x", "--machine", "/tmp/y"}, {"--init"}, {"--machine"}, {"--init", ""},
      {"--machine", ""}};
  for (const auto& args : bad) {
    std::vector<std::string> argv{lt::bin("vornrun")};
    argv.insert(argv.end(), args.begin(), args.end());
    lt::Result r = lt::run(argv, env);
    // Status 2 is kept apart from the 0 that a started /bin/true would give. The argument count in
    // the message tells {"--init"} (1) from {"--init", ""} (2).
    EXPECT_EQ(r.status, 2) << args[0] << " " << args.size() << ": " << r.output;
  }
  EXPECT_FALSE(lt::exists(data + "/vorn/machine"));
  vt::remove_tree(data);
}

}  // namespace
