// The editor stand-ins as programs, with a host editor that records what it
// was given and edits its file the way a user would (a sed script): which
// files and options reach the host editor, the UTF-8 view and the
// write-back as Shift_JIS, backups, and the messages that wait for a key.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"
#include "vorn_cfg.h"

namespace {

namespace fs = std::filesystem;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A package folder as a machine has it: BIN with copies of the stand-ins
// (they read VORN.CFG beside BIN), a host folder with the recording editor.
class EditorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    d_ = vt::temp_dir();
    fs::create_directories(path("LSIC86/BIN"));
    fs::create_directories(path("SRC"));
    fs::create_directories(path("host"));
    fs::create_directories(path("tmp"));
    for (const char* name : {"JED.EXE", "VIM.EXE", "NANO.EXE"}) {
      fs::copy_file(lt::bin("standin_hosted"), path(std::string("LSIC86/BIN/") + name));
    }
    fs::copy_file(lt::bin("standin_se3"), path("LSIC86/BIN/SE3.EXE"));
    // Records its arguments, then edits the file named EDIT_NAME with the
    // sed script EDIT_SED, as the user's save would.
    const std::string body =
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD\"\n"
        "for a in \"$@\"; do\n"
        "  case \"$a\" in */\"$EDIT_NAME\")\n"
        "    if [ -n \"$EDIT_NEW\" ]; then printf '%s' \"$EDIT_NEW\" > \"$a\"; continue; fi\n"
        "    cp \"$a\" \"$RECORD.seen\"; [ -n \"$EDIT_SED\" ] && sed -i \"$EDIT_SED\" \"$a\";; esac\n"
        "done\n"
        "[ -z \"$EDIT_THEN\" ] || sh -c \"$EDIT_THEN\"\n"
        // A script it is given to run (vim's error list) is kept.
        "for a in \"$@\"; do case \"$a\" in *.vim) cp \"$a\" \"$RECORD.vim\";; esac; done\n"
        "exit 0\n";
    for (const char* name : {"jed", "vim", "nano", "myeditor"}) lt::write_script(path(std::string("host/") + name), body);
    set_back(1);
  }
  void TearDown() override { vt::remove_tree(d_); }
  std::string path(const std::string& rel) const { return d_ + "/" + rel; }
  void set_back(int back) {
    vt::write_file(path("LSIC86/VORN.CFG"),
                   vt::VornCfg{.surc = "C:\\SRC", .exec = "C:\\SRC", .edit = "JED", .back = back}.text());
  }
  lt::Result edit(const std::string& standin, const std::vector<std::string>& args, const std::string& edit_name = "",
                  const std::string& sed = "", const std::string& lang = "C.UTF-8") {
    std::vector<std::string> argv = {path("LSIC86/BIN/" + standin)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string host_path = path("host") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    return lt::run(argv,
                   {{"LANG", lang}, {"PATH", host_path}, {"RECORD", path("args")}, {"EDIT_NAME", edit_name},
                    {"EDIT_SED", sed}, {"TMPDIR", path("tmp")}, {"VISUAL", ""}, {"EDITOR", "myeditor"}},
                   path("SRC"));
  }
  std::vector<std::string> recorded() const {
    std::vector<std::string> lines;
    std::string text = vt::read_file(path("args"));
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t nl = text.find('\n', i);
      lines.push_back(text.substr(i, nl - i));
      i = nl + 1;
    }
    return lines;
  }
  bool views_left() const { return !fs::is_empty(path("tmp")); }
  std::string d_;
};

// A character Shift_JIS does not have.
const std::string kEmoji = "\xf0\x9f\x98\x80";
const std::string kSjisSource = "/* \x95\x5c\x8e\xa6 */\r\nint x;\r\nint y;\r\n";  // 表示

TEST_F(EditorProgram, JedGetsAUtf8ViewAndTheEditGoesBackAsShiftJisWithCrLf) {
  vt::write_file(path("SRC/A.C"), kSjisSource);
  lt::Result r = edit("JED.EXE", {"-T4", "-C", "-L", path("SRC/A.C")}, "A.C", "s/^int y;$/int y; \\/* \xe5\x80\xa4 *\\//");
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> args = recorded();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "-f");
  EXPECT_EQ(args[1], "set_file_translation(1)");  // binary: no CR taken for a line end
  EXPECT_NE(args[2], path("SRC/A.C"));  // a view, not the file
  EXPECT_EQ(fs::path(args[2]).filename(), "A.C");
  EXPECT_EQ(args[3], "-tmp");
  EXPECT_EQ(vt::read_file(path("args.seen")), u8s(u8"/* 表示 */\nint x;\nint y;\n"));
  // 値 is 0x926C in Shift_JIS; every other byte is as it was.
  EXPECT_EQ(vt::read_file(path("SRC/A.C")), "/* \x95\x5c\x8e\xa6 */\r\nint x;\r\nint y; /* \x92\x6c */\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/A.BAK")), kSjisSource);
  EXPECT_FALSE(lt::exists(path("SRC/A.C~")));
  EXPECT_FALSE(views_left());
}

// A file that does not exist yet (a new header): the editor's text becomes
// a DOS text, Shift_JIS with CR LF; an editor that saves nothing leaves no
// file.
TEST_F(EditorProgram, ANewFileBecomesADosText) {
  const std::string typed = u8s(u8"/* 見出し */\nint f(void);\n");
  std::string host_path = path("host") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  lt::Result r = lt::run({path("LSIC86/BIN/NANO.EXE"), path("SRC/NEW.H")},
                         {{"LANG", "C.UTF-8"}, {"PATH", host_path}, {"RECORD", path("args")}, {"EDIT_NAME", "NEW.H"},
                          {"EDIT_NEW", typed}, {"TMPDIR", path("tmp")}},
                         path("SRC"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(vt::read_file(path("SRC/NEW.H")), "/* \x8c\xa9\x8f\x6f\x82\xb5 */\r\nint f(void);\r\n");
  EXPECT_FALSE(lt::exists(path("SRC/NEW.BAK")));
  ASSERT_EQ(edit("NANO.EXE", {path("SRC/NONE.H")}, "", "").status, 0);
  EXPECT_FALSE(lt::exists(path("SRC/NONE.H")));
  EXPECT_FALSE(views_left());
}

TEST_F(EditorProgram, WriteBackKeepsEveryUntouchedByte) {
  struct Case {
    const char* what;
    std::string before;
    std::string sed;
    std::string after;
  } cases[] = {
      {"mixed line ends", "a\r\nb\nc\r\nd\n", "s/^c$/C/", "a\r\nb\nC\r\nd\n"},
      {"a new line takes the usual end", "a\r\nb\r\nc\n", "/^b$/a new", "a\r\nb\r\nnew\r\nc\n"},
      {"no line end at the end", "a\r\nb", "s/^a$/A/", "A\r\nb"},
      {"a NUL and a Ctrl-Z", std::string("a\0b\r\n\x1a", 6), "s/^a/A/", std::string("A\0b\r\n\x1a", 6)},
      {"saved without a change", "a\r\nb\n", "s/^a$/a/", "a\r\nb\n"},
      {"the editor adds the last line end", "a\r\nb", "$s/$/\\n/", "a\r\nb"},
      {"the last line removed", "a\r\nb\r\n", "$d", "a\r\n"},
      {"everything removed", "a\r\nb\r\n", "d", ""},
  };
  for (const Case& c : cases) {
    fs::remove(path("SRC/T.C"));
    fs::remove(path("SRC/T.BAK"));
    vt::write_file(path("SRC/T.C"), c.before);
    lt::Result r = edit("NANO.EXE", {path("SRC/T.C")}, "T.C", c.sed);
    ASSERT_EQ(r.status, 0) << c.what << r.output;
    EXPECT_EQ(vt::read_file(path("SRC/T.C")), c.after) << c.what;
    // A backup only of a file that changed.
    bool changed = c.after != c.before;
    EXPECT_EQ(lt::exists(path("SRC/T.BAK")), changed) << c.what;
    if (changed) {
      EXPECT_EQ(vt::read_file(path("SRC/T.BAK")), c.before) << c.what;
    }
  }
}

TEST_F(EditorProgram, ACharacterShiftJisLacksRefusesTheWriteBackAndKeepsTheEditBeside) {
  vt::write_file(path("SRC/A.C"), kSjisSource);
  // An emoji on line 2, under a terminal so that the message waits for a key.
  std::string host_path = path("host") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  vt::PtyDriver p({path("LSIC86/BIN/JED.EXE"), path("SRC/A.C")},
                  {{"LANG", "C.UTF-8"}, {"PATH", host_path}, {"RECORD", path("args")}, {"EDIT_NAME", "A.C"},
                   {"EDIT_SED", "s/^int x;$/int x; \xf0\x9f\x98\x80/"}, {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  EXPECT_NE(p.output().find(u8s(u8"A.C の 2 行目に Shift_JIS にない文字があるので、書き戻しません")), std::string::npos)
      << p.output();
  // Under a name VORN's list shows, as a source of the same kind.
  EXPECT_NE(p.output().find(u8s(u8"A~1.C にあります（UTF-8）")), std::string::npos) << p.output();
  EXPECT_TRUE(p.running()) << "the message must wait for a key";
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(vt::read_file(path("SRC/A.C")), kSjisSource);
  EXPECT_FALSE(lt::exists(path("SRC/A.BAK")));
  EXPECT_EQ(vt::read_file(path("SRC/A~1.C")), u8s(u8"/* 表示 */\r\nint x; ") + kEmoji + "\r\nint y;\r\n");
  EXPECT_FALSE(views_left());
  // A second refusal never overwrites the first one's text.
  vt::PtyDriver again({path("LSIC86/BIN/JED.EXE"), path("SRC/A.C")},
                      {{"LANG", "C.UTF-8"}, {"PATH", host_path}, {"RECORD", path("args")}, {"EDIT_NAME", "A.C"},
                       {"EDIT_SED", "s/^int y;$/\xf0\x9f\x98\x80/"}, {"TMPDIR", path("tmp")}},
                      path("SRC"));
  ASSERT_TRUE(again.wait_output("A~2.C")) << again.output();
  again.send(" ");
  EXPECT_EQ(again.wait_exit(), 0);
  EXPECT_EQ(vt::read_file(path("SRC/A~1.C")), u8s(u8"/* 表示 */\r\nint x; ") + kEmoji + "\r\nint y;\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/A~2.C")), u8s(u8"/* 表示 */\r\nint x;\r\n") + kEmoji + "\r\n");
}

// The folder of the file goes away while it is edited: nothing can be
// written there, and the edit stays in the view, which the message names.
TEST_F(EditorProgram, AnEditThatCannotBeWrittenAnywhereStaysInItsView) {
  fs::create_directories(path("SRC/GONE"));
  vt::write_file(path("SRC/GONE/G.C"), kSjisSource);
  std::string host_path = path("host") + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  vt::PtyDriver p({path("LSIC86/BIN/JED.EXE"), path("SRC/GONE/G.C")},
                  {{"LANG", "C.UTF-8"}, {"PATH", host_path}, {"RECORD", path("args")}, {"EDIT_NAME", "G.C"},
                   {"EDIT_SED", "s/^int x;$/int z;/"}, {"EDIT_THEN", "rm -rf " + path("SRC/GONE")},
                   {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  EXPECT_NE(p.output().find(u8s(u8"G.C に書き込めません")), std::string::npos) << p.output();
  std::size_t at = p.output().find(path("tmp") + "/vorn-edit-");
  ASSERT_NE(at, std::string::npos) << p.output();
  std::string kept = p.output().substr(at, p.output().find(' ', at) - at);
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(vt::read_file(kept), u8s(u8"/* 表示 */\nint z;\nint y;\n"));
}

// Bytes that are no Shift_JIS character stand for themselves in the view
// (as private-use characters in UTF-8): an edit elsewhere on their line
// gives them back as they were. On a Shift_JIS terminal the view is the
// bytes.
TEST_F(EditorProgram, BytesThatAreNoCharacterComeBackAsTheyWere) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* lang;
  } cases[] = {
      {"a lone lead byte at the end", "int x;\r\n\x82", "C.UTF-8"},
      {"a lead byte before a line end", "a\x82\r\nb\r\n", "C.UTF-8"},
      {"a byte pair that is no character", "a\x85\x40\r\n", "C.UTF-8"},
      {"a byte no character begins with", "a\xa0\xfd\r\n", "C.UTF-8"},
      {"a UTF-8 byte order mark before Shift_JIS", "\xef\xbb\xbf" + kSjisSource, "C.UTF-8"},
      {"Shift_JIS", kSjisSource, "C.UTF-8"},
      {"Shift_JIS on a Shift_JIS terminal", kSjisSource, "C"},
  };
  for (const Case& c : cases) {
    vt::write_file(path("SRC/B.C"), c.bytes);
    lt::Result r = edit("JED.EXE", {path("SRC/B.C")}, "B.C", "1s/^/x/", c.lang);
    ASSERT_EQ(r.status, 0) << c.what << r.output;
    std::vector<std::string> args = recorded();
    ASSERT_FALSE(args.empty()) << c.what;
    EXPECT_NE(args[0], path("SRC/B.C")) << c.what << ": a view, never the file";
    EXPECT_EQ(vt::read_file(path("SRC/B.C")), "x" + c.bytes) << c.what;
    EXPECT_EQ(vt::read_file(path("SRC/B.BAK")), c.bytes) << c.what;
    fs::remove(path("SRC/B.BAK"));
  }
}

TEST_F(EditorProgram, BackupsFollowVornsBackSetting) {
  for (int back : {0, 1}) {
    set_back(back);
    vt::write_file(path("SRC/C.C"), "a\r\n");
    // The editor's own backup beside the file, as jed or emacs leave it.
    lt::Result r = edit("VIM.EXE", {path("SRC/C.C")}, "C.C", "s/a/b/;w " + path("SRC/C.C~"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(vt::read_file(path("SRC/C.C")), "b\r\n");
    EXPECT_EQ(lt::exists(path("SRC/C.BAK")), back == 1) << back;
    if (back == 1) {
      EXPECT_EQ(vt::read_file(path("SRC/C.BAK")), "a\r\n");
    }
    EXPECT_FALSE(lt::exists(path("SRC/C.C~"))) << back;
    fs::remove(path("SRC/C.BAK"));
  }
  // A backup that cannot take its place (a folder of that name is there) is
  // said; the edit is in the file all the same, and nothing is left over.
  set_back(1);
  vt::write_file(path("SRC/E.C"), "a\r\n");
  fs::create_directory(path("SRC/E.BAK"));
  vt::write_file(path("SRC/E.BAK/KEEP.TXT"), "k");
  lt::Result failed = edit("VIM.EXE", {path("SRC/E.C")}, "E.C", "s/a/b/");
  ASSERT_EQ(failed.status, 0) << failed.output;
  EXPECT_EQ(vt::read_file(path("SRC/E.C")), "b\r\n");
  EXPECT_NE(failed.output.find(u8s(u8"E.BAK が作れません")), std::string::npos) << failed.output;
  EXPECT_EQ(vt::read_file(path("SRC/E.BAK/KEEP.TXT")), "k");
  for (const auto& e : fs::directory_iterator(path("SRC")))
    EXPECT_EQ(e.path().filename().string().rfind(".vorn-", 0), std::string::npos) << e.path();
  // A NAME~ the user had before is the user's.
  vt::write_file(path("SRC/D.C"), "a\r\n");
  vt::write_file(path("SRC/D.C~"), "mine\r\n");
  ASSERT_EQ(edit("VIM.EXE", {path("SRC/D.C")}, "D.C", "s/a/b/").status, 0);
  EXPECT_EQ(vt::read_file(path("SRC/D.C~")), "mine\r\n");
}

TEST_F(EditorProgram, OnlyFilesAndTheLineReachTheHostEditor) {
  vt::write_file(path("SRC/E.C"), "a\r\n");
  lt::Result r = edit("VIM.EXE",
                      {"+!touch INJECTED", "-c", "!touch INJECTED", "--cmd", "+:q", "-S", "E.C", "+3", "-u", "NONE"},
                      "", "", "C");
  ASSERT_EQ(r.status, 0) << r.output;
  // vim's own Shift_JIS settings and its windows come first; then the line
  // and the files. The options are gone; the word after one is a file
  // name, which vim opens as a file and never runs.
  std::vector<std::string> args = recorded();
  ASSERT_GE(args.size(), 4u);
  // Each file a view under its DOS name.
  std::vector<std::string> last;
  for (auto it = args.end() - 3; it != args.end(); ++it) last.push_back(fs::path(*it).filename());
  EXPECT_EQ(args[args.size() - 4], "+3");
  EXPECT_EQ(last, (std::vector<std::string>{"E.C", "!TOUCH INJECTED", "NONE"}));
  for (std::size_t i = 0; i + 4 < args.size(); ++i) {
    if (args[i] == "-c" || args[i] == "--cmd") {
      const std::string& c = args[i + 1];
      EXPECT_TRUE(c.rfind("set file", 0) == 0 || c.rfind("autocmd ", 0) == 0) << c;
    }
  }
  for (const auto& a : args) {
    for (const char* gone : {"+!touch INJECTED", "-S", "-u", "+:q"}) EXPECT_NE(a, gone);
  }
  EXPECT_FALSE(lt::exists(path("SRC/INJECTED")));
  // A source whose name starts like an option is handed over as a file.
  vt::write_file(path("SRC/-F.C"), "a\r\n");
  ASSERT_EQ(edit("NANO.EXE", {"./-F.C", "+2"}, "", "", "C").status, 0);
  args = recorded();
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "--noconvert");
  EXPECT_EQ(args[1], "+2");
  EXPECT_EQ(fs::path(args[2]).filename(), "-F.C");
  EXPECT_EQ(args[2][0], '/');
}

// The recorded arguments with each view named by its file name alone.
std::vector<std::string> named(std::vector<std::string> args) {
  for (auto& a : args)
    if (a.find("/vorn-edit-") != std::string::npos) a = "VIEW:" + fs::path(a).filename().string();
  return args;
}

TEST_F(EditorProgram, TheErrorJumpsLineComesFromErrTxtWhenTheCommandHasNone) {
  vt::write_file(path("SRC/BAD.C"), "a\r\nb\r\nc\r\n");
  vt::write_file(path("SRC/ERR.TXT"), "OTHER.C(1) : x\r\nBAD.C(2) : first\r\nBAD.C(3) : last\r\n");
  // "vim  C:\SRC\BAD.C C:\SRC\ERR.TXT ": VORN's form for an editor it knows
  // no line option of. ERR.TXT becomes vim's error list, at the first error.
  ASSERT_EQ(edit("VIM.EXE", {path("SRC/BAD.C"), path("SRC/ERR.TXT")}, "", "", "C").status, 0);
  std::vector<std::string> args = named(recorded());
  ASSERT_GE(args.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(args.end() - 3, args.end()),
            (std::vector<std::string>{"-S", "VIEW:.vorn-errors.vim", "VIEW:BAD.C"}));
  // VORN's `jump` setting 1: the last error (the third entry of the list).
  std::string cfg = vt::read_file(path("LSIC86/VORN.CFG"));
  cfg.replace(cfg.find("jump=0"), 6, "jump=1");
  vt::write_file(path("LSIC86/VORN.CFG"), cfg);
  ASSERT_EQ(edit("VIM.EXE", {path("SRC/BAD.C"), path("SRC/ERR.TXT")}, "", "", "C").status, 0);
  std::string script = vt::read_file(path("args.vim"));
  EXPECT_NE(script.find("silent! cc 3\n"), std::string::npos) << script;
  // A line on the command line wins; no error for the file: no line.
  ASSERT_EQ(edit("SE3.EXE", {path("SRC/BAD.C"), "-J1", path("SRC/ERR.TXT")}, "", "", "C").status, 0);
  EXPECT_EQ(named(recorded()), (std::vector<std::string>{"+1", "VIEW:BAD.C"}));
  vt::write_file(path("SRC/ERR.TXT"), "OTHER.C(1) : x\r\n");
  ASSERT_EQ(edit("NANO.EXE", {path("SRC/BAD.C"), path("SRC/ERR.TXT")}, "", "", "C").status, 0);
  EXPECT_EQ(named(recorded()), (std::vector<std::string>{"--noconvert", "VIEW:BAD.C", "VIEW:ERR.TXT"}));
  // A Japanese name: UTF-8 on the host, Shift_JIS in ERR.TXT (テスト.C).
  const std::string japanese = path(u8s(u8"SRC/テスト.C"));
  vt::write_file(japanese, "a\r\nb\r\n");
  vt::write_file(path("SRC/ERR.TXT"), "\x83\x65\x83\x58\x83\x67.C(2) : x\r\n");
  ASSERT_EQ(edit("NANO.EXE", {japanese, path("SRC/ERR.TXT")}, "", "", "C").status, 0);
  EXPECT_EQ(named(recorded()),
            (std::vector<std::string>{"--noconvert", "+2", u8s(u8"VIEW:テスト.C"), "VIEW:ERR.TXT"}));
}

TEST_F(EditorProgram, AMissingEditorIsSaidAndWaitsForAKey) {
  vt::write_file(path("SRC/A.C"), "a\r\n");
  vt::PtyDriver p({path("LSIC86/BIN/SE3.EXE"), path("SRC/A.C")},
                  {{"LANG", "C.UTF-8"}, {"VISUAL", ""}, {"EDITOR", "no-such-editor"}, {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"エディタ no-such-editor がこのホストにありません"))) << p.output();
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  EXPECT_TRUE(p.running());
  p.send("x");
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_EQ(vt::read_file(path("SRC/A.C")), "a\r\n");
  EXPECT_FALSE(views_left());
}

// A file the editor wrote beside its view under a name of its own (nano's
// Write Out, its NAME.save on a hang-up) is not deleted with the views: it
// goes beside the source as a DOS text, under its own name where that is a
// DOS name that is free, else under a name VORN's list shows.
TEST_F(EditorProgram, AFileTheEditorWroteBesideItsViewIsKept) {
  vt::write_file(path("SRC/W.C"), "int a;\r\n");
  vt::write_file(path("SRC/TAKEN.C"), "mine\r\n");
  const std::string view_dir = "d=$(dirname \"$(tail -n 1 \"$RECORD\")\"); ";
  vt::PtyDriver p({path("LSIC86/BIN/NANO.EXE"), path("SRC/W.C")},
                  {{"LANG", "C.UTF-8"},
                   {"PATH", path("host") + ":/usr/bin:/bin"},
                   {"RECORD", path("args")},
                   {"EDIT_THEN", view_dir + "printf '" + u8s(u8"/* 表 */\\n") + "' > \"$d/NEW.C\"; " +
                                     "printf 'b\\n' > \"$d/TAKEN.C\"; printf 'c\\n' > \"$d/W.C.save\"; " +
                                     "printf 'swap' > \"$d/.W.C.swp\""},
                   {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  for (const std::string& said : std::vector<std::string>{u8s(u8"エディタが書いた NEW.C は NEW.C にあります"),
                                 u8s(u8"エディタが書いた TAKEN.C は W~1.C にあります"),
                                 u8s(u8"エディタが書いた W.C.save は W~2.C にあります")})
    EXPECT_NE(p.output().find(said), std::string::npos) << said << "\n" << p.output();
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(vt::read_file(path("SRC/NEW.C")), "/* \x95\x5c */\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/TAKEN.C")), "mine\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/W~1.C")), "b\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/W~2.C")), "c\r\n");
  EXPECT_EQ(vt::read_file(path("SRC/W.C")), "int a;\r\n");
  EXPECT_FALSE(views_left());
}

// The source keeps its owner and mode; its backup and a kept copy take its
// mode.
TEST_F(EditorProgram, TheSourceKeepsItsOwnerAndModeAndItsCopiesTakeItsMode) {
  vt::write_file(path("SRC/M.C"), "int a;\r\n");
  fs::permissions(path("SRC/M.C"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const bool root = geteuid() == 0;
  // Root can give the file to someone else, as another user's file is
  // edited by root.
  if (root) {
    ASSERT_EQ(chown(path("SRC/M.C").c_str(), 1234, 1235), 0);
  }
  auto mode = [](const std::string& p) { return fs::status(p).permissions(); };
  const fs::perms want = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  ASSERT_EQ(edit("NANO.EXE", {path("SRC/M.C")}, "M.C", "s/a/b/").status, 0);
  EXPECT_EQ(vt::read_file(path("SRC/M.C")), "int b;\r\n");
  EXPECT_EQ(mode(path("SRC/M.C")), want);
  EXPECT_EQ(mode(path("SRC/M.BAK")), want);
  if (root) {
    struct stat st;
    ASSERT_EQ(stat(path("SRC/M.C").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1235u);
  }
  // A copy kept beside (Shift_JIS cannot hold the edit).
  vt::PtyDriver p({path("LSIC86/BIN/NANO.EXE"), path("SRC/M.C")},
                  {{"LANG", "C.UTF-8"},
                   {"PATH", path("host") + ":/usr/bin:/bin"},
                   {"RECORD", path("args")},
                   {"EDIT_NAME", "M.C"},
                   {"EDIT_SED", "s/b/\xf0\x9f\x98\x80/"},
                   {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(mode(path("SRC/M~1.C")), want);
}

// No view can be made (the temporary folder is not there): the editor is
// not started on the file itself, which would get whatever it writes.
TEST_F(EditorProgram, NoEditorWithoutItsView) {
  vt::write_file(path("SRC/V.C"), kSjisSource);
  vt::PtyDriver p({path("LSIC86/BIN/JED.EXE"), path("SRC/V.C")},
                  {{"LANG", "C.UTF-8"},
                   {"PATH", path("host") + ":/usr/bin:/bin"},
                   {"RECORD", path("args")},
                   {"EDIT_NAME", "V.C"},
                   {"EDIT_SED", "s/x/z/"},
                   {"TMPDIR", path("no-such-folder")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"JED : V.C の作業用の写しを作れません（ディレクトリがありません）"))) << p.output();
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 1);
  EXPECT_FALSE(lt::exists(path("args"))) << "the editor did not start";
  EXPECT_EQ(vt::read_file(path("SRC/V.C")), kSjisSource);
}

TEST_F(EditorProgram, AReadOnlySourceIsNeverWritten) {
  // Root too: the file's read-only attribute binds every program, as on DOS.
  vt::write_file(path("SRC/R.C"), kSjisSource);
  fs::permissions(path("SRC/R.C"), fs::perms::owner_read);
  vt::PtyDriver p({path("LSIC86/BIN/JED.EXE"), path("SRC/R.C")},
                  {{"LANG", "C.UTF-8"},
                   {"PATH", path("host") + ":/usr/bin:/bin"},
                   {"RECORD", path("args")},
                   {"EDIT_NAME", "R.C"},
                   {"EDIT_SED", "s/x/z/"},
                   {"TMPDIR", path("tmp")}},
                  path("SRC"));
  ASSERT_TRUE(p.wait_output(u8s(u8"何にかキーを押して下さい"))) << p.output();
  p.send(" ");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(vt::read_file(path("SRC/R.C")), kSjisSource);
}

}  // namespace
