// The F command in-process on a temporary machine: the word prompt, the
// entry display with its status rows and scrolling, N through a contains
// search, E into VORN.TMP beside the selected source, and the quiet or
// reported ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "ref_fixture.h"
#include "session/session.h"
#include "ref/ref.h"

namespace {

const char kManual[] = "C:\\LSIC86\\MAN\\LSIC86.MAN";

std::string generated_manual() {
  std::ifstream in(VORN_MANUAL_FILE, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A manual whose only entry lies past the contains offset: "big", with
// DESCRIPTION rows after its synopsis and description mark.
std::string one_entry_manual(int description) {
  std::string m;
  while (m.size() < 83000) m += "filler\r\n";
  m += "【名前】\r\n    big - 大きな項目\r\n【書式】\r\n    int big(void);\r\n【解説】\r\n";
  for (int i = 1; i <= description; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "    line %02d\r\n", i);
    m += line;
  }
  return m;
}

class ReferenceSearch : public reftest::RefFixture {
 protected:
  // The screens shown while an entry was displayed (row 1 the name mark).
  std::vector<std::string> entry_screens() const {
    std::vector<std::string> out;
    for (const std::string& sc : screens)
      if (sc.rfind("【名前】\n", 0) == 0) out.push_back(sc);
    return out;
  }
  // Every screen from the first that showed an entry on.
  std::vector<std::string> screens_from_entry() const {
    std::size_t i = 0;
    while (i < screens.size() && screens[i].rfind("【名前】\n", 0) != 0) ++i;
    return std::vector<std::string>(screens.begin() + static_cast<long>(i), screens.end());
  }
  // A new search word is typed into an empty field.
  void search(const std::string& typed) {
    s.search.search_word[0] = '\0';
    screens.clear();
    keys(typed);
    vorn::search_reference(s);
  }
  // Rows 1 to 23, the rows a display uses on DOS/V.
  static std::string view(const std::string& dump) {
    std::string v;
    for (int r = 1; r <= 23; ++r) v += row(dump, r) + "\n";
    return v;
  }
  static std::string row(const std::string& dump, int r) {
    std::size_t pos = 0;
    for (int i = 1; i < r; ++i) pos = dump.find('\n', pos) + 1;
    return dump.substr(pos, dump.find('\n', pos) - pos);
  }
};

TEST_F(ReferenceSearch, ExactSearchShowsPrintfWithTheFinalStatusRow) {
  write_host(kManual, generated_manual());
  set_entries({"PROG.C"}, 1);
  keys("PrintF\rnq");
  vorn::search_reference(s);
  EXPECT_TRUE(keys_used_up());
  const auto shown = entry_screens();
  ASSERT_EQ(shown.size(), 2u);  // N is not a key of an exact search
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(row(shown[0], 2), "    printf - 書式付き出力");
  EXPECT_EQ(row(shown[0], 3), "    #include <stdio.h>");
  EXPECT_EQ(row(shown[0], 5), "【解説】");
  EXPECT_EQ(shown[0].find("C-86 Ref"), std::string::npos);
  EXPECT_NE(shown[0].find("===========================(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)======================"),
            std::string::npos);
  EXPECT_NE(screen_bytes.find("\x1b[0;45m===="), std::string::npos);
  // The word is kept, lower-cased, and offered the next time.
  EXPECT_STREQ(s.search.search_word, "printf");
  screens.clear();
  keys("\rq");
  vorn::search_reference(s);
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(row(screens[0], 10).find(">printf"), std::string::npos) << screens[0];
  EXPECT_EQ(entry_screens().size(), 1u);
}

TEST_F(ReferenceSearch, ContainsSearchShowsEveryEntryInTurn) {
  write_host(kManual, generated_manual());
  set_entries({"PROG.C"}, 1);
  keys("?print\rnnnnnnnn");
  vorn::search_reference(s);
  std::vector<std::string> names;
  for (const std::string& sc : entry_screens()) names.push_back(row(sc, 2));
  const std::vector<std::string> expected = {
      "    fprintf - ストリームへの書式付き出力", "    isprint - 印字可能文字の判定", "    printf - 書式付き出力",
      "    sprintf - 文字列への書式付き出力"};
  ASSERT_GE(names.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), expected);
  EXPECT_EQ(names[4].rfind("    vfprintf - ", 0), 0u);
  EXPECT_EQ(names[5].rfind("    vprintf - ", 0), 0u);
  EXPECT_EQ(names[6].rfind("    vsprintf - ", 0), 0u);
  EXPECT_EQ(names.size(), 7u);
  for (const std::string& sc : entry_screens())
    EXPECT_NE(sc.find("=====================(N/次へ R/再表示 E/ｴﾃﾞｨﾀ起動　Q/中止)===================="),
              std::string::npos);
  EXPECT_STREQ(s.search.search_word, "?print");
}

TEST_F(ReferenceSearch, AJapaneseWordIsSearchedAsTypedInContainsMode) {
  write_host(kManual, generated_manual());
  search("書式付き入力\rnnnn");
  std::vector<std::string> names;
  for (const std::string& sc : entry_screens()) names.push_back(row(sc, 2));
  const std::vector<std::string> expected = {"    fscanf - ストリームからの書式付き入力", "    scanf - 書式付き入力",
                                             "    sscanf - 文字列からの書式付き入力"};
  EXPECT_EQ(names, expected);
  // Kept as typed, and emptied before the next prompt.
  EXPECT_STREQ(s.search.search_word, "書式付き入力");
  screens.clear();
  keys("\r");
  vorn::search_reference(s);
  EXPECT_STREQ(s.search.search_word, "");
}

TEST_F(ReferenceSearch, QuitKeysEndTheDisplay) {
  write_host(kManual, generated_manual());
  for (const std::string& quit : {std::string("q"), std::string("Q"), std::string("\x03"), std::string("\0\x47", 2),
                                  std::string("\x1a")}) {
    search("?print\r" + quit + "n");
    EXPECT_EQ(keys_left(), 1u);  // the search ended at the quit key
    EXPECT_FALSE(entry_screens().empty());
  }
}

TEST_F(ReferenceSearch, ALongEntryScrollsByInsertedAndDeletedLines) {
  write_host(kManual, one_entry_manual(40));  // rows 1 to 44, status row 45
  search("?big\razzzZ" + std::string(30, 'z') + "raA" + std::string(25, 'z') + std::string(30, 'a') + "q");
  // shown[k]: the screen when the k-th key after the word was read.
  const auto shown = screens_from_entry();
  ASSERT_EQ(shown.size(), 94u);
  const auto top = [&](std::size_t i) { return row(shown.at(i), 1); };
  EXPECT_EQ(row(shown[0], 23), "    line 19");  // rows 1 to 23 on DOS/V
  EXPECT_EQ(shown[1], shown[0]);                // up at the top: nothing
  EXPECT_EQ(top(2), "    big - 大きな項目");
  EXPECT_EQ(row(shown[2], 23), "    line 20");
  EXPECT_EQ(top(4), "【解説】");
  EXPECT_EQ(top(5), "    line 01");
  // Down stops once the status row is at the bottom.
  EXPECT_EQ(top(35), "    line 19");
  EXPECT_NE(row(shown[35], 23).find("(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)"), std::string::npos);
  EXPECT_EQ(row(shown[35], 22), "    line 40");
  // R: back to the first page; up at the top does nothing. (Lines pushed
  // below the view by scrolling stay there, as on the real console.)
  EXPECT_EQ(view(shown[36]), view(shown[0]));
  EXPECT_EQ(view(shown[38]), view(shown[0]));
  EXPECT_EQ(view(shown[38 + 25]), view(shown[35]));
  EXPECT_EQ(view(shown[93]), view(shown[0]));  // scrolled all the way back up
}

TEST_F(ReferenceSearch, AShortEntryOnPc98IsShownWholeAndDoesNotScroll) {
  s.con.machine_type = vorn::kPC98;
  write_host(kManual, one_entry_manual(6));  // rows 1 to 10, status row 11
  search("?big\rzzaq");
  const auto shown = screens_from_entry();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(row(shown[0], 10), "    line 06");
  EXPECT_NE(row(shown[0], 11).find("(R/再表示"), std::string::npos);
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(shown[3], shown[0]);
}

TEST_F(ReferenceSearch, EWritesTheEntryBesideTheSelectedSource) {
  write_host(kManual, one_entry_manual(2));
  set_entries({"PROG.C"}, 1);
  std::string tmp_at_edit;
  on_command = [&](const std::string& line) {
    if (line.rfind("SE3", 0) == 0) tmp_at_edit = read_host("C:\\SRC\\VORN.TMP");
  };
  keys("?big\re");
  vorn::search_reference(s);
  EXPECT_EQ(tmp_at_edit,
            "【名前】\r\n    big - 大きな項目\r\n    int big(void);\r\n【解説】\r\n    line 01\r\n    line 02\r\n");
  const std::vector<std::string> expected = {"C:", "CD \\SRC", "ECHO ON", "SE3 -T4 C:\\SRC\\VORN.TMP C:\\SRC\\PROG.C",
                                             "C:", "CD\\LSIC86"};
  EXPECT_EQ(commands, expected);
  EXPECT_FALSE(dos_exists("C:\\SRC\\VORN.TMP"));

  // In make mode the scratch file is opened alone.
  commands.clear();
  s.ml.list_mode = vorn::kMakeMode;
  search("?big\rE");
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[3], "SE3 -T4 C:\\SRC\\VORN.TMP");
}

TEST_F(ReferenceSearch, AMissingManualIsReportedAndVornGoesOn) {
  keys("printf\rx");
  EXPECT_FALSE(ends_vorn([&] { vorn::search_reference(s); }));
  EXPECT_EQ(screen.text(15, 21, 44), "［\\LSIC86\\MAN\\LSIC86.MANは読み込みエラー！］");
  EXPECT_TRUE(keys_used_up());
}

TEST_F(ReferenceSearch, NothingFoundOrNothingTypedReturnsQuietly) {
  write_host(kManual, generated_manual());
  for (const std::string& typed : {std::string("nosuchfunction\r"), std::string("?zzzz\r"), std::string("\r"),
                                   std::string("   \r"), std::string("abc\0\x47", 5)}) {
    search(typed + "x");
    EXPECT_TRUE(entry_screens().empty()) << typed;
    EXPECT_FALSE(keys_used_up()) << typed;  // no key wait after the prompt
    EXPECT_EQ(screen.find("読み込みエラー"), 0) << typed;
  }
}

TEST_F(ReferenceSearch, DamagedManualsGiveNoEntryAndNoCrash) {
  std::string binary;
  for (unsigned i = 0; i < 400000; ++i) binary += static_cast<char>((i * 7919u + i / 3) % 256);
  const std::string real = generated_manual();
  for (const std::string& manual : {binary, real.substr(0, 1000), real.substr(0, 260600), std::string()}) {
    write_host(kManual, manual);
    for (const char* typed : {"printf\r", "?print\r"}) {
      EXPECT_FALSE(ends_vorn([&] { search(std::string(typed) + "qqqqqqqq"); }));
      EXPECT_LE(entry_screens().size(), 8u);
    }
  }
}

}  // namespace
