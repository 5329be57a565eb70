/*
 * Runs the program in-process on a throwaway machine folder by pointing the dos layer's hooks at
 * the fixture's own members. SetUp builds and opens the folder, then installs the clock, command
 * runner, key source and screen sink; TearDown takes the hooks out and deletes the folder. Key
 * bytes come from the string given to keys(), and output goes both into a raw byte log and into
 * the screen model that is dumped before each key. The file helpers translate DOS paths through
 * host(), so they need the machine path that SetUp sets.
 */
#include "session_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "config/config.h"
#include "screenkit/screenkit.h"
#include "list/list.h"
#include "terminal/console_io.h"
#include "machine/machine.h"
#include "machine_builder.h"
#include "vorn_cfg.h"

namespace fs = std::filesystem;

namespace vt {

const std::string kStandardConfig = VornCfg{}.text();

namespace {
// Reads after the keys are used up answer "end of input"; a screen that
// keeps asking after that many would wait for ever, so the test fails.
constexpr int kStarvedReads = 200;
}  // namespace

void SessionFixture::SetUp() {
  machine = make_machine({setup_.prefix, setup_.folders,
                          "set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\LSIC86\\BIN\nclock=2026-03-07 09:05:02\n" +
                              setup_.settings,
                          false});
  dos::open_machine(machine);
  dos::set_current_drive(3);
  // The machine just built must contain this directory. On failure ASSERT_EQ leaves SetUp here,
  // the test body is skipped, and TearDown still runs.
  ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);
  // The lambda reads the member at each call, so a test that assigns clock later changes the time
  // at once.
  dos::set_clock([this] { return clock; });

  // The line is recorded before on_command runs, so the callback finds it as the last element of
  // commands. The status handed back is 0 whatever the callback does.
  dos::set_command_runner([this](const std::string& line) {
    commands.push_back(line);
    if (on_command) on_command(line);
    return 0;
  });
  // Timed waits answered with -1 are not counted as starved. Otherwise the first 200 reads past
  // the end get -2 and the 201st throws; keys() does not reset that count, so it adds up over a
  // whole test.
  dos::con::set_key_source([this](int timeout_ms) -> int {
    if (key_pos_ >= keys_.size()) {
      if (setup_.timed_waits_time_out && timeout_ms >= 0) return -1;
      if (++starved_ > kStarvedReads) throw std::runtime_error("the program still waits for keys");
      return -2;
    }
    screens.push_back(screen.dump());  // what the user sees when pressing it
    // The cast keeps bytes from 0x80 up positive: as a signed char, 0xFE would come out as -2 and
    // read as end of input.
    return static_cast<unsigned char>(keys_[key_pos_++]);
  });
  dos::con::set_screen_sink([this](const char* p, std::size_t n) {
    screen_bytes.append(p, n);
    screen.feed(std::string_view(p, n));
  });

  if (!setup_.configured) return;
  vorn::Config& c = s.cfg;
  vorn::copy_text(c.kisyu, vorn::kKisyuCap, "DOS/V");
  s.con.machine_type = vorn::kDOSV;
  set_text(c.home_drive, "C:");
  set_text(c.home_dir, "\\LSIC86");
  set_text(c.config_path, "C:\\LSIC86\\VORN.CFG");
  set_text(c.surc, "C:\\SRC");
  set_text(c.src_drive, "C:");
  set_text(c.src_dir, "\\SRC");
  set_text(c.exec, "C:\\SRC");
  set_text(c.exe_drive, "C:");
  set_text(c.exe_dir, "\\SRC");
  set_text(c.edit, "SE3");
  set_text(c.eop1, "-T4");
  set_text(c.eop2, "-T8");
  c.back = 1;
  c.jump = 0;
  vorn::copy_text(s.ml.scratch_path, vorn::kFieldCap, "C:\\SRC\\VORN.TMP");
}

// The hooks hold this fixture's address, so they must be gone before the object is destroyed. The
// error_code overload keeps a failed removal from throwing.
void SessionFixture::TearDown() {
  dos::set_command_runner({});
  dos::set_clock({});
  dos::con::reset_hooks();
  std::error_code ec;
  fs::remove_all(machine, ec);
}

// Capacity is chosen by comparing addresses, not contents, so FIELD must be the member array of
// s.cfg itself; a copy of a drive field would get the larger capacity.
void SessionFixture::set_text(char* field, const char* value) {
  std::size_t cap = vorn::kFieldCap;
  if (field == s.cfg.src_drive || field == s.cfg.home_drive || field == s.cfg.exe_drive) cap = vorn::kDriveCap;
  vorn::copy_text(field, cap, value);
}

// "C:\SRC\X" becomes machine + "/C" + "/SRC/X", and "D:" becomes machine + "/D". The path needs
// its drive letter and colon, since substr(2) throws on anything shorter.
std::string SessionFixture::host(const std::string& dos_path) const {
  std::string p = machine + "/" + dos_path.substr(0, 1);
  for (char ch : dos_path.substr(2)) p += ch == '\\' ? '/' : ch;
  return p;
}

void SessionFixture::write_host(const std::string& dos_path, const std::string& bytes) const {
  std::ofstream(host(dos_path), std::ios::binary) << bytes;
}

// A file that cannot be opened reads as "", the same as an empty one; dos_exists() tells them
// apart.
std::string SessionFixture::read_host(const std::string& dos_path) const {
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool SessionFixture::dos_exists(const std::string& dos_path) const { return fs::exists(host(dos_path)); }

void SessionFixture::make_dir(const std::string& dos_path) const { fs::create_directories(host(dos_path)); }

void SessionFixture::touch(const std::string& dos_dir, const std::vector<std::string>& names) const {
  make_dir(dos_dir);
  for (const auto& n : names) write_host(dos_dir + "\\" + n, "");
}

void SessionFixture::configure(const std::string& config) {
  write_host("C:\\LSIC86\\VORN.CFG", config);
  // Here -1 means read_config returned without ending the program; otherwise the assertion leaves
  // before the drive table is built.
  ASSERT_EQ(run([this] { vorn::read_config(s); }), -1);
  vorn::build_drive_table(s);
}

// Entries count from 1 and slot 0 is left alone: {"A", "B"} fills entries[1] and entries[2] and
// leaves entry_count at 2.
void SessionFixture::set_entries(const std::vector<std::string>& names, int selected) {
  s.ft.entry_count = 0;
  for (const std::string& n : names) {
    ++s.ft.entry_count;
    vorn::copy_text(s.ft.entries[s.ft.entry_count], vorn::kFieldCap, n.c_str());
  }
  s.ft.first_file_index = 1;
  s.ft.first_source_index = 1;
  s.cfg.cursor_index = static_cast<std::int16_t>(selected);
  s.ml.resume_index = static_cast<std::int16_t>(selected);
}

// Only VornExit is caught, so the key source's runtime_error passes through and fails the test.
int SessionFixture::run(const std::function<void()>& body) {
  try {
    body();
  } catch (const vorn::VornExit& e) {
    return e.status;
  }
  return -1;
}

bool SessionFixture::ends_vorn(const std::function<void()>& op) {
  try {
    op();
  } catch (const vorn::VornExit&) {
    return true;
  }
  return false;
}

}  // namespace vt
