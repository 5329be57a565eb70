// VORN.CFG: the positional reader, the writer, the first start, and the
// file kept whole when it cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "session/session.h"
#include "config/config.h"
#include "spine_fixture.h"

namespace {

using spinetest::SpineFixture;
using vorn::Session;

// A VORN.CFG of the given lines (CR LF each) after a standard head.
std::string lines(const std::vector<std::string>& v) {
  // Position in the list is what counts: the reader goes by line number, so an empty string here
  // stands for a line that holds its place. Leaving one out moves every later setting up a line.
  std::string t;
  for (const auto& l : v) t += l + "\r\n";
  return t;
}

// Each call starts from a new Session, so a field the bytes don't set still shows its initial
// value, and nothing carries over from one case to the next. The text goes straight to
// parse_config, without a file on disk.
std::unique_ptr<Session> parsed(const std::string& bytes) {
  auto s = std::make_unique<Session>();
  vorn::parse_config(*s, bytes);
  return s;
}

// The capacities count characters without the closing NUL, so a field filled to its limit passes
// with "less or equal". A field that had lost its NUL would be measured on into its neighbours and
// most likely fail here.
void expect_within_capacities(const Session& s) {
  const vorn::Config& c = s.cfg;
  EXPECT_LE(std::strlen(c.kisyu), std::size_t(vorn::kKisyuCap));
  EXPECT_LE(std::strlen(c.tool), std::size_t(vorn::kToolCap));
  for (const char* f : {c.surc, c.src_dir, c.exec, c.exe_dir, c.edit, c.eop1, c.eop2, c.optn, c.cpop, c.ldop})
    EXPECT_LE(std::strlen(f), std::size_t(vorn::kFieldCap));
  EXPECT_LE(std::strlen(c.src_drive), 2u);
  EXPECT_LE(std::strlen(c.exe_drive), 2u);
}

// Two different fallbacks are pinned down. With the key present but a value that names no known
// machine, even an empty one, the type is kPC98; with no "kisyu=" at the start of the line it is
// kW95V and the text stays empty.
TEST(ConfigParse, MachineTypeFromTheFirstLine) {
  struct Case {
    std::string line;
    int type;
    std::string kisyu;
  } cases[] = {
      {"kisyu=DOS/V", vorn::kDOSV, "DOS/V"},
      {"kisyu=W95/V", vorn::kW95V, "W95/V"},
      {"kisyu=PC98", vorn::kPC98, "PC98"},
      {"kisyu=", vorn::kPC98, ""},
      {"isyu=DOS/V", vorn::kW95V, ""},  // the fragment may not start the line
      {"machine", vorn::kW95V, ""},
      {"kisyu=ABCDEFGHIJKL", vorn::kPC98, "ABCDEFGHI"},  // cut to the field
  };
  for (const auto& c : cases) {
    auto s = parsed(c.line + "\r\n");
    EXPECT_EQ(s->con.machine_type, c.type) << c.line;
    EXPECT_STREQ(s->cfg.kisyu, c.kisyu.c_str()) << c.line;
  }
}

TEST(ConfigParse, DirectoriesAreSplitIntoDriveAndDirectory) {
  struct Case {
    std::string surc, drive, dir;
  } cases[] = {{"C:\\", "C:", ""}, {"D:\\WORK", "D:", "\\WORK"}, {"C:\\LSIC86\\SOURCE", "C:", "\\LSIC86\\SOURCE"}};
  for (const auto& c : cases) {
    auto s = parsed(lines({"kisyu=DOS/V", "surc=" + c.surc, "exec=" + c.surc}));
    EXPECT_STREQ(s->cfg.surc, c.surc.c_str());
    EXPECT_STREQ(s->cfg.src_drive, c.drive.c_str());
    EXPECT_STREQ(s->cfg.src_dir, c.dir.c_str());
    EXPECT_STREQ(s->cfg.exe_drive, c.drive.c_str());
    EXPECT_STREQ(s->cfg.exe_dir, c.dir.c_str());
  }
}

// The sixth character is the one right after "back=" or "jump=". Of the values tried, a "1" there
// gives 1; "2", "y" and a missing character all give 0. A line without the key is different: back
// keeps its initial 1 and jump its initial 0.
TEST(ConfigParse, DigitsAreReadAtTheSixthCharacter) {
  struct Case {
    std::string back, jump;
    int b, j;
  } cases[] = {
      {"back=1", "jump=1", 1, 1}, {"back=0", "jump=0", 0, 0}, {"back=2", "jump=2", 0, 0},
      {"back=", "jump=", 0, 0},   {"back=yes", "jump=yes", 0, 0},
      {"nothing", "nothing", 1, 0},  // no key: the values before reading stay
  };
  for (const auto& c : cases) {
    auto s = parsed(lines({"", "", "", "", "", "", "", "", "", "", "", c.back, c.jump}));
    EXPECT_EQ(s->cfg.back, c.b) << c.back;
    EXPECT_EQ(s->cfg.jump, c.j) << c.jump;
  }
}

TEST(ConfigParse, ShortValuesAndTheRunArguments) {
  // 25 letters, five more than the 20 that the compiler, linker and editor option fields take from
  // the file, so "u" to "y" must be gone.
  const std::string x25 = "abcdefghijklmnopqrstuvwxy";
  auto s = parsed(lines({"kisyu=DOS/V", "", "", "edit=VZ", "eop1=" + x25, "eop2=" + x25, "optn=-v 3", "", "", "",
                         "tool=T $F", "", "", "cpop=" + x25, "ldop=" + x25}));
  for (const char* f : {s->cfg.eop1, s->cfg.eop2, s->cfg.cpop, s->cfg.ldop}) EXPECT_STREQ(f, x25.substr(0, 20).c_str());
  EXPECT_STREQ(s->cfg.edit, "VZ");
  EXPECT_STREQ(s->cfg.optn, "-v 3");
  EXPECT_STREQ(s->cfg.tool, "T $F");

  // The run arguments don't follow the rule of back and jump: a seventh line without its key
  // clears the field instead of leaving it. The preset "old" is there to tell a cleared field from
  // an untouched one.
  for (const std::string& line7 : {std::string("optn="), std::string("arguments")}) {
    Session t;
    vorn::copy_text(t.cfg.optn, vorn::kFieldCap, "old");
    vorn::parse_config(t, lines({"", "", "", "", "", "", line7}));
    EXPECT_STREQ(t.cfg.optn, "") << line7;
  }
}

TEST(ConfigParse, NumericLines) {
  struct Case {
    std::string text;
    int value;
  } cases[] = {{"12", 12}, {"  \t7", 7}, {"-3", -3}, {"+4x", 4}, {"abc", 0}, {"", 0}, {"99999", 32767}};
  for (const auto& c : cases) {
    // Three lines fill four fields, so resume_index takes its value from a line that also sets
    // another field. As all three lines carry the same text, this test doesn't tell which.
    auto s = parsed(lines({"", "", "", "", "", "", "", c.text, c.text, c.text}));
    EXPECT_EQ(s->cfg.cursor_index, c.value) << c.text;
    EXPECT_EQ(s->ml.resume_index, c.value) << c.text;
    EXPECT_EQ(s->cfg.print_numbering, c.value) << c.text;
    EXPECT_EQ(s->cfg.print_width, c.value) << c.text;
  }
}

TEST(ConfigParse, AShortFileLeavesTheRestAsBeforeReading) {
  auto s = parsed(lines({"kisyu=W95/V", "surc=C:\\S", "exec=C:\\E", "edit=SE3", "eop1=a", "eop2=b", "optn=c"}));
  EXPECT_EQ(s->cfg.cursor_index, 0);
  EXPECT_EQ(s->cfg.print_numbering, 0);
  EXPECT_EQ(s->cfg.print_width, 0);
  EXPECT_STREQ(s->cfg.tool, "");
  EXPECT_EQ(s->cfg.back, 1);
  EXPECT_EQ(s->cfg.jump, 0);
  EXPECT_STREQ(s->cfg.optn, "c");
}

TEST(ConfigParse, LinesAreReadAsTheTextReaderReadsThem) {
  // A line of exactly 79 characters leaves its line feed as an empty line,
  // so the source directory then stands in the fourth line and is missed.
  auto s = parsed("kisyu=" + std::string(73, 'x') + "\r\nsurc=C:\\A\r\n");
  EXPECT_STREQ(s->cfg.surc, "");
  // Ctrl-Z ends the file.
  s = parsed("kisyu=DOS/V\r\n\x1Asurc=C:\\A\r\n");
  EXPECT_STREQ(s->cfg.surc, "");
  // A CR alone is dropped, not taken for a line end.
  s = parsed("kisyu=PC98\rsurc=C:\\A\r");
  // With the CRs dropped the whole text is one line. Its value "PC98surc=C:\A" is cut to the nine
  // characters of the field, which gives "PC98surc=", and no second line is left to set surc.
  EXPECT_STREQ(s->cfg.kisyu, "PC98surc=");
  EXPECT_STREQ(s->cfg.surc, "");
  // A double-byte character is never cut in half at the field's end.
  std::string value = "C:\\" + std::string(36, 'A') + "テ";  // 41 bytes
  // The 39 single bytes leave room for one more in the 40-byte field, which would be just the
  // first half of the last character. The reader gives up that byte, hence 39 and not 40.
  s = parsed(lines({"", "surc=" + value}));
  EXPECT_EQ(std::string(s->cfg.surc), value.substr(0, 39));
}

TEST(ConfigParse, DamagedFilesNeverPassABuffer) {
  std::string binary;
  unsigned x = 12345;
  // A fixed seed makes the same 8192 bytes on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition, and the shift takes the higher bits because the low
  // bits of such a generator repeat quickly.
  for (int i = 0; i < 8192; ++i) binary += static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
  // The lengths 10 and 11 are given because a string built from a plain literal would end at the
  // first NUL and the damage would be lost. Recount them when changing the text.
  std::string nuls = lines({"kisyu=DOS/V", std::string("su\0rc=C:\\X", 10), std::string("exec=C:\\Y\0Z", 11)});
  struct Case {
    std::string name, bytes;
  } cases[] = {
      {"empty", ""},
      {"binary", binary},
      {"nul bytes", nuls},
      {"one line of 100 KB", "surc=" + std::string(100 * 1024, 'A')},
      {"only CR line ends", "kisyu=DOS/V\rsurc=C:\\LSIC86\\SOURCE\rexec=C:\\E\r" + std::string(2000, '\r')},
      {"lines in the wrong order", lines({"exec=C:\\E", "kisyu=DOS/V", "surc=C:\\S", "back=0", "1"})},
      {"long values", lines({"kisyu=" + std::string(70, 'K'), "surc=" + std::string(70, 'S'),
                             "exec=" + std::string(70, 'E'), "edit=" + std::string(70, 'D'), "", "",
                             "optn=" + std::string(70, 'O'), "", "", "", "tool=" + std::string(70, 'T')})},
  };
  // This loop checks just the bounds, which hold whatever the bytes mean; the values expected from
  // some of these inputs follow below it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = parsed(c.bytes);
    expect_within_capacities(*s);
  }
  auto s = parsed(nuls);
  EXPECT_STREQ(s->cfg.surc, "");       // the NUL hides the key
  EXPECT_STREQ(s->cfg.exec, "C:\\Y");  // the value ends at the NUL
  // Each line is tested for the one key that belongs to its position. Here all three keys stand in
  // a wrong line, so none is taken and the machine type is that of a missing key.
  s = parsed(lines({"exec=C:\\E", "kisyu=DOS/V", "surc=C:\\S"}));
  EXPECT_STREQ(s->cfg.surc, "");
  EXPECT_STREQ(s->cfg.exec, "");
  EXPECT_EQ(s->con.machine_type, vorn::kW95V);
  s = parsed(lines({"kisyu=" + std::string(70, 'K'), "surc=" + std::string(70, 'S'), "", "", "", "", "", "", "",
                    "", "tool=" + std::string(70, 'T')}));
  // 40 against 39: the tool field holds one character less than the directory fields.
  EXPECT_EQ(std::string(s->cfg.surc), std::string(40, 'S'));
  EXPECT_EQ(std::string(s->cfg.tool), std::string(39, 'T'));
}

// A tool line longer than the field is kept whole for the file, and marked
// so that T refuses it rather than run it cut (without its marker) -- as much
// of it as a line of VORN.CFG carries back: 73 bytes after "tool=". A longer
// one written back would run on into the next line when read again and shift
// every setting after it.
TEST(ConfigParse, ATooLongToolLineIsKeptWholeAndMarked) {
  struct Case {
    std::size_t length;
    bool cut;
    std::size_t kept;  // written back
  } cases[] = {{38, false, 38}, {39, false, 39}, {40, true, 40}, {72, true, 72}, {73, true, 73}, {74, true, 73}};
  for (const auto& c : cases) {
    // The text before the filler is four characters long, so tool has exactly c.length characters.
    std::string tool = "T $F" + std::string(c.length - 4, 'x');
    auto s = parsed(lines({"kisyu=DOS/V", "", "", "", "", "", "", "", "", "", "tool=" + tool, "back=0", "jump=1",
                           "cpop=-x", "ldop=-y"}));
    EXPECT_EQ(s->cfg.tool_cut, c.cut) << c.length;
    EXPECT_EQ(std::string(s->cfg.tool), tool.substr(0, std::min<std::size_t>(c.length, vorn::kToolCap))) << c.length;
    const std::string written = vorn::format_config(*s);
    // The line feeds on both sides make this match the complete line; without the last one, a line
    // written back too long would pass as well.
    EXPECT_NE(written.find("\ntool=" + tool.substr(0, c.kept) + "\n"), std::string::npos) << c.length;
    // Read again, the settings after the tool line are where they were.
    auto again = parsed(written);
    EXPECT_EQ(vorn::format_config(*again), written) << c.length;
    // At 74 the given line is 5 + 74 = 79 characters, so back, jump and cpop were already
    // misplaced by the first reading. For that case the test asks just that a second reading
    // changes nothing more.
    if (c.length < 74) {  // a 79-byte line already runs on in the file given
      EXPECT_EQ(again->cfg.back, 0) << c.length;
      EXPECT_EQ(again->cfg.jump, 1) << c.length;
      EXPECT_STREQ(again->cfg.cpop, "-x") << c.length;
    }
  }
}

TEST(ConfigFormat, WritesTheSixteenLinesAndReadsBackTheSameRecord) {
  Session s;
  vorn::Config& c = s.cfg;
  vorn::copy_text(c.kisyu, vorn::kKisyuCap, "PC98");
  vorn::copy_text(c.surc, vorn::kFieldCap, "D:\\WORK");
  vorn::copy_text(c.exec, vorn::kFieldCap, "D:\\");
  vorn::copy_text(c.edit, vorn::kFieldCap, "VZ");
  vorn::copy_text(c.eop1, vorn::kFieldCap, "-a");
  vorn::copy_text(c.eop2, vorn::kFieldCap, "-b");
  vorn::copy_text(c.optn, vorn::kFieldCap, "in.txt out.txt");
  vorn::copy_text(c.tool, vorn::kToolCap, "LINT $F");
  vorn::copy_text(c.cpop, vorn::kFieldCap, "-DX");
  vorn::copy_text(c.ldop, vorn::kFieldCap, "-Fc");
  c.cursor_index = 17;
  c.print_numbering = 1;
  c.print_width = 1;
  c.back = 0;
  c.jump = 1;
  const std::string text = vorn::format_config(s);
  EXPECT_EQ(text,
            "kisyu=PC98\nsurc=D:\\WORK\nexec=D:\\\nedit=VZ\neop1=-a\neop2=-b\noptn=in.txt out.txt\n17\n1\n1\n"
            "tool=LINT $F\nback=0\njump=1\ncpop=-DX\nldop=-Fc\n\n");
  std::string dos_text;
  // format_config ends lines with a bare LF, while the file on disk has CR LF, so the text is
  // converted to what a real read would deliver.
  for (char ch : text) dos_text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  Session t;
  vorn::parse_config(t, dos_text);
  EXPECT_EQ(vorn::format_config(t), text);
  EXPECT_EQ(t.con.machine_type, vorn::kPC98);
  // The drive and directory parts have no line of their own in the file. They were not set in s
  // either, so these values can come only from parse_config splitting surc and exec.
  EXPECT_STREQ(t.cfg.src_drive, "D:");
  EXPECT_STREQ(t.cfg.src_dir, "\\WORK");
  EXPECT_STREQ(t.cfg.exe_dir, "");
}

class ConfigFile : public SpineFixture {};

// For the root, home_dir is "\", unlike the empty src_dir of a root. The path then is "C:VORN.CFG"
// without a backslash, which DOS resolves against the current directory of the drive, so it finds
// the file while the root is current.
TEST_F(ConfigFile, IsFoundInTheStartDirectory) {
  struct Case {
    std::string start, home_dir, path, host_file;
  } cases[] = {
      {"C:\\LSIC86", "\\LSIC86", "C:\\LSIC86\\VORN.CFG", "C:\\LSIC86\\VORN.CFG"},
      {"C:\\", "\\", "C:VORN.CFG", "C:\\VORN.CFG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ASSERT_EQ(dos::change_directory(c.start), 0);
    write_host(c.host_file, lines({"kisyu=DOS/V", "surc=C:\\FOUND"}));
    Session t;
    // In these tests run gives -1 when the call comes back normally, and the exit code, here 1,
    // when the call ends the program.
    EXPECT_EQ(run([&] { vorn::read_config(t); }), -1);
    EXPECT_STREQ(t.cfg.home_drive, "C:");
    EXPECT_STREQ(t.cfg.home_dir, c.home_dir.c_str());
    EXPECT_STREQ(t.cfg.config_path, c.path.c_str());
    EXPECT_STREQ(t.cfg.surc, "C:\\FOUND");
    EXPECT_EQ(t.cfg.first_run, 0);
  }
}

TEST_F(ConfigFile, AStartDirectoryTooDeepForTheFileIsRefused) {
  const std::string deep = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDD";  // 31 characters after the drive
  make_dir(deep);
  ASSERT_EQ(dos::change_directory(deep), 0);
  keys(" ");
  EXPECT_EQ(run([&] { vorn::read_config(s); }), 1);
  EXPECT_NE(screen.find("起動ディレクトリが深すぎます！"), 0);
  // Neither the full path nor the parent directory may have received a file: a path cut short must
  // not be used to write the defaults somewhere else.
  EXPECT_FALSE(dos_exists(deep + "\\VORN.CFG"));
  EXPECT_FALSE(dos_exists("C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\VORN.CFG"));
}

TEST_F(ConfigFile, FirstStartWritesTheDefaultsAndAsksForARestart) {
  // Return leaves the menu (item 0), a key for the "changed" prompt, a key
  // for the restart message.
  keys("\r  ");
  EXPECT_EQ(run([&] { vorn::read_config(s); }), 1);
  EXPECT_EQ(read_host("C:\\LSIC86\\VORN.CFG"),
            "kisyu=W95/V\r\nsurc=C:\\LSIC86\\SOURCE\r\nexec=C:\\LSIC86\\SOURCE\\EXEC\r\nedit=SE3\r\n"
            "eop1=-T4 -C -L\r\neop2=-T4 -C\r\noptn=\r\n1\r\n0\r\n0\r\ntool=\r\nback=1\r\njump=0\r\n"
            "cpop=\r\nldop=\r\n\r\n");
  expect_at(12, 32, "再起動して下さい");
  EXPECT_TRUE(keys_used_up());
  // VORN.NEW is the name a new configuration is written under before it takes the place of
  // VORN.CFG, so none may remain after a successful write.
  EXPECT_FALSE(dos_exists("C:\\LSIC86\\VORN.NEW"));
}

TEST_F(ConfigFile, AFailedWriteKeepsTheOldFileAndEndsVorn) {
  configure();
  // The bytes are taken before the attempt, since the rule is that the old file stays untouched
  // until the new one is complete.
  const std::string before = read_host("C:\\LSIC86\\VORN.CFG");
  make_dir("C:\\LSIC86\\VORN.NEW");  // the new file cannot be created
  vorn::copy_text(s.cfg.edit, vorn::kFieldCap, "VZ");
  keys(" ");
  EXPECT_EQ(run([&] { vorn::write_config(s); }), 1);
  EXPECT_EQ(read_host("C:\\LSIC86\\VORN.CFG"), before);
  expect_at(18, 26, "［C:\\LSIC86\\VORN.CFGは書き込みエラー！］");
  EXPECT_EQ(screen.attr(18, 26), "0;31");
}

TEST_F(ConfigFile, AWriteReplacesTheFileWhole) {
  configure();
  vorn::copy_text(s.cfg.edit, vorn::kFieldCap, "VZ");
  s.cfg.cursor_index = 5;
  EXPECT_EQ(run([&] { vorn::write_config(s); }), -1);
  const std::string now = read_host("C:\\LSIC86\\VORN.CFG");
  EXPECT_NE(now.find("edit=VZ\r\n"), std::string::npos);
  EXPECT_NE(now.find("optn=\r\n5\r\n0\r\n"), std::string::npos);
  // Two line ends in a row are the end of the ldop line and the empty sixteenth line, so the file
  // was written to its end.
  EXPECT_EQ(now.substr(now.size() - 4), "\r\n\r\n");
  EXPECT_FALSE(dos_exists("C:\\LSIC86\\VORN.NEW"));
}

}  // namespace
