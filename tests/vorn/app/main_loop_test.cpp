// The main loop and its dispatch, start-up and the exit path, the drive
// table, the directory change and the outside programs, run in-process on
// a temporary machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/session.h"
#include "config/config.h"
#include "spine_fixture.h"
#include "config/exit_path.h"
#include "list/list.h"
#include "app/app.h"

namespace {

using spinetest::SpineFixture;

const std::string kHome("\0G", 2);

class MainLoop : public SpineFixture {
 protected:
  void SetUp() override {
    SpineFixture::SetUp();
    touch("C:\\LSIC86\\SOURCE", {"PROG.C", "A.H", "M.A86", "P.RA"});
  }
  // A whole run of VORN: start-up, passes, the end.
  int vorn(const std::string& k, const std::string& config = spinetest::kStandardConfig) {
    write_host("C:\\LSIC86\\VORN.CFG", config);
    keys(k);
    return run([this] { vorn::vorn_main(s); });
  }
  std::string cfg() const { return read_host("C:\\LSIC86\\VORN.CFG"); }
  bool cfg_has(const std::string& line) const { return cfg().find(line + "\r\n") != std::string::npos; }
  bool job_written() const { return dos_exists("C:\\LSIC86\\JOB.BAT"); }
};

// The list of the standard source directory:
// 1 <.>  2 <..>  3 <EXEC>  4 A.H  5 M.A86  6 P.RA  7 PROG.C

TEST_F(MainLoop, QuitSavesTheSelectionAndWritesNoJob) {
  EXPECT_EQ(vorn("zzzzq"), 1);
  EXPECT_FALSE(job_written());
  EXPECT_TRUE(cfg_has("kisyu=DOS/V"));
  EXPECT_NE(cfg().find("optn=\r\n5\r\n"), std::string::npos);
}

TEST_F(MainLoop, TheSelectionComesBackFromTheSettings) {
  std::string config = spinetest::kStandardConfig;
  config.replace(config.find("\r\n1\r\n"), 5, "\r\n6\r\n");
  EXPECT_EQ(vorn("q", config), 1);
  EXPECT_NE(screen_bytes.find(">P.RA"), std::string::npos);
}

TEST_F(MainLoop, StartUpAndEndSequencesFollowTheMachineType) {
  struct Case {
    std::string kisyu, start, end;
  } cases[] = {
      {"PC98", "\n\x1b[>5h\n\x1b[>1h\n\x1b[>5h", "\n\x1b[>1l\n\x1b[>5l"},
      {"W95/V", "\n\x1b[>5h\n\x1b[>5h", "\n\x1b[>5l"},
      {"DOS/V", "\n\x1b[>5h", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kisyu);
    std::string config = spinetest::kStandardConfig;
    config.replace(6, 5, c.kisyu);
    clear_screen_log();
    s = vorn::Session();
    EXPECT_EQ(vorn("q", config), 1);
    EXPECT_EQ(screen_bytes.substr(0, c.start.size()), c.start);
    // The list's first drawing follows the set-up at once.
    EXPECT_EQ(screen_bytes.substr(c.start.size(), 7), "\x1b[0;37m");
    EXPECT_EQ(screen_bytes.substr(screen_bytes.size() - c.end.size()), c.end);
  }
}

TEST_F(MainLoop, MakeModeAndBack) {
  touch("C:\\LSIC86\\SOURCE", {"B.MKF", "A.MKF"});
  // M on M.A86: the makefiles; Q there: back to M.A86; Q again ends.
  EXPECT_EQ(vorn("zzzzmzq"), 1);
  EXPECT_NE(screen_bytes.find(">B.MKF"), std::string::npos);
  EXPECT_NE(cfg().find("optn=\r\n5\r\n"), std::string::npos);
  EXPECT_FALSE(job_written());
}

TEST_F(MainLoop, MakeModeWithoutMakefiles) {
  EXPECT_EQ(vorn("zzzzm q"), 1);
  EXPECT_NE(screen_bytes.find("にはメイクファイルは有りません！"), std::string::npos);
  EXPECT_NE(cfg().find("optn=\r\n5\r\n"), std::string::npos);
}

TEST_F(MainLoop, HomeInMakeModeAndCtrlCEverywhere) {
  touch("C:\\LSIC86\\SOURCE", {"A.MKF"});
  EXPECT_EQ(vorn("zzzm" + kHome + kHome + "m\x03" "z\x03"), 1);
  // HOME in main mode did nothing; the last Ctrl-C quit from M.A86.
  EXPECT_NE(cfg().find("optn=\r\n5\r\n"), std::string::npos);
}

TEST_F(MainLoop, DirectoryEntriesChangeTheSourceDirectory) {
  // <EXEC>, then <..> there, then <.>: each pass lists the new directory,
  // the cursor on the first entry.
  EXPECT_EQ(vorn("zzezeq"), 1);
  EXPECT_TRUE(cfg_has("surc=C:\\LSIC86\\SOURCE"));
  EXPECT_TRUE(cfg_has("1"));
  clear_screen_log();
  s = vorn::Session();
  EXPECT_EQ(vorn("eq"), 1);  // <.> of the source directory: the root
  EXPECT_TRUE(cfg_has("surc=C:\\"));
  EXPECT_NE(screen_bytes.find(">< D >"), std::string::npos);
  touch("D:\\", {"ON_D.C"});
  s = vorn::Session();
  EXPECT_EQ(vorn("eq", cfg()), 1);  // < D >
  EXPECT_TRUE(cfg_has("surc=D:\\"));
}

TEST_F(MainLoop, ARefusedDirectoryChangeKeepsTheSelection) {
  // 29 characters; with "\DDD" the source directory would pass 31.
  const std::string deep = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC";
  make_dir(deep + "\\DDD");
  std::string config = spinetest::kStandardConfig;
  config.replace(config.find("C:\\LSIC86\\SOURCE\r\n"), 16, deep);
  // <.> <..> <DDD>: E on <DDD>, the message, then quit.
  EXPECT_EQ(vorn("zze q", config), 1);
  EXPECT_NE(screen_bytes.find("［ディレクトリが深すぎて移動できません！］"), std::string::npos);
  EXPECT_TRUE(cfg_has("surc=" + deep));
  EXPECT_NE(cfg().find("optn=\r\n3\r\n"), std::string::npos);
}

TEST_F(MainLoop, ChangeDirectoryForms) {
  struct Case {
    std::string surc, entry, result;
  } cases[] = {
      {"C:\\SRC", "<..>", "C:\\"},
      {"C:\\A\\B", "<..>", "C:\\A"},
      {"C:\\SRC", "<.>", "C:\\"},
      {"C:\\A\\B", "<.>", "C:\\"},
      {"C:\\", "< D >", "D:\\"},
      {"C:\\SRC", "<SUB>", "C:\\SRC\\SUB"},
      {"C:\\", "<SUB>", "C:\\SUB"},
      // One below, at and one above the longest source directory (31).
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCC", "<D>", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCC\\D"},    // 30
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC", "<D>", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\D"},  // 31
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC", "<DD>", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC"},     // 32: refused
      {"C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC", "<DDD>", "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC"},    // 33: refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surc + " " + c.entry);
    vorn::copy_text(s.cfg.surc, vorn::kFieldCap, c.surc.c_str());
    vorn::copy_text(s.ft.entries[1], vorn::kFieldCap, c.entry.c_str());
    s.ft.entry_count = 1;
    s.cfg.cursor_index = 1;
    vorn::split_source_dir(s);
    keys(" ");
    run([this] { vorn::change_directory(s); });
    EXPECT_STREQ(s.cfg.surc, c.result.c_str());
    std::string dir = c.result.size() > 3 ? c.result.substr(2) : "";
    EXPECT_STREQ(s.cfg.src_drive, c.result.substr(0, 2).c_str());
    EXPECT_STREQ(s.cfg.src_dir, dir.c_str());
  }
  EXPECT_NE(screen_bytes.find("［ディレクトリが深すぎて移動できません！］"), std::string::npos);
}

TEST_F(MainLoop, FunctionsOfAnAssemblerSourceAreNotListed) {
  EXPECT_EQ(vorn("zzzzuq"), 1);
  EXPECT_TRUE(commands.empty());
  EXPECT_NE(cfg().find("optn=\r\n5\r\n"), std::string::npos);
}

TEST_F(MainLoop, ACancelledOptionDialogWritesNoJob) {
  // X on P.RA, the preprocessor options left with HOME; O on PROG.C with an
  // empty argument text.
  EXPECT_EQ(vorn("zzzzzx" + kHome + "zo\rq"), 1);
  EXPECT_FALSE(job_written());
  EXPECT_NE(cfg().find("optn=\r\n7\r\n"), std::string::npos);
}

TEST_F(MainLoop, BuildLeavesTheLoopWithAJob) {
  EXPECT_EQ(vorn("zzzzzzx"), 1);
  EXPECT_TRUE(job_written());
  EXPECT_STREQ(s.ml.base_name, "PROG");
  EXPECT_NE(cfg().find("optn=\r\n7\r\n"), std::string::npos);
}

TEST_F(MainLoop, DeleteAnsweredYesSelectsTheEntryAbove) {
  // K on A.H (entry 4) answered y: the next pass selects entry 3.
  EXPECT_EQ(vorn("zzzkyq"), 1);
  EXPECT_FALSE(dos_exists("C:\\LSIC86\\SOURCE\\A.H"));
  EXPECT_NE(cfg().find("optn=\r\n3\r\n"), std::string::npos);
}

TEST_F(MainLoop, ShellRunsTheCommandProcessorAndComesBack) {
  configure();
  clear_screen_log();
  run([this] { vorn::run_shell(s); });
  EXPECT_EQ(commands, (std::vector<std::string>{"C:", "C:\\COMMAND.COM", "C:", "CD\\LSIC86"}));
  expect_at(1, 1, "EXIT で戻ります___");
  commands.clear();
  dos::set_env("COMSPEC", "");
  run([this] { vorn::run_shell(s); });
  EXPECT_EQ(commands, (std::vector<std::string>{"C:", "COMMAND", "C:", "CD\\LSIC86"}));
}

TEST_F(MainLoop, KeyHelpShowsKeyTxtWithTheViewer) {
  configure();
  run([this] { vorn::show_key_help(s); });
  s.con.machine_type = vorn::kW95V;
  clear_screen_log();
  run([this] { vorn::show_key_help(s); });
  EXPECT_EQ(commands, (std::vector<std::string>{"DIROZO KEY.TXT /V", "DIROZO KEY.TXT"}));
  EXPECT_EQ(screen_bytes, "\n\x1b[>5h");
}

TEST_F(MainLoop, ExitPathRemovesTheScratchFileWhenItWasUsed) {
  // The standard source directory, and one of 40 characters (only a
  // hand-written VORN.CFG holds one), whose VORN.TMP path is longer than
  // scratch_path can hold.
  const std::string long_dir = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" + std::string(8, 'C') +
                               "\\" + std::string(8, 'D');
  ASSERT_LE(long_dir.size(), static_cast<std::size_t>(vorn::kFieldCap));
  for (const std::string& dir : {std::string("C:\\LSIC86\\SOURCE"), long_dir}) {
    SCOPED_TRACE(dir);
    std::string config = spinetest::kStandardConfig;
    config.replace(config.find("C:\\LSIC86\\SOURCE\r\n"), 16, dir);
    make_dir(dir);
    configure(config);
    write_host(dir + "\\VORN.TMP", "prototypes\r\n");
    s.ml.scratch_used = 1;
    clear_screen_log();
    EXPECT_EQ(run([this] { vorn::exit_path(s); }), 1);
    EXPECT_FALSE(dos_exists(dir + "\\VORN.TMP"));
    EXPECT_EQ(screen_bytes, "\n" + dir + "\\VORN.TMP\n");
  }
  // Not used: the file stays.
  configure();
  write_host("C:\\LSIC86\\SOURCE\\VORN.TMP", "x");
  s.ml.scratch_used = 0;
  EXPECT_EQ(run([this] { vorn::exit_path(s); }), 1);
  EXPECT_TRUE(dos_exists("C:\\LSIC86\\SOURCE\\VORN.TMP"));
}

TEST_F(MainLoop, DriveTableHoldsTheFirstTwentyDrives) {
  vorn::build_drive_table(s);
  ASSERT_EQ(s.ml.drive_count, 2);
  EXPECT_EQ(s.ml.drive_table[0], 3);
  EXPECT_EQ(s.ml.drive_table[1], 4);
  for (char d = 'A'; d <= 'Z'; ++d) std::filesystem::create_directories(machine + "/" + std::string(1, d));
  vorn::build_drive_table(s);
  ASSERT_EQ(s.ml.drive_count, vorn::kDriveTableCap);
  for (int i = 0; i < vorn::kDriveTableCap; ++i) EXPECT_EQ(s.ml.drive_table[i], i + 1);
}

TEST_F(MainLoop, AMissingSourceDirectoryAtStart) {
  std::string config = spinetest::kStandardConfig;
  config.replace(config.find("SOURCE\r\n"), 6, "NOSUCH");
  // The message, the editor left with HOME, Return on the menu, then quit.
  EXPECT_EQ(vorn(" " + kHome + "\rq", config), 1);
  EXPECT_NE(screen_bytes.find("ソースディレクトリが存在しません！"), std::string::npos);
  EXPECT_NE(screen_bytes.find("［表示するファイルが有りません］"), std::string::npos);
  EXPECT_TRUE(cfg_has("surc=C:\\LSIC86\\NOSUCH"));
}

}  // namespace
