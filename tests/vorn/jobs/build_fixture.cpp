/*
 * Prepares a session for the build job tests and turns the resulting JOB.BAT into lines they can
 * compare. Tests set directories, entries and marks first, then call job(), which runs
 * write_job_batch, and read the outcome with job_lines().
 */
#include "build_fixture.h"

#include <cstring>

#include "jobs/jobs.h"
#include "screenkit/screenkit.h"

namespace buildtest {

void BuildFixture::SetUp() {
  SessionFixture::SetUp();
  set_source_dir("C:", "\\SRC");
  set_exe_dir("C:", "\\EXE");
}

// Replacing the whole table also drops old marks, so mark() has to come afterwards. PROG.C gives
// the base name PROG; a name without a dot leaves the previous base name in place.
void BuildFixture::set_entries(const std::vector<std::string>& names, int selected) {
  s.ft = vorn::FileTable{};
  int i = 1;
  for (const std::string& n : names) vorn::copy_text(s.ft.entries[i++], vorn::kFieldCap, n.c_str());
  s.ft.entry_count = static_cast<std::int16_t>(names.size());
  s.cfg.cursor_index = static_cast<std::int16_t>(selected);
  const char* name = s.selected_name();
  const char* dot = std::strchr(name, '.');
  if (dot != nullptr) {
    std::string base(name, static_cast<std::size_t>(dot - name));
    vorn::copy_text(s.ml.base_name, vorn::kFieldCap, base.c_str());
  }
}

void BuildFixture::set_source_dir(const char* drive, const char* dir) {
  vorn::copy_text(s.cfg.src_drive, vorn::kDriveCap, drive);
  vorn::copy_text(s.cfg.src_dir, vorn::kFieldCap, dir);
  // An empty dir means the root: "C:" and "" give "C:\", while src_dir itself stays empty.
  std::string surc = std::string(drive) + (dir[0] ? dir : "\\");
  vorn::copy_text(s.cfg.surc, vorn::kFieldCap, surc.c_str());
}

void BuildFixture::set_exe_dir(const char* drive, const char* dir) {
  vorn::copy_text(s.cfg.exe_drive, vorn::kDriveCap, drive);
  vorn::copy_text(s.cfg.exe_dir, vorn::kFieldCap, dir);
  std::string exec = std::string(drive) + (dir[0] ? dir : "\\");
  vorn::copy_text(s.cfg.exec, vorn::kFieldCap, exec.c_str());
}

bool BuildFixture::job(std::int16_t code) {
  s.ml.command_code = code;
  try {
    vorn::write_job_batch(s);
  } catch (const vorn::VornExit& e) {
    EXPECT_EQ(e.status, 1);
    return true;
  }
  return false;
}

std::vector<std::string> BuildFixture::job_lines() const { return crlf_lines(read_host("C:\\LSIC86\\JOB.BAT")); }

// "a\r\nb\r\n" gives a and b, with no empty line after the last CR LF; empty text gives no lines.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      // The failure is not fatal, so the unfinished rest is still returned for the caller's
      // comparison.
      ADD_FAILURE() << "a line does not end in CR LF: " << text.substr(start);
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace buildtest
