// The launcher where the machine around it fails or the user stops it: a
// machine directory that cannot be written or is full is named as the reason
// (not "no drive C:"), a VORN.NEW left by a VORN that died in its settings
// write is cleared before the next start, and a SIGTERM to the launcher ends
// VORN and what VORN's command processor runs before the launcher ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "program_support.h"
#include "pty_driver.h"

namespace {

bool alive(int pid) { return pid > 0 && ::kill(pid, 0) == 0; }

void wait_ms(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override { outer_ = vt::temp_dir(); }
  void TearDown() override {
    if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
    vt::remove_tree(outer_);
  }
  bool init(const std::string& dir) { return lt::run({lt::bin("vornrun"), "--init", dir}).status == 0; }
  // VORN replaced by a script: the launcher's side of the cycle alone.
  lt::Result launch(const std::string& m, const std::string& fake_vorn) {
    return lt::run({lt::bin("vornrun"), "--machine", m}, {{"VORNRUN_VORN", fake_vorn}});
  }
  std::string outer_, mount_point_;
  bool mounted_ = false;
};

TEST_F(Launcher, AReadOnlyMachineDirectoryIsNamedAsTheReason) {
  const std::string m = outer_ + "/M";
  ASSERT_TRUE(init(m));
  const std::string fake = outer_ + "/vorn.sh";
  lt::write_script(fake, "exit 1\n");
  if (::mount(m.c_str(), m.c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind-mount the machine read-only: " << std::strerror(errno);
  mounted_ = true;
  mount_point_ = m;
  if (::mount(nullptr, m.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot remount the machine read-only: " << std::strerror(errno);
  lt::Result r = launch(m, fake);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.output.find("no drive C:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("cannot be written"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(m), std::string::npos) << r.output;
}

TEST_F(Launcher, AFullMachineDirectoryIsNamedAsTheReason) {
  mount_point_ = outer_ + "/disk";
  ASSERT_EQ(::mkdir(mount_point_.c_str(), 0755), 0);
  // Room for a fresh machine and a little more: the template's size (a
  // sanitizer build's programs are twice the size of a normal build's).
  std::uintmax_t template_bytes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(vt::bin_dir() + "/../share/template"))
    if (e.is_regular_file()) template_bytes += e.file_size();
  const std::string size = "size=" + std::to_string(template_bytes / (1 << 20) + 8) + "m";
  if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, size.c_str()) != 0)
    GTEST_SKIP() << "cannot mount a tmpfs for a full machine: " << std::strerror(errno);
  mounted_ = true;
  const std::string m = mount_point_ + "/M";
  ASSERT_TRUE(init(m));
  const std::string fake = outer_ + "/vorn.sh";
  lt::write_script(fake, "exit 1\n");
  {
    std::ofstream fill(mount_point_ + "/FILL", std::ios::binary);
    std::string block(1 << 16, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) fill.flush();
  }
  lt::Result r = launch(m, fake);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.output.find("no drive C:"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("is full"), std::string::npos) << r.output;
}

// A fresh machine that does not fit: the disk is named as the reason, and
// no half machine is left to pass for one at the next start.
TEST_F(Launcher, AFreshMachineThatDoesNotFitLeavesNothingAndSaysTheDiskIsFull) {
  mount_point_ = outer_ + "/disk";
  ASSERT_EQ(::mkdir(mount_point_.c_str(), 0755), 0);
  if (::mount("tmpfs", mount_point_.c_str(), "tmpfs", 0, "size=4m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs for a full disk: " << std::strerror(errno);
  mounted_ = true;
  const std::string m = mount_point_ + "/M";
  lt::Result r = lt::run({lt::bin("vornrun"), "--init", m});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("the disk is full"), std::string::npos) << r.output;
  EXPECT_TRUE(std::filesystem::is_empty(m)) << "a half machine is left";
  // Given room, the same folder takes a whole machine.
  ASSERT_EQ(::mount("tmpfs", mount_point_.c_str(), "tmpfs", MS_REMOUNT, "size=512m"), 0);
  EXPECT_TRUE(init(m));
  EXPECT_TRUE(lt::exists(m + "/C/COMMAND.COM"));
}

TEST_F(Launcher, AStaleVornNewIsGoneBeforeVornStarts) {
  const std::string m = outer_ + "/M";
  ASSERT_TRUE(init(m));
  vt::write_file(m + "/C/LSIC86/VORN.NEW", "half a settings file");
  const std::string seen = outer_ + "/seen.txt";
  const std::string fake = outer_ + "/vorn.sh";
  lt::write_script(fake, "if [ -e VORN.NEW ]; then echo present; else echo absent; fi > '" + seen + "'\nexit 1\n");
  lt::Result r = launch(m, fake);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(vt::read_file(seen), "absent\n");
  EXPECT_FALSE(lt::exists(m + "/C/LSIC86/VORN.NEW"));
}

// The launcher runs "VORN", which runs the command processor, which runs a
// program; a SIGTERM to the launcher reaches all of them. The launcher runs
// under a shell, as from a user's terminal: were it the terminal's session
// leader, its end would hang up everything on the terminal anyway.
TEST_F(Launcher, TermEndsEveryProgramBelowTheLauncher) {
  const std::string m = outer_ + "/M";
  ASSERT_TRUE(init(m));
  const std::string inner_file = outer_ + "/inner.pid", launcher_file = outer_ + "/launcher.pid";
  lt::write_script(m + "/C/LSIC86/BIN/SLEEPER.EXE", "echo $$ > '" + inner_file + "'\nexec sleep 30\n");
  const std::string fake = outer_ + "/vorn.sh";
  lt::write_script(fake, "echo $PPID > '" + launcher_file + "'\nexec '" + m + "/C/COMMAND.COM' /C SLEEPER\n");
  vt::PtyDriver pty({"/bin/sh", "-c", "\"$0\" --machine \"$1\"; echo launcher-ended; sleep 20", lt::bin("vornrun"), m},
                    {{"VORNRUN_VORN", fake}});
  auto pid_in = [](const std::string& file) {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(file);
      std::string line;
      if (std::getline(in, line) && !line.empty()) return std::stoi(line);
      wait_ms(10);
    }
    return -1;
  };
  int inner = pid_in(inner_file), launcher = pid_in(launcher_file);
  ASSERT_GT(inner, 0) << pty.output();
  ASSERT_GT(launcher, 0) << pty.output();
  ::kill(launcher, SIGTERM);
  ASSERT_TRUE(pty.wait_output("launcher-ended", 8000)) << pty.output();
  EXPECT_FALSE(alive(inner)) << "the program under VORN still runs after the launcher ended";
  if (alive(inner)) ::kill(inner, SIGKILL);
}

}  // namespace
