// The configuration editor: the menu keys, the directory items with their
// tidying and checks, the text items within their fields, the choice
// dialogs, and when leaving saves VORN.CFG.
#include <gtest/gtest.h>

#include <string>

#include "session/session.h"
#include "config/config.h"
#include "spine_fixture.h"

namespace {

using spinetest::SpineFixture;

const std::string kHome("\0G", 2);   // IBM Home
const std::string kRight("\0M", 2);  // IBM cursor right

std::string repeat(const std::string& k, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += k;
  return t;
}

class ConfigEditor : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    configure();
    clear_screen_log();
    config_before = read_host("C:\\LSIC86\\VORN.CFG");
  }
  // Runs the whole editor; the keys must end it.
  void edit(const std::string& k) {
    keys(k);
    ASSERT_EQ(run([this] { vorn::edit_config(s); }), -1);
    EXPECT_TRUE(keys_used_up());
  }
  std::string config_before;
};

TEST_F(ConfigEditor, MenuKeysChooseAnItem) {
  struct Case {
    int start;
    std::string keys;
    int chosen;
  } cases[] = {
      {1, "4", 5},            // a digit chooses at once
      {1, "zz\r", 3},         // Return chooses the highlighted item
      {1, kHome, 1},          // HOME goes back
      {9, "z\r", 1},          // down on item 8 wraps to item 0
      {1, "a\r", 9},          // up on item 0 wraps to item 8
      {1, std::string("\0P\0P\0H\r", 7), 2},
      {0, "\r", 0},           // Return with nothing selected
      {0, "x\r", 9},          // any key with nothing selected selects item 8
  };
  for (const auto& c : cases) {
    keys(c.keys);
    std::int16_t got = 0;
    ASSERT_EQ(run([&] { got = vorn::show_config_menu(s, static_cast<std::int16_t>(c.start)); }), -1);
    EXPECT_EQ(got, c.chosen) << "keys after selection " << c.start;
  }
}

TEST_F(ConfigEditor, MenuShowsTheSettingsAndTheHighlight) {
  keys("\r");
  s.con.machine_type = vorn::kDOSV;
  vorn::copy_text(s.cfg.kisyu, vorn::kKisyuCap, "XYZ");
  ASSERT_EQ(run([this] { vorn::show_config_menu(s, 3); }), -1);
  EXPECT_STREQ(s.cfg.kisyu, "DOS/V");
  expect_at(2, 28, "【ＶＯＲＮ．ＣＦＧの変更】");
  expect_at(5, 17, "１．EXE格納ディレクトリ[C:\\LSIC86\\SOURCE\\EXEC  ]");
  expect_at(6, 17, "２．ソースディレクトリ [C:\\LSIC86\\SOURCE       ]");
  expect_at(11, 17, "７．機種               [DOS/V                  ]");
  expect_at(12, 17, "８．印刷               [行番付加 ON   桁数  80 ]");
  expect_at(13, 16, "  HOMEｷｰ:戻り");
  EXPECT_EQ(screen.attr(6, 17), "0;43");
  EXPECT_EQ(screen.attr(5, 17), "0;33");
}

TEST_F(ConfigEditor, SourceDirectoryIsTidied) {
  struct Case {
    std::string typed, stored, drive, dir;
  } cases[] = {
      {"D:\\WORK\\", "D:\\WORK", "D:", "\\WORK"},
      {"D:", "D:\\", "D:", ""},
      {"C:\\SRC  ", "C:\\SRC", "C:", "\\SRC"},
      {"C:\\X\\  ", "C:\\X\\", "C:", "\\X\\"},  // blanks after a "\" keep it
      {"C:\\", "C:\\", "C:", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    s.cfg.surc[0] = '\0';
    s.cfg.cursor_index = 7;
    edit("2" + c.typed + "\r" + kHome + " ");
    EXPECT_STREQ(s.cfg.surc, c.stored.c_str());
    EXPECT_STREQ(s.cfg.src_drive, c.drive.c_str());
    EXPECT_STREQ(s.cfg.src_dir, c.dir.c_str());
    EXPECT_EQ(s.cfg.cursor_index, 1);
    EXPECT_NE(read_host("C:\\LSIC86\\VORN.CFG").find("surc=" + c.stored + "\r\n"), std::string::npos);
  }
}

TEST_F(ConfigEditor, SourceDirectoryMustLeaveRoomForTheScratchFile) {
  s.cfg.surc[0] = '\0';
  const std::string too_long = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" + std::string(8, 'C') +
                               "\\DD";  // 32 characters
  // Refused with a message; the text stays for correcting: one backspace
  // at its end makes it 31 characters, which fits.
  edit("2" + too_long + "\r " + repeat(kRight, 40) + "\b\r" + kHome + " ");
  EXPECT_NE(screen_bytes.find("ディレクトリ名が長すぎます！"), std::string::npos);
  EXPECT_EQ(std::string(s.cfg.surc), too_long.substr(0, 31));
}

TEST_F(ConfigEditor, ExeDirectoryMustExist) {
  s.cfg.exec[0] = '\0';
  // C:\NOSUCH is refused, the editor comes back with it; the user erases it
  // and types a directory that exists.
  edit("1C:\\NOSUCH\r " + repeat(kRight, 9) + repeat("\b", 9) + "C:\\LSIC86\r" + kHome + " ");
  EXPECT_NE(screen_bytes.find("格納ディレクトリが存在しません！"), std::string::npos);
  EXPECT_STREQ(s.cfg.exec, "C:\\LSIC86");
  EXPECT_STREQ(s.cfg.exe_drive, "C:");
  EXPECT_STREQ(s.cfg.exe_dir, "\\LSIC86");
}

TEST_F(ConfigEditor, ExeRootIsCheckedAgainstTheDriveTable) {
  s.cfg.exec[0] = '\0';
  // Q: is no drive of this machine; D: is.
  edit("1Q:\r " + repeat(kRight, 3) + "\b\b\bD:\r" + kHome + " ");
  EXPECT_NE(screen_bytes.find("格納ディレクトリが存在しません！"), std::string::npos);
  EXPECT_STREQ(s.cfg.exec, "D:\\");
  EXPECT_STREQ(s.cfg.exe_dir, "");
}

TEST_F(ConfigEditor, AChoiceAloneDoesNotWriteTheFile) {
  edit("7\t\r" + kHome);
  EXPECT_EQ(s.con.machine_type, vorn::kPC98);
  EXPECT_EQ(read_host("C:\\LSIC86\\VORN.CFG"), config_before);
  EXPECT_EQ(screen_bytes.find("VORN.CFGを変更しました"), std::string::npos);
}

TEST_F(ConfigEditor, EditingTheEditorWritesTheFileAndSaysSo) {
  edit("4X\r\r\r" + kHome + " ");
  EXPECT_STREQ(s.cfg.edit, "XSE3");
  EXPECT_NE(read_host("C:\\LSIC86\\VORN.CFG").find("edit=XSE3\r\n"), std::string::npos);
  expect_at(15, 30, "VORN.CFGを変更しました");
  EXPECT_EQ(screen.attr(15, 30), "7;43");
  EXPECT_EQ(s.con.config_changed, 0);
}

// The text items' hints; the editor item adds which setting gives which
// editor, the tool item how the file is passed.
TEST_F(ConfigEditor, TextItemsShowTheirHints) {
  const std::string editor_hint = "［SE3=$EDITOR、JED=jed、vim等=その名前］";
  const std::string tool_hint = "［ｿｰｽを引き渡す場合は$Fを付けて下さい ］";
  // Row R (from 1) of a screen as the fixture keeps it, from column 20 on.
  auto from_column_20 = [](const std::string& dump, int r) {
    std::size_t at = 0;
    for (int i = 1; i < r && at != std::string::npos; ++i) {
      at = dump.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    std::string line = at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
    return line.size() > 19 ? line.substr(19) : std::string();
  };
  struct Case {
    const char* item;
    std::string row16;  // "" : nothing there
  } cases[] = {{"4", editor_hint}, {"6", tool_hint}, {"1", ""}, {"2", ""}};
  for (const Case& c : cases) {
    screens.clear();
    // The key after the item's number is taken by its line editor: the
    // screen then is what the user sees while typing.
    keys(std::string(c.item) + "X");
    ASSERT_EQ(run([this] { vorn::edit_config(s); }), -1) << c.item;
    ASSERT_FALSE(screens.empty());
    const std::string& typing = screens.back();
    EXPECT_EQ(from_column_20(typing, 14), "［リターンキーだけの場合は変更しません］") << c.item;
    EXPECT_EQ(from_column_20(typing, 15), "［←→、BS、DELキーで編集して下さい   ］") << c.item;
    EXPECT_EQ(from_column_20(typing, 16), c.row16) << c.item;
  }
}

TEST_F(ConfigEditor, TextsStayWithinWhatTheFileCarries) {
  s.cfg.eop1[0] = s.cfg.eop2[0] = s.cfg.tool[0] = '\0';
  edit("4\r" + std::string(30, 'o') + "\r" + std::string(30, 'p') + "\r6" + std::string(50, 't') + "\r" + kHome +
       " ");
  EXPECT_EQ(std::string(s.cfg.eop1), std::string(20, 'o'));
  EXPECT_EQ(std::string(s.cfg.eop2), std::string(20, 'p'));
  EXPECT_EQ(std::string(s.cfg.tool), std::string(39, 't'));
  vorn::Session again;
  vorn::parse_config(again, read_host("C:\\LSIC86\\VORN.CFG"));
  EXPECT_STREQ(again.cfg.eop1, s.cfg.eop1);
  EXPECT_STREQ(again.cfg.tool, s.cfg.tool);
}

TEST_F(ConfigEditor, ChoiceDialogsCycleWithTab) {
  struct Case {
    std::string name;
    std::function<void()> dialog;
    std::function<int()> value;
    std::string keys;
    int expected;
  } cases[] = {
      {"backup", [this] { vorn::choose_backup(s); }, [this] { return s.cfg.back; }, "\t\r", 0},
      {"backup twice", [this] { vorn::choose_backup(s); }, [this] { return s.cfg.back; }, "\t\tx\r", 1},
      {"jump", [this] { vorn::choose_error_jump(s); }, [this] { return s.cfg.jump; }, "\t\r", 1},
      {"machine", [this] { vorn::choose_machine_type(s); }, [this] { return s.con.machine_type; }, "\t\r", 0},
      {"machine round", [this] { vorn::choose_machine_type(s); }, [this] { return s.con.machine_type; },
       "\t\t\t\r", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.cfg.back = 1;
    s.cfg.jump = 0;
    s.con.machine_type = vorn::kDOSV;
    keys(c.keys);
    ASSERT_EQ(run(c.dialog), -1);
    EXPECT_EQ(c.value(), c.expected);
  }
  s.con.machine_type = vorn::kPC98;
  keys("\t\r");
  run([this] { vorn::choose_machine_type(s); });
  expect_at(18, 34, "　Ｗ９５／Ｖ");
  expect_at(17, 22, "機種設定");
}

// When no key will come any more (the input has ended), every screen of
// the editor ends by itself instead of asking for ever, and the settings
// keep what was confirmed.
TEST_F(ConfigEditor, EndsWhenTheKeysRunOut) {
  struct Case {
    const char* name;
    std::string keys;
  } cases[] = {
      {"menu", ""},
      {"menu after a move", "zz"},
      {"backup dialog", "3\t"},
      {"print dialog", "8\t"},
      {"machine dialog", "7"},
      {"refused EXE directory", "1X"},
      {"refused EXE directory, message seen", "1X\r"},
      {"editor options", "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vorn::copy_text(s.cfg.exec, vorn::kFieldCap, "C:\\LSIC86\\SOURCE\\EXEC");
    keys(c.keys);
    ASSERT_EQ(run([this] { vorn::edit_config(s); }), -1);
    EXPECT_STREQ(s.cfg.exec, "C:\\LSIC86\\SOURCE\\EXEC");
  }
}

TEST_F(ConfigEditor, PrintDialogTogglesTheSelectedRow) {
  std::int16_t numbering = 0, width = 0;
  keys("\t\r");
  run([&] { vorn::choose_print_settings(s, numbering, width); });
  EXPECT_EQ(numbering, 1);
  EXPECT_EQ(width, 0);
  expect_at(18, 34, "　ＯＦＦ ");
  EXPECT_EQ(screen.attr(18, 34), "0;43");
  keys("\tz\t\r");
  run([&] { vorn::choose_print_settings(s, numbering, width); });
  EXPECT_EQ(numbering, 0);
  EXPECT_EQ(width, 1);
  expect_at(19, 34, "　１３５ ");
  EXPECT_EQ(screen.attr(19, 34), "0;43");
  width = 5;  // any value but 1 shows 80 and becomes 1
  keys("z\t\r");
  run([&] { vorn::choose_print_settings(s, numbering, width); });
  EXPECT_EQ(width, 1);
}

}  // namespace
