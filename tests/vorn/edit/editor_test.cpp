// The editor launches: the edit command, the editor in the source directory
// and the editor at a line, as command lines handed to the command processor
// and the screen sequences around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/editor_command.h"
#include "session/session.h"
#include "tools_fixture.h"
#include "edit/edit.h"

namespace toolstest {
namespace {

using Lines = std::vector<std::string>;

// Compares the command lines and terminal bytes that the editor launches produce, as the fixture
// records them in commands and screen_bytes. Two of the launches change to the source directory,
// start the editor and go back to the home directory; the launch at a line hands over a single
// command. Both records grow during a test, so loops clear them before the next launch. The last
// tests take the command line builder and the recognition of editors by name on their own.
class Editor : public ToolsFixture {};

TEST_F(Editor, EditCommandInMainModeDeletesTheBackupWhenBackIsZero) {
  set_entries({"FOO.C"}, 1);
  // With back at 0 one more command follows the editor, while the source directory is still
  // current. Its file name is the source's with the extension changed to BAK.
  s.cfg.back = 0;
  vorn::edit_selected_source(s);
  EXPECT_EQ(commands, (Lines{"C:", "CD \\SRC", "ECHO ON", "SE3 -T4 C:\\SRC\\FOO.C",
                             "IF EXIST C:\\SRC\\FOO.BAK DEL C:\\SRC\\FOO.BAK", "C:", "CD\\LSIC86"}));
}

TEST_F(Editor, EditCommandKeepsTheBackup) {
  struct Case {
    const char* label;
    std::int16_t mode;
    std::int16_t back;
    const char* name;
  };
  // Two separate reasons to keep the backup: back is 1, or the list is in make mode, where even
  // back 0 adds no DEL command.
  for (const Case& c : {Case{"back 1", vorn::kMainMode, 1, "FOO.C"},
                        Case{"makefile in make mode", vorn::kMakeMode, 0, "PROG.MKF"}}) {
    commands.clear();
    set_entries({c.name}, 1);
    s.ml.list_mode = c.mode;
    s.cfg.back = c.back;
    vorn::edit_selected_source(s);
    EXPECT_EQ(commands, (Lines{"C:", "CD \\SRC", "ECHO ON", std::string("SE3 -T4 C:\\SRC\\") + c.name, "C:",
                               "CD\\LSIC86"}))
        << c.label;
  }
}

TEST_F(Editor, EmptyOptionsAndARootSourceDirectory) {
  set_entries({"FOO.C"}, 1);
  set_text(s.cfg.eop1, "");
  // An empty directory stands for the root. CD then goes out with nothing after its blank, and the
  // source path still gets exactly one backslash: C:\FOO.C.
  set_text(s.cfg.src_dir, "");
  set_text(s.cfg.home_drive, "D:");
  vorn::edit_selected_source(s);
  // The blanks around the options are put in even when eop1 is empty, hence two of them after SE3.
  // The way back uses the home drive D:, not the source drive.
  EXPECT_EQ(commands, (Lines{"C:", "CD ", "ECHO ON", "SE3  C:\\FOO.C", "D:", "CD\\LSIC86"}));
}

TEST_F(Editor, ScreenIsHandedOverAndTakenBackByMachineType) {
  struct Case {
    std::int16_t type;
    std::string before;
    std::string after;
  };
  // PC98 switches two screen modes off and on again, W95V only the second, DOSV neither. The
  // colour reset and the clearing are common to all three.
  const Case cases[] = {
      {vorn::kPC98, "\x1b[0;37m\n\x1b[>1l\n\x1b[>5l\x1b[2J", "\n\x1b[>1h\n\x1b[>5h"},
      {vorn::kW95V, "\x1b[0;37m\n\x1b[>5l\x1b[2J", "\n\x1b[>5h"},
      {vorn::kDOSV, "\x1b[0;37m\x1b[2J", ""},
  };
  set_entries({"FOO.C"}, 1);
  for (const Case& c : cases) {
    s.con.machine_type = c.type;
    screen_bytes.clear();
    std::string at_first_command;
    // Set anew in every round because it refers to that round's local string.
    on_command = [&](const std::string&) {
      // Keeps the bytes sent before the first command only. The added "|" makes the string
      // non-empty even if nothing was sent, so later commands cannot replace it.
      if (at_first_command.empty()) at_first_command = screen_bytes + "|";
    };
    vorn::edit_selected_source(s);
    EXPECT_EQ(at_first_command, c.before + "|") << "type " << c.type;
    // The total is exactly before plus after, so nothing reaches the screen between the commands.
    EXPECT_EQ(screen_bytes, c.before + c.after) << "type " << c.type;
  }
}

TEST_F(Editor, EditorInTheSourceDirectory) {
  EXPECT_EQ(s.ml.scratch_used, 0);
  vorn::run_editor_in_source_dir(s, "VORN.TMP", "");
  EXPECT_EQ(commands, (Lines{"C:", "CD \\SRC", "ECHO ON", "SE3 -T4 VORN.TMP", "C:", "CD\\LSIC86"}));
  // Records that the scratch file is in use. It is a flag and not a count: the second launch below
  // leaves it at 1.
  EXPECT_EQ(s.ml.scratch_used, 1);
  commands.clear();
  vorn::run_editor_in_source_dir(s, "VORN.TMP", "C:\\SRC\\FOO.C");
  EXPECT_EQ(commands, (Lines{"C:", "CD \\SRC", "ECHO ON", "SE3 -T4 VORN.TMP C:\\SRC\\FOO.C", "C:", "CD\\LSIC86"}));
  EXPECT_EQ(s.ml.scratch_used, 1);
}

TEST_F(Editor, EditorAtALine) {
  struct Case {
    const char* edit;
    std::int16_t line;
    Lines want;
  };
  // The line option depends on the editor: -J for SE3, a bare minus for VZ, a plus for JED. A path
  // and extension around the name do no harm, but lower case is not recognised. 32767 is the
  // largest line an int16_t can carry.
  const Case cases[] = {
      {"SE3", 40, {"SE3 -T4 C:\\SRC\\FOO.C -J40\n"}},
      {"C:\\BIN\\SE3.EXE", 7, {"C:\\BIN\\SE3.EXE -T4 C:\\SRC\\FOO.C -J7\n"}},
      {"VZ", 40, {"VZ -T4 C:\\SRC\\FOO.C -40\n"}},
      {"JED", 40, {"JED -T4 C:\\SRC\\FOO.C +40\n"}},
      {"JED", 32767, {"JED -T4 C:\\SRC\\FOO.C +32767\n"}},
      // No known line option: the file opens at its top.
      {"MI", 40, {"MI -T4 C:\\SRC\\FOO.C\n"}},
      {"se3", 40, {"se3 -T4 C:\\SRC\\FOO.C\n"}},
      // No line: nothing starts.
      {"SE3", 0, {}},
      {"SE3", -3, {}},
  };
  // This type sends a sequence both before and after the editor, so the rows without a line show
  // that both halves are left out.
  s.con.machine_type = vorn::kW95V;
  for (const Case& c : cases) {
    commands.clear();
    screen_bytes.clear();
    set_text(s.cfg.edit, c.edit);
    vorn::edit_at_line(s, "C:\\SRC\\FOO.C", c.line);
    EXPECT_EQ(commands, c.want) << c.edit << " " << c.line;
    if (c.want.empty()) {
      EXPECT_EQ(screen_bytes, "") << "no screen change without a line";
    } else {
      EXPECT_EQ(screen_bytes, "\x1b[0;37m\n\x1b[>5l\x1b[2J\n\x1b[>5h") << c.edit;
    }
  }
}

// 40 + 1 + 40 + 1 + 53 characters: past the command processor's 126.
const std::string kLongPath = "C:\\" + std::string(40, 'D') + "\\VORN.TMP";

TEST_F(Editor, CommandTooLongIsRefusedAndNothingRuns) {
  set_entries({"FOO.C"}, 1);
  set_text(s.cfg.edit, std::string(40, 'E').c_str());
  set_text(s.cfg.eop1, std::string(40, 'O').c_str());
  // The edit command comes to 40 + 1 + 40 + 1 + 48 = 130 characters, the 48 being C:, the 40 of
  // the directory and \FOO.C.
  set_text(s.cfg.src_dir, ("\\" + std::string(39, 'D')).c_str());
  struct Case {
    const char* label;
    // A plain function pointer is enough, since the lambdas capture nothing; kLongPath is visible
    // at namespace scope.
    void (*run)(vorn::Session&);
  };
  const Case cases[] = {
      {"edit command", [](vorn::Session& s) { vorn::edit_selected_source(s); }},
      {"editor at a line", [](vorn::Session& s) { vorn::edit_at_line(s, kLongPath.c_str(), 3); }},
      {"editor in the source directory",
       [](vorn::Session& s) { vorn::run_editor_in_source_dir(s, kLongPath.c_str(), ""); }},
  };
  for (const Case& c : cases) {
    commands.clear();
    screen.reset();
    keys("x");
    c.run(s);
    // Not even the drive change or CD is handed over, so the length must be checked before the
    // first command goes out.
    EXPECT_TRUE(commands.empty()) << c.label;
    EXPECT_GT(screen.find("コマンド行が長すぎて実行できません"), 0) << c.label;
    EXPECT_TRUE(keys_used_up()) << c.label << ": the message waits for a key";
  }
  // The scratch file handed to the refused editor has been written all the
  // same: the end of the run must still remove it.
  EXPECT_EQ(s.ml.scratch_used, 1);
}

TEST(CommandLine, KeepsItsCapacityAndNeverCutsAText) {
  vorn::CommandLine line;
  // Three places are left for four characters. The whole piece is dropped, the size stays as it
  // was and fits() turns false.
  line.add(std::string(vorn::kCommandLineCap - 3, 'a').c_str()).add("bcde");
  EXPECT_FALSE(line.fits());
  EXPECT_EQ(line.size(), vorn::kCommandLineCap - 3);
  vorn::CommandLine full;
  // The line feed does not count against the capacity: a text of exactly kCommandLineCap
  // characters still takes it.
  full.add(std::string(vorn::kCommandLineCap, 'a').c_str()).end_line();
  EXPECT_TRUE(full.fits());
  EXPECT_EQ(std::string(full.text()), std::string(vorn::kCommandLineCap, 'a') + "\n");
  full.add("x");
  EXPECT_FALSE(full.fits()) << "nothing goes after the line feed";
}

TEST(CommandLine, EditorKinds) {
  EXPECT_EQ(vorn::editor_kind("SE3"), vorn::EditorKind::kSE3);
  // In a name that contains two known ones, SE3 wins over VZ here, and VZ over JED further down.
  EXPECT_EQ(vorn::editor_kind("VZSE3"), vorn::EditorKind::kSE3);
  EXPECT_EQ(vorn::editor_kind("C:\\VZ\\VZ.COM"), vorn::EditorKind::kVZ);
  EXPECT_EQ(vorn::editor_kind("JEDVZ"), vorn::EditorKind::kVZ);
  EXPECT_EQ(vorn::editor_kind("JED"), vorn::EditorKind::kJED);
  EXPECT_EQ(vorn::editor_kind("jed"), vorn::EditorKind::kOther);
  EXPECT_EQ(vorn::editor_kind(""), vorn::EditorKind::kOther);
}

}  // namespace
}  // namespace toolstest
