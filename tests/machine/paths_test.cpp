// DOS path resolution against a host folder tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "machine/machine.h"
#include "temp_machine.h"

using machine_test::TempMachine;
using machine_test::utf8;

namespace {

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    m.mkdir("C/LSIC86/Bin");
    m.write("C/prog.c", "x");
    m.write("C/LSIC86/COMMON.C", "x");
    ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);
  }
  TempMachine m;
};

struct Case {
  const char* path;
  int rc;
  const char* dos;   // canonical DOS path when rc == 0
  const char* host;  // relative to the machine directory
  bool exists;
};

TEST_F(Paths, ResolvesTheDosForms) {
  const Case cases[] = {
      {"C:\\LSIC86\\BIN", 0, "C:\\LSIC86\\BIN", "C/LSIC86/Bin", true},
      {"c:\\lsic86\\common.c", 0, "C:\\LSIC86\\COMMON.C", "C/LSIC86/COMMON.C", true},
      {"common.c", 0, "C:\\LSIC86\\COMMON.C", "C/LSIC86/COMMON.C", true},
      {"bin\\..\\..\\PROG.C", 0, "C:\\PROG.C", "C/prog.c", true},
      {".\\BIN\\.", 0, "C:\\LSIC86\\BIN", "C/LSIC86/Bin", true},
      {".", 0, "C:\\LSIC86", "C/LSIC86", true},
      {"..", 0, "C:\\", "C", true},
      {"\\", 0, "C:\\", "C", true},
      {"C:", 0, "C:\\LSIC86", "C/LSIC86", true},
      {"C:\\LSIC86\\", 0, "C:\\LSIC86", "C/LSIC86", true},
      {"/lsic86/bin", 0, "C:\\LSIC86\\BIN", "C/LSIC86/Bin", true},
      {"C:new.c", 0, "C:\\LSIC86\\NEW.C", "C/LSIC86/NEW.C", false},  // drive-relative
      {"d:x.c", 0, "D:\\X.C", "D/X.C", false},
      {"D:\\SUB\\X.C", 3, "", "", false},       // a missing folder on the way
      {"C:\\PROG.C\\X.C", 3, "", "", false},    // a file on the way
      {"\\..", 3, "", "", false},               // above the root
      {"C:\\LSIC86\\\\X.C", 3, "", "", false},  // empty component
      {"a long name.c", 3, "", "", false},
      {"TOOLONGNAME.C", 0, "C:\\LSIC86\\TOOLONGN.C", "C/LSIC86/TOOLONGN.C", false},  // cut, as DOS does
      {"A.CDEF", 0, "C:\\LSIC86\\A.CDE", "C/LSIC86/A.CDE", false},
      {"A.B.C", 3, "", "", false},
      {"X|Y.C", 3, "", "", false},
      {"", 3, "", "", false},
      {"Q:\\X.C", 15, "", "", false},
      {"B:\\X.C", 15, "", "", false},  // a letter without a folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    dos::ResolvedPath r;
    ASSERT_EQ(dos::resolve(c.path, r), c.rc);
    if (c.rc != 0) continue;
    EXPECT_EQ(r.dos, c.dos);
    EXPECT_EQ(r.host, m.host(c.host));
    EXPECT_EQ(r.exists, c.exists);
    EXPECT_EQ(r.drive, c.dos[0] - 'A' + 1);
  }
}

TEST_F(Paths, RefusesPathsLongerThanDosKeeps) {
  // Seven 8-byte folders make a 63-byte directory part; an eighth is too many
  // even though the whole path would still be under 80 bytes.
  std::string dos = "C:", host = "C";
  for (int i = 0; i < 8; ++i) {
    dos += "\\AAAAAAA" + std::to_string(i);
    host += "/AAAAAAA" + std::to_string(i);
  }
  m.mkdir(host);
  std::string seven = dos.substr(0, 2 + 7 * 9);
  dos::ResolvedPath r;
  EXPECT_EQ(dos::resolve(seven + "\\X.C", r), 0);
  EXPECT_EQ(dos::resolve(dos + "\\X", r), 3);
  EXPECT_EQ(dos::resolve("C:\\" + std::string(90, 'A'), r), 3);
  EXPECT_EQ(dos::change_directory(dos), 3);
}

TEST_F(Paths, NamesThatFoldToOneAreNeitherVisible) {
  m.write("C/dup.c", "1");
  m.write("C/DUP.C", "2");
  dos::ResolvedPath r;
  EXPECT_EQ(dos::resolve("C:\\DUP.C", r), 3);
  EXPECT_FALSE(dos::file_exists("C:\\dup.c"));
  // Opening it for writing must not clobber either host file.
  EXPECT_EQ(dos::File::open("C:\\DUP.C", "w"), nullptr);
  EXPECT_EQ(m.read("C/DUP.C"), "2");
}

TEST_F(Paths, DoubleByteNames) {
  m.write("C/" + utf8(u8"テスト.c"), "x");     // trail bytes 0x65 0x58 0x67 stay as they are
  m.write("C/" + utf8(u8"ソフト.c"), "x");     // 0x83 0x5C: would split at a "\"
  dos::ResolvedPath r;
  ASSERT_EQ(dos::resolve("C:\\テスト.c", r), 0);
  EXPECT_EQ(r.dos, "C:\\テスト.C");
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.host, m.host("C/" + utf8(u8"テスト.c")));
  EXPECT_EQ(dos::resolve("C:\\ソフト.C", r), 3);
  // A new name keeps its trail byte 0x61 ("ヂ") while the rest is upper-cased.
  ASSERT_EQ(dos::resolve("C:\\ヂa.c", r), 0);
  EXPECT_EQ(r.dos, "C:\\ヂA.C");
  EXPECT_EQ(r.host, m.host("C/" + utf8(u8"ヂA.C")));
  EXPECT_EQ(dos::dos_path_of_host(m.host("C/" + utf8(u8"テスト.c"))), "C:\\テスト.C");
}

TEST(ValidNames, EightThreeRule) {
  struct { const char* name; bool valid; } cases[] = {
      {"PROG.C", true}, {"prog.c", true}, {"MAKEFILE", true}, {"ABCDEFGH.XYZ", true},
      {"A-B_C~1.@", true}, {"テスト.C", true}, {"ｱｲｳ.TXT", true},
      {"ABCDEFGHI", false}, {"A.XYZW", false}, {"A.", false}, {".A", false}, {"", false},
      {"A B.C", false}, {"A;B", false}, {"A$B", false}, {"A*B", false}, {"A?", false},
      {"テストテスト.C", false},  // 12 bytes before the dot
      {"ソ.C", false},            // trail byte 0x5C
      {"\x83", false},            // a lead byte alone
      {".", false}, {"..", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::valid_83_name(c.name), c.valid) << c.name;
}

TEST_F(Paths, HostPathsMapBackToDosPaths) {
  EXPECT_EQ(dos::dos_path_of_host(m.host("C/LSIC86/Bin")), "C:\\LSIC86\\BIN");
  EXPECT_EQ(dos::dos_path_of_host(m.host("C")), "C:\\");
  EXPECT_EQ(dos::dos_path_of_host(m.host("C/LSIC86/NEW.C")), "C:\\LSIC86\\NEW.C");
  EXPECT_EQ(dos::dos_path_of_host(m.host("C/a long name.c")), "");
  EXPECT_EQ(dos::dos_path_of_host("/etc/passwd"), "");
  m.write("C/dup.c", "1");
  m.write("C/Dup.C", "2");
  EXPECT_EQ(dos::dos_path_of_host(m.host("C/dup.c")), "");  // DOS cannot reach it
  EXPECT_EQ(dos::host_path("C:\\LSIC86\\BIN"), m.host("C/LSIC86/Bin"));
  EXPECT_EQ(dos::host_path("Q:\\X"), "");
}

// A folder's listing is kept between lookups; whatever changes the folder,
// the next lookup sees it, however soon after the last one it comes.
TEST_F(Paths, AFolderChangedBetweenLookupsIsSeenAtOnce) {
  namespace fs = std::filesystem;
  struct Change {
    const char* what;
    void (*change)(const TempMachine&);
    const char* path;
    int rc;
    const char* host;  // relative to the machine directory
    bool exists;
  } changes[] = {
      {"a file added", [](const TempMachine& t) { t.write("C/LSIC86/new.c", ""); }, "NEW.C", 0, "C/LSIC86/new.c",
       true},
      {"a file removed", [](const TempMachine& t) { fs::remove(t.host("C/LSIC86/COMMON.C")); }, "COMMON.C", 0,
       "C/LSIC86/COMMON.C", false},
      {"renamed, same length", [](const TempMachine& t) { fs::rename(t.host("C/prog.c"), t.host("C/prob.c")); },
       "C:\\PROB.C", 0, "C/prob.c", true},
      {"a second name folding to it", [](const TempMachine& t) { t.write("C/Prog.C", ""); }, "C:\\PROG.C", 2, "",
       false},
      {"a folder added under a folder looked at", [](const TempMachine& t) { t.mkdir("C/LSIC86/Bin/sub"); },
       "BIN\\SUB", 0, "C/LSIC86/Bin/sub", true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    TempMachine t;
    t.mkdir("C/LSIC86/Bin");
    t.write("C/prog.c", "x");
    t.write("C/LSIC86/COMMON.C", "x");
    ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);
    // Every folder on the way looked up once, as it stood.
    dos::ResolvedPath before;
    ASSERT_EQ(dos::resolve(c.path, before), 0);
    ASSERT_EQ(dos::resolve("C:\\PROG.C", before), 0);
    ASSERT_EQ(dos::resolve("BIN\\X", before), 0);
    c.change(t);
    dos::ResolvedPath r;
    const int rc = dos::resolve(c.path, r);
    EXPECT_EQ(rc == 0 ? 0 : 2, c.rc);
    if (rc == 0) {
      EXPECT_EQ(r.host, t.host(c.host));
      EXPECT_EQ(r.exists, c.exists);
    }
  }
}

}  // namespace
