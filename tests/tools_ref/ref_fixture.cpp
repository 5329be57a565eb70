/*
 * Sets up and takes down the simulated DOS machine on which the reference tools are tested. SetUp
 * makes a temporary host directory, opens it as the machine and installs three hooks: commands are
 * recorded, keys come from the string given to keys(), and screen output goes to a byte log and a
 * screen model. It then fills the Session by hand with the settings the tools read. The hooks hold
 * a pointer to the fixture, so TearDown detaches them before the directory is removed. The path
 * helpers work on the host files directly.
 */
#include "ref_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "machine/console_io.h"
#include "machine/machine.h"

namespace fs = std::filesystem;

namespace reftest {

void RefFixture::SetUp() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/vorn-ref-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  machine = tmpl;
  for (const char* d : {"C/LSIC86/BIN", "C/LSIC86/MAN", "C/SRC"}) fs::create_directories(machine + "/" + d);
  // The stream is a temporary that closes at the end of this statement, so the settings are on
  // disk before open_machine runs.
  std::ofstream(machine + "/machine.cfg") << "set COMSPEC=C:\\COMMAND.COM\n"
                                             "set PATH=C:\\LSIC86\\BIN\n"
                                             "clock=2026-03-07 09:05:02\n";
  dos::open_machine(machine);
  dos::set_current_drive(3);
  ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);
  dos::set_command_runner([this](const std::string& line) {
    commands.push_back(line);
    if (on_command) on_command(line);
    return 0;
  });
  dos::con::set_key_source([this](int) -> int {
    // Once the string is used up the answer is -2 and no screen is remembered, so screens grows by
    // one for each key handed out.
    if (key_pos_ >= keys_.size()) return -2;
    // A new key after a complete one: the screen as the user sees it.
    screens.push_back(screen.dump());
    // The cast keeps bytes from 80h up positive. As a signed char, FEh would come out as -2, the
    // answer for no keys left.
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
  vorn::copy_text(c.surc, vorn::kFieldCap, "C:\\SRC");
  vorn::copy_text(c.src_drive, vorn::kDriveCap, "C:");
  vorn::copy_text(c.src_dir, vorn::kFieldCap, "\\SRC");
  vorn::copy_text(c.exec, vorn::kFieldCap, "C:\\SRC");
  vorn::copy_text(c.exe_drive, vorn::kDriveCap, "C:");
  vorn::copy_text(c.exe_dir, vorn::kFieldCap, "\\SRC");
  vorn::copy_text(c.edit, vorn::kFieldCap, "SE3");
  vorn::copy_text(c.eop1, vorn::kFieldCap, "-T4");
  vorn::copy_text(s.ml.scratch_path, vorn::kFieldCap, "C:\\SRC\\VORN.TMP");
}

void RefFixture::TearDown() {
  dos::set_command_runner({});
  dos::con::reset_hooks();
  // With an error_code, remove_all reports a failure there instead of throwing out of TearDown.
  std::error_code ec;
  fs::remove_all(machine, ec);
}

std::string RefFixture::host(const std::string& dos_path) const {
  // "C:\SRC\X" becomes machine + "/C/SRC/X": the drive letter names a directory and the three
  // characters "C:\" are skipped. The path must be absolute, and substr(3) throws if it is shorter
  // than three characters.
  std::string p = machine + "/" + dos_path.substr(0, 1) + "/";
  for (char ch : dos_path.substr(3)) p += ch == '\\' ? '/' : ch;
  return p;
}

void RefFixture::write_host(const std::string& dos_path, const std::string& bytes) const {
  std::ofstream(host(dos_path), std::ios::binary) << bytes;
}

std::string RefFixture::read_host(const std::string& dos_path) const {
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool RefFixture::exists(const std::string& dos_path) const { return fs::exists(host(dos_path)); }

void RefFixture::set_entries(const std::vector<std::string>& names, int selected) {
  s.ft.entry_count = 0;
  for (const std::string& n : names) {
    // Counting before copying puts the first name at index 1. Entries left from a longer earlier
    // list are not cleared; entry_count alone marks the end.
    ++s.ft.entry_count;
    vorn::copy_text(s.ft.entries[s.ft.entry_count], vorn::kFieldCap, n.c_str());
  }
  s.ft.first_file_index = 1;
  s.ft.first_source_index = 1;
  s.cfg.cursor_index = static_cast<std::int16_t>(selected);
  s.ml.resume_index = static_cast<std::int16_t>(selected);
}

void RefFixture::keys(const std::string& bytes) {
  keys_ = bytes;
  key_pos_ = 0;
}

// Any other exception passes through to the test.
bool RefFixture::ends_vorn(const std::function<void()>& op) {
  try {
    op();
  } catch (const vorn::VornExit&) {
    return true;
  }
  return false;
}

}  // namespace reftest
