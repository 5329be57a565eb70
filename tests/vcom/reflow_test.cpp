// A size change on a terminal that rewraps its lines when it narrows and
// joins them again when it widens (tmux, as most terminals today): what vcom
// waits at — its prompt, or a PAUSE of a job after an outside program — keeps
// every line that was shown, however narrow the terminal was meanwhile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tmux_session.h"
#include "vcom_machine.h"

namespace {

using vcomtest::TestMachine;

std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at <= screen.size()) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    std::string r = screen.substr(at, end - at);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    rows.push_back(r);
    at = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(Reflow, ANarrowTerminalLeavesEveryLineAsTheTerminalRewrapsIt) {
  if (vt::TmuxSession::tmux().empty()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    const char* command;
    const char* waiting;  // on the cursor's row once the command waits
  } cases[] = {
      // A job's PAUSE: the header before the outside program, its report
      // after it.
      {"pause", "JOB", "\xE4\xBD\x95\xE3\x81\x8B"},  // the PAUSE text's start, in UTF-8
      // The prompt after an outside program's long lines, a line half typed.
      {"prompt", "HOSTOUT", "C:\\>ECHO typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine m;
    m.put_script("C/HOSTOUT.COM",
                 "printf 'host output that is longer than forty columns, 62 in all ..\\n"
                 "host two is short\\n'\n");
    m.put("C/JOB.BAT",
          "@ECHO OFF\r\nCLS\r\n"
          "ECHO    ------------- a header of 46 columns ------\r\n"
          "ECHO  a second header line, longer than forty columns\r\n"
          "HOSTOUT > OUT.TXT\r\nTYPE OUT.TXT\r\n"
          "ECHO    -------------------------------------------\r\nPAUSE\r\n");
    vt::TmuxSession t({"env", "LANG=C.UTF-8", "VORN_MACHINE=" + m.dir(), VCOM_PATH}, 80, 24);
    ASSERT_TRUE(t.wait({"C:\\>"})) << t.screen();
    t.text(c.command);
    t.keys({"Enter"});
    if (std::string(c.name) == "prompt") {
      ASSERT_TRUE(t.wait({"host two is short"})) << t.screen();
      ASSERT_TRUE(t.wait_cursor_on("C:\\>")) << t.screen();
      t.text("ECHO typed");
    }
    ASSERT_TRUE(t.wait_cursor_on(c.waiting)) << t.screen();
    const std::vector<std::string> before = rows_of(t.screen());
    t.record();
    struct Step {
      int cols, rows;
    } narrow[] = {{40, 10}, {30, 5}, {79, 12}}, wide[] = {{80, 24}, {100, 30}, {80, 24}};
    for (int i = 0; i < 3; ++i) {
      for (const Step& s : {narrow[i], wide[i]}) {
        SCOPED_TRACE(std::to_string(s.cols) + "x" + std::to_string(s.rows));
        const std::size_t from = t.recorded().size();
        t.resize(s.cols, s.rows);
        // The redrawing ends with the cursor shown where vcom waits.
        ASSERT_TRUE(t.wait_recorded("\x1b[?25h", from)) << t.recorded().substr(from);
      }
      SCOPED_TRACE("back from " + std::to_string(narrow[i].cols) + " columns");
      std::vector<std::string> after = rows_of(t.screen());
      EXPECT_EQ(after, before) << t.screen();
    }
  }
}

}  // namespace
