// The file table: the kinds in their order, the sort and its dotted-name
// rule, the drive entries of a root, make mode, the missing source
// directory, a full table and names the DOS side cannot see.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/session.h"
#include "config/config.h"
#include "spine_fixture.h"
#include "list/list.h"

namespace {

using spinetest::SpineFixture;

class FileTable : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    configure();
    use_source("C:\\SRC");
    make_dir("C:\\SRC");
  }
  void use_source(const std::string& dir) {
    vorn::copy_text(s.cfg.surc, vorn::kFieldCap, dir.c_str());
    vorn::split_source_dir(s);
  }
  // Builds the table; the keys answer whatever it shows.
  void build(const std::string& k = "") {
    keys(k);
    ASSERT_EQ(run([this] { vorn::build_file_table(s); }), -1);
    EXPECT_TRUE(keys_used_up());
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> v;
    for (int i = 1; i <= s.ft.entry_count; ++i) v.push_back(s.ft.entries[i]);
    return v;
  }
  using Names = std::vector<std::string>;
};

TEST_F(FileTable, KindsComeInOrderEachSorted) {
  touch("C:\\SRC", {"B.C", "A.C", "X.H", "Z.ASM", "M.A86", "P.RA", "Q.SA", "R.TXT"});
  make_dir("C:\\SRC\\TMP");
  make_dir("C:\\SRC\\SUB");
  build();
  EXPECT_EQ(entries(), (Names{"<.>", "<..>", "<SUB>", "<TMP>", "X.H", "A.C", "B.C", "M.A86", "P.RA", "Q.SA", "Z.ASM"}));
  EXPECT_EQ(s.ft.first_file_index, 5);
  EXPECT_EQ(s.ft.first_source_index, 6);
  for (int i = 1; i <= s.ft.entry_count; ++i) EXPECT_EQ(s.ft.link_marks[i], 0);
}

TEST_F(FileTable, DottedDirectoryNamesKeepTheLeadingEntriesInSystemOrder) {
  // The system returns ., .., OLD.D, ZZZ, AAA (host names in their order):
  // three dotted names, so the first three directory entries stay as
  // returned and only the rest is sorted.
  make_dir("C:\\SRC\\OLD.D");
  make_dir("C:\\SRC\\ZZZ");
  make_dir("C:\\SRC\\aaa");
  build();
  EXPECT_EQ(entries(), (Names{"<.>", "<..>", "<OLD.D>", "<AAA>", "<ZZZ>"}));
  EXPECT_EQ(s.ft.first_file_index, 6);
}

TEST_F(FileTable, ARootListsTheOtherDrivesFirst) {
  std::filesystem::create_directories(machine + "/A");
  std::filesystem::create_directories(machine + "/B");
  vorn::build_drive_table(s);
  touch("C:\\", {"MAIN.C"});
  use_source("C:\\");
  build();
  EXPECT_EQ(entries(), (Names{"< A >", "< B >", "< D >", "<LSIC86>", "<SRC>", "MAIN.C"}));
  EXPECT_EQ(s.ft.first_file_index, 6);
}

TEST_F(FileTable, EntriesTakenByName) {
  // A directory whose name fits a source pattern is listed as that source.
  make_dir("C:\\SRC\\TOOLS.C");
  touch("C:\\SRC", {"B.C", "longfilename.c", "two words.c", "x.y.c", "lower.c"});
  build();
  EXPECT_EQ(entries(), (Names{"<.>", "<..>", "<TOOLS.C>", "B.C", "LOWER.C", "TOOLS.C"}));
  EXPECT_EQ(s.ft.first_source_index, 4);
}

TEST_F(FileTable, SelectionIsClampedToTheList) {
  touch("C:\\SRC", {"A.C", "B.C", "C.C", "D.C", "E.C", "F.C", "G.C", "H.C"});  // 10 entries with . and ..
  struct Case {
    int resume, expected;
  } cases[] = {{99, 10}, {0, 1}, {-5, 1}, {4, 4}};
  for (const auto& c : cases) {
    s.ml.resume_index = static_cast<std::int16_t>(c.resume);
    build();
    EXPECT_EQ(s.ml.resume_index, c.expected) << c.resume;
    EXPECT_EQ(s.ls.page_row, c.expected);
  }
}

TEST_F(FileTable, PagesHoldTwentyEntries) {
  struct Case {
    int resume, offset, row;
  } cases[] = {{1, 0, 1}, {20, 0, 20}, {21, 20, 1}, {40, 20, 20}, {45, 40, 5}};
  for (const auto& c : cases) {
    s.ml.resume_index = static_cast<std::int16_t>(c.resume);
    vorn::set_up_page(s);
    EXPECT_EQ(s.ls.page_offset, c.offset) << c.resume;
    EXPECT_EQ(s.ls.page_row, c.row) << c.resume;
  }
}

TEST_F(FileTable, MakeModeListsTheMakefilesSorted) {
  touch("C:\\SRC", {"B.MKF", "A.MKF", "PROG.C"});
  s.ml.list_mode = vorn::kMakeMode;
  s.ml.resume_index = 3;
  build();
  EXPECT_EQ(entries(), (Names{"A.MKF", "B.MKF"}));
  EXPECT_EQ(s.ml.resume_index, 1);
  EXPECT_EQ(s.ft.first_file_index, 1);
  EXPECT_EQ(s.ft.first_source_index, 1);
}

TEST_F(FileTable, MakeModeWithoutMakefilesGoesBackToTheMainList) {
  touch("C:\\SRC", {"A.C", "B.C", "C.C"});
  s.ml.list_mode = vorn::kMakeMode;
  s.ml.saved_main_index = 4;
  s.ml.saved_main_count = 5;
  build(" ");
  expect_at(10, 20, " [C:\\SRC] にはメイクファイルは有りません！");
  expect_at(16, 25, "［何にかキーを押して下さい！］");
  EXPECT_EQ(s.ml.list_mode, vorn::kMainMode);
  EXPECT_EQ(s.ml.command_code, vorn::kCmdNone);
  EXPECT_EQ(entries(), (Names{"<.>", "<..>", "A.C", "B.C", "C.C"}));
  EXPECT_EQ(s.ft.first_file_index, 3);
  EXPECT_EQ(s.ml.resume_index, 4);
  EXPECT_EQ(s.ls.page_row, 4);
}

TEST_F(FileTable, AMissingSourceDirectoryGoesToTheConfigurationEditor) {
  use_source("C:\\GONE");
  // The message; HOME leaves the editor; Return leaves the menu shown once more.
  build(std::string(" \0G\r", 4));
  EXPECT_NE(screen_bytes.find("ソースディレクトリが存在しません！"), std::string::npos);
  EXPECT_NE(screen_bytes.find("【ＶＯＲＮ．ＣＦＧの変更】"), std::string::npos);
  EXPECT_EQ(s.ft.entry_count, 0);
}

TEST_F(FileTable, TheEditorsNewSourceDirectoryIsScanned) {
  touch("C:\\NEW", {"N.C"});
  use_source("C:\\GONE");
  // Item 2, erase the old text, type the new one; HOME; the "changed" prompt;
  // Return on the menu shown once more.
  std::string k = " 2";
  for (int i = 0; i < 7; ++i) k += std::string("\0M", 2);
  k += std::string(7, '\b') + "C:\\NEW\r" + std::string("\0G", 2) + " \r";
  build(k);
  EXPECT_STREQ(s.cfg.surc, "C:\\NEW");
  EXPECT_EQ(entries(), (Names{"N.C"}));  // no directory entries in this pass
}

TEST_F(FileTable, AnEmptyRootCountsAsMissing) {
  use_source("D:\\");
  build(std::string(" \0G\r", 4));
  EXPECT_NE(screen_bytes.find("ソースディレクトリが存在しません！"), std::string::npos);
  EXPECT_EQ(s.ft.entry_count, 0);  // the drive entries went with it
}

TEST_F(FileTable, ADirectoryThatVanishesBetweenPassesIsReported) {
  touch("C:\\SRC", {"A.C"});
  build();
  EXPECT_EQ(s.ft.entry_count, 3);
  std::filesystem::remove_all(host("C:\\SRC"));
  build(std::string(" \0G\r", 4));
  EXPECT_NE(screen_bytes.find("ソースディレクトリが存在しません！"), std::string::npos);
  EXPECT_EQ(s.ft.entry_count, 0);
}

TEST_F(FileTable, AFullTableKeepsTheFirst255Entries) {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("F" + std::to_string(1000 + i) + ".C");
  touch("C:\\SRC", names);
  touch("C:\\SRC", {"A.H", "B.H"});
  build(" ");
  EXPECT_EQ(s.ft.entry_count, 255);
  EXPECT_STREQ(s.ft.entries[3], "A.H");
  EXPECT_STREQ(s.ft.entries[5], "F1000.C");
  EXPECT_STREQ(s.ft.entries[255], "F1250.C");
  const std::string message = "ファイル数が 256 を越えています！";
  std::size_t first = screen_bytes.find(message);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(screen_bytes.find(message, first + 1), std::string::npos);  // only *.C overflowed
  expect_at(12, 23, message);
}

// The directory pattern fills the table with directories alone: the message
// comes once for that pattern when any name (a file too) follows in it, and
// once for every later pattern that still finds a match.
TEST_F(FileTable, ATableFilledByDirectoriesSaysSoForEveryPatternStillFinding) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int messages;
  } cases[] = {
      {"no file at all", {}, 0},
      {"a file no pattern but the directory one lists", {"Q.TXT"}, 1},
      {"a header and a source besides", {"Q.TXT", "A.H", "Z.C"}, 3},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(host("C:\\SRC"));
    make_dir("C:\\SRC");
    // 253 directories after <.> and <..>: the table's 255 entries.
    for (int i = 0; i < 253; ++i) make_dir("C:\\SRC\\D" + std::to_string(1000 + i));
    touch("C:\\SRC", c.files);
    screen_bytes.clear();
    build(std::string(static_cast<std::size_t>(c.messages), ' '));
    EXPECT_EQ(s.ft.entry_count, 255) << c.name;
    EXPECT_STREQ(s.ft.entries[255], "<D1252>") << c.name;
    const std::string message = "ファイル数が 256 を越えています！";
    int seen = 0;
    for (std::size_t at = screen_bytes.find(message); at != std::string::npos; at = screen_bytes.find(message, at + 1))
      ++seen;
    EXPECT_EQ(seen, c.messages) << c.name;
  }
}

}  // namespace
