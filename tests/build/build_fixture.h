// A temporary machine with drive C: (\LSIC86\BIN, \SRC, \EXE), a Session
// filled as a configured VORN would hold it, keys fed from a string, the
// screen captured (raw bytes and a screen model) and the command runner
// replaced by a recorder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/session.h"
#include "screen_model.h"

namespace buildtest {

class BuildFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Host path of a DOS path below the machine directory ("C:\SRC\X" ...).
  std::string host(const std::string& dos_path) const;
  void write_host(const std::string& dos_path, const std::string& bytes) const;
  std::string read_host(const std::string& dos_path) const;
  bool exists(const std::string& dos_path) const;

  // A file table of the given names (index 1 on), cursor on SELECTED.
  void set_entries(const std::vector<std::string>& names, int selected);
  void mark(int index) { s.ft.link_marks[index] = 1; }
  // The source directory as "C:\SRC" or "C:\" (also sets surc).
  void set_source_dir(const char* drive, const char* dir);
  void set_exe_dir(const char* drive, const char* dir);

  void keys(const std::string& bytes) { keys_ = bytes; key_pos_ = 0; }
  bool keys_used_up() const { return key_pos_ >= keys_.size(); }

  // Runs write_job_batch for CODE; true when VORN ended through VornExit.
  bool job(std::int16_t code);
  // JOB.BAT in \LSIC86 as lines without CR LF; every line must end in CR LF.
  std::vector<std::string> job_lines() const;

  vorn::Session s;
  std::vector<std::string> commands;  // lines given to the command processor
  std::string screen_bytes;
  vt::ScreenModel screen;
  std::string machine;

 private:
  std::string keys_;
  std::size_t key_pos_ = 0;
};

// Lines of a CR LF text; a line not ended by CR LF fails the test.
std::vector<std::string> crlf_lines(const std::string& text);

}  // namespace buildtest
