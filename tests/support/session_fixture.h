// An in-process VORN on a temporary machine: drive C: (and whatever folders a
// test area asks for), a clock the test sets; a Session set up as a
// configured VORN on DOS/V, or as VORN is before VORN.CFG is read; keys fed
// from a string, with the screen remembered each time a key is taken; the
// screen captured as bytes and as a screen model; the command processor
// replaced by a recorder. Every test area of VORN builds on this one fixture,
// so that all of them see the same end of the keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "screen_model.h"
#include "session/session.h"

namespace vt {

struct SessionFixtureSetup {
  const char* prefix;                // of the temporary machine's name
  std::vector<std::string> folders;  // host folders to create ("C/SRC")
  std::string settings;              // machine.cfg lines beyond COMSPEC, PATH and the clock
  // Out of keys: a timed wait gets "nothing in time" (-1) when true, the end
  // of input (-2) when false; a blocking wait always gets the end of input.
  // A screen that asks for 200 keys past the end of input fails the test
  // instead of waiting for ever.
  bool timed_waits_time_out;
  // True: the Session starts as a configured VORN (DOS/V, sources in C:\SRC).
  // False: as VORN starts, before VORN.CFG is read (see configure()).
  bool configured = true;
};

// The settings file a configured VORN starts with (DOS/V, so that no
// PC-9801 sequence gets in the way of the screen), sources in
// C:\LSIC86\SOURCE.
extern const std::string kStandardConfig;

class SessionFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a DOS path on a drive of the machine ("C:\SRC\X", "D:").
  std::string host(const std::string& dos_path) const;
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  // The DOS path names a file or directory of the machine (lt::exists takes a
  // host path).
  bool dos_exists(const std::string& dos_path) const;
  void make_dir(const std::string& dos_path) const;
  void touch(const std::string& dos_dir, const std::vector<std::string>& names) const;

  // VORN.CFG written to C:\LSIC86, read, drive table built: a VORN ready for
  // its loop.
  void configure(const std::string& config = kStandardConfig);

  // A main list of the given names (index 1 on), cursor on SELECTED.
  void set_entries(const std::vector<std::string>& names, int selected);
  // A Config text, within its capacity (2 for the drive fields, else 40).
  void set_text(char* field, const char* value);

  void keys(const std::string& bytes) {
    keys_ = bytes;
    key_pos_ = 0;
  }
  bool keys_used_up() const { return key_pos_ >= keys_.size(); }
  std::size_t keys_left() const { return keys_.size() - key_pos_; }
  void clear_screen_log() { screen_bytes.clear(); }

  // The screen from ROW, COLUMN reads EXPECTED.
  void expect_at(int row, int column, const std::string& expected) const {
    EXPECT_EQ(screen.text(row, column, static_cast<int>(expected.size())), expected) << "row " << row;
  }

  // Runs OP and tells whether it ended VORN (VornExit).
  static bool ends_vorn(const std::function<void()>& op);
  // Runs BODY; returns the exit status when VORN ended (VornExit), or -1
  // when BODY returned.
  static int run(const std::function<void()>& body);

  vorn::Session s;
  std::vector<std::string> commands;  // lines given to the command processor
  // Runs when a command is recorded (a test may act as the command processor).
  std::function<void(const std::string&)> on_command;
  ScreenModel screen{25, 80};
  std::string screen_bytes;          // everything sent to the screen
  std::vector<std::string> screens;  // the screen each time a key was taken
  std::string machine;
  dos::DateTime clock{2026, 3, 7, 9, 5, 2};  // what the machine's clock says

 protected:
  explicit SessionFixture(SessionFixtureSetup setup) : setup_(std::move(setup)) {}

 private:
  SessionFixtureSetup setup_;
  std::string keys_;
  std::size_t key_pos_ = 0;
  int starved_ = 0;
};

}  // namespace vt
