// Opening the machine directory and the drive queries: a drive is a folder
// (or a symlink to one) named by one upper-case letter in the machine.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "machine/internal.h"

namespace dos {

namespace detail {

// The record is built on the first call and shared by every caller, so code that runs during
// static initialisation can use it too.
MachineRecord& machine() {
  static MachineRecord record;
  return record;
}

void require_open() {
  if (!machine().open) throw MachineError("no machine is open (VORN_MACHINE)");
}

}  // namespace detail

using detail::machine;

namespace {

constexpr int kDriveCount = 26;

bool is_directory(const std::string& path) {
  struct stat sb;
  // stat follows links, so a symlink to a folder counts as one, while a dangling link fails here.
  return stat(path.c_str(), &sb) == 0 && S_ISDIR(sb.st_mode);
}

}  // namespace

bool is_machine_dir(const std::string& dir) {
  if (dir.empty() || !is_directory(dir)) return false;
  struct stat sb;
  std::string cfg = dir + "/" + kSettingsFile;
  return stat(cfg.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

namespace {

// The note of a program built on this library (read by built_on_machine()).
// It sits in the object every such program links, the one that opens the
// machine.
struct MachineNote {
  std::uint32_t name_size, desc_size, type;
  char name[8];
};
[[gnu::used, gnu::section(".note.vorn.machine"), gnu::aligned(4)]] const MachineNote kNote = {
    sizeof detail::kMachineNoteName, 0, detail::kMachineNoteType, "VORN"};

}  // namespace

void open_machine(const std::string& dir) {
  if (!is_machine_dir(dir))
    throw MachineError("'" + dir + "' is not a machine directory (it has no " + kSettingsFile + ")");
  char real[PATH_MAX];
  if (!realpath(dir.c_str(), real)) throw MachineError("cannot open machine directory '" + dir + "'");
  std::string abs = real;
  Settings s = detail::read_settings(abs);  // throws on a malformed entry
  auto& m = machine();
  m.dir = abs;
  m.settings = std::move(s);
  m.state_warned = false;
  m.open = true;
  setenv(detail::kMachineVar, abs.c_str(), 1);
  // The console and every program started from here read the terminal's
  // encoding from the environment, where the user's own word comes first.
  if (!m.settings.terminal.empty()) setenv("VORN_TERMINAL", m.settings.terminal.c_str(), 0);
  detail::load_environment();
}

void open_machine_from_env() {
  const char* dir = std::getenv(detail::kMachineVar);
  if (!dir || !*dir) {
    std::fprintf(stderr, "VORN_MACHINE is not set: it must name the machine directory "
                         "(a folder holding %s and the drive folders)\n", kSettingsFile);
    std::exit(1);
  }
  try {
    open_machine(dir);
  } catch (const MachineError& e) {
    std::fprintf(stderr, "%s\n", detail::printable(e.what()).c_str());
    std::exit(1);
  }
}

bool machine_named_by_env() {
  const char* dir = std::getenv(detail::kMachineVar);
  return dir && *dir;
}

bool machine_open() { return machine().open; }

const std::string& machine_dir() { return machine().dir; }

// The reference points into the shared record, so a later open_machine changes what its holder
// sees.
const Settings& settings() {
  detail::require_open();
  return machine().settings;
}

int drive_count() { return kDriveCount; }

std::string drive_root(int d) {
  // Drives count from 1: 3 gives 'A' + 2, the folder "C". The folder is checked on each call, so a
  // drive can appear or vanish while the program runs.
  if (!machine().open || d < 1 || d > kDriveCount) return "";
  std::string root = machine().dir + "/" + static_cast<char>('A' + d - 1);
  return is_directory(root) ? root : "";
}

bool drive_valid(int d) { return !drive_root(d).empty(); }

int drive_removable(int d) {
  if (!drive_valid(d)) return kErrInvalidDrive;
  // Drives 1 and 2 (A and B) give 0, and 3 to 26 give 1.
  return d <= 2 ? 0 : 1;
}

}  // namespace dos
