/*
 * Sets up a temporary machine with a fixed set of folders and runs VORN code on it inside the test
 * process. SetUp points the key, screen, clock and command hooks at members of the fixture, so a
 * test supplies keys and reads back screen bytes and command lines. SetUp does not fill in the
 * Session; configure does that from a settings file. The hooks refer to the fixture, so TearDown
 * removes them before the folder is deleted.
 */
#include "spine_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "session/session.h"
#include "config/config.h"
#include "list/list.h"
#include "machine/console_io.h"

namespace fs = std::filesystem;

namespace spinetest {

const char kStandardConfig[] =
    "kisyu=DOS/V\r\n"
    "surc=C:\\LSIC86\\SOURCE\r\n"
    "exec=C:\\LSIC86\\SOURCE\\EXEC\r\n"
    "edit=SE3\r\n"
    "eop1=-T4 -C -L\r\n"
    "eop2=-T4 -C\r\n"
    "optn=\r\n"
    "1\r\n"
    "0\r\n"
    "0\r\n"
    "tool=\r\n"
    "back=1\r\n"
    "jump=0\r\n"
    "cpop=\r\n"
    "ldop=\r\n"
    "\r\n";

namespace {
// Reads after the keys are used up answer "end of input"; a screen that
// keeps asking after that many would wait for ever, so the test fails.
constexpr int kStarvedReads = 200;
}  // namespace

void SpineFixture::SetUp() {
  // A local array, because mkdtemp changes the text in place.
  char tmpl[] = "/tmp/vorn-spine-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  machine = tmpl;
  // Parent folders are created too, which gives change_directory below its C:\LSIC86.
  for (const char* d : {"C/LSIC86/SOURCE/EXEC", "D"}) fs::create_directories(machine + "/" + d);
  std::ofstream(machine + "/machine.cfg") << "set COMSPEC=C:\\COMMAND.COM\n"
                                             "set PATH=C:\\LSIC86\\BIN\n";
  dos::open_machine(machine);
  dos::set_current_drive(3);
  ASSERT_EQ(dos::change_directory("C:\\LSIC86"), 0);
  dos::set_clock([this] { return clock; });
  dos::set_command_runner([this](const std::string& line) {
    commands.push_back(line);
    if (on_command) on_command(line);
    return 0;
  });
  // The timeout is ignored: once the keys run out, timed and blocking waits alike get -2.
  dos::con::set_key_source([this](int) -> int {
    if (key_pos_ >= keys_.size()) {
      // The 201st read past the last key throws, which breaks a loop that does not react to the
      // end of input.
      if (++starved_ > kStarvedReads) throw std::runtime_error("the program still waits for keys");
      return -2;
    }
    return static_cast<unsigned char>(keys_[key_pos_++]);
  });
  dos::con::set_screen_sink([this](const char* p, std::size_t n) {
    screen_bytes.append(p, n);
    // The model gets the same bytes as the raw log, in the same pieces.
    screen.feed(std::string_view(p, n));
  });
}

void SpineFixture::TearDown() {
  dos::set_command_runner({});
  dos::set_clock({});
  dos::con::reset_hooks();
  std::error_code ec;
  fs::remove_all(machine, ec);
}

std::string SpineFixture::host(const std::string& dos_path) const {
  std::string p = machine + "/" + dos_path.substr(0, 1);
  // The two characters of the drive are skipped and backslashes turned: "C:\LSIC86\VORN.CFG" ends
  // in C/LSIC86/VORN.CFG.
  for (char ch : dos_path.substr(2)) p += ch == '\\' ? '/' : ch;
  return p;
}

void SpineFixture::write_host(const std::string& dos_path, const std::string& bytes) const {
  std::ofstream(host(dos_path), std::ios::binary) << bytes;
}

std::string SpineFixture::read_host(const std::string& dos_path) const {
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool SpineFixture::exists(const std::string& dos_path) const { return fs::exists(host(dos_path)); }

void SpineFixture::make_dir(const std::string& dos_path) const { fs::create_directories(host(dos_path)); }

void SpineFixture::touch(const std::string& dos_dir, const std::vector<std::string>& names) const {
  // The folder comes first, since opening a file for writing does not create its parents.
  make_dir(dos_dir);
  for (const auto& n : names) write_host(dos_dir + "\\" + n, "");
}

int SpineFixture::run(const std::function<void()>& body) {
  try {
    body();
  } catch (const vorn::VornExit& e) {
    return e.status;
  }
  // -1 stands for a normal return, so a test can tell it from an exit with status 0.
  return -1;
}

void SpineFixture::configure(const std::string& config) {
  write_host("C:\\LSIC86\\VORN.CFG", config);
  // A VornExit during reading fails the test here, before the drive table is built from an
  // incomplete Session.
  ASSERT_EQ(run([this] { vorn::read_config(s); }), -1);
  vorn::build_drive_table(s);
}

}  // namespace spinetest
