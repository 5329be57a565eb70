// New source: the name dialog, the kinds and their templates, the refusals,
// and the end of VORN with an empty JOB.BAT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/session.h"
#include "tools_fixture.h"
#include "edit/edit.h"

namespace toolstest {
namespace {

using Lines = std::vector<std::string>;

// Types a file name into vorn::create_new_source and checks which commands it issues, what it
// shows and whether it ends VORN. Success leaves through VornExit, which run() turns into true; a
// refused name returns normally and gives false. The tests then compare the recorded commands, the
// JOB.BAT in \LSIC86 and the screen.
class NewSource : public ToolsFixture {
 protected:
  // Runs the command with NAME typed; true when VORN ended (status 1).
  bool run(const std::string& typed) {
    // The "k" is for the key wait that follows a refusal; without it that wait would find no key.
    keys(typed + "\r" + "k");
    try {
      vorn::create_new_source(s);
    } catch (const vorn::VornExit& e) {
      EXPECT_EQ(e.status, 1);
      return true;
    }
    return false;
  }
};

TEST_F(NewSource, KindsAndTemplates) {
  struct Case {
    const char* typed;
    Lines want;
  };
  // The start of the extension picks the template, so cpp goes with C and SAX with SA. Headers
  // have no template and go straight to the editor. The name keeps the case it was typed in, and
  // abcdefgh.asm, at 8 + 1 + 3 = 12 characters, is the longest allowed.
  const Case cases[] = {
      {"prog.c", {"COPY C:\\LSIC86\\COMMON.C C:\\SRC\\prog.c", "SE3 -T4 C:\\SRC\\prog.c"}},
      {"x.cpp", {"COPY C:\\LSIC86\\COMMON.C C:\\SRC\\x.cpp", "SE3 -T4 C:\\SRC\\x.cpp"}},
      {"boot.asm", {"COPY C:\\LSIC86\\COMMON.ASM C:\\SRC\\boot.asm", "SE3 -T4 C:\\SRC\\boot.asm"}},
      {"int.a86", {"COPY C:\\LSIC86\\COMMON.A86 C:\\SRC\\int.a86", "SE3 -T4 C:\\SRC\\int.a86"}},
      {"pp.ra", {"COPY C:\\LSIC86\\COMMON.RA C:\\SRC\\pp.ra", "SE3 -T4 C:\\SRC\\pp.ra"}},
      {"pp.sa", {"COPY C:\\LSIC86\\COMMON.SA C:\\SRC\\pp.sa", "SE3 -T4 C:\\SRC\\pp.sa"}},
      {"X.SAX", {"COPY C:\\LSIC86\\COMMON.SA C:\\SRC\\X.SAX", "SE3 -T4 C:\\SRC\\X.SAX"}},
      {"defs.h", {"SE3 -T4 C:\\SRC\\defs.h"}},
      {"x.hpp", {"SE3 -T4 C:\\SRC\\x.hpp"}},
      // The second byte of ポ is "|", which is no pipe here.
      {"ポ.c", {"COPY C:\\LSIC86\\COMMON.C C:\\SRC\\ポ.c", "SE3 -T4 C:\\SRC\\ポ.c"}},
      {"abcdefgh.asm", {"COPY C:\\LSIC86\\COMMON.ASM C:\\SRC\\abcdefgh.asm", "SE3 -T4 C:\\SRC\\abcdefgh.asm"}},
  };
  for (const Case& c : cases) {
    commands.clear();
    // Removed so that the check below proves this round wrote the file.
    std::remove(host("C:\\LSIC86\\JOB.BAT").c_str());
    EXPECT_TRUE(run(c.typed)) << c.typed;
    EXPECT_EQ(commands, c.want) << c.typed;
    EXPECT_TRUE(dos_exists("C:\\LSIC86\\JOB.BAT")) << c.typed;
    EXPECT_EQ(read_host("C:\\LSIC86\\JOB.BAT"), "") << c.typed;
  }
}

TEST_F(NewSource, ExistingSourceIsOpenedUnchanged) {
  write_host("C:\\SRC\\PROG.C", "int main(void) { return 0; }\r\n");
  EXPECT_TRUE(run("prog.c"));
  // The typed prog.c matches the existing PROG.C, as DOS names ignore case. There must be no COPY,
  // which would put the template over the user's source.
  EXPECT_EQ(commands, Lines{"SE3 -T4 C:\\SRC\\prog.c"});
}

TEST_F(NewSource, EmptyEditorOptionLeavesTwoBlanks) {
  set_text(s.cfg.eop1, "");
  set_text(s.cfg.home_drive, "D:");
  EXPECT_TRUE(run("a.c"));
  // The option sits between two blanks, so an empty one leaves both: "SE3" + " " + "" + " " +
  // path. Changing the home drive moves the template's path but not the source's.
  EXPECT_EQ(commands, (Lines{"COPY D:\\LSIC86\\COMMON.C C:\\SRC\\a.c", "SE3  C:\\SRC\\a.c"}));
}

TEST_F(NewSource, RefusedNames) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // The limit counts the whole name with its dot: toolongname.c has 13 characters. An empty name
  // fails as a wrong extension. Names such as a.c>b and x.c/y show that characters after a valid
  // extension start are checked too.
  const Case cases[] = {
      {"toolongname.c", "ファイル名が１２文字を越えてます！"},
      {"abcdefgh.asmextra", "ファイル名が１２文字を越えてます！"},
      {"readme.txt", "拡張子が違います！"},
      {"", "拡張子が違います！"},
      {"a b.c", "ファイル名に使えない文字があります！"},
      {"a.c>b", "ファイル名に使えない文字があります！"},
      {"a|b.c", "ファイル名に使えない文字があります！"},
      // The command processor's word separators, COPY's joins and switches,
      // and wildcards (COPY to *.c would overwrite a COMMON.C of the source
      // directory).
      {"a,b.c", "ファイル名に使えない文字があります！"},
      {"a;b.c", "ファイル名に使えない文字があります！"},
      {"a=b.c", "ファイル名に使えない文字があります！"},
      {"a+b.c", "ファイル名に使えない文字があります！"},
      {"a/b.c", "ファイル名に使えない文字があります！"},
      {"x.c/y", "ファイル名に使えない文字があります！"},
      {"*.c", "ファイル名に使えない文字があります！"},
      {"x?.c", "ファイル名に使えない文字があります！"},
  };
  for (const Case& c : cases) {
    commands.clear();
    screen.reset();
    EXPECT_FALSE(run(c.typed)) << c.typed;
    EXPECT_TRUE(commands.empty()) << c.typed;
    // A refusal must leave no JOB.BAT, and since no round writes one, none is removed between
    // rounds.
    EXPECT_FALSE(dos_exists("C:\\LSIC86\\JOB.BAT")) << c.typed;
    EXPECT_EQ(screen.text(15, 30, std::string(c.message).size()), c.message) << c.typed;
    EXPECT_EQ(screen.text(17, 25, 30), "［何にかキーを押して下さい！］") << c.typed;
    EXPECT_EQ(screen.attr(17, 25), "0;31") << c.typed;
    EXPECT_TRUE(keys_used_up()) << c.typed << ": the message waits for a key";
  }
}

TEST_F(NewSource, Dialog) {
  keys("");
  // The empty name is refused, which returns with the dialog still on the screen for the checks
  // below.
  run("");
  EXPECT_EQ(screen.text(8, 26, 28), "【新規ソースファイルの作成】");
  EXPECT_EQ(screen.attr(8, 26), "0;36");
  EXPECT_EQ(screen.text(10, 23, 10), "ファイル名");
  EXPECT_EQ(screen.text(10, 37, 1), ">");
  EXPECT_EQ(screen.attr(10, 37), "0;33");
  EXPECT_EQ(screen.attr(9, 22), "0;43");
  EXPECT_EQ(screen.attr(11, 57), "0;43");
}

TEST_F(NewSource, CursorSequencesOnW95V) {
  s.con.machine_type = vorn::kW95V;
  EXPECT_FALSE(run("readme.txt"));
  // On before the prompt; off for the key wait; on again afterwards.
  std::size_t on = screen_bytes.find("\n\x1b[>5l");
  // The search starts at on + 5 to skip the ">" inside the cursor sequence itself, which stands at
  // offset 3.
  std::size_t prompt = screen_bytes.find(">", on + 5);
  std::size_t off = screen_bytes.find("\n\x1b[>5h");
  std::size_t key_prompt = screen_bytes.find("［何にかキーを押して下さい！］");
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(on, prompt);
  EXPECT_LT(off, key_prompt);
  EXPECT_NE(screen_bytes.find("\n\x1b[>5l", key_prompt), std::string::npos);

  commands.clear();
  screen_bytes.clear();
  std::size_t at_editor = 0;
  // Notes how much had been written to the screen when the editor command was issued, so that the
  // check below sees the first bytes after it. The lambda holds at_editor by reference and must
  // not be called once this test body has ended.
  on_command = [&](const std::string& line) {
    if (line.rfind("SE3", 0) == 0) at_editor = screen_bytes.size();
  };
  EXPECT_TRUE(run("new.c"));
  // Six is the length of the sequence: line feed, ESC, "[", ">", "5" and "h".
  EXPECT_EQ(screen_bytes.substr(at_editor, 6), "\n\x1b[>5h") << "cursor off after the editor";
}

TEST_F(NewSource, CommandTooLongIsRefused) {
  // The three settings come to 120 characters before the drive, the blanks and the name are added,
  // which makes the editor line too long. No command at all may run, so the length has to be
  // checked before the template is copied.
  set_text(s.cfg.edit, std::string(40, 'E').c_str());
  set_text(s.cfg.eop1, std::string(40, 'O').c_str());
  set_text(s.cfg.src_dir, ("\\" + std::string(39, 'D')).c_str());
  EXPECT_FALSE(run("prog.c"));
  EXPECT_TRUE(commands.empty());
  EXPECT_GT(screen.find("コマンド行が長すぎて実行できません"), 0);
  EXPECT_FALSE(dos_exists("C:\\LSIC86\\JOB.BAT"));
}

TEST_F(NewSource, JobBatchThatCannotBeWrittenIsReported) {
  // A directory in the way of JOB.BAT.
  std::filesystem::create_directory(host("C:\\LSIC86\\JOB.BAT"));
  // The write error is shown, yet VORN still ends with status 1 as after a success.
  EXPECT_TRUE(run("prog.c"));
  EXPECT_GT(screen.find("［JOB.BATは書き込みエラー！］"), 0);
}

}  // namespace
}  // namespace toolstest
