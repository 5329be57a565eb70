// What a person sees of the machine's console on terminals of the usual
// sizes: the real launcher, VORN, DIROZO and the command processor under a
// pseudo-terminal, read through the terminal's picture of the rendering.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pty_driver.h"
#include "seat.h"
#include "vorn_cfg.h"

namespace {

constexpr int kWaitMs = 20000;

// A clock "hh:mm:ss" at the start of a row.
bool clock_at(const std::string& row) {
  // The length is tested first because the checks below read up to index 7. Text after the clock
  // is allowed.
  if (row.size() < 8) return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (row[i] < '0' || row[i] > '9') return false;
  return row[2] == ':' && row[5] == ':';
}

int clocks(vt::ScreenModel& sc, int rows) {
  int n = 0;
  for (int r = 1; r <= rows; ++r) {
    // A window of 8 characters moves along the row, so a clock is found at any column: "08:30:00
    // 08:30:01" counts as 2. Rows shorter than 8 give none.
    const std::string row = sc.row(r);
    for (std::size_t at = 0; at + 8 <= row.size(); ++at)
      if (clock_at(row.substr(at))) ++n;
  }
  return n;
}

// The last SGR the terminal was sent, "" when none.
std::string last_sgr(const std::string& out) {
  for (std::size_t at = out.rfind("\x1b["); at != std::string::npos; at = at ? out.rfind("\x1b[", at - 1) : std::string::npos) {
    // The end is the first character that is neither a digit nor a semicolon. If it is not m, the
    // search goes on further left: for "\x1b[0m\x1b[?25h" the cursor sequence is passed over and
    // "\x1b[0m" is returned.
    std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == 'm') return out.substr(at, end + 1 - at);
    if (at == 0) break;
  }
  return "";
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = vt::fresh_machine();
    vt::write_file(machine_ + "/C/LSIC86/VORN.CFG",
                   vt::VornCfg{.kisyu = "PC98"}.text());
    vt::write_file(machine_ + "/C/LSIC86/SOURCE/OSC.TXT",
                   "before\x1b]2;pwned\x07" "after\r\n\x1b]52;c;aGk=\x1b\\clip\x1bP1$qm\x1b\\end\r\n");
  }
  void TearDown() override { vt::remove_tree(machine_); }

  vt::PtyDriver vorn(int rows, int cols) {
    return vt::PtyDriver({vt::bin_dir() + "/vornrun", "--machine", machine_}, {}, "", rows, cols);
  }

  std::string machine_;
};

TEST_F(Screen, TheListFitsEveryTerminalWithOneClock) {
  struct Size {
    int rows, cols;
  } sizes[] = {{25, 80}, {24, 80}, {40, 120}};
  for (const auto& z : sizes) {
    SCOPED_TRACE(std::to_string(z.cols) + "x" + std::to_string(z.rows));
    vt::PtyDriver p = vorn(z.rows, z.cols);
    ASSERT_TRUE(p.wait_output(seat::kMainMenu, kWaitMs)) << p.output();
    for (const char* key : {"z", "z", "a", "z"}) {
      p.send(key);
      p.settle(150, kWaitMs);
    }
    vt::ScreenModel& sc = p.screen();
    const std::string before = sc.text(24, 1, 8);
    // The clock runs here, so a tick should come within 30 waits of about 100 ms. Waiting for one
    // matters for the count below: a tick drawn in the wrong place would leave a second clock.
    for (int i = 0; i < 30 && sc.text(24, 1, 8) == before; ++i) p.settle(100, kWaitMs);  // a tick of the clock
    EXPECT_NE(sc.text(24, 1, 8), before);
    EXPECT_NE(sc.row(1).find("(Ver1.52)"), std::string::npos) << sc.dump();
    EXPECT_EQ(sc.row(2).substr(0, 4), " <.>") << sc.dump();
    int cursor = 0;  // the row of the entry under the cursor (where the last run left it)
    // A second marker turns the value into -1 and it stays there, so the assertion below fails
    // both for no marker (0) and for more than one.
    for (int r = 2; r <= 21; ++r)
      if (sc.row(r)[0] == '>') cursor = cursor ? -1 : r;
    ASSERT_GT(cursor, 1) << sc.dump();
    EXPECT_EQ(sc.row(22).find(seat::kMainMenu), 0u) << sc.dump();
    EXPECT_NE(sc.row(23).find("X/EXE"), std::string::npos) << sc.dump();
    EXPECT_TRUE(clock_at(sc.row(24))) << sc.dump();
    EXPECT_EQ(clocks(sc, z.rows), 1) << sc.dump();
    // The clock, the title and the cursor entry show text unlike their ground.
    EXPECT_EQ(sc.look(24, 1) & 0x0F, vt::ScreenModel::look_of("7;47"));
    EXPECT_EQ(sc.look(1, 1), vt::ScreenModel::look_of("1;46"));
    EXPECT_EQ(sc.look(cursor, 2), vt::ScreenModel::look_of("4;36"));
    // The screen model knows the clock as 7;47, but the terminal must be sent black text on that
    // ground by number, 30 with 47, and never the 7;47 itself.
    EXPECT_NE(p.terminal_output().find("\x1b[0;30;47m"), std::string::npos);
    EXPECT_NE(p.terminal_output().find("\x1b[0;30;46m"), std::string::npos);
    EXPECT_EQ(p.terminal_output().find("\x1b[7;47m"), std::string::npos);
    // Nothing beyond row 25 or column 80 is written.
    for (int r = 26; r <= z.rows; ++r) EXPECT_EQ(sc.row(r).find_first_not_of(' '), std::string::npos) << r;
    // The width is part of the loop condition, so the check runs only on the terminal of 120
    // columns.
    for (int r = 1; r <= z.rows && z.cols > 80; ++r) {
      EXPECT_EQ(sc.row(r).substr(80).find_first_not_of(' '), std::string::npos) << r;
    }
    // Quit: the terminal's own colours and its cursor come back.
    p.send("q");
    EXPECT_EQ(p.wait_exit(kWaitMs), 1);
    EXPECT_EQ(last_sgr(p.terminal_output()), "\x1b[0m");
    EXPECT_TRUE(sc.cursor_visible());
  }
}

TEST_F(Screen, AResizeRedrawsAtOnceWithTheCursorsPartInView) {
  vt::PtyDriver p = vorn(25, 80);
  ASSERT_TRUE(p.wait_output(seat::kMainMenu, kWaitMs)) << p.output();
  p.settle(200, kWaitMs);
  // With 10 rows the menu moves from row 22 to row 8, a shift of 14, so rows 15 to 24 are in view.
  // A menu_row of 0 leaves the check out, since a single cell cannot show the menu.
  struct Step {
    int rows, cols;
    int menu_row;  // where the menu row of main mode is then
  } steps[] = {{10, 50, 8}, {1, 1, 0}, {25, 80, 22}, {24, 80, 22}};
  for (const auto& z : steps) {
    SCOPED_TRACE(std::to_string(z.cols) + "x" + std::to_string(z.rows));
    // Set before the resize, so that the clearing waited for belongs to this step and not to an
    // earlier drawing.
    p.mark();
    p.resize(z.rows, z.cols);
    ASSERT_TRUE(p.wait_terminal("\x1b[2J", kWaitMs));  // drawn afresh, without a key
    p.settle(200, kWaitMs);
    vt::ScreenModel& sc = p.screen();
    if (z.menu_row) {
      EXPECT_EQ(sc.row(z.menu_row).find(seat::kMainMenu), 0u) << sc.dump();
    }
    if (z.rows >= 24) {
      EXPECT_NE(sc.row(1).find("(Ver1.52)"), std::string::npos) << sc.dump();
    }
    for (int r = z.rows + 1; r <= 25; ++r)
      EXPECT_EQ(sc.row(r).find_first_not_of(' '), std::string::npos) << r << "\n" << sc.dump();
  }
  p.send("q");
  EXPECT_EQ(p.wait_exit(kWaitMs), 1);
}

TEST_F(Screen, BoxLabelsAreBlackOnTheBoxColour) {
  vt::PtyDriver p = vorn(24, 80);
  ASSERT_TRUE(p.wait_output(seat::kMainMenu, kWaitMs)) << p.output();
  for (int i = 0; i < 5; ++i) p.send("z");  // onto BAD.C
  p.settle(200, kWaitMs);
  // From here on only the dialog's own drawing is looked at, not the list drawn before it.
  p.mark();
  p.send("k");  // the delete dialog: a yellow box
  p.settle(300, kWaitMs);
  const std::string drawn = p.terminal_since_mark();
  EXPECT_NE(drawn.find("\x1b[0;30;43m"), std::string::npos) << testing::PrintToString(drawn);
  // The ground without a text colour would leave the letters in the terminal's default colour,
  // which may be hard to read on yellow.
  EXPECT_EQ(drawn.find("\x1b[0;43m"), std::string::npos);
  p.send("n");
  p.settle(200, kWaitMs);
}

TEST_F(Screen, AFilesOwnSequencesNeverReachTheTerminal) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    std::string cwd;
  } cases[] = {
      {"TYPE", {vt::bin_dir() + "/vcom", "/C", "TYPE C:\\LSIC86\\SOURCE\\OSC.TXT"}, ""},
      {"DIROZO", {vt::bin_dir() + "/dirozo", "OSC.TXT"}, "/C/LSIC86/SOURCE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // TYPE finds the machine through VORN_MACHINE. DIROZO gets that variable empty and starts
    // inside the machine's source directory instead.
    std::map<std::string, std::string> env{{"VORN_MACHINE", machine_}};
    if (!c.cwd.empty()) env["VORN_MACHINE"] = "";
    vt::PtyDriver p(c.argv, env, c.cwd.empty() ? "" : machine_ + c.cwd, 24, 80);
    // The words on both sides of a sequence must meet without a gap, so the sequence takes no cell
    // on the screen.
    ASSERT_TRUE(p.wait_screen("beforeafter", kWaitMs)) << p.screen().dump();
    ASSERT_TRUE(p.wait_screen("clipend", kWaitMs)) << p.screen().dump();
    // DIROZO waits for a key, while TYPE ends by itself. The label is made a string so that its
    // text is compared and not its address.
    if (c.what == std::string("DIROZO")) p.send("q");
    p.wait_exit(kWaitMs);
    const std::string& out = p.terminal_output();
    EXPECT_EQ(out.find("\x1b]"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    EXPECT_EQ(out.find("pwned"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // The program's own bytes still hold them: only the rendering drops them.
    EXPECT_NE(p.output().find("\x1b]2;pwned"), std::string::npos);
  }
}

TEST_F(Screen, TheMachinesOwnMessagesShowControlBytes) {
  const std::string cfg = machine_ + "/machine.cfg";
  // The line break in front keeps the new setting apart from the last line of the file, whether or
  // not that line is ended.
  vt::write_file(cfg, vt::read_file(cfg) + "\nbogus\x1b]2;pwned\x07=1\n");
  vt::PtyDriver p({vt::bin_dir() + "/vcom", "/C", "ECHO x"}, {{"VORN_MACHINE", machine_}}, "", 24, 80);
  EXPECT_EQ(p.wait_exit(kWaitMs), 1);
  const std::string& out = p.terminal_output();
  // The name is quoted with its control bytes made visible: ESC as ^[ and BEL as ^G.
  EXPECT_NE(out.find("unknown setting \"bogus^[]2;pwned^G\""), std::string::npos) << testing::PrintToString(out) << testing::PrintToString(p.output());
  EXPECT_EQ(out.find("\x1b]"), std::string::npos);
}

}  // namespace

namespace {

// A field waiting for typing shows the cursor on every machine type: DOS/V
// sends no cursor sequence at all, and its console never hides the cursor.
TEST(FieldCursor, ShowsInTheNewSourceFieldOnEveryMachineType) {
  for (const char* kisyu : {"PC98", "W95/V", "DOS/V"}) {
    SCOPED_TRACE(kisyu);
    const std::string machine = vt::fresh_machine();
    vt::write_file(machine + "/C/LSIC86/VORN.CFG", vt::VornCfg{.kisyu = kisyu}.text());
    {
      vt::PtyDriver p({vt::bin_dir() + "/vornrun", "--machine", machine}, {});
      ASSERT_TRUE(p.wait_output(seat::kMainMenu, kWaitMs)) << p.output();
      p.settle(200, kWaitMs);
      p.send("N");
      ASSERT_TRUE(p.wait_screen("ファイル名", kWaitMs)) << p.screen().dump();
      p.settle(200, kWaitMs);
      EXPECT_TRUE(p.screen().cursor_visible()) << p.screen().dump();
    }  // the driver ends the programs
    vt::remove_tree(machine);
  }
}

}  // namespace
