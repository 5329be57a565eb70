// DIROZO itself under a pseudo-terminal: files in, keys in, screen and exit
// status out.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pty_driver.h"

using vt::PtyDriver;

namespace {

const std::string kSetUp98 = "\r\n\x1b[>1h\r\n\x1b[>5h";
const std::string kEnd98 = "\r\n\x1b[>1l\r\n\x1b[>5l";
const std::string kStatusHead = "===========================(R/再表示  Q/中止  Line_count :";
const std::string kStatusTail = ")========";

std::string numbered_lines(int n) {
  std::string s;
  char line[32];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "line %03d\r\n", i);
    s += line;
  }
  return s;
}

std::string line(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "line %03d", i);
  return buf;
}

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = vt::temp_dir("vorn-viewer");
  }
  void TearDown() override {
    p_.reset();
    vt::remove_tree(dir_);
  }

  std::string put(const std::string& name, const std::string& bytes) {
    vt::write_file(dir_ + "/" + name, bytes);
    return dir_ + "/" + name;
  }

  // Runs dirozo by hand (no machine) with ARGS in the test directory.
  PtyDriver& start(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    std::vector<std::string> argv{vt::bin_dir() + "/dirozo"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!env.count("VORN_MACHINE")) env["VORN_MACHINE"] = "";
    p_ = std::make_unique<PtyDriver>(argv, env, dir_);
    return *p_;
  }

  std::string dir_;
  std::unique_ptr<PtyDriver> p_;
};

}  // namespace

TEST_F(Viewer, TenLinesScrollDownToTheStatusLineAndBack) {
  put("TEN.TXT", numbered_lines(10));
  auto& p = start({"TEN.TXT"});
  ASSERT_TRUE(p.wait_screen(line(10)));
  EXPECT_EQ(p.output().substr(0, kSetUp98.size()), kSetUp98);
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(p.screen().text(r, 1, 9), line(r) + " ") << r;
  EXPECT_EQ(p.screen().find("Line_count"), 0);
  EXPECT_FALSE(p.screen().cursor_visible());

  p.mark();
  p.send("z");
  ASSERT_TRUE(p.wait_screen("Line_count :10" + kStatusTail));
  EXPECT_EQ(p.output_since_mark(), "\x1b[1;1H\x1b[1M\x1b[10;1H\x1b[0;45m" + kStatusHead + "10" + kStatusTail + "\x1b[0;37m");
  EXPECT_EQ(p.screen().text(1, 1, 8), line(2));
  EXPECT_EQ(p.screen().text(9, 1, 8), line(10));
  EXPECT_EQ(p.screen().row(10).substr(0, kStatusHead.size()), kStatusHead);
  EXPECT_EQ(p.screen().look(10, 1), vt::ScreenModel::look_of("0;45"));

  p.send("a");
  ASSERT_TRUE(p.wait_screen(line(1)));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(1));
  EXPECT_EQ(p.screen().text(10, 1, 8), line(10));
  // The row below the window keeps what was pushed out of it.
  EXPECT_EQ(p.screen().row(11).substr(0, kStatusHead.size()), kStatusHead);

  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.output().find(kEnd98), std::string::npos);
}

TEST_F(Viewer, HundredLinesToTheEndAndRedisplay) {
  put("H.TXT", numbered_lines(100));
  auto& p = start({"H.TXT"});
  ASSERT_TRUE(p.wait_screen(line(24)));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(1));
  EXPECT_EQ(p.screen().text(24, 1, 8), line(24));
  EXPECT_EQ(p.screen().find(line(25)), 0);

  // Up keys on the first page do nothing: only the down key below is drawn.
  p.mark();
  p.send("A\x1b^");
  p.send(std::string("\0\x48", 2));
  p.send("\x0b" "z");
  ASSERT_TRUE(p.wait_screen(line(25)));
  EXPECT_EQ(p.output_since_mark(), "\x1b[1;1H\x1b[1M\x1b[24;1H" + line(25) + "\r\n");

  // Every down key: z, Z, ESC _, the PC-9801 down and the IBM down.
  p.send("Z\x1b_\x0a");
  p.send(std::string("\0\x50", 2));
  ASSERT_TRUE(p.wait_screen(line(29)));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(6));
  p.send(std::string(72, 'z'));
  ASSERT_TRUE(p.wait_screen("Line_count :100" + kStatusTail));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(78));
  EXPECT_EQ(p.screen().text(23, 1, 8), line(100));
  EXPECT_EQ(p.screen().row(24).substr(0, kStatusHead.size()), kStatusHead);

  // At the end, down keys write nothing; the up key after them is the first
  // thing drawn.
  p.mark();
  p.send("zzz" "a");
  ASSERT_TRUE(p.wait_output(line(77)));
  EXPECT_EQ(p.output_since_mark(), "\x1b[1;1H\x1b[1L\x1b[1;1H" + line(77) + "\r\n");

  p.send("r");
  ASSERT_TRUE(p.wait_screen(line(24)));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(1));
  EXPECT_EQ(p.screen().find("Line_count"), 0);
  EXPECT_EQ(p.screen().find(line(25)), 0);
  p.send("Q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(Viewer, DosVModeShows23RowsAndSendsNoPrivateSequence) {
  put("H.TXT", numbered_lines(100));
  auto& p = start({"H.TXT", "/V"});
  ASSERT_TRUE(p.wait_screen(line(23)));
  EXPECT_EQ(p.screen().find(line(24)), 0);
  p.send("z");
  ASSERT_TRUE(p.wait_screen(line(24)));
  EXPECT_EQ(p.screen().text(23, 1, 8), line(24));
  EXPECT_EQ(p.screen().text(1, 1, 8), line(2));
  p.send("n");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.output().find("\x1b[>"), std::string::npos);
}

TEST_F(Viewer, OptionRules) {
  put("H.TXT", numbered_lines(30));
  struct Case {
    std::vector<std::string> args;
    bool dosv;
  } cases[] = {
      {{"H.TXT", "/V"}, true},  {{"H.TXT", "-v"}, true},         {{"H.TXT", "/v"}, true},
      {{"H.TXT", "x/Vx"}, true}, {{"H.TXT", "-V"}, true},        {{"H.TXT", "/V", "extra"}, false},
      {{"H.TXT", "/X"}, false},  {{"H.TXT"}, false},
  };
  for (const auto& c : cases) {
    auto& p = start(c.args);
    ASSERT_TRUE(p.wait_screen(line(23))) << c.args.back();
    p.send("\r");
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(p.output().find("\x1b[>") == std::string::npos, c.dosv) << c.args.back();
    EXPECT_EQ(p.screen().find(line(24)) == 0, c.dosv) << c.args.back();
  }
}

TEST_F(Viewer, EveryEndKeyEnds) {
  put("T.TXT", "one\n");
  for (const std::string key : {"q", "Q", "\x03", "\x1a", "n", "N", "\r"}) {
    auto& p = start({"T.TXT"});
    ASSERT_TRUE(p.wait_screen("one"));
    p.send("x");  // not an end key
    p.send(key);
    EXPECT_EQ(p.wait_exit(), 0) << static_cast<int>(key[0]);
  }
}

TEST_F(Viewer, EmptyFileShowsTheStatusLineAlone) {
  put("E.TXT", "");
  auto& p = start({"E.TXT"});
  ASSERT_TRUE(p.wait_screen("Line_count :0" + kStatusTail));
  EXPECT_EQ(p.screen().row(1).substr(0, kStatusHead.size()), kStatusHead);
  EXPECT_EQ(p.screen().find("Line_count"), 1);
  p.send("zaq");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(Viewer, LongLineIsTwoPieces) {
  const std::string a(79, 'a'), b(21, 'b');
  put("L.TXT", a + b + "\r\n");
  auto& p = start({"L.TXT"});
  ASSERT_TRUE(p.wait_screen(b.substr(1)));
  // Printed one after the other: the terminal wraps the first row.
  EXPECT_NE(p.output().find("\x1b[1;1H" + a + b + "\r\n"), std::string::npos);
  EXPECT_EQ(p.screen().row(1), a + "b");
  EXPECT_EQ(p.screen().text(2, 1, 21), b.substr(1) + " ");
  p.send("z");
  ASSERT_TRUE(p.wait_screen("Line_count :2" + kStatusTail));
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(Viewer, BinaryBytesAndTextRules) {
  // A NUL shows as a blank and keeps its piece whole; CR is dropped; Ctrl-Z
  // ends the text.
  put("B.TXT", std::string("a\0b\r\nc\x1a" "hidden\n", 14));
  auto& p = start({"B.TXT"});
  ASSERT_TRUE(p.wait_screen("a b"));
  EXPECT_EQ(p.screen().text(2, 1, 2), "c ");
  p.send("z");
  ASSERT_TRUE(p.wait_screen("Line_count :2" + kStatusTail));
  EXPECT_EQ(p.screen().find("hidden"), 0);
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(Viewer, ErrorEnds) {
  mkdir((dir_ + "/SUB").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, ">dirozo file_name  でファイル名を指定してください。\r\n"},
      {{"NONE.TXT"}, "NONE.TXT が見つかりません\r\n"},
      {{"SUB"}, "SUB が見つかりません\r\n"},
      {{"NONE.TXT", "/V"}, "NONE.TXT が見つかりません\r\n"},
  };
  for (const auto& c : cases) {
    auto& p = start(c.args);
    EXPECT_EQ(p.wait_exit(), 1);
    // The message and nothing else: no screen set-up to undo.
    EXPECT_EQ(p.output(), c.message);
  }
}

namespace {

// A small machine in ROOT/machine: a drive C: and the settings file with a
// memory setting. The current directory is C:\DOCS.
std::string small_machine(const std::string& root, const std::string& memory) {
  const std::string m = vt::make_machine(
      {.folders = {"C/DOCS"}, .settings = "set COMSPEC=C:\\COMMAND.COM\nmemory=" + memory + "\n", .at = root + "/machine"});
  vt::write_file(m + "/state.cfg", "drive=C\nC=DOCS\n");
  return m;
}

}  // namespace

TEST_F(Viewer, MemorySettingDecidesTheCapacity) {
  struct Case {
    const char* memory;
    int shown;  // lines shown of a 100-line file
  } cases[] = {
      {"8000", 19},  // (7990 / 80) - 80
      {"6000", 0},   // no line fits
  };
  for (const auto& c : cases) {
    vt::remove_tree(dir_ + "/machine");
    const std::string m = small_machine(dir_, c.memory);
    vt::write_file(m + "/C/DOCS/H.TXT", numbered_lines(100));
    // A DOS path relative to the DOS current directory, in any case.
    auto& p = start({"h.txt"}, {{"VORN_MACHINE", m}});
    const std::string message = "ファイルが大き過ぎます。" + std::to_string(c.shown) + " 行表示します";
    ASSERT_TRUE(p.wait_screen(message)) << c.memory;
    // Nothing is drawn before the key.
    EXPECT_EQ(p.output().find("\x1b[2J"), std::string::npos);
    p.send(" ");
    if (c.shown > 0) {
      ASSERT_TRUE(p.wait_screen(line(c.shown))) << c.memory;
      EXPECT_EQ(p.screen().find(line(c.shown + 1)), 0);
      p.send("z");
    }
    ASSERT_TRUE(p.wait_screen("Line_count :" + std::to_string(c.shown) + kStatusTail)) << c.memory;
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
}

TEST_F(Viewer, FileOfExactlyTheCapacityIsToldTooLarge) {
  const std::string m = small_machine(dir_, "8000");
  vt::write_file(m + "/C/DOCS/X.TXT", numbered_lines(19));
  auto& p = start({"C:\\DOCS\\X.TXT"}, {{"VORN_MACHINE", m}});
  ASSERT_TRUE(p.wait_screen("ファイルが大き過ぎます。19 行表示します"));
  p.send("x");
  ASSERT_TRUE(p.wait_screen(line(19)));
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

TEST_F(Viewer, OnAFreshMachine) {
  const std::string m = vt::fresh_machine();
  struct Cleanup {
    std::string dir;
    ~Cleanup() { vt::remove_tree(dir); }
  } cleanup{m};
  vt::write_file(m + "/C/LSIC86/NOTE.TXT", numbered_lines(3));
  auto& p = start({"\\lsic86\\note.txt", "/V"}, {{"VORN_MACHINE", m}});
  ASSERT_TRUE(p.wait_screen(line(3)));
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
  // A directory on the machine is not a file to show.
  auto& d = start({"C:\\LSIC86"}, {{"VORN_MACHINE", m}});
  EXPECT_EQ(d.wait_exit(), 1);
  EXPECT_EQ(d.output(), "C:\\LSIC86 が見つかりません\r\n");
  // The command processor passes the host path of a DOS path: one inside a
  // drive of the machine is shown, one outside every drive is not.
  auto& h = start({m + "/C/LSIC86/NOTE.TXT"}, {{"VORN_MACHINE", m}});
  ASSERT_TRUE(h.wait_screen(line(3)));
  h.send("q");
  EXPECT_EQ(h.wait_exit(), 0);
  const std::string outside = put("OUT.TXT", "outside\n");
  auto& o = start({outside}, {{"VORN_MACHINE", m}});
  EXPECT_EQ(o.wait_exit(), 1);
  EXPECT_EQ(o.output(), outside + " が見つかりません\r\n");
}

TEST_F(Viewer, UnderAUtf8LocaleTheTerminalGetsUtf8) {
  // Shift_JIS "あ" in the file; the terminal gets UTF-8, and the PC-9801
  // cursor sequence in the form the terminal knows.
  put("J.TXT", "\x82\xa0\n");
  auto& p = start({"J.TXT"}, {{"LANG", "C.UTF-8"}});
  ASSERT_TRUE(p.wait_output("\xe3\x81\x82"));
  p.send("z");
  ASSERT_TRUE(p.wait_output("(R/\xe5\x86\x8d\xe8\xa1\xa8\xe7\xa4\xba"));  // "(R/再表示" in UTF-8
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.output().find("\x1b[?25l"), std::string::npos);
  EXPECT_EQ(p.output().find("\x1b[>5h"), std::string::npos);
}

// The terminal's encoding: UTF-8 for every locale but a Shift_JIS one, an
// unset or C locale included; VORN_TERMINAL says otherwise when it is set.
TEST_F(Viewer, TheTerminalIsUtf8UnlessShiftJisIsSaid) {
  put("J.TXT", "\x82\xa0\n");
  struct Case {
    const char* lang;
    const char* terminal;  // "" : not set
    bool utf8;
  } cases[] = {
      {"", "", true},        {"C", "", true},          {"POSIX", "", true},
      {"C.UTF-8", "", true}, {"C", "shift_jis", false}, {"C.UTF-8", "shift_jis", false},
      {"C", "utf-8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + c.lang + " VORN_TERMINAL=" + c.terminal);
    std::vector<std::string> argv{vt::bin_dir() + "/dirozo", "J.TXT"};
    PtyDriver p(argv, {{"VORN_MACHINE", ""}, {"LANG", c.lang}, {"VORN_TERMINAL", c.terminal}}, dir_);
    ASSERT_TRUE(p.wait_terminal(c.utf8 ? "\xe3\x81\x82" : "\x82\xa0")) << testing::PrintToString(p.terminal_output());
    EXPECT_EQ(p.terminal_output().find(c.utf8 ? "\x82\xa0" : "\xe3\x81\x82"), std::string::npos);
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
}

namespace {

// Lines of 78 characters and a line feed: one piece each, but a piece bound
// taken from bytes and line feeds alone (line feeds + 1 + the other bytes /
// 79) is about twice their number, so a store between the two has room for
// the file and yet cannot be sure of it before the file is read.
std::string full_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += line(i) + std::string(70, '.') + "\n";
  return s;
}

// The capacity the memory setting M gives: floor((M - 10) / 80) - 80.
std::string memory_for(int capacity) { return std::to_string((capacity + 80) * 80 + 10); }

// A key's bytes in a readable form, for failure messages.
std::string shown(const std::string& key) {
  std::string out;
  char buf[8];
  for (unsigned char c : key) {
    std::snprintf(buf, sizeof buf, c < 0x21 || c > 0x7e ? "\\x%02x" : "%c", c);
    out += buf;
  }
  return out;
}

}  // namespace

// The first page goes up before the rest of the file is loaded when the
// file cannot be too large for the store, and after the whole load when it
// might be; the screen is the same byte for byte, first page and every key
// after it.
TEST_F(Viewer, EarlyFirstPageIsTheLatePageByteForByte) {
  struct Case {
    const char* name;
    std::string memory;
  } cases[] = {
      {"early, once every line is counted", memory_for(300)},      // 200 pieces: the whole file counted
      {"early, once the line feeds are counted", memory_for(1000)},  // bound 398 < 1000 < 15 800 bytes
      {"early at once: fewer bytes than slots", "8000000"},
  };
  const std::string keys[] = {"z", "a", std::string("\0\x51", 2), " ", std::string("\0\x4f", 2), "z", "a",
                              std::string("\0\x49", 2), std::string("\0\x47", 2), "r"};
  for (const bool dosv : {false, true}) {
    std::string first;
    for (const auto& c : cases) {
      vt::remove_tree(dir_ + "/machine");
      const std::string m = small_machine(dir_, c.memory);
      vt::write_file(m + "/C/DOCS/F.TXT", full_lines(200));
      std::vector<std::string> args{"F.TXT"};
      if (dosv) args.push_back("/V");
      auto& p = start(args, {{"VORN_MACHINE", m}});
      ASSERT_TRUE(p.wait_screen(line(dosv ? 23 : 24))) << c.name;
      EXPECT_EQ(p.output().find("ファイルが大き過ぎます"), std::string::npos) << c.name;
      for (const std::string& k : keys) {
        p.send(k);
        p.settle(50);
      }
      p.send("q");
      EXPECT_EQ(p.wait_exit(), 0) << c.name;
      if (first.empty())
        first = p.output();
      else
        EXPECT_EQ(p.output(), first) << c.name << (dosv ? " /V" : "");
    }
    const std::string set_up = dosv ? "" : kSetUp98;
    EXPECT_EQ(first.substr(0, set_up.size() + 4), set_up + "\x1b[2J") << dosv;
    EXPECT_NE(first.find("Line_count :200" + kStatusTail), std::string::npos);
  }
}

// Over the capacity, or at it, the message still comes before any page, and
// the first page only after its key; one slot more and there is no message.
TEST_F(Viewer, TooLargeMessageStillComesFirst) {
  struct Case {
    int capacity;
    bool too_large;
  } cases[] = {{199, true}, {200, true}, {201, false}};
  for (const auto& c : cases) {
    vt::remove_tree(dir_ + "/machine");
    const std::string m = small_machine(dir_, memory_for(c.capacity));
    vt::write_file(m + "/C/DOCS/F.TXT", full_lines(200));
    auto& p = start({"F.TXT"}, {{"VORN_MACHINE", m}});
    const std::string message = "ファイルが大き過ぎます。" + std::to_string(c.capacity) + " 行表示します";
    if (c.too_large) {
      ASSERT_TRUE(p.wait_screen(message)) << c.capacity;
      p.settle(100);
      EXPECT_EQ(p.output(), kSetUp98 + message + "\r\n") << c.capacity;
      p.send("x");
    }
    ASSERT_TRUE(p.wait_screen(line(24))) << c.capacity;
    EXPECT_EQ(p.output().find("ファイルが大き過ぎます") != std::string::npos, c.too_large) << c.capacity;
    p.send(std::string("\0\x4f", 2));
    const int count = c.too_large ? c.capacity : 200;
    ASSERT_TRUE(p.wait_screen("Line_count :" + std::to_string(count) + kStatusTail)) << c.capacity;
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
}

// The page keys draw whole pages: next page (Space, Page Down, ESC "}"),
// previous page (Page Up, ESC "{"), the first page (the IBM Home key) and
// the last (End: the status line on the window's last row, as far as the
// down keys go). A key that cannot move the window sends nothing.
TEST_F(Viewer, PageKeysDrawWholePages) {
  put("H.TXT", numbered_lines(100));
  const std::string page_down(std::string("\0\x51", 2)), page_up(std::string("\0\x49", 2)),
      home(std::string("\0\x47", 2)), end(std::string("\0\x4f", 2));
  struct Step {
    std::string key;
    int top;  // first line on row 1 after it; 0: nothing sent
  } steps[] = {
      {page_up, 0}, {home, 0}, {page_down, 25}, {" ", 49}, {"\x1b}", 73}, {" ", 78},  // to the end at most
      {page_down, 0}, {end, 0}, {page_up, 54}, {"\x1b{", 30}, {page_up, 6}, {page_up, 1}, {"z", -1},
      {end, 78}, {home, 1},
  };
  auto& p = start({"H.TXT"});
  ASSERT_TRUE(p.wait_screen(line(24)));
  for (const Step& s : steps) {
    p.mark();
    p.send(s.key);
    p.settle(100);
    if (s.top == 0) {
      EXPECT_EQ(p.output_since_mark(), "") << "key " << shown(s.key);
      continue;
    }
    if (s.top < 0) continue;  // a scroll key between the page keys
    const std::string drawn = p.output_since_mark();
    EXPECT_EQ(drawn.substr(0, 4), "\x1b[2J") << shown(s.key);  // a whole page
    EXPECT_EQ(p.screen().text(1, 1, 8), line(s.top)) << shown(s.key);
    if (s.top == 78) {
      EXPECT_EQ(p.screen().text(23, 1, 8), line(100));
      EXPECT_EQ(p.screen().row(24).substr(0, kStatusHead.size()), kStatusHead);
      // Down keys have nothing left to show.
      p.mark();
      p.send("z");
      p.settle(100);
      EXPECT_EQ(p.output_since_mark(), "");
    } else {
      EXPECT_EQ(p.screen().text(24, 1, 8), line(s.top + 23)) << shown(s.key);
    }
  }
  p.send("q");
  EXPECT_EQ(p.wait_exit(), 0);
}

// A file shorter than a page: its last page shows the status line on the
// last row of the window, as one down key does; an empty file has no page
// to turn. In DOS/V mode a page is 23 lines.
TEST_F(Viewer, PageKeysOnShortAndEmptyFilesAndInDosVMode) {
  put("TEN.TXT", numbered_lines(10));
  put("EMPTY.TXT", "");
  put("H.TXT", numbered_lines(100));
  {
    auto& p = start({"TEN.TXT"});
    ASSERT_TRUE(p.wait_screen(line(10)));
    p.send(" ");
    ASSERT_TRUE(p.wait_screen("Line_count :10" + kStatusTail));
    EXPECT_EQ(p.screen().text(1, 1, 8), line(2));
    EXPECT_EQ(p.screen().row(10).substr(0, kStatusHead.size()), kStatusHead);
    p.send(std::string("\0\x47", 2));
    ASSERT_TRUE(p.wait_screen(line(1)));
    EXPECT_EQ(p.screen().find("Line_count"), 0);
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
  {
    auto& p = start({"EMPTY.TXT"});
    ASSERT_TRUE(p.wait_screen("Line_count :0" + kStatusTail));
    p.mark();
    p.send(std::string(" ") + std::string("\0\x51\0\x49\0\x47\0\x4f", 8));
    p.settle(100);
    EXPECT_EQ(p.output_since_mark(), "");
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
  {
    auto& p = start({"H.TXT", "/V"});
    ASSERT_TRUE(p.wait_screen(line(23)));
    p.send(" ");
    ASSERT_TRUE(p.wait_screen(line(46)));
    EXPECT_EQ(p.screen().text(1, 1, 8), line(24));
    p.send(std::string("\0\x4f", 2));
    ASSERT_TRUE(p.wait_screen("Line_count :100" + kStatusTail));
    EXPECT_EQ(p.screen().text(1, 1, 8), line(79));
    EXPECT_EQ(p.screen().row(23).substr(0, kStatusHead.size()), kStatusHead);
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
}

// A terminal showing fewer than the 25 rows: a page is a row shorter than
// the terminal, so every line is seen, in order, while paging and scrolling;
// on 25 rows and more the pages are the machine's own.
TEST_F(Viewer, APageFitsATerminalOfFewerRows) {
  put("H.TXT", numbered_lines(100));
  struct Case {
    int rows;
    bool dosv;
    int page;
  } cases[] = {
      {23, false, 22}, {24, false, 23}, {25, false, 24}, {26, false, 24},
      {23, true, 22},  {24, true, 23},  {25, true, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + (c.dosv ? " rows /V" : " rows"));
    std::vector<std::string> argv{vt::bin_dir() + "/dirozo", "H.TXT"};
    if (c.dosv) argv.push_back("/V");
    PtyDriver p(argv, {{"VORN_MACHINE", ""}}, dir_, c.rows, 80);
    // The terminal's top row shows the page's first line.
    auto top_is = [&](int first) {
      return p.screen().text(1, 1, 8) == line(first) && p.screen().text(c.page, 1, 8) == line(first + c.page - 1);
    };
    ASSERT_TRUE(p.wait_screen(line(c.page))) << p.screen().dump();
    p.settle(100);
    EXPECT_TRUE(top_is(1)) << p.screen().dump();
    EXPECT_EQ(p.screen().find(line(c.page + 1)), 0) << p.screen().dump();  // 0: nowhere
    p.send("z");  // down by one
    ASSERT_TRUE(p.wait_screen(line(c.page + 1)));
    EXPECT_TRUE(top_is(2)) << p.screen().dump();
    p.send("a");  // and up by one again
    ASSERT_TRUE(p.wait_screen(line(1)));
    EXPECT_TRUE(top_is(1)) << p.screen().dump();
    p.send(" ");  // the next page starts right below the last
    ASSERT_TRUE(p.wait_screen(line(2 * c.page)));
    EXPECT_TRUE(top_is(c.page + 1)) << p.screen().dump();
    p.send("q");
    EXPECT_EQ(p.wait_exit(), 0);
  }
}
