// A temporary machine for the function list and the reference search:
// drive C: with \LSIC86\MAN and the source directory \SRC, a fixed clock; a
// Session set up as a configured VORN on DOS/V; keys fed from a string, with
// the screen remembered each time a key is asked for; the command processor
// replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/session.h"
#include "screen_model.h"

namespace reftest {

class RefFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  std::string host(const std::string& dos_path) const;  // "C:\SRC\X" -> host path
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;

  // A main list of file names (index 1 on), cursor on SELECTED.
  void set_entries(const std::vector<std::string>& names, int selected);
  void keys(const std::string& bytes);
  bool keys_used_up() const { return key_pos_ >= keys_.size(); }
  std::size_t keys_left() const { return keys_.size() - key_pos_; }

  // Runs OP and tells whether it ended VORN (VornExit).
  bool ends_vorn(const std::function<void()>& op);

  vorn::Session s;
  std::vector<std::string> commands;
  std::function<void(const std::string&)> on_command;
  vt::ScreenModel screen{25, 80};
  std::string screen_bytes;  // everything sent to the screen
  std::vector<std::string> screens;  // the screen each time a key was read
  std::string machine;

 private:
  std::string keys_;
  std::size_t key_pos_ = 0;
};

}  // namespace reftest
