// An in-process VORN on a temporary machine: drive C: (and whatever folders a
// test area asks for), a fixed clock; a Session set up as a configured VORN
// on DOS/V; keys fed from a string, with the screen remembered each time a
// key is taken; the screen captured as bytes and as a screen model; the
// command processor replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "session/session.h"
#include "screen_model.h"

namespace vt {

struct SessionFixtureSetup {
  const char* prefix;                // of the temporary machine's name
  std::vector<std::string> folders;  // host folders to create ("C/SRC")
  std::string settings;              // machine.cfg lines beyond COMSPEC, PATH and the clock
  // Out of keys: a timed wait gets "nothing in time" (-1) when true, the end
  // of input (-2) when false; a blocking wait always gets the end of input.
  bool timed_waits_time_out;
};

class SessionFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a DOS path on a drive of the machine ("C:\SRC\X").
  std::string host(const std::string& dos_path) const;
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;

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

  // Runs OP and tells whether it ended VORN (VornExit).
  static bool ends_vorn(const std::function<void()>& op);

  vorn::Session s;
  std::vector<std::string> commands;  // lines given to the command processor
  // Runs when a command is recorded (a test may act as the command processor).
  std::function<void(const std::string&)> on_command;
  ScreenModel screen{25, 80};
  std::string screen_bytes;          // everything sent to the screen
  std::vector<std::string> screens;  // the screen each time a key was taken
  std::string machine;

 protected:
  explicit SessionFixture(SessionFixtureSetup setup) : setup_(std::move(setup)) {}

 private:
  SessionFixtureSetup setup_;
  std::string keys_;
  std::size_t key_pos_ = 0;
};

}  // namespace vt
