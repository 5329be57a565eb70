// The selection screen: pages and cursor movement, the marks and their
// colours, the command letters by mode and entry kind, the menus, the
// clock, and a list with nothing in it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "session/session.h"
#include "terminal/console_io.h"
#include "spine_fixture.h"
#include "list/list.h"

namespace {

using spinetest::SpineFixture;

const std::string kHome("\0G", 2);
const std::string kNextPage("\0Q", 2);
const std::string kPreviousPage("\0I", 2);

class SelectionScreen : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    configure();
    clear_screen_log();
  }
  // A table of NAMES (index 1 on) with its kind boundaries; the next pass
  // selects RESUME.
  void table(const std::vector<std::string>& names, int first_file, int first_source, int resume = 1) {
    for (std::size_t i = 0; i < names.size(); ++i) vorn::copy_text(s.ft.entries[i + 1], vorn::kFieldCap, names[i].c_str());
    s.ft.entry_count = static_cast<std::int16_t>(names.size());
    s.ft.first_file_index = static_cast<std::int16_t>(first_file);
    s.ft.first_source_index = static_cast<std::int16_t>(first_source);
    for (auto& m : s.ft.link_marks) m = 0;
    s.ml.resume_index = static_cast<std::int16_t>(resume);
    vorn::set_up_page(s);
    s.ls.page_drawn = 0;
  }
  // FILES.C numbered from 1: "F01.C" ...
  void sources(int n, int resume) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".C");
    table(names, 1, 1, resume);
  }
  // Runs one selection; the keys must end it with a command.
  int select(const std::string& k) {
    keys(k);
    s.ml.command_code = 0;
    s.ls.page_drawn = 0;
    EXPECT_EQ(run([this] { vorn::select_command(s); }), -1);
    EXPECT_TRUE(keys_used_up());
    return s.ml.command_code;
  }
  // The entry under the cursor on the screen: its row (2-21) or 0.
  int cursor_screen_row() const {
    for (int r = 2; r <= 21; ++r)
      if (screen.text(r, 1, 1) == ">") return r;
    return 0;
  }
};

TEST_F(SelectionScreen, TheLastPageOfFortyFiveEntries) {
  sources(45, 45);
  EXPECT_EQ(select("z" + kNextPage + "q"), vorn::kCmdQuit);
  EXPECT_EQ(s.cfg.cursor_index, 45);
  expect_at(2, 1, " F41.C");
  expect_at(6, 1, ">F45.C");
  EXPECT_EQ(screen.text(7, 1, 6), "      ");
  EXPECT_EQ(screen.attr(6, 1), "4;36");
}

TEST_F(SelectionScreen, MovingOverAPageEdgeDrawsTheNextPage) {
  const std::string down("\0P", 2);
  struct Case {
    std::string name;
    int entries;
    int resume;
    std::string keys;
    int index, offset, screen_row;
  } cases[] = {
      {"down from 20", 45, 20, "z", 21, 20, 2},
      {"up from 21", 45, 21, "a", 20, 0, 21},
      {"up on entry 1", 45, 1, "a", 1, 0, 2},
      {"next page, then up", 45, 1, kNextPage + "A", 20, 0, 21},
      {"down on the last entry", 45, 45, "Z", 45, 40, 6},
      {"previous page, then down", 45, 45, kPreviousPage + down, 41, 40, 2},
      {"previous page, then up", 45, 45, kPreviousPage + "a", 39, 20, 20},
      {"next page twice", 45, 1, kNextPage + kNextPage + kNextPage, 41, 40, 2},
      {"down and up within a page", 45, 5, "zzza", 7, 0, 8},
      // A next page only when there is an entry on it: one below, at and one
      // above a full first and a full second page.
      {"next page of 19", 19, 1, kNextPage, 1, 0, 2},
      {"next page of 20", 20, 1, kNextPage, 1, 0, 2},
      {"next page of 21", 21, 1, kNextPage, 21, 20, 2},
      {"next page of 39", 39, 21, kNextPage, 21, 20, 2},
      {"next page of 40", 40, 21, kNextPage, 21, 20, 2},
      {"next page of 41", 41, 21, kNextPage, 41, 40, 2},
      {"next page of 41, twice", 41, 1, kNextPage + kNextPage + kNextPage, 41, 40, 2},
      {"down from 20 of 20", 20, 20, "z", 20, 0, 21},
      {"down from 20 of 21", 21, 20, "z", 21, 20, 2},
      {"down from 40 of 40", 40, 40, "z", 40, 20, 21},
      {"down from 40 of 41", 41, 40, "z", 41, 40, 2},
      // Back to the first page from the second, and none before the first.
      {"previous page of 21", 21, 21, kPreviousPage, 20, 0, 21},
      {"previous page on the first", 21, 20, kPreviousPage, 20, 0, 21},
      {"previous page of 41", 41, 41, kPreviousPage, 40, 20, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sources(c.entries, c.resume);
    select(c.keys + "q");
    EXPECT_EQ(s.cfg.cursor_index, c.index);
    EXPECT_EQ(s.ls.page_offset, c.offset);
    EXPECT_EQ(cursor_screen_row(), c.screen_row);
    // Exactly one entry shows the cursor.
    int marks = 0;
    for (int r = 2; r <= 21; ++r) marks += screen.text(r, 1, 1) == ">";
    EXPECT_EQ(marks, 1);
  }
}

TEST_F(SelectionScreen, TabMarksSourcesForTheLink) {
  table({"<.>", "X.H", "PROG.C", "P.RA", "Q.C"}, 2, 3, 3);
  // Mark PROG.C, move down and back: the cursor leaving it shows the mark.
  select("\tz");
  EXPECT_EQ(s.ft.link_marks[3], 1);
  EXPECT_EQ(screen.attr(4, 1), "0;43");
  EXPECT_EQ(screen.attr(5, 1), "4;36");
  EXPECT_EQ(screen.text(4, 1, 7), " PROG.C");
  // (the last key "z" left the screen waiting; Ctrl-C ends it)
}

TEST_F(SelectionScreen, TabColoursAndItsRefusals) {
  table({"<.>", "X.H", "PROG.C", "P.RA", "Q.C"}, 2, 3, 3);
  EXPECT_EQ(select("\tq"), vorn::kCmdQuit);
  EXPECT_EQ(s.ft.link_marks[3], 1);
  EXPECT_EQ(screen.attr(4, 1), "4;43");
  EXPECT_EQ(select("\tq"), vorn::kCmdQuit);
  EXPECT_EQ(s.ft.link_marks[3], 0);
  EXPECT_EQ(screen.attr(4, 1), "4;36");

  // A header: the message, a key, the message wiped; nothing marked.
  table({"<.>", "X.H", "PROG.C", "P.RA", "Q.C"}, 2, 3, 2);
  select("\t q");
  EXPECT_NE(screen_bytes.find("［ヘッダファイルは指定不要です！］"), std::string::npos);
  EXPECT_EQ(screen.text(12, 23, 34), std::string(34, ' '));
  EXPECT_EQ(s.ft.link_marks[2], 0);

  // A preprocessor source and a directory: nothing at all.
  for (int at : {4, 1}) {
    table({"<.>", "X.H", "PROG.C", "P.RA", "Q.C"}, 2, 3, at);
    clear_screen_log();
    select("\tq");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.ft.link_marks[i], 0);
  }

  // A page drawn afresh shows a marked entry in reverse yellow.
  table({"<.>", "X.H", "PROG.C", "P.RA", "Q.C"}, 2, 3, 5);
  s.ft.link_marks[3] = 1;
  select("q");
  EXPECT_EQ(screen.attr(4, 1), "7;43");
}

TEST_F(SelectionScreen, TabMarksEveryKindTheLinkTakesAndNoOther) {
  // Sources of both assemblers and C are linked; a preprocessor source is
  // not (its output is), nor a header (which says so) or a directory.
  const std::vector<std::string> names = {"<SUB>", "X.H", "A.A86", "B.ASM", "C.C", "D.RA", "E.SA"};
  struct Case {
    int at;
    const char* keys;
    bool marked;
  } cases[] = {{1, "\tq", false}, {2, "\t q", false}, {3, "\tq", true}, {4, "\tq", true},
               {5, "\tq", true},  {6, "\tq", false},  {7, "\tq", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(names[c.at - 1]);
    table(names, 2, 3, c.at);
    clear_screen_log();
    select(c.keys);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(s.ft.link_marks[i], i == c.at && c.marked ? 1 : 0) << i;
  }
}

TEST_F(SelectionScreen, CommandLettersByModeAndEntryKind) {
  // Entries: 1 a directory, 2 a header, 3 a source.
  const std::vector<std::string> names = {"<SUB>", "X.H", "PROG.C"};
  struct Case {
    int mode;
    int entry;
    char key;
    int code;  // 0: no command (the test then ends it with Q)
  } cases[] = {
      {0, 1, 'q', 1},  {0, 1, 'E', 3},  {0, 2, 'e', 3},  {0, 1, 'm', 11}, {0, 1, 'L', 15},
      {0, 1, 'd', 0},  {0, 2, 'd', 5},  {0, 3, 'D', 5},  {0, 1, 'p', 0},  {0, 2, 'P', 16},
      {0, 2, 'u', 0},  {0, 3, 'U', 17}, {0, 2, 'g', 0},  {0, 3, 'G', 6},  {0, 3, 'o', 8},
      {0, 2, 'x', 0},  {0, 3, 'x', 10}, {0, 1, 'k', 0},  {0, 2, 'K', 13}, {0, 1, 'c', 9},
      {0, 1, 'f', 7},  {0, 1, 's', 14}, {0, 1, 'i', 18}, {0, 1, 't', 20}, {0, 1, '_', 21},
      {0, 3, 'r', 0},  {0, 3, 'w', 0},  {0, 3, 3, 1},
      {1, 1, 'x', 10}, {1, 1, 'r', 19}, {1, 1, 'k', 13}, {1, 1, 'g', 6},  {1, 1, 'n', 0},
      {1, 1, 'm', 0},  {1, 1, 'u', 0},  {1, 1, 'l', 0},  {1, 1, 'd', 0},  {1, 1, 3, 1},
      {2, 1, 'w', 22}, {2, 1, 'e', 3},  {2, 1, 'q', 1},  {2, 1, 'x', 0},  {2, 1, 'c', 0},
      {2, 1, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " entry " + std::to_string(c.entry) + " key " +
                 std::string(1, c.key));
    s.ml.list_mode = static_cast<std::int16_t>(c.mode);
    if (c.mode == 0) {
      table(names, 2, 3, c.entry);
    } else {
      table(names, 1, 1, c.entry);
    }
    int code = select(std::string(1, c.key) + (c.code == 0 ? "Q" : ""));
    EXPECT_EQ(code, c.code == 0 ? 1 : c.code);
    EXPECT_EQ(s.cfg.cursor_index, c.entry);
  }
}

TEST_F(SelectionScreen, HomeQuitsOnlyOutsideTheMainMode) {
  for (int mode : {1, 2}) {
    s.ml.list_mode = static_cast<std::int16_t>(mode);
    sources(3, 2);
    EXPECT_EQ(select(kHome), vorn::kCmdQuit) << mode;
    EXPECT_EQ(select("\x1a"), vorn::kCmdQuit) << mode;
  }
  s.ml.list_mode = vorn::kMainMode;
  sources(3, 2);
  EXPECT_EQ(select(kHome + "\x1a" + "z" + "\x03"), vorn::kCmdQuit);
  EXPECT_EQ(s.cfg.cursor_index, 3);  // HOME did nothing, the down key moved
}

TEST_F(SelectionScreen, NewSelectsTheLastEntry) {
  sources(30, 4);
  EXPECT_EQ(select("n"), vorn::kCmdNew);
  EXPECT_EQ(s.cfg.cursor_index, 30);
}

TEST_F(SelectionScreen, MenusOfTheThreeModes) {
  sources(3, 1);
  select("q");
  expect_at(22, 1, "《メイン》  AZ/選択   N/新規       E/編集      U/ﾕｰｻﾞ関数     P/印刷  K/消去 ");
  expect_at(23, 1, " X/EXE作成  D/ﾃﾞﾊﾞｯｸﾞ T/他ﾂｰﾙ支援  M/ﾒｲｸ選択   [TAB]/ﾘﾝｸ指定  L/ﾘﾝｸ   I/説明 ");
  expect_at(24, 9, "    G/実行    O/ﾗｲﾝｵﾌﾟｼｮﾝ  C/環境変更  F/Ｃ関数検索   S/ｼｪﾙ   Q/終了 ");
  EXPECT_EQ(screen.attr(22, 1), "7;42");
  EXPECT_EQ(screen.attr(1, 1), "1;46");

  s.ml.list_mode = vorn::kMakeMode;
  sources(3, 1);
  select("q");
  EXPECT_EQ(screen.text(22, 1, 77), std::string(77, ' '));
  expect_at(23, 1, "《メイク》  AZ/選択   X/EXE作成    R/再作成　　T/他ﾂｰﾙ支援    E/編集  K/消去 ");
  expect_at(24, 9, "    G/実行    O/ﾗｲﾝｵﾌﾟｼｮﾝ  C/環境変更  F/Ｃ関数検索   S/ｼｪﾙ   Q/終了 ");

  s.ml.list_mode = vorn::kFunctionMode;
  vorn::copy_text(s.ml.function_source_name, vorn::kFieldCap, "PROG.C");
  table({"int main", "static void draw"}, 1, 1, 2);
  select("q");
  expect_at(23, 1, "《関数》   AZ/選択    E/編集     W/宣言作成    Q/中止                        ");
  EXPECT_EQ(screen.text(24, 9, 69), std::string(69, ' '));
  EXPECT_EQ(screen.attr(24, 20), "7;42");
  EXPECT_NE(screen.find("ユーザ関数一覧  [PROG.C      ]"), 0);
  EXPECT_EQ(screen.attr(1, 1), "7;43");
  expect_at(3, 1, ">static void draw");
}

TEST_F(SelectionScreen, FunctionModeShowsNoMarks) {
  s.ml.list_mode = vorn::kFunctionMode;
  table({"int main", "int other"}, 1, 1, 1);
  s.ft.link_marks[1] = s.ft.link_marks[2] = 1;
  select("q");
  EXPECT_EQ(screen.attr(2, 1), "4;36");
  EXPECT_EQ(screen.attr(3, 1), "0;37");
}

TEST_F(SelectionScreen, TheClockShowsTheTimeAtTheBottomLeft) {
  sources(3, 1);
  for (int second : {30, 32, 0}) {
    clock.second = second;
    select("q");
    char expected[9];
    std::snprintf(expected, sizeof expected, "10:20:%02d", second);
    expect_at(24, 1, expected);
    EXPECT_EQ(screen.attr(24, 1), "7;47");
  }
  // The clock goes out with its two positions and the key-line sequence.
  EXPECT_NE(screen_bytes.find("\x1b[7;47m\x1b[24;1H\x1b[24;1H10:20:00\x1b[>1h"), std::string::npos);
}

// The clock keeps running while the byte after an escape or NUL prefix is
// awaited (a lone Esc must not stop it), and the two bytes still make one key.
TEST_F(SelectionScreen, TheClockRunsWhileAPrefixAwaitsItsByte) {
  for (int prefix : {0x1B, 0x00}) {
    SCOPED_TRACE(prefix);
    sources(3, 1);
    clock.second = 30;
    // -1: no byte within the wait, during which a second passes.
    std::vector<int> feed = {prefix, -1, 'q', 'q'};
    std::size_t next = 0;
    std::string before_prefixed;  // the screen when the prefixed byte is read
    dos::con::set_key_source([&](int) -> int {
      if (next >= feed.size()) throw std::runtime_error("the screen still waits for keys");
      if (next == 2) before_prefixed = screen_bytes;
      int b = feed[next++];
      if (b == -1) ++clock.second;
      return b;
    });
    s.ml.command_code = 0;
    s.ls.page_drawn = 0;
    clear_screen_log();
    ASSERT_EQ(run([this] { vorn::select_command(s); }), -1);
    // The prefixed "q" was a key of its own (no command); the second quit.
    EXPECT_EQ(next, feed.size());
    EXPECT_EQ(s.ml.command_code, vorn::kCmdQuit);
    EXPECT_NE(before_prefixed.find("10:20:31"), std::string::npos);
  }
}

TEST_F(SelectionScreen, AnEmptyListOffersOnlyWhatNeedsNoEntry) {
  table({}, 1, 1, 1);
  EXPECT_EQ(select("ekdpugoxt\tzaq"), vorn::kCmdQuit);
  EXPECT_NE(screen.find("［表示するファイルが有りません］"), 0);
  for (char k : {'n', 'c', 'm', 's'}) {
    table({}, 1, 1, 1);
    EXPECT_NE(select(std::string(1, k)), vorn::kCmdQuit) << k;
  }
}

}  // namespace
