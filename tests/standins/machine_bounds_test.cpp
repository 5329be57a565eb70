// The compiler and MAKE stand-ins keep to the machine's drives: a name the
// machine refuses (".." past a root, a host path outside every drive) is
// refused by them too, and no argument makes a file appear outside the
// machine or under a host name the DOS side cannot see.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "program_support.h"
#include "pty_driver.h"

namespace fs = std::filesystem;

namespace {

// A machine M inside an outer folder O that also holds x/ (a folder a
// path escaping the machine would reach).
class Bounds : public ::testing::Test {
 protected:
  void SetUp() override {
    outer_ = vt::temp_dir();
    m_ = outer_ + "/M";
    lt::Result init = lt::run({lt::bin("vornrun"), "--init", m_});
    ASSERT_EQ(init.status, 0) << init.output;
    fs::create_directories(outer_ + "/x");
    vt::write_file(outer_ + "/x/S.C", "int main(void) { return 0; }\n");
    vt::write_file(outer_ + "/x/OUT.MKF", lt::dos_lines({"Z.EXE : HELLO.C", "\tLCC -o Z.EXE HELLO.C"}));
    src_ = m_ + "/C/LSIC86/SOURCE";
    ASSERT_EQ(vcom("CD \\LSIC86\\SOURCE").status, 0);
  }
  void TearDown() override { vt::remove_tree(outer_); }

  lt::Result vcom(const std::string& line) {
    return lt::run({m_ + "/C/COMMAND.COM", "/C", line}, {{"VORN_MACHINE", m_}}, m_);
  }
  // Every file under O, and every name inside M the DOS side could not see
  // (a backslash or a dot-dot in a host name).
  std::set<std::string> files() {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(outer_)) {
      std::string p = e.path().string();
      if (p.rfind(m_ + "/", 0) == 0) {
        std::string leaf = e.path().filename().string();
        if (leaf.find('\\') != std::string::npos || leaf.find("..") != std::string::npos) out.insert(p);
        continue;
      }
      out.insert(p);
    }
    return out;
  }
  std::string outer_, m_, src_;
};

TEST_F(Bounds, LccRefusesNamesTheMachineRefuses) {
  const std::string x = outer_ + "/x";
  const std::string cases[] = {
      "LCC -o ../../../../x/Z.EXE HELLO.C",
      "LCC -o ..\\..\\..\\..\\x\\Z.EXE HELLO.C",
      "LCC -o ..\\..\\..\\Y.EXE HELLO.C",  // one above the root
      "LCC -o" + x + "/Z.EXE HELLO.C",
      "LCC -o " + x + "/Z.EXE HELLO.C",
      "LCC -c ..\\..\\..\\A.OBJ HELLO.C",
      "LCC -c -o ..\\..\\..\\A.OBJ HELLO.C",
      "LCC -o Z.EXE ..\\..\\..\\..\\x\\S.C",
      "LCC -o Z.EXE " + x + "/S.C",
      "LCC -I..\\..\\..\\..\\x -o Z.EXE HELLO.C",
      "LCC -I" + x + " -o Z.EXE HELLO.C",
      "LCC -o C:\\NODIR\\Z.EXE HELLO.C",
  };
  const std::set<std::string> before = files();
  for (const auto& line : cases) {
    lt::Result r = vcom(line);
    EXPECT_NE(r.status, 0) << line << "\n" << r.output;
    EXPECT_NE(r.output.find("パスが見つかりません"), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(files(), before) << line;
    EXPECT_FALSE(lt::exists(src_ + "/Z.EXE")) << line;
  }
}

TEST_F(Bounds, LccStillTakesEveryNameOnTheMachine) {
  struct Case {
    std::string line, made;  // made: host path relative to C/LSIC86
  } cases[] = {
      {"LCC -o ..\\Z1.EXE HELLO.C", "Z1.EXE"},
      {"LCC -o ..\\..\\Z2.EXE HELLO.C", "../Z2.EXE"},  // C:\ itself, the root
      {"LCC -o " + m_ + "/C/LSIC86/SOURCE/Z3.EXE HELLO.C", "SOURCE/Z3.EXE"},
      {"LCC -o Z4.EXE " + m_ + "/C/LSIC86/SOURCE/HELLO.C", "SOURCE/Z4.EXE"},
      {"LCC -c ..\\H.OBJ HELLO.C", "H.OBJ"},
  };
  const std::set<std::string> before = files();
  for (const auto& c : cases) {
    lt::Result r = vcom(c.line);
    EXPECT_EQ(r.status, 0) << c.line << "\n" << r.output;
    EXPECT_TRUE(lt::exists(m_ + "/C/LSIC86/" + c.made)) << c.line;
  }
  EXPECT_EQ(files(), before);
}

TEST_F(Bounds, MakeRefusesNamesTheMachineRefuses) {
  const std::string x = outer_ + "/x";
  vt::write_file(src_ + "/OUT.MKF", lt::dos_lines({"..\\..\\..\\..\\x\\Z.EXE : HELLO.C",
                                                     "\tECHO made >..\\..\\..\\..\\x\\MADE.TXT"}));
  vt::write_file(src_ + "/DEP.MKF", lt::dos_lines({"Z.EXE : ..\\..\\..\\..\\x\\S.C", "\tLCC -o Z.EXE HELLO.C"}));
  const std::string cases[] = {
      "MAKE -f ..\\..\\..\\..\\x\\OUT.MKF",
      "MAKE -f ../../../../x/OUT.MKF",
      "MAKE -f " + x + "/OUT.MKF",
      "MAKE -f OUT.MKF",
      "MAKE -f DEP.MKF",
      "MAKE -f DEP.MKF ..\\..\\..\\Z.EXE",
  };
  const std::set<std::string> before = files();
  for (const auto& line : cases) {
    lt::Result r = vcom(line);
    EXPECT_NE(r.status, 0) << line << "\n" << r.output;
    EXPECT_EQ(files(), before) << line;
    EXPECT_FALSE(lt::exists(src_ + "/Z.EXE")) << line;
  }
  // A makefile given by a host path on the machine still works.
  vt::write_file(src_ + "/GOOD.MKF", lt::dos_lines({"Z.EXE : HELLO.C", "\tLCC -o Z.EXE HELLO.C"}));
  lt::Result r = vcom("MAKE -f " + src_ + "/GOOD.MKF");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(lt::exists(src_ + "/Z.EXE"));
}

// A long chain of dependencies is made; only a real cycle is called one.
TEST_F(Bounds, MakeFollowsALongChainAndNamesOnlyCyclesCircular) {
  struct Case {
    int links;
    bool cycle;
    const char* said;  // in the output, or "" for success
  } cases[] = {
      {65, false, ""},
      {200, false, ""},
      {1000, false, ""},
      {1001, false, "深すぎます"},
      {3, true, "循環しています"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (int i = 0; i < c.links; ++i) {
      std::string dep = i + 1 < c.links ? "T" + std::to_string(i + 1) : (c.cycle ? "T0" : "HELLO.C");
      lines.push_back("T" + std::to_string(i) + " : " + dep);
    }
    lines.push_back("\tECHO x >LAST.TXT");
    vt::write_file(src_ + "/CHAIN.MKF", lt::dos_lines(lines));
    lt::Result r = vcom("MAKE -f CHAIN.MKF");
    if (*c.said) {
      EXPECT_NE(r.status, 0) << c.links;
      EXPECT_NE(r.output.find(c.said), std::string::npos) << c.links << "\n" << r.output.substr(0, 300);
    } else {
      EXPECT_EQ(r.status, 0) << c.links << "\n" << r.output.substr(0, 300);
      EXPECT_EQ(r.output.find("循環"), std::string::npos) << c.links;
    }
  }
}

}  // namespace
