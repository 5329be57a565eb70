// A temporary machine for the source tools: drive C: with \LSIC86 (the
// templates) and \SRC (the source directory), a fixed clock and a printer
// file; a Session filled as a configured VORN holds it; keys fed from a
// string; the screen captured as bytes and as a screen model; the command
// processor replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "browser/session.h"
#include "screen_model.h"

namespace toolstest {

class ToolsFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a DOS path on drive C: or D: ("C:\SRC\X").
  std::string host(const std::string& dos_path) const;
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;

  // A file table of the given names (index 1 on), cursor on SELECTED.
  void set_entries(const std::vector<std::string>& names, int selected);
  void set_text(char* field, const char* value);  // a Config text of 40 characters

  void keys(const std::string& bytes) {
    keys_ = bytes;
    key_pos_ = 0;
  }
  bool keys_used_up() const { return key_pos_ >= keys_.size(); }

  // What went to the printer file so far.
  std::string printed() const;

  vorn::Session s;
  std::vector<std::string> commands;  // lines given to the command processor
  // Runs when a command is recorded (a test may act as the command processor).
  std::function<void(const std::string&)> on_command;
  std::string screen_bytes;
  vt::ScreenModel screen;
  std::string machine;

 private:
  std::string keys_;
  std::size_t key_pos_ = 0;
};

}  // namespace toolstest
