// The launcher's cycle (see cycle.h).
#include "cycle.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "machine/machine.h"

namespace vornrun {

namespace {

// What a status from dos::spawn above this means: killed by a signal (or,
// at 127, never started). Only a VORN that ended by itself has finished
// writing its job.
constexpr int kNotStarted = 127;
constexpr int kSignalled = 128;

std::string machine_dir_of_cycle;

// Why the machine's state cannot be written: the machine directory is
// read-only or full. A small file is written there to ask the host.
std::string why_state_unwritable() {
  std::string probe = machine_dir_of_cycle + "/.vornrun-probe-" + std::to_string(::getpid());
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  int e = 0;
  if (fd < 0) {
    e = errno;
  } else {
    char block[4096] = {};
    if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block) || ::fsync(fd) != 0) e = errno;
    ::close(fd);
    ::unlink(probe.c_str());
  }
  if (e == 0) return "";
  if (e == ENOSPC || e == EDQUOT) return "the machine directory " + machine_dir_of_cycle + " is full";
  if (e == EROFS || e == EACCES || e == EPERM)
    return "the machine directory " + machine_dir_of_cycle + " cannot be written (" + std::strerror(e) + ")";
  return "cannot write in the machine directory " + machine_dir_of_cycle + " (" + std::strerror(e) + ")";
}

// VORN starts in the home directory, whatever the job or an earlier run left.
bool go_home() {
  if (!dos::drive_valid(kHomeDrive)) {
    std::fprintf(stderr, "vornrun: the machine has no drive C:\n");
    return false;
  }
  if (!dos::directory_exists(kHomeDir)) {
    std::fprintf(stderr, "vornrun: the machine has no directory C:\\LSIC86\n");
    return false;
  }
  // Both exist, so a failure is the state file that cannot be written.
  if (dos::set_current_drive(kHomeDrive) != 0 || dos::change_directory(kHomeDir) != 0) {
    std::string why = why_state_unwritable();
    if (why.empty()) why = "the machine's state (state.cfg) cannot be written";
    std::fprintf(stderr, "vornrun: %s; VORN cannot keep its current directory, so it is not started\n",
                 why.c_str());
    return false;
  }
  return true;
}

void remove_if_present(const char* dos_name) {
  if (dos::file_exists(dos_name)) dos::delete_file(dos_name);
}

// The terminal as the user handed it to the launcher. A program that is
// killed (a crash, a signal it does not catch) cannot give the terminal back
// itself; the launcher does, so that neither the next start nor the user's
// shell finds it raw, without echo, or with the cursor hidden.
class TerminalModes {
 public:
  TerminalModes() : saved_(::isatty(0) == 1 && ::tcgetattr(0, &modes_) == 0) {}
  void restore_after(int status) const {
    if (status < kSignalled) return;
    if (saved_) ::tcsetattr(0, TCSANOW, &modes_);
    if (::isatty(1) == 1) {
      static const char kCursorOn[] = "\x1b[0m\x1b[?25h\r\n";
      if (::write(1, kCursorOn, sizeof kCursorOn - 1) < 0) {}
    }
  }

 private:
  termios modes_{};
  bool saved_;
};

}  // namespace

int run_cycle(const std::string& machine_dir, const std::string& vorn_program) {
  try {
    dos::open_machine(machine_dir);
  } catch (const dos::MachineError& e) {
    std::fprintf(stderr, "vornrun: %s\n", e.what());
    return 1;
  }
  machine_dir_of_cycle = machine_dir;
  if (!go_home()) return 1;
  remove_if_present(kRunningJob);
  const TerminalModes terminal;

  for (;;) {
    if (!go_home()) return 1;
    // Only a JOB.BAT that this start of VORN writes is its job. One that is
    // there already (left by a launcher that was killed, or written by the
    // last job or at the shell) would be taken for VORN's after a quit,
    // since a quit leaves an existing JOB.BAT alone.
    remove_if_present(kJobFile);
    remove_if_present(kStaleSettings);
    std::string home = dos::host_path(kHomeDir);
    int status = dos::spawn(vorn_program, {vorn_program}, home);
    terminal.restore_after(status);
    if (status == kNotStarted) {
      std::fprintf(stderr, "vornrun: cannot start %s\n", vorn_program.c_str());
      return status;
    }
    if (!go_home()) return 1;
    if (!dos::file_exists(kJobFile)) return status;
    if (status >= kSignalled) {
      // A VORN that was killed may have left its job half written.
      dos::delete_file(kJobFile);
      std::fprintf(stderr, "vornrun: vorn was stopped (status %d); its job was not run\n", status);
      return status;
    }
    remove_if_present(kRunningJob);
    if (dos::rename_file(kJobFile, kRunningJob) != 0) {
      std::fprintf(stderr, "vornrun: cannot move JOB.BAT aside; stopping so that it is not run twice\n");
      return 1;
    }
    terminal.restore_after(dos::run_command(kRunningJob));
    remove_if_present(kRunningJob);
  }
}

}  // namespace vornrun
