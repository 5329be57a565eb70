// A temporary machine for VORN's spine: drive C: with \LSIC86 (the start
// directory) and \LSIC86\SOURCE with \EXEC, drive D:, the keyboard fed from
// a string, the screen captured as bytes and as a screen model, the clock
// set by the test and the command processor replaced by a recorder. The
// Session starts as VORN does before VORN.CFG is read.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/session.h"
#include "machine/machine.h"
#include "screen_model.h"

namespace spinetest {

// The settings file a configured VORN starts with (DOS/V, so that no
// PC-9801 sequence gets in the way of the screen).
extern const char kStandardConfig[];

class SpineFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a DOS path "C:\X\Y" (drive folder + components as given).
  std::string host(const std::string& dos_path) const;
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;
  void make_dir(const std::string& dos_path) const;
  void touch(const std::string& dos_dir, const std::vector<std::string>& names) const;

  void keys(const std::string& bytes) {
    keys_ = bytes;
    key_pos_ = 0;
  }
  bool keys_used_up() const { return key_pos_ >= keys_.size(); }
  void clear_screen_log() {
    screen_bytes.clear();
  }

  // The screen from ROW, COLUMN reads EXPECTED.
  void expect_at(int row, int column, const std::string& expected) const {
    EXPECT_EQ(screen.text(row, column, static_cast<int>(expected.size())), expected) << "row " << row;
  }

  // Runs BODY; returns the exit status when VORN ended (VornExit), or -1
  // when BODY returned.
  int run(const std::function<void()>& body);

  // VORN.CFG written, read, drive table built: a VORN ready for its loop.
  void configure(const std::string& config = kStandardConfig);

  std::unique_ptr<vorn::Session> session = std::make_unique<vorn::Session>();
  vorn::Session& s = *session;
  std::vector<std::string> commands;  // lines given to the command processor
  std::function<void(const std::string&)> on_command;
  std::string screen_bytes;
  vt::ScreenModel screen;
  std::string machine;
  dos::DateTime clock{2026, 12, 20, 10, 20, 30};

 private:
  std::string keys_;
  std::size_t key_pos_ = 0;
  int starved_ = 0;
};

}  // namespace spinetest
