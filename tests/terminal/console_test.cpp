// The console on a real terminal (a pseudo-terminal) and on a pipe: raw mode
// and its restoration at every end, key translation, the ESC pause, end of
// input, line input, and output conversion by locale.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "console_trace.h"
#include "files.h"
#include "program_runner.h"
#include "pty_driver.h"
#include "terminal/console_io.h"

using vt::utf8;

namespace {

constexpr int kPatienceMs = 10000;  // only a failing test waits this long

// The console probe on the test support's pseudo-terminal, with the few
// things these tests ask of it by name.
class Probe {
 public:
  // ANSWER: the terminal answers the console's cursor report requests (with
  // the screen's cursor, as a terminal does); a test that answers them itself
  // says false.
  Probe(const std::vector<std::string>& args, const char* lang, bool answer = true)
      : pty_(argv_of(args), {{"LANG", lang}}) {
    pty_.answer_cursor_reports(answer);
  }
  bool started() const { return pty_.pid() > 0; }
  void send(const std::string& s) { pty_.send(s); }
  // Reads until TEXT has appeared in the program's bytes; false when it never does.
  bool expect(const std::string& text) { return pty_.wait_output(text, kPatienceMs); }
  // Reads until TEXT has reached the terminal (the console's own requests,
  // which are not the program's bytes).
  bool expect_terminal(const std::string& text) { return pty_.wait_terminal(text, kPatienceMs); }
  // Everything the program wrote until it ended, and its status as waitpid() gives it.
  int finish() { return pty_.wait_status(kPatienceMs); }
  termios modes() const { return pty_.modes(); }
  // Waits until the program has put the terminal in cooked mode: keys sent
  // before that arrive raw, without the terminal's own editing.
  bool wait_cooked() const {
    for (int waited = 0; waited < kPatienceMs; waited += 10) {
      termios t = modes();
      if ((t.c_lflag & ICANON) && (t.c_lflag & ECHO)) return true;
      usleep(10000);
    }
    return false;
  }
  void signal(int sig) { kill(pty_.pid(), sig); }
  const std::string& output() const { return pty_.output(); }
  // From here on expect_terminal looks only at what comes later.
  void mark() { pty_.mark(); }
  std::string terminal_since_mark() const { return pty_.terminal_since_mark(); }
  const std::string& terminal() const { return pty_.terminal_output(); }

 private:
  static std::vector<std::string> argv_of(const std::vector<std::string>& args) {
    std::vector<std::string> argv{CONSOLE_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  vt::PtyDriver pty_;
};

bool cooked(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG); }

TEST(Console, KeysThroughARawTerminal) {
  Probe p({"keys"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  EXPECT_FALSE(cooked(p.modes()));
  struct { std::string keys, shown; } steps[] = {
      {"\x1b[A", "00 48 "}, {"\x1bOP", "00 3b "}, {"\x1b[3~", "7f "}, {"\x7f", "08 "},
      {"\x1b", "1b "},  // a lone ESC comes through after the pause
      {"\x1b" "x", "1b 78 "}, {"\r", "0d "}, {"\x03", "03 "},  // no signals from the keyboard
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.keys));
    std::size_t before = p.output().size();
    p.send(s.keys);
    ASSERT_TRUE(p.expect(s.shown));
    EXPECT_EQ(p.output().substr(before), s.shown);  // nothing echoed
  }
  p.send("q");
  int status = p.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(cooked(p.modes()));
  EXPECT_NE(p.output().find("\x1b[?25h"), std::string::npos);  // cursor given back
}

TEST(Console, ReadsTimeOutAndSeeWhatIsWaiting) {
  Probe p({"wait"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready\r\n"));
  ASSERT_TRUE(p.expect("-1\r\n"));  // nothing typed: the read gives up
  p.send("\x1b[Bx");                 // Down, then x
  ASSERT_TRUE(p.expect("more"));
  EXPECT_NE(p.output().find("00 more"), std::string::npos) << p.output();
  p.finish();
}

TEST(Console, TypedUtf8ArrivesAsShiftJis) {
  Probe p({"keys"}, "C.UTF-8");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  p.send(utf8(u8"あ"));
  EXPECT_TRUE(p.expect("82 a0 "));
  p.send("q");
  p.finish();
}

TEST(Console, TerminalIsGivenBackOnEveryEnd) {
  struct { const char* mode; int sig; int ended_by; } cases[] = {
      {"hold", SIGTERM, SIGTERM}, {"hold", SIGHUP, SIGHUP}, {"hold", SIGINT, SIGINT},
      {"hold", SIGQUIT, SIGQUIT}, {"throw", 0, SIGABRT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.sig));
    Probe p({c.mode}, "C");
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.expect("ready")) << testing::PrintToString(p.terminal());
    if (c.sig) {
      EXPECT_FALSE(cooked(p.modes()));
      p.signal(c.sig);
    }
    int status = p.finish();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.ended_by);  // the signal still ends the program
    EXPECT_TRUE(cooked(p.modes()));
  }
}

TEST(Console, OutsideProgramsGetACookedTerminal) {
  // The program sees canonical mode, and the terminal's Ctrl-C (here: a
  // SIGINT to the whole group) ends the program, not its caller.
  Probe p({"spawn", CONSOLE_PROBE, "modes"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("back "));
  EXPECT_NE(p.output().find("\nicanon"), std::string::npos) << p.output();
  ASSERT_TRUE(p.expect("\n"));
  EXPECT_NE(p.output().find("back 130"), std::string::npos) << p.output();
  // Raw again afterwards: a key arrives without Enter and without echo.
  std::size_t before = p.output().size();
  p.send("z");
  ASSERT_TRUE(p.expect("7a "));
  EXPECT_EQ(p.output().substr(before, 3), "7a ");  // no "z" echoed first
  p.finish();
}

TEST(Console, WindowSizeChangesAreIgnored) {
  Probe p({"keys"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  p.signal(SIGWINCH);
  p.send("a");
  EXPECT_TRUE(p.expect("61 ")) << p.output();
  p.send("q");
  int status = p.finish();
  EXPECT_TRUE(WIFEXITED(status));
}

TEST(Console, LineInputReadsRawKeysEditsAndBounds) {
  // Typed in UTF-8; "あい" and "a" are the 5 Shift_JIS bytes that fit, "b"
  // and "c" do not. The line is the machine's own: Backspace, the cursor keys
  // and Delete edit it, and the terminal stays raw meanwhile.
  Probe p({"line", "5"}, "C.UTF-8");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  // "あい", X taken back, Left twice, Delete (あ goes), End, "abc": い and
  // "abc" fill the line; "d" does not fit.
  p.send(utf8(u8"あいX") + "\x7f" + "\x1b[D\x1b[D\x1b[3~" + "\x1b[F" + "abcd");
  ASSERT_TRUE(p.expect("abc"));
  EXPECT_FALSE(p.modes().c_lflag & (ICANON | ECHO));
  p.send("\r");
  ASSERT_TRUE(p.expect("]"));
  EXPECT_NE(p.output().find("[82 a2 61 62 63 ]"), std::string::npos) << p.output();
  EXPECT_NE(p.output().find(utf8(u8"あい")), std::string::npos);  // echoed by the program, in UTF-8
  p.finish();
}

TEST(Console, LineInputWithACursorReport) {
  // A terminal that answers the cursor report late: the console asks it
  // before its first output, and the keys typed before the answer still
  // belong to the line, in their order. The line then asks the console's
  // screen, not the terminal.
  Probe p({"line", "20"}, "C", false);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect_terminal("\x1b[6n"));
  p.send("ab\x1b[1;78R");
  ASSERT_TRUE(p.expect("ready"));
  p.send("cd\x1b[D\x1b[DX\r");
  ASSERT_TRUE(p.expect("]"));
  EXPECT_NE(p.output().find("[61 62 58 63 64 ]"), std::string::npos) << p.output();
  EXPECT_EQ(p.terminal().find("\x1b[6n", p.terminal().find("\x1b[6n") + 1), std::string::npos);
  p.finish();
}

TEST(Console, LineInputAsksAScreenOfTheConsolesOwnWhereItStands) {
  // No cursor report request: the screen says the line starts in column 79,
  // so "c" wraps and Home goes up a row.
  Probe p({"probed-line", "10", "79"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  p.send("abc\x1b[H\x1b[3~\r");
  ASSERT_TRUE(p.expect("]"));
  EXPECT_NE(p.output().find("[62 63 ]"), std::string::npos) << p.output();
  EXPECT_EQ(p.output().find("\x1b[6n"), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("\x1b[1A"), std::string::npos) << p.output();
  p.finish();
}

TEST(Console, CtrlCAbandonsTheLineInsteadOfKillingTheProgram) {
  Probe p({"line", "12"}, "C");
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("ready"));
  p.send("ab\x03");
  ASSERT_TRUE(p.expect("]"));  // the program goes on, with an empty line
  EXPECT_NE(p.output().find("ab^C"), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("[]"), std::string::npos) << p.output();
  p.finish();
}

// The probe with its standard input and output on pipes.
std::string run_on_pipes(const std::vector<std::string>& args, const std::string& input, const char* lang) {
  std::vector<std::string> argv{CONSOLE_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  return vt::run_program({.argv = argv,
                          .env = {{"LANG", lang}},
                          .input = input,
                          .host_environment = true,
                          .separate_stderr = true})
      .out;
}

TEST(Console, PipedInputPassesUnchangedAndEnds) {
  // Not a terminal: no translation, no pause, and the end stays the end.
  EXPECT_EQ(run_on_pipes({"keys"}, "a\x1b[A\x7f", "C"), "ready\n61 1b 5b 41 7f END\n");
  EXPECT_EQ(run_on_pipes({"line", "3"}, "abcdef\r\nnext\n", "C"), "ready\n[61 62 63 ]\n");
  EXPECT_EQ(run_on_pipes({"line", "8"}, "", "C"), "ready\n[]\n");
}

TEST(Console, OutputFollowsTheLocale) {
  // "漢" split across two writes, a cursor-off sequence, and an invalid byte.
  std::string bytes = std::string("\x8a\xbf") + "\n\x1b[>5h" + "\x80";
  std::string hex;
  for (unsigned char c : bytes) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  EXPECT_EQ(run_on_pipes({"write", hex}, "", "C"), bytes);
  EXPECT_EQ(run_on_pipes({"write", hex}, "", "C.UTF-8"), utf8(u8"漢") + "\n\x1b[?25l" + "\xEF\xBF\xBD");
}

TEST(Console, HooksWorkOnTheDosSide) {
  std::string keys = std::string("ab\x08") + "c\r" + std::string("\0\x48", 2);
  std::size_t at = 0;
  std::string screen;
  dos::con::set_key_source([&](int) { return at < keys.size() ? static_cast<unsigned char>(keys[at++]) : -2; });
  dos::con::set_screen_sink([&](const char* p, std::size_t n) { screen.append(p, n); });
  EXPECT_EQ(dos::con::read_line(10), "ac");
  EXPECT_EQ(screen, "ab\b \bc\r\n");
  EXPECT_TRUE(dos::con::key_ready());
  EXPECT_EQ(dos::con::read_byte(), 0);
  EXPECT_EQ(dos::con::read_byte(0), 0x48);
  EXPECT_EQ(dos::con::read_byte(), -2);
  // The source decides how long its end lasts: more keys may follow.
  keys = "x";
  at = 0;
  EXPECT_EQ(dos::con::read_byte(), 'x');
  dos::con::write("\x1b[>5l");  // the sink sees the program's own bytes
  EXPECT_EQ(screen.substr(screen.size() - 5), "\x1b[>5l");
  dos::con::reset_hooks();
}

}  // namespace

namespace {

TEST(Console, TheFirstOutputLandsAtTheShellsCursor) {
  // Whatever column the shell left the cursor in, the program's first byte
  // is written there, not a column further on.
  for (std::size_t before : {0u, 1u, 3u, 78u}) {
    SCOPED_TRACE(before);
    const std::string shell(before, 's');
    vt::PtyDriver p({"/bin/sh", "-c", "printf '%s' \"$1\"; exec \"$0\" write 5859", CONSOLE_PROBE, shell}, {});
    ASSERT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(p.screen().text(1, 1, static_cast<int>(before) + 2), shell + "XY")
        << p.screen().dump() << testing::PrintToString(p.terminal_output());
  }
}

TEST(Console, ATerminalThatDoesNotAnswerIsAskedOnceAndClearedFirst) {
  // Asked before the first output, it does not answer: the screen starts
  // from a cleared terminal, and neither this program nor one it starts
  // asks again.
  Probe p({"spawn", CONSOLE_PROBE, "write", "5859"}, "C", false);
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.expect("back 0"));
  const std::string& t = p.terminal();
  std::size_t clear = t.find("\x1b[2J"), ready = t.find("ready");
  ASSERT_NE(ready, std::string::npos) << testing::PrintToString(t);
  EXPECT_LT(clear, ready) << testing::PrintToString(t);
  std::size_t asked = t.find("\x1b[6n");
  ASSERT_NE(asked, std::string::npos);
  EXPECT_EQ(t.find("\x1b[6n", asked + 1), std::string::npos) << testing::PrintToString(t);
  EXPECT_NE(p.output().find("XY"), std::string::npos);
  p.send("q");
  p.finish();
}

TEST(Console, APipedLineLosesTheCrOfItsLineEnd) {
  struct { const char* max; const char* input; const char* line; } cases[] = {
      {"2", "ab\r\n", "[61 62 ]"}, {"3", "ab\r\n", "[61 62 ]"}, {"4", "ab\r\r\n", "[61 62 ]"},
      {"8", "a\rb\n", "[61 0d 62 ]"}, {"8", "\r\n", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)) + " at most " + c.max);
    EXPECT_EQ(run_on_pipes({"line", c.max}, c.input, "C"), std::string("ready\n") + c.line + "\n");
  }
}

TEST(Console, AStopHandsTheTerminalBackAndTheContinueRedraws) {
  // The probe runs as a session leader, whose stop the kernel discards: it
  // goes straight on, as after a SIGCONT.
  struct Case {
    const char* screen;
    bool cleared;  // the continue clears the terminal and draws it whole
  } cases[] = {
      // What the program drew after its clear is all the terminal shows.
      {"clear", true},
      // Below the lines the terminal showed before: they stay, and the row
      // the program waits on is drawn again where the terminal's cursor is.
      {"below", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Probe p({"keys", c.screen}, "C");
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.expect("waiting> "));
    ASSERT_TRUE(p.expect_terminal("waiting> "));
    p.mark();
    p.signal(SIGTSTP);
    // Handed back, taken again, and the waiting row drawn again.
    const char* first = c.cleared ? "\x1b[2J" : "\x1b[6n";
    ASSERT_TRUE(p.expect_terminal("waiting> ")) << testing::PrintToString(p.terminal_since_mark());
    const std::string since = p.terminal_since_mark();
    std::size_t back = since.find("\x1b[0m\x1b[?25h");
    ASSERT_NE(back, std::string::npos) << testing::PrintToString(since);
    std::size_t redrawn = since.find(first, back);
    ASSERT_NE(redrawn, std::string::npos) << testing::PrintToString(since);
    EXPECT_NE(since.find("waiting> ", redrawn), std::string::npos) << testing::PrintToString(since);
    if (!c.cleared) {
      EXPECT_EQ(since.find("\x1b[2J"), std::string::npos) << testing::PrintToString(since);
    }
    EXPECT_FALSE(cooked(p.modes()));
    p.send("a");
    EXPECT_TRUE(p.expect("61 "));
    p.send("q");
    EXPECT_TRUE(WIFEXITED(p.finish()));
  }
}

}  // namespace
