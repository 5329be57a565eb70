// The build jobs' in-process VORN: the shared session fixture on a machine
// with \LSIC86\BIN, the source directory \SRC, the output directory \EXE and
// a drive D:; out of keys, every wait ends with the end of input.
#pragma once

#include <string>
#include <vector>

#include "session_fixture.h"

namespace buildtest {

class BuildFixture : public vt::SessionFixture {
 public:
  BuildFixture() : SessionFixture({"vorn-build", {"C/LSIC86/BIN", "C/SRC", "C/EXE", "D"}, "", false}) {}
  void SetUp() override;

  // A fresh file table of the given names (index 1 on, no marks), cursor on
  // SELECTED, base_name from the selected name.
  void set_entries(const std::vector<std::string>& names, int selected);
  void mark(int index) { s.ft.link_marks[index] = 1; }
  // The source directory as "C:\SRC" or "C:\" (also sets surc).
  void set_source_dir(const char* drive, const char* dir);
  void set_exe_dir(const char* drive, const char* dir);

  // Runs write_job_batch for CODE; true when VORN ended through VornExit.
  bool job(std::int16_t code);
  // JOB.BAT in \LSIC86 as lines without CR LF; every line must end in CR LF.
  std::vector<std::string> job_lines() const;
};

// Lines of a CR LF text; a line not ended by CR LF fails the test.
std::vector<std::string> crlf_lines(const std::string& text);

}  // namespace buildtest
