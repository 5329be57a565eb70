// The compiler and editor stand-ins as programs: LCC on the host compiler,
// MAKE through the machine's command processor, the tools that do not exist
// here, and SE3 and VZ handing over to the user's editor.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_support.h"
#include "pty_driver.h"

namespace {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override { d_ = vt::temp_dir(); }
  void TearDown() override { vt::remove_tree(d_); }
  std::string path(const std::string& name) const { return d_ + "/" + name; }
  lt::Result lcc(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {lt::bin("standin_lcc")};
    argv.insert(argv.end(), args.begin(), args.end());
    return lt::run(argv, {}, d_);
  }
  std::string d_;
};

TEST_F(InTempDir, LccReportsEachErrorWithTheDosNameAndLine) {
  vt::write_file(path("bad.c"),
                 "#include <stdio.h>\n"
                 "int main(void)\n"
                 "{\n"
                 "    int total = undeclared_name;\n"
                 "    total += 1;\n"
                 "    printf(\"%d\\n\", total)\n"
                 "}\n");
  lt::Result r = lcc({"-o", path("BAD.EXE"), path("bad.c")});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(lt::exists(path("BAD.EXE")));
  EXPECT_EQ(r.output,
            "BAD.C(4) : エラー: 'undeclared_name' undeclared (first use in this function)\r\n"
            "BAD.C(6) : エラー: expected ';' before '}' token\r\n");
  // Every line fits the screen, and nothing of the host shows through.
  EXPECT_EQ(r.output.find(d_), std::string::npos);
  EXPECT_EQ(r.output.find('\x1b'), std::string::npos);
  std::size_t start = 0;
  while (start < r.output.size()) {
    std::size_t end = r.output.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "report lines end in CR LF";
    EXPECT_LE(end - start, 79u);
    start = end + 2;
  }
}

TEST_F(InTempDir, LccBuildsAProgramWhoseJapaneseTextStaysShiftJis) {
  // The source is Shift_JIS (this literal is), with a character whose
  // second byte is a backslash (表) inside a string literal.
  vt::write_file(path("HELLO.C"),
                 "#include <stdio.h>\n"
                 "int main(int argc, char *argv[])\n"
                 "{\n"
                 "    printf(\"表示テスト %d %s\\n\", argc - 1, argc > 1 ? argv[1] : \"\");\n"
                 "    return 0;\n"
                 "}\n");
  lt::Result r = lcc({"-o", path("HELLO.EXE"), path("HELLO.C")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  lt::Result p = lt::run({path("HELLO.EXE"), "arg"});
  EXPECT_EQ(p.output, "表示テスト 1 arg\n");
}

TEST_F(InTempDir, ProgramsShowShiftJisOnAUtf8TerminalAndWriteItElsewhere) {
  vt::write_file(path("HELLO.C"),
                 "#include <stdio.h>\n"
                 "int main(void) { printf(\"表示\\n\"); fprintf(stderr, \"警告\\n\"); return 0; }\n");
  ASSERT_EQ(lcc({"-o", path("HELLO.EXE"), path("HELLO.C")}).status, 0);
  const std::string sjis = "表示";  // Shift_JIS, as this literal is compiled
  const std::string utf8 = reinterpret_cast<const char*>(u8"表示");
  const std::string utf8_err = reinterpret_cast<const char*>(u8"警告");
  {
    vt::PtyDriver p({path("HELLO.EXE")}, {{"LANG", "C.UTF-8"}});
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_NE(p.output().find(utf8), std::string::npos);
    EXPECT_NE(p.output().find(utf8_err), std::string::npos);
    EXPECT_EQ(p.output().find(sjis), std::string::npos);
  }
  {
    vt::PtyDriver p({path("HELLO.EXE")}, {{"LANG", "C"}});
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_NE(p.output().find(sjis), std::string::npos);
  }
  // Not a terminal: the bytes the DOS side reads back.
  lt::Result r = lt::run({path("HELLO.EXE")}, {{"LANG", "C.UTF-8"}});
  EXPECT_EQ(r.output.find(utf8), std::string::npos);
  EXPECT_NE(r.output.find(sjis + "\n"), std::string::npos);
}

TEST_F(InTempDir, TypedTextReachesProgramsInShiftJis) {
  // The program asks without a line end, reads a line and shows its bytes;
  // then it points stdin at a file, as some programs do, and reads that.
  vt::write_file(path("IN.TXT"), "from the file\n");
  vt::write_file(path("ASK.C"),
                 "#include <stdio.h>\n"
                 "#include <unistd.h>\n"
                 "int main(void)\n"
                 "{\n"
                 "    char line[64];\n"
                 "    int i;\n"
                 "    printf(\"terminal=%d \", isatty(fileno(stdin)));\n"
                 "    printf(\"名前: \");\n"
                 "    if (!fgets(line, sizeof line, stdin)) return 1;\n"
                 "    printf(\"[\");\n"
                 "    for (i = 0; line[i]; i++) printf(\"%02x \", (unsigned char)line[i]);\n"
                 "    printf(\"]\\n\");\n"
                 // Keeps the terminal open past the freopen, as a program the command
                 // processor starts has it on its other descriptors: the test's
                 // terminal would otherwise hang up before the program's end.
                 "    (void)dup(0);\n"
                 "    if (!freopen(\"IN.TXT\", \"r\", stdin) || !fgets(line, sizeof line, stdin)) return 2;\n"
                 "    printf(\"<%s>\\n\", line);\n"
                 "    return 0;\n"
                 "}\n");
  ASSERT_EQ(lcc({"-o", path("ASK.EXE"), path("ASK.C")}).status, 0);
  const std::string typed = reinterpret_cast<const char*>(u8"テスト\U0001F600x");
  struct Case {
    const char* lang;
    std::string prompt;  // as the terminal gets it
    std::string bytes;   // the line as the program read it
  } cases[] = {
      // テスト in Shift_JIS; a character Shift_JIS lacks becomes "?".
      {"C.UTF-8", reinterpret_cast<const char*>(u8"名前: "), "[83 65 83 58 83 67 3f 78 0a ]"},
      // Not a UTF-8 terminal: the bytes as typed.
      {"C", "名前: ", "[e3 83 86 e3 82 b9 e3 83 88 f0 9f 98 80 78 0a ]"},
  };
  for (const Case& c : cases) {
    vt::PtyDriver p({path("ASK.EXE")}, {{"LANG", c.lang}}, d_);
    ASSERT_TRUE(p.wait_output(c.prompt)) << c.lang << ": the prompt comes before the program waits";
    p.send(typed + "\r");
    EXPECT_EQ(p.wait_exit(), 0) << c.lang << ": " << p.output();
    EXPECT_NE(p.output().find("terminal=1 "), std::string::npos) << c.lang << ": " << p.output();
    EXPECT_NE(p.output().find(c.bytes), std::string::npos) << c.lang << ": " << p.output();
    EXPECT_NE(p.output().find("<from the file\r\n>"), std::string::npos) << c.lang << ": " << p.output();
  }
}

TEST_F(InTempDir, LccCompilesToObjectsAndLinksThemWithSources) {
  vt::write_file(path("MAIN.C"), "int twice(int);\nint main(void) { return twice(21) == 42 ? 0 : 1; }\n");
  vt::write_file(path("SUB.C"), "int twice(int n) { return 2 * n; }\n");
  // The batch form names the object first; the makefile form gives only sources.
  ASSERT_EQ(lcc({"-c", path("OUT.OBJ"), path("SUB.C")}).status, 0);
  EXPECT_TRUE(lt::exists(path("OUT.OBJ")));
  ASSERT_EQ(lcc({"-c", path("MAIN.C")}).status, 0);
  EXPECT_TRUE(lt::exists(path("MAIN.OBJ")));
  // A missing object is a link error naming the symbol.
  lt::Result missing = lcc({"-o", path("P.EXE"), path("MAIN.OBJ")});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("LINK : undefined symbol: twice"), std::string::npos) << missing.output;
  // Sources and objects on one line.
  ASSERT_EQ(lcc({"-o", path("P.EXE"), path("MAIN.C"), path("OUT.OBJ")}).status, 0);
  EXPECT_EQ(lt::run({path("P.EXE")}).status, 0);
}

TEST_F(InTempDir, HeadersAreFoundWhateverTheCaseOfTheirName) {
  std::filesystem::create_directory(path("SRC"));
  vt::write_file(path("SRC/SUB.H"), "#define ANSWER 42\nint broken = ;\n");
  vt::write_file(path("SRC/Lower.h"), "#define OTHER 1\n");
  vt::write_file(path("SRC/MAIN.C"), "#include \"sub.h\"\n#include \"LOWER.H\"\nint main(void) { return ANSWER - 42; }\n");
  lt::Result r = lcc({"-o", path("SRC/MAIN.EXE"), path("SRC/MAIN.C")});
  EXPECT_NE(r.status, 0);
  // The error in the header is reported under the header's DOS name.
  EXPECT_EQ(r.output.rfind("SUB.H(2) : エラー: ", 0), 0u) << r.output;
  EXPECT_EQ(r.output.find("lcchdr"), std::string::npos) << r.output;
  vt::write_file(path("SRC/SUB.H"), "#define ANSWER 42\n");
  r = lcc({"-o", path("SRC/MAIN.EXE"), path("SRC/MAIN.C")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(lt::run({path("SRC/MAIN.EXE")}).status, 0);
}

TEST_F(InTempDir, AssemblerSourcesAndMissingToolsSayTheyCannotRunHere) {
  vt::write_file(path("X.A86"), "\tcseg\n");
  lt::Result a = lcc({"-c", path("X.A86"), path("Y.ASM")});
  EXPECT_NE(a.status, 0);
  EXPECT_NE(a.output.find("LCC : X.A86 : アセンブラソースはこのホストではアセンブルできません"), std::string::npos)
      << a.output;
  EXPECT_NE(a.output.find("Y.ASM"), std::string::npos);
  for (const char* tool : {"lld", "rpp", "sapp"}) {
    lt::Result r = lt::run({lt::bin(std::string("standin_") + tool), "/W", "X.RA"}, {}, d_);
    EXPECT_NE(r.status, 0) << tool;
    EXPECT_NE(r.output.find("はこのホストでは使えません"), std::string::npos) << tool;
  }
  EXPECT_NE(lcc({}).status, 0);
}

// The stand-ins' own messages read right where they are read: in the
// terminal's encoding on a terminal, in Shift_JIS into a file (ERR.TXT).
TEST_F(InTempDir, StandInMessagesReadRightOnAUtf8Terminal) {
  const std::string sjis = "はこのホストでは使えません";  // Shift_JIS, as compiled
  const std::string utf8 = reinterpret_cast<const char*>(u8"はこのホストでは使えません");
  vt::write_file(path("BAD.C"), "int main(void) { return 0 }\n");
  const std::string error_sjis = "エラー";
  const std::string error_utf8 = reinterpret_cast<const char*>(u8"エラー");
  struct Case {
    std::vector<std::string> argv;
    std::string in_sjis, in_utf8;
  };
  const Case cases[] = {
      {{lt::bin("standin_lld")}, sjis, utf8},
      {{lt::bin("standin_lcc"), path("BAD.C")}, error_sjis, error_utf8},
  };
  for (const Case& c : cases) {
    vt::PtyDriver p(c.argv, {{"LANG", "C.UTF-8"}}, d_);
    p.wait_exit();
    EXPECT_NE(p.output().find(c.in_utf8), std::string::npos) << c.argv[0] << p.output();
    EXPECT_EQ(p.output().find(c.in_sjis), std::string::npos) << c.argv[0];
    vt::PtyDriver q(c.argv, {{"LANG", "C"}}, d_);
    q.wait_exit();
    EXPECT_NE(q.output().find(c.in_sjis), std::string::npos) << c.argv[0];
    lt::Result r = lt::run(c.argv, {{"LANG", "C.UTF-8"}}, d_);
    EXPECT_NE(r.output.find(c.in_sjis), std::string::npos) << c.argv[0];
    EXPECT_EQ(r.output.find(c.in_utf8), std::string::npos) << c.argv[0];
  }
}

// What a stand-in quotes of the user's files (an #error line) reaches the
// terminal through the machine's console: a title or clipboard sequence in
// it is shown as nothing, never sent, in either encoding.
TEST_F(InTempDir, ASourceCannotReachTheTerminalThroughLccsReport) {
  vt::write_file(path("EVIL.C"), "#error A\x1b]2;OWNED\x07" "B\x1b]52;c;SGVsbG8=\x1b\\" "C\n");
  for (const char* lang : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(lang);
    vt::PtyDriver p({lt::bin("standin_lcc"), path("EVIL.C")}, {{"LANG", lang}}, d_);
    p.wait_exit();
    const std::string& sent = p.terminal_output();
    EXPECT_NE(sent.find("EVIL.C(1)"), std::string::npos) << sent;
    for (const char* bad : {"\x1b]", "OWNED", "SGVsbG8"})
      EXPECT_EQ(sent.find(bad), std::string::npos) << testing::PrintToString(bad);
    EXPECT_GE(p.screen().find("ABC"), 0) << p.screen().dump();
  }
}

// SIGTERM to LCC while the host compiler runs ends the compiler and what it
// started (its passes), and then LCC itself by the same signal.
TEST_F(InTempDir, AnEndSignalReachesTheWholeHostCompile) {
  const std::string bin = path("bin");
  std::filesystem::create_directory(bin);
  vt::write_file(bin + "/cc", "#!/bin/sh\nsleep 60 &\necho $! >\"$PASS_PID\"\nwait\n");
  std::filesystem::permissions(bin + "/cc", std::filesystem::perms::owner_all);
  vt::write_file(path("A.C"), "int main(void) { return 0; }\n");
  const std::string pid_file = path("pass.pid");
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::remove(pid_file.c_str());
    // Not on a terminal of its own: the end of a session leader would hang up
    // the compiler by itself.
    int pass = 0;
    bool gone = false;
    lt::Result r = lt::run_with({lt::bin("standin_lcc"), path("A.C")},
                                {{"PATH", bin + ":" + std::getenv("PATH")}, {"PASS_PID", pid_file}}, d_,
                                [&](int lcc) {
                                  pass = lt::wait_for_pid_file(pid_file);
                                  kill(lcc, sig);
                                  gone = pass > 0 && lt::wait_gone(pass);
                                });
    ASSERT_GT(pass, 0) << r.output;
    EXPECT_EQ(r.status, 128 + sig) << r.output;
    EXPECT_TRUE(gone) << "the compiler's pass " << pass << " still runs";
  }
}

// The lines of a recording editor's file with each view the stand-in made
// named by its file name alone (the editor gets a view of every file).
std::string views_named(const std::string& recorded) {
  std::string out;
  std::size_t i = 0;
  while (i < recorded.size()) {
    std::size_t nl = recorded.find('\n', i);
    std::string line = recorded.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
    if (line.find("/vorn-edit-") != std::string::npos) line = line.substr(line.find_last_of('/') + 1);
    out += line + "\n";
    i = nl == std::string::npos ? recorded.size() : nl + 1;
  }
  return out;
}

TEST_F(InTempDir, EditorsStartTheHostEditorAtTheLineAsked) {
  // A recording editor: writes its arguments, one per line.
  lt::write_script(path("rec"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD\"\n");
  struct Case {
    const char* standin;
    std::vector<std::string> args;
    std::string recorded;
  };
  const Case cases[] = {
      // An editor that holds one file gets the error jump's source alone.
      {"standin_se3", {"-T4", "-C", "-L", "PROG.C", "-J12", "ERR.TXT"}, "+12\nPROG.C\n"},
      {"standin_vz", {"ERR.TXT", "PROG.C", "-7"}, "+7\nPROG.C\n"},
      {"standin_se3", {"VORN.TMP", "PROG.C"}, "VORN.TMP\nPROG.C\n"},
      {"standin_se3", {"-T4", "PROG.C"}, "PROG.C\n"},
      // Shell text in a name is just a name: nothing runs it (its view has
      // the name in upper case, as DOS writes it).
      {"standin_vz", {"$(touch INJECTED);`touch INJECTED`"}, "$(TOUCH INJECTED);`TOUCH INJECTED`\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {lt::bin(c.standin)};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    lt::Result r = lt::run(argv, {{"LC_ALL", "C"}, {"VISUAL", ""}, {"EDITOR", path("rec")}, {"RECORD", path("args")}}, d_);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(views_named(vt::read_file(path("args"))), c.recorded) << c.standin;
  }
  EXPECT_FALSE(lt::exists(path("INJECTED")));

  // VISUAL comes first; an editor that is vim is told to take its view as
  // it is (on a Shift_JIS terminal: bytes, LF line ends).
  lt::write_script(path("vim"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$RECORD\"\n");
  lt::Result r = lt::run({lt::bin("standin_se3"), "A.C", "-J3"},
                         {{"LC_ALL", "C"}, {"VISUAL", path("vim")}, {"EDITOR", path("rec")}, {"RECORD", path("args")}},
                         d_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(views_named(vt::read_file(path("args"))), "--cmd\nset fileencodings= fileformats=unix\n+3\nA.C\n");
}

// With the real vim, where the host has it: an existing Shift_JIS DOS text
// is written back byte for byte, and a new file is a DOS text as well.
TEST_F(InTempDir, VimKeepsFilesShiftJisWithCrLf) {
  std::string vim;
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (lt::executable(std::string(dir) + "vim")) {
      vim = std::string(dir) + "vim";
      break;
    }
  }
  if (vim.empty()) GTEST_SKIP() << "vim is not installed";
  const std::string old_text = "/* 表示 */\r\nint x;\r\n";
  vt::write_file(path("OLD.C"), old_text);
  vt::write_file(path("ILL.C"), "a\x82\r\nb\x85\x40\r\n");
  struct Case {
    const char* file;
    std::string typed;     // keys after the editor has started
    std::string expected;  // the file afterwards
  } cases[] = {
      {"OLD.C", "Gox = 1;\x1b:wq\r", old_text + "x = 1;\r\n"},
      {"NEW.H", "i/* 見出し */\x1b:wq\r", "/* 見出し */\r\n"},
      // Not Shift_JIS (a lone lead byte, a pair that is no character):
      // the bytes come back as they were.
      {"ILL.C", "Gox\x1b:wq\r", "a\x82\r\nb\x85\x40\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    // No user vimrc: the system's own settings, as a user without one has.
    vt::PtyDriver p({lt::bin("standin_se3"), path(c.file)},
                    {{"LANG", "C.UTF-8"}, {"VISUAL", ""}, {"EDITOR", vim}, {"HOME", d_}, {"VIMINIT", ""}}, d_);
    ASSERT_TRUE(p.wait_screen(c.file)) << p.screen().dump();
    // Typed in UTF-8, as the terminal sends it.
    std::string keys = c.typed;
    std::size_t at = keys.find("見出し");
    if (at != std::string::npos) keys.replace(at, std::string("見出し").size(), reinterpret_cast<const char*>(u8"見出し"));
    p.send(keys);
    EXPECT_EQ(p.wait_exit(), 0) << c.file;
    EXPECT_EQ(vt::read_file(path(c.file)), c.expected) << c.file;
  }
}

TEST(LccOnMachine, SettingsFileAddsOptionsWithDosDirectories) {
  std::string m = vt::fresh_machine();
  std::string lsic = m + "/C/LSIC86/";
  std::filesystem::create_directory(lsic + "INC");
  vt::write_file(lsic + "INC/CONF.H", "#define GREETING \"hi\"\n");
  vt::write_file(lsic + "BIN/_LCC", lt::dos_lines({"# test settings", "-IC:\\LSIC86\\INC", "-DTIMES=3"}));
  vt::write_file(lsic + "SOURCE/USE.C",
                 "#include <stdio.h>\n#include <conf.h>\n"
                 "int main(void) { int i; for (i = 0; i < TIMES; i++) puts(GREETING); return 0; }\n");
  lt::Result r = lt::run({m + "/C/COMMAND.COM", "/C", "LCC -o C:\\LSIC86\\SOURCE\\USE.EXE C:\\LSIC86\\SOURCE\\USE.C"},
                         {{"VORN_MACHINE", m}}, lsic);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(lt::run({lsic + "SOURCE/USE.EXE"}).output, "hi\nhi\nhi\n");
  vt::remove_tree(m);
}

// The console runtime is compiled once, when LCC is built, and lies beside
// LCC on every machine; a link compiles only the user's sources. When the
// object is missing, or older than the compiler LCC finds, its source is
// compiled along as before, and the program works the same either way.
TEST(LccOnMachine, LinksTheRuntimeObjectBesideItUnlessItIsMissingOrOlderThanTheCompiler) {
  const lt::Result which = lt::run({"/bin/sh", "-c", "command -v cc || command -v gcc"});
  ASSERT_EQ(which.status, 0) << "no host compiler";
  const std::string real_cc = which.output.substr(0, which.output.find('\n'));
  struct Case {
    const char* name;
    bool remove_object;
    long long object_time;  // 0: as installed
    bool links_object;
  };
  const Case cases[] = {
      {"as installed", false, 0, true},
      {"removed", true, 0, false},
      {"older than the compiler", false, 946684800LL - 1, false},  // one second before it
      {"as old as the compiler", false, 946684800LL, true},
  };
  for (const Case& c : cases) {
    std::string m = vt::fresh_machine();
    const std::string lsic = m + "/C/LSIC86/";
    const std::string object = lsic + "BIN/LCCCON.OBJ";
    ASSERT_TRUE(lt::exists(object)) << "a fresh machine has the runtime object beside LCC";
    // A compiler that notes every command line it is given.
    const std::string tools = m + "/tools";
    std::filesystem::create_directory(tools);
    lt::write_script(tools + "/cc", "echo \"$*\" >>" + m + "/cc.log\nexec " + real_cc + " \"$@\"\n");
    lt::set_mtime(tools + "/cc", 946684800LL);  // 2000-01-01
    if (c.remove_object) std::filesystem::remove(object);
    if (c.object_time) lt::set_mtime(object, c.object_time);
    vt::write_file(lsic + "SOURCE/HI.C", "#include <stdio.h>\nint main(void) { puts(\"表示\"); return 0; }\n");
    const std::string path = tools + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    lt::Result r = lt::run({m + "/C/COMMAND.COM", "/C", "LCC -o C:\\LSIC86\\SOURCE\\HI.EXE C:\\LSIC86\\SOURCE\\HI.C"},
                           {{"VORN_MACHINE", m}, {"PATH", path}}, lsic);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.output;
    const std::string log = vt::read_file(m + "/cc.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name << ": one run of the compiler\n" << log;
    EXPECT_EQ(log.find("LCCCON.OBJ") != std::string::npos, c.links_object) << c.name << "\n" << log;
    EXPECT_EQ(log.find("lccrt-") != std::string::npos, !c.links_object) << c.name << "\n" << log;
    // The runtime is in the program either way: on a UTF-8 terminal the
    // Shift_JIS text is converted.
    vt::PtyDriver p({lsic + "SOURCE/HI.EXE"}, {{"LANG", "C.UTF-8"}});
    EXPECT_EQ(p.wait_exit(), 0) << c.name;
    EXPECT_NE(p.output().find(reinterpret_cast<const char*>(u8"表示")), std::string::npos) << c.name;
    vt::remove_tree(m);
  }
}

// MAKE on a fresh machine, run the way JOB.BAT runs it: through the command
// processor, with the makefile VORN's link command writes.
class MakeOnMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = vt::fresh_machine();
    src_ = m_ + "/C/LSIC86/SOURCE/";
    vt::write_file(src_ + "PROG.MKF",
                   lt::dos_lines({"# C:\\LSIC86\\SOURCE\\MAIN.C C:\\LSIC86\\SOURCE\\SUB.C",
                                  "C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE : C:\\LSIC86\\SOURCE\\MAIN.OBJ "
                                  "C:\\LSIC86\\SOURCE\\SUB.OBJ ",
                                  "\t LCC -o C:\\LSIC86\\SOURCE\\EXEC\\PROG.EXE C:\\LSIC86\\SOURCE\\MAIN.OBJ "
                                  "C:\\LSIC86\\SOURCE\\SUB.OBJ "}));
  }
  void TearDown() override { vt::remove_tree(m_); }
  lt::Result make() {
    return lt::run({m_ + "/C/COMMAND.COM", "/C", "MAKE -f C:\\LSIC86\\SOURCE\\PROG.MKF >C:\\LSIC86\\SOURCE\\ERR.TXT"},
                   {{"VORN_MACHINE", m_}}, m_ + "/C/LSIC86");
  }
  std::string err() { return vt::read_file(src_ + "ERR.TXT"); }
  std::string m_, src_;
};

TEST_F(MakeOnMachine, BuildsTwoSourcesThenFindsThemUpToDate) {
  lt::Result r = make();
  ASSERT_EQ(r.status, 0) << r.output << err();
  const std::string prog = src_ + "EXEC/PROG.EXE";
  ASSERT_TRUE(lt::executable(prog));
  EXPECT_NE(lt::run({prog}).output.find("5 の二乗は 25"), std::string::npos);

  // Nothing changed: nothing is made again.
  for (const char* f : {"MAIN.OBJ", "SUB.OBJ", "EXEC/PROG.EXE"}) lt::set_mtime(src_ + f, 1600000000);
  for (const char* f : {"MAIN.C", "SUB.C"}) lt::set_mtime(src_ + f, 1500000000);
  long long before = lt::mtime_ns(prog);
  ASSERT_EQ(make().status, 0) << err();
  EXPECT_EQ(lt::mtime_ns(prog), before);
  EXPECT_NE(err().find("は最新です"), std::string::npos) << err();

  // One source changed: its object and the program are made, the other object is not.
  lt::set_mtime(src_ + "SUB.C", 1700000000);
  long long main_obj = lt::mtime_ns(src_ + "MAIN.OBJ");
  ASSERT_EQ(make().status, 0) << err();
  EXPECT_EQ(lt::mtime_ns(src_ + "MAIN.OBJ"), main_obj);
  EXPECT_GT(lt::mtime_ns(src_ + "SUB.OBJ"), 1700000000LL * 1000000000LL);
  EXPECT_GT(lt::mtime_ns(prog), before);
}

TEST_F(MakeOnMachine, AFailingCompileStopsTheMakeWithTheReport) {
  vt::write_file(src_ + "SUB.C", "int square(int n)\n{\n    return n * n\n}\n");
  lt::Result r = make();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(err().find("SUB.C(3) : エラー:"), std::string::npos) << err();
  EXPECT_FALSE(lt::exists(src_ + "EXEC/PROG.EXE"));
}

TEST_F(MakeOnMachine, ADependencyWithoutSourceOrRuleIsReported) {
  std::remove((src_ + "SUB.C").c_str());
  EXPECT_NE(make().status, 0);
  EXPECT_NE(err().find("SUB.OBJ を作る規則がありません"), std::string::npos) << err();
}

}  // namespace
