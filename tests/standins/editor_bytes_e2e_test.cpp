// What each real host editor leaves of a Shift_JIS file, through its
// stand-in in tmux: a table of files whose bytes are easy to lose (two byte
// forms of one character, a Ctrl-Z, a missing last line end, mixed line
// ends, a CR an editor may take for a line end, leading bytes, bytes that
// are no character) against what the user does (saves without a change,
// edits one line, types a character Shift_JIS lacks, saves after another
// program changed, replaced or deleted the file). Each editor is a test of
// its own and skips when it is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program_support.h"
#include "pty_driver.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using Tmux = vt::TmuxSession;

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct ByteCase {
  const char* name;
  std::string bytes;
  const char* shows;  // a text the editor shows once the file is in
};

const ByteCase kByteCases[] = {
    // ≒ ≡ in NEC row 13 (also at 0x81E0, 0x81DF), ∵ (0x81E6 in JIS row 2).
    {"NEC row 13", "/* \x87\x90\x87\x91\x87\x9a */\r\nint a;\r\n", "int a;"},
    // 纊 in the NEC-selected IBM rows (also at 0xFA5C), 髙 (also at 0xFBFC).
    {"NEC-selected IBM kanji", "/* \xed\x40\xee\xe0 */\r\nint b;\r\n", "int b;"},
    // ⅰ, ¬ (also at 0x81CA and 0xEEF9), ㈱ (also at 0x878A).
    {"IBM extensions", "/* \xfa\x40\xfa\x54\xfa\x58\xfa\x5b */\r\nint c;\r\n", "int c;"},
    {"Ctrl-Z at the end", "int d;\r\nint e;\r\n\x1a", "int e;"},
    {"no last line end", "int f;\r\nint g;", "int g;"},
    {"CR LF and LF mixed", "int h;\r\nint i;\nint j;\r\n", "int j;"},
    {"leading EF BB BF", "\xef\xbb\xbfint k;\r\nint l;\r\n", "int l;"},
    {"bytes that are no character", "/* \x85\x40 */\r\nint m;\r\n", "int m;"},
    // A CR before the CR LF is the view's line's own last byte; nano and jed
    // took it for a DOS line end of the first line and then wrote one on
    // every line.
    {"CR before CR LF", "int n;\r\r\nint o;\r\n", "int o;"},
    // A lone CR in the first line made nano take the whole file for a Mac
    // one, every line end a CR.
    {"lone CR in the first line", "int p;\rint q;\nint r;\r\n", "int r;"},
    // The line the user edits is the file's last, without a line end: the
    // end that vim, nano and emacs's C mode add to it is not the user's.
    {"one line without a line end", "int s;", "int s;"},
};

enum class Action { kSaveUnchanged, kEditOneLine, kTypeWhatShiftJisLacks, kSecondWriter };
const Action kActions[] = {Action::kSaveUnchanged, Action::kEditOneLine, Action::kTypeWhatShiftJisLacks,
                           Action::kSecondWriter};
const char* action_name(Action a) {
  switch (a) {
    case Action::kSaveUnchanged: return "save unchanged";
    case Action::kEditOneLine: return "edit one line";
    case Action::kTypeWhatShiftJisLacks: return "type a character Shift_JIS lacks";
    case Action::kSecondWriter: return "save after another program wrote the file";
  }
  return "";
}

const std::string kEmoji = "\xf0\x9f\x98\x80";

// How a user types TEXT at the top of the file, and saves and quits.
struct Editor {
  const char* program;  // the host editor and its stand-in's name
  std::function<void(Tmux&, const std::string&)> type_at_top;
  std::function<void(Tmux&)> touch;  // a change and its undoing: the buffer is "modified", the text is not
  std::function<void(Tmux&)> save_and_quit;
};

void wait_or_fail(Tmux& t, const std::string& text) { ASSERT_TRUE(t.wait({text})) << t.screen(); }

const Editor kEditors[] = {
    {"vim",
     [](Tmux& t, const std::string& s) {
       t.keys({"g", "g", "0", "i"});
       t.text(s);
       t.keys({"Escape"});
     },
     [](Tmux&) {},  // :wq writes an unchanged buffer too
     [](Tmux& t) { t.keys({":wq", "Enter"}); }},
    {"emacs",
     [](Tmux& t, const std::string& s) {
       t.keys({"M-<"});
       t.text(s);
     },
     [](Tmux& t) { t.keys({"x", "BSpace"}); },
     [](Tmux& t) {
       t.keys({"C-x", "C-s"});
       wait_or_fail(t, "Wrote");
       t.keys({"C-x", "C-c"});
     }},
    {"jed",
     [](Tmux& t, const std::string& s) {
       t.keys({"M-<"});
       t.text(s);
     },
     [](Tmux& t) { t.keys({"x", "BSpace"}); },
     [](Tmux& t) { t.keys({"C-x", "C-s", "C-x", "C-c"}); }},
    {"nano",
     [](Tmux& t, const std::string& s) {
       t.keys({"M-\\"});
       t.text(s);
     },
     [](Tmux& t) { t.keys({"x", "BSpace"}); },
     [](Tmux& t) {
       t.keys({"C-o"});
       wait_or_fail(t, "File Name to Write");
       t.keys({"Enter"});
       wait_or_fail(t, "Wrote");
       t.keys({"C-x"});
     }},
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.program; }

class EditorBytes : public ::testing::TestWithParam<Editor> {
 protected:
  void SetUp() override {
    if (Tmux::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
    if (lt::host_program(GetParam().program).empty()) GTEST_SKIP() << GetParam().program << " is not installed";
    machine_ = vt::fresh_machine();
    home_ = machine_ + "/home";
    fs::create_directories(home_);
    fs::create_directories(machine_ + "/tmp");
  }
  void TearDown() override {
    if (!machine_.empty()) vt::remove_tree(machine_);
  }
  std::string src(const std::string& name) const { return machine_ + "/C/LSIC86/SOURCE/" + name; }
  std::unique_ptr<Tmux> open(const std::string& file) {
    std::string standin = machine_ + "/C/LSIC86/BIN/" + upper(GetParam().program) + ".EXE";
    std::vector<std::string> cmd = {"env", "LANG=C.UTF-8", "TERM=xterm", "HOME=" + home_, "VIMINIT=",
                                    "TMPDIR=" + machine_ + "/tmp", standin, file};
    return std::make_unique<Tmux>(cmd, 80, 25);
  }
  static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // The stand-in's views (emacs keeps files of its own there too).
  bool views_left() const {
    for (const auto& e : fs::directory_iterator(machine_ + "/tmp"))
      if (e.path().filename().string().rfind("vorn-edit-", 0) == 0) return true;
    return false;
  }
  std::string machine_, home_;
};

TEST_P(EditorBytes, NoByteChangesThatTheUserDidNotChange) {
  const Editor& ed = GetParam();
  const std::string kept_name = "T~1.C";
  for (const ByteCase& c : kByteCases) {
    for (Action a : kActions) {
      SCOPED_TRACE(std::string(c.name) + ", " + action_name(a));
      for (const char* f : {"T.C", "T.BAK", "T~1.C"}) fs::remove(src(f));
      vt::write_file(src("T.C"), c.bytes);
      auto t = open(src("T.C"));
      ASSERT_TRUE(t->wait({c.shows})) << t->screen();
      const std::string other = "/* another program's text */\r\n";
      switch (a) {
        case Action::kSaveUnchanged: ed.touch(*t); break;
        case Action::kEditOneLine: ed.type_at_top(*t, "x"); break;
        case Action::kTypeWhatShiftJisLacks: ed.type_at_top(*t, kEmoji); break;
        case Action::kSecondWriter:
          ed.type_at_top(*t, "x");
          vt::write_file(src("T.C"), other);
          break;
      }
      ed.save_and_quit(*t);
      if (HasFatalFailure()) return;
      if (a == Action::kTypeWhatShiftJisLacks || a == Action::kSecondWriter) {
        // The message waits for a key.
        ASSERT_TRUE(t->wait({a == Action::kSecondWriter ? u8s(u8"ほかのプログラムが書き換えた")
                                                         : u8s(u8"Shift_JIS にない文字"),
                             u8s(u8"編集した内容は T~1.C にあります")}))
            << t->screen();
        t->keys({"Space"});
      }
      ASSERT_TRUE(t->ended()) << t->screen();
      switch (a) {
        case Action::kSaveUnchanged:
          EXPECT_EQ(vt::read_file(src("T.C")), c.bytes);
          EXPECT_FALSE(fs::exists(src("T.BAK"))) << "a backup of a file that did not change";
          break;
        case Action::kEditOneLine:
          EXPECT_EQ(vt::read_file(src("T.C")), "x" + c.bytes);
          EXPECT_EQ(vt::read_file(src("T.BAK")), c.bytes);
          break;
        case Action::kTypeWhatShiftJisLacks:
          EXPECT_EQ(vt::read_file(src("T.C")), c.bytes);
          ASSERT_TRUE(fs::exists(src(kept_name)));
          EXPECT_EQ(vt::read_file(src(kept_name)).rfind(kEmoji, 0), 0u) << "the edit is kept, in UTF-8";
          break;
        case Action::kSecondWriter:
          EXPECT_EQ(vt::read_file(src("T.C")), other);
          ASSERT_TRUE(fs::exists(src(kept_name)));
          EXPECT_EQ(vt::read_file(src(kept_name)), "x" + c.bytes);
          break;
      }
      EXPECT_FALSE(views_left());
    }
  }
}

// Another program replaced the file by one of its own, or deleted it, while
// the editor held it: the screen says which, and both texts survive.
TEST_P(EditorBytes, ASourceReplacedOrDeletedMeanwhileIsSaidAndBothTextsKept) {
  const Editor& ed = GetParam();
  const std::string bytes = "/* \x83\x5c */\r\nint a;\r\n", other = "/* another program's text */\r\n";
  struct SecondWriter {
    const char* name;
    std::function<void(const std::string&)> act;
    std::string said;
    std::optional<std::string> left;  // the file afterwards
  };
  const SecondWriter writers[] = {
      {"replaced",
       [&](const std::string& file) {
         vt::write_file(file + ".NEW", other);
         fs::rename(file + ".NEW", file);
       },
       u8s(u8"T.C は編集中にほかのプログラムが書き換えたので、書き戻しません"), other},
      {"deleted", [](const std::string& file) { fs::remove(file); },
       u8s(u8"T.C は編集中にほかのプログラムが消したので、書き戻しません"), std::nullopt},
  };
  for (const SecondWriter& w : writers) {
    SCOPED_TRACE(w.name);
    for (const char* f : {"T.C", "T.BAK", "T~1.C"}) fs::remove(src(f));
    vt::write_file(src("T.C"), bytes);
    auto t = open(src("T.C"));
    ASSERT_TRUE(t->wait({"int a;"})) << t->screen();
    ed.type_at_top(*t, "x");
    w.act(src("T.C"));
    ed.save_and_quit(*t);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(t->wait({w.said, u8s(u8"編集した内容は T~1.C にあります")})) << t->screen();
    if (!w.left) {
      EXPECT_EQ(t->screen().find(u8s(u8"いまの T.C")), std::string::npos) << "there is no T.C to speak of";
    }
    t->keys({"Space"});
    ASSERT_TRUE(t->ended()) << t->screen();
    if (w.left) {
      EXPECT_EQ(vt::read_file(src("T.C")), *w.left);
    } else {
      EXPECT_FALSE(fs::exists(src("T.C"))) << "the deletion is the other program's to undo";
    }
    EXPECT_EQ(vt::read_file(src("T~1.C")), "x" + bytes);
    EXPECT_FALSE(fs::exists(src("T.BAK")));
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorBytes, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor>& info) { return std::string(info.param.program); });

}  // namespace
