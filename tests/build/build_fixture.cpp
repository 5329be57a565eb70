/*
 * Builds a throwaway machine directory under /tmp and points the dos layer at it, so a test can
 * run the job writer without a real compiler or terminal. SetUp installs hooks that reach back
 * into this object, and TearDown takes them out again before the directory goes. Tests plant files
 * by DOS path, fill the session through the setters, call job() and then read JOB.BAT back from
 * the directory. The session, the recorded commands and the screen are shared by these steps.
 */
#include "build_fixture.h"

#include <stdlib.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "build/build.h"
#include "machine/console_io.h"
#include "machine/machine.h"

namespace fs = std::filesystem;

namespace buildtest {

void BuildFixture::SetUp() {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/vorn-build-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  machine = tmpl;
  for (const char* d : {"C/LSIC86/BIN", "C/SRC", "C/EXE", "D"}) fs::create_directories(machine + "/" + d);
  // The temporary stream closes at the end of this statement, so the settings are on disk before
  // open_machine runs.
  std::ofstream(machine + "/machine.cfg") << "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\LSIC86\\BIN\n";
  dos::open_machine(machine);
  dos::set_current_drive(3);
  ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);

  // Nothing is executed: the line is recorded and 0 is returned as the command's result.
  dos::set_command_runner([this](const std::string& line) {
    commands.push_back(line);
    return 0;
  });
  // The cast keeps bytes from 0x80 up apart from the negative codes: with a signed char, 0xFE
  // would come out as -2, the end of input.
  dos::con::set_key_source([this](int) -> int {
    if (key_pos_ >= keys_.size()) return -2;
    return static_cast<unsigned char>(keys_[key_pos_++]);
  });
  dos::con::set_screen_sink([this](const char* p, std::size_t n) {
    screen_bytes.append(p, n);
    screen.feed(std::string_view(p, n));
  });

  vorn::Config& c = s.cfg;
  vorn::copy_text(c.kisyu, vorn::kKisyuCap, "DOS/V");
  s.con.machine_type = vorn::kDOSV;
  vorn::copy_text(c.home_drive, vorn::kDriveCap, "C:");
  vorn::copy_text(c.home_dir, vorn::kFieldCap, "\\LSIC86");
  vorn::copy_text(c.config_path, vorn::kFieldCap, "C:\\LSIC86\\VORN.CFG");
  vorn::copy_text(c.edit, vorn::kFieldCap, "SE3");
  vorn::copy_text(c.eop1, vorn::kFieldCap, "-T4");
  set_source_dir("C:", "\\SRC");
  set_exe_dir("C:", "\\EXE");
}

// The hooks hold a pointer to this fixture and must be gone before it is destroyed.
void BuildFixture::TearDown() {
  dos::set_command_runner({});
  dos::con::reset_hooks();
  std::error_code ec;
  fs::remove_all(machine, ec);
}

// "C:\SRC\X" becomes machine + "/C/SRC/X". The path needs drive, colon and backslash: substr(3)
// throws on anything shorter.
std::string BuildFixture::host(const std::string& dos_path) const {
  std::string p = machine + "/" + dos_path.substr(0, 1) + "/";
  for (char ch : dos_path.substr(3)) p += ch == '\\' ? '/' : ch;
  return p;
}

void BuildFixture::write_host(const std::string& dos_path, const std::string& bytes) const {
  std::ofstream(host(dos_path), std::ios::binary) << bytes;
}

// A missing file reads as "", the same as an empty one; exists() tells them apart.
std::string BuildFixture::read_host(const std::string& dos_path) const {
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool BuildFixture::exists(const std::string& dos_path) const { return fs::exists(host(dos_path)); }

// The table is replaced whole, link marks included, so call mark() after this. With "MAIN.C"
// selected the base name becomes "MAIN"; a name without a dot leaves the old base name in place.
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

// An empty dir stands for the root: src_dir stays empty while surc becomes "C:\".
void BuildFixture::set_source_dir(const char* drive, const char* dir) {
  vorn::copy_text(s.cfg.src_drive, vorn::kDriveCap, drive);
  vorn::copy_text(s.cfg.src_dir, vorn::kFieldCap, dir);
  std::string surc = std::string(drive) + (dir[0] ? dir : "\\");
  vorn::copy_text(s.cfg.surc, vorn::kFieldCap, surc.c_str());
}

void BuildFixture::set_exe_dir(const char* drive, const char* dir) {
  vorn::copy_text(s.cfg.exe_drive, vorn::kDriveCap, drive);
  vorn::copy_text(s.cfg.exe_dir, vorn::kFieldCap, dir);
  std::string exec = std::string(drive) + (dir[0] ? dir : "\\");
  vorn::copy_text(s.cfg.exec, vorn::kFieldCap, exec.c_str());
}

// Exceptions other than VornExit pass through and fail the test.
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

// "A\r\nB" gives "A" and "B" plus a test failure for the unended "B"; empty text gives no lines.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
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
