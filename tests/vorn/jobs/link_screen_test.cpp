// The link screen and the makefile it writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "jobs/jobs.h"
#include "build_fixture.h"

namespace buildtest {
namespace {

using Lines = std::vector<std::string>;

class LinkScreen : public BuildFixture {
 protected:
  // Marks every entry of NAMES and writes the makefile with the typed name.
  void link(const std::vector<std::string>& names, const std::string& typed) {
    // The cursor stands on the first entry. Marks count from 1, as list positions do.
    set_entries(names, 1);
    for (std::size_t i = 1; i <= names.size(); ++i) mark(static_cast<int>(i));
    // Queued before the call, since write_makefile() reads its keys while it runs. TYPED must hold
    // an answer for each prompt and message of the case.
    keys(typed);
    vorn::write_makefile(s);
  }
  Lines makefile(const std::string& name) { return crlf_lines(read_host("C:\\SRC\\" + name)); }
  // The host names in the directory DOS_PATH.
  std::set<std::string> names_in(const std::string& dos_path) const {
    // Names as the host stores them, so a test can tell prog.mkf from PROG.MKF and spot a
    // temporary file left behind.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(host(dos_path))) names.insert(e.path().filename().string());
    return names;
  }
};

struct MakefileCase {
  const char* what;
  std::vector<std::string> marked;
  std::string typed;  // the name, then the keys of the linker dialog when it shows
  Lines expected;
  std::string ldop_after;
};

// A C source appears as its .OBJ in the dependency and command lines, while an assembler source
// beside it stays a source for LCC. With assembler sources alone LCC -c and LLD get a line each,
// and the dialog for the linker options opens after the name. The HOME case gives its length
// because the key starts with a NUL: 5 for the name and Enter, 2 for -v and 2 for the key make 9.
TEST_F(LinkScreen, MakefilesForEachMixOfSources) {
  const std::vector<MakefileCase> cases = {
      {"one C source",
       {"MAIN.C"},
       "PROG\n",
       {"# C:\\SRC\\MAIN.C", "C:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ ",
        "\t LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ "},
       ""},
      {"a C source and an assembler source",
       {"MAIN.C", "SUB.A86"},
       "PROG\n",
       {"# C:\\SRC\\MAIN.C C:\\SRC\\SUB.A86", "C:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 ",
        "\t LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 "},
       ""},
      {"assembler sources only: the linker dialog, then four lines",
       {"SUB.A86", "X.ASM"},
       "PROG\n-Fc\r",
       {"# C:\\SRC\\SUB.A86 C:\\SRC\\X.ASM", "C:\\EXE\\PROG.EXE : C:\\SRC\\SUB.A86 C:\\SRC\\X.ASM ",
        "\t LCC -c C:\\SRC\\SUB.A86 C:\\SRC\\X.ASM ", "\t LLD -Fc -o C:\\EXE\\PROG.EXE C:\\SRC\\SUB.OBJ C:\\SRC\\X.OBJ "},
       "-Fc"},
      {"the linker dialog left with HOME still writes the makefile",
       {"X.ASM"},
       std::string("PROG\n-v\0\x47", 9),
       {"# C:\\SRC\\X.ASM", "C:\\EXE\\PROG.EXE : C:\\SRC\\X.ASM ", "\t LCC -c C:\\SRC\\X.ASM ",
        "\t LLD -v -o C:\\EXE\\PROG.EXE C:\\SRC\\X.OBJ "},
       "-v"},
  };
  for (const MakefileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog stores what was typed in this field, so it is emptied or the options of one case
    // would show up in the next.
    vorn::copy_text(s.cfg.ldop, vorn::kFieldCap, "");
    link(c.marked, c.typed);
    EXPECT_EQ(makefile("PROG.MKF"), c.expected);
    EXPECT_EQ(std::string(s.cfg.ldop), c.ldop_after);
    EXPECT_TRUE(keys_used_up());
  }
}

TEST_F(LinkScreen, OnlyMarkedEntriesInTableOrder) {
  set_entries({"<SUB>", "A.H", "B.C", "C.C", "D.A86"}, 3);
  // Marked last entry first on purpose: the list must follow the table, not the order of marking.
  // C.C is left unmarked and must not appear.
  mark(5);
  mark(3);
  keys("P\n");
  vorn::write_makefile(s);
  EXPECT_EQ(makefile("P.MKF")[0], "# C:\\SRC\\B.C C:\\SRC\\D.A86");
}

TEST_F(LinkScreen, TheNameIsEditedWithTheLineInputsKeys) {
  // Left, Right, Home, End, Backspace, Delete and Esc as the DOS/V console
  // gives them; Up and Down have no earlier lines here; F2 is no text.
  const std::string left("\0\x4b", 2), right("\0\x4d", 2), home("\0\x47", 2), end("\0\x4f", 2),
      up("\0\x48", 2), down("\0\x50", 2), f2("\0\x3c", 2);
  // The first case inserts the O before the G, and the last deletes the X and presses Enter with
  // the cursor inside the name, which must still be taken whole.
  const struct {
    std::string typed;
    const char* makefile;
  } cases[] = {
      {"PRG" + left + "O\n", "PROG.MKF"},
      {"ROG" + home + "P" + end + "X\b\n", "PROG.MKF"},
      {"junk\x1b" "PROG" + up + down + f2 + "\n", "PROG.MKF"},
      {"XPROG" + home + "\x7f" + right + right + left + "\n", "PROG.MKF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    screen.reset();
    // Without this the file written by the case before would satisfy the check below.
    std::filesystem::remove(host("C:\\SRC\\PROG.MKF"));
    link({"MAIN.C"}, c.typed);
    EXPECT_TRUE(std::filesystem::exists(host(std::string("C:\\SRC\\") + c.makefile)));
    // The blank after the name counts: XPROG reached one column further, and the editor must clear
    // that column when the name gets shorter.
    EXPECT_EQ(screen.text(15, 47, 6), ">PROG ");
    EXPECT_TRUE(keys_used_up());
  }
}

TEST_F(LinkScreen, ScreenShowsTheOutputDirectoryAndThePrompt) {
  link({"MAIN.C", "SUB.A86"}, "PROG\n");
  EXPECT_EQ(screen.text(6, 15, 18), "【リンクファイル】");
  EXPECT_EQ(screen.attr(6, 15), "0;32");
  // The marked files stand 12 columns apart, starting at column 10.
  EXPECT_EQ(screen.text(8, 10, 8), "[MAIN.C]");
  EXPECT_EQ(screen.text(8, 22, 9), "[SUB.A86]");
  // Columns count a double-byte character as two. The text before the path takes 32 of them, so
  // the path starts at 17 + 32 = 49 and the words after it at 56, which is where the colours are
  // checked.
  EXPECT_EQ(screen.text(13, 17, 43), "EXE格納ドライブ＆ディレクトリは C:\\EXE です");
  EXPECT_EQ(screen.attr(13, 49), "0;36");
  EXPECT_EQ(screen.attr(13, 56), "0;37");
  EXPECT_EQ(screen.text(15, 17, 28), "実行ファイル名（拡張子不要）");
  EXPECT_EQ(screen.text(15, 47, 1), ">");
  EXPECT_EQ(screen.attr(15, 47), "0;33");
  EXPECT_EQ(screen.attr(14, 16), "0;43");
}

TEST_F(LinkScreen, CursorShownOnlyWhileTheNameIsTyped) {
  // The sequences looked for below are tested with this machine type; the other tests do not set
  // it.
  s.con.machine_type = vorn::kW95V;
  link({"MAIN.C"}, "PROG\n");
  const std::size_t on = screen_bytes.find("\n\033[>5l");
  const std::size_t prompt = screen_bytes.find("\033[15;47H");
  const std::size_t typed = screen_bytes.find("PROG\r\n");
  const std::size_t off = screen_bytes.find("\n\033[>5h");
  ASSERT_NE(on, std::string::npos);
  // npos is the largest value, so without this check a missing switch-off would still pass the
  // comparison with the typed name.
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, prompt);
  EXPECT_LT(prompt, typed);
  EXPECT_LT(typed, off);
  EXPECT_EQ(screen.text(15, 47, 5), ">PROG");
  EXPECT_EQ(makefile("PROG.MKF").size(), 3u);
}

TEST_F(LinkScreen, NothingMarked) {
  set_entries({"MAIN.C"}, 1);
  // One key for the message is enough, as no name is asked for. MAIN.C is under the cursor but not
  // marked, and that does not count as a choice.
  keys(" ");
  vorn::write_makefile(s);
  EXPECT_EQ(screen.text(8, 17, 10), "[nothing!]");
  EXPECT_EQ(screen.text(12, 19, 41), "リンクするファイルを[TAB]で指定して下さい");
  EXPECT_EQ(screen.text(16, 25, 30), "［何にかキーを押して下さい！］");
  EXPECT_EQ(screen.attr(16, 25), "0;33");
  EXPECT_TRUE(keys_used_up());
  EXPECT_TRUE(std::filesystem::is_empty(host("C:\\SRC")));
}

TEST_F(LinkScreen, TwentyThreeMarkedSources) {
  std::vector<std::string> names;
  for (char ch = 'A'; ch < 'A' + 23; ++ch) names.push_back(std::string(1, ch) + ".C");
  // In a root source directory all 23 fit in one line.
  set_source_dir("C:", "");
  link(names, "P\n");
  // Four rows of five names fill the screen's list. For k = 7 the name is expected in row 9,
  // column 34.
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(screen.text(8 + k / 5, 10 + 12 * (k % 5), 5), "[" + names[k] + "]");
  }
  // The 21st name has no place on the screen, yet the makefile must still hold the sources up to
  // W.C. A result of 0 means that the text is not shown.
  EXPECT_EQ(screen.find("[U.C]"), 0);
  Lines mk = crlf_lines(read_host("C:\\P.MKF"));
  ASSERT_EQ(mk.size(), 3u);
  EXPECT_NE(mk[0].find(" C:\\W.C"), std::string::npos);
  EXPECT_NE(mk[2].find(" C:\\W.OBJ "), std::string::npos);
  EXPECT_LE(mk[2].size(), 255u);
}

TEST_F(LinkScreen, MarkedSourcesThatDoNotFitReplaceNothing) {
  std::vector<std::string> names;
  // Eight-letter names in C:\SRC make the list too long for one line. The blank after the typed
  // name answers the message.
  for (char ch = 'A'; ch < 'A' + 23; ++ch) names.push_back(std::string(1, ch) + "LONGNAM.C");
  write_host("C:\\SRC\\P.MKF", "OLD\r\n");
  link(names, "P\n ");
  EXPECT_EQ(read_host("C:\\SRC\\P.MKF"), "OLD\r\n");
  EXPECT_NE(screen.find("［リンクするファイルが多すぎて１行に入りません！］"), 0);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(LinkScreen, AnExistingMakefileIsReplaced) {
  // Longer than the new makefile's three lines, so anything left of the old text would show.
  write_host("C:\\SRC\\PROG.MKF", "OLD LINE ONE\r\nOLD LINE TWO\r\nOLD LINE THREE\r\nOLD LINE FOUR\r\n");
  link({"MAIN.C"}, "PROG\n");
  EXPECT_EQ(makefile("PROG.MKF"),
            Lines({"# C:\\SRC\\MAIN.C", "C:\\EXE\\PROG.EXE : C:\\SRC\\MAIN.OBJ ",
                   "\t LCC -o C:\\EXE\\PROG.EXE C:\\SRC\\MAIN.OBJ "}));
  // Written under a name of its own and renamed: nothing else is left.
  EXPECT_EQ(names_in("C:\\SRC"), std::set<std::string>{"PROG.MKF"});
}

TEST_F(LinkScreen, AMakefileInAnotherCaseIsReplacedUnderItsOwnName) {
  std::filesystem::create_directories(host("C:\\SRC"));
  // Written past the DOS layer to fix the lower-case spelling on the host, where case matters
  // though DOS names ignore it.
  std::ofstream(host("C:\\SRC") + "/prog.mkf", std::ios::binary) << "OLD\r\n";
  link({"MAIN.C"}, "PROG\n");
  EXPECT_EQ(names_in("C:\\SRC"), std::set<std::string>{"prog.mkf"});
  // Opened by the same host spelling. Three lines show that the new text went into this file,
  // which held one.
  std::ifstream in(host("C:\\SRC") + "/prog.mkf", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(crlf_lines(text.str()).size(), 3u);
}

TEST_F(LinkScreen, AReadOnlyMakefileIsNotReplaced) {
  // Root too: a file without a write bit is read-only to every program.
  write_host("C:\\SRC\\PROG.MKF", "OLD\r\n");
  std::filesystem::permissions(host("C:\\SRC\\PROG.MKF"), std::filesystem::perms::owner_read);
  link({"MAIN.C"}, "PROG\n ");
  // The result is the row of the text, here 18.
  EXPECT_EQ(screen.find("［C:\\SRC\\PROG.MKFは書き込みエラー！］"), 18);
  EXPECT_EQ(read_host("C:\\SRC\\PROG.MKF"), "OLD\r\n");
  // The refused write must also leave no temporary file.
  EXPECT_EQ(names_in("C:\\SRC"), std::set<std::string>{"PROG.MKF"});
  EXPECT_TRUE(keys_used_up());
}

struct NameCase {
  const char* typed;
  // An empty or blank name leaves the screen without a word. A refused one shows a message, for
  // which the loop adds a key.
  bool message;
};

TEST_F(LinkScreen, ProgramNamesThatAreNotDosNamesAreRefused) {
  const std::vector<NameCase> cases = {
      {"\n", false}, {"   \n", false}, {"TOOLONGNM\n", true}, {"PROG.EXE\n", true},
      {"P*\n", true}, {"P>NUL\n", true}, {"P Q\n", true},   {"P|Q\n", true},
      // Devices: the makefile would go to the printer or nowhere.
      {"PRN\n", true}, {"nul\n", true}, {"Com1\n", true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    screen.reset();
    link({"MAIN.C"}, std::string(c.typed) + (c.message ? " " : ""));
    // Neither kind may write anything, so the source directory stays empty throughout the loop.
    EXPECT_TRUE(std::filesystem::is_empty(host("C:\\SRC")));
    EXPECT_EQ(screen.find("［実行ファイル名は拡張子なしの８文字以内のＤＯＳ名で！］") != 0, c.message);
    EXPECT_TRUE(keys_used_up());
  }
}

TEST_F(LinkScreen, ProgramNamesUpToEightCharacters) {
  struct Case {
    const char* typed;
    const char* makefile;  // "" when the name is refused
  } cases[] = {
      {"ABCDEFG", "ABCDEFG.MKF"},
      {"ABCDEFGH", "ABCDEFGH.MKF"},
      {"ABCDEFGHI", ""},
      {"P", "P.MKF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    screen.reset();
    // Starts each case with an empty directory, since the checks compare its whole content.
    std::filesystem::remove_all(host("C:\\SRC"));
    std::filesystem::create_directories(host("C:\\SRC"));
    // Eight characters are the limit of a DOS name without its extension, so the nine-letter name
    // needs the extra key for the message.
    link({"MAIN.C"}, std::string(c.typed) + "\n" + (*c.makefile ? "" : " "));
    const bool refused = *c.makefile == '\0';
    EXPECT_EQ(screen.find("［実行ファイル名は拡張子なしの８文字以内のＤＯＳ名で！］") != 0, refused);
    if (refused) {
      EXPECT_TRUE(std::filesystem::is_empty(host("C:\\SRC")));
    } else {
      EXPECT_EQ(names_in("C:\\SRC"), std::set<std::string>{c.makefile});
      const Lines mk = makefile(c.makefile);
      ASSERT_EQ(mk.size(), 3u);
      EXPECT_EQ(mk[1], std::string("C:\\EXE\\") + c.typed + ".EXE : C:\\SRC\\MAIN.OBJ ");
    }
    EXPECT_TRUE(keys_used_up());
  }
}

TEST_F(LinkScreen, MakefileThatCannotBeCreated) {
  // A directory in the makefile's place makes the final write fail. It must still be a directory
  // afterwards, with nothing beside it.
  std::filesystem::create_directories(host("C:\\SRC\\PROG.MKF"));
  link({"MAIN.C"}, "PROG\n ");
  EXPECT_EQ(screen.find("［C:\\SRC\\PROG.MKFは書き込みエラー！］"), 18);
  EXPECT_EQ(screen.text(18, 30, 2), "［");
  EXPECT_TRUE(std::filesystem::is_directory(host("C:\\SRC\\PROG.MKF")));
  EXPECT_EQ(names_in("C:\\SRC"), std::set<std::string>{"PROG.MKF"});
  EXPECT_TRUE(keys_used_up());
}

TEST_F(LinkScreen, SourceListKinds) {
  set_entries({"MAIN.C", "SUB.A86", "X.ASM"}, 1);
  for (int i = 1; i <= 3; ++i) mark(i);
  // Kind 1 gives a C source as its object and leaves assembler sources as they are, 2 lists just
  // the assembler sources, and 3 names the object of each marked source. Each name is followed by
  // a blank, the last one too.
  EXPECT_STREQ(vorn::build_source_list(s, "P: ", 1), "P: C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.A86 C:\\SRC\\X.ASM ");
  EXPECT_STREQ(vorn::build_source_list(s, "", 2), "C:\\SRC\\SUB.A86 C:\\SRC\\X.ASM ");
  EXPECT_STREQ(vorn::build_source_list(s, "", 3), "C:\\SRC\\MAIN.OBJ C:\\SRC\\SUB.OBJ C:\\SRC\\X.OBJ ");
  // A list that would pass 255 characters is refused whole, never cut.
  const std::string prefix(250, 'x');
  // The first name with its blank takes 16 characters, and 250 + 16 = 266 is past the bound. The
  // caller gets a null pointer and must check for it.
  EXPECT_EQ(vorn::build_source_list(s, prefix.c_str(), 1), nullptr);
}

}  // namespace
}  // namespace buildtest
