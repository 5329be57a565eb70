// The shared pieces of fault_support.h.
#include "fault_support.h"
#include "vorn_cfg.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace faults {

namespace fs = std::filesystem;

namespace {

// Milliseconds of the monotonic clock (<chrono> does not build with the
// Shift_JIS execution character set).
long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
// Room beyond what the folder holds (the programs of \LSIC86\BIN and the
// texts beside them, twice as large in a sanitizer build) for what a test
// writes before it fills the rest.
constexpr std::uintmax_t kTmpfsSpareMiB = 16;

// Adds up the regular files and rounds down to whole MiB, which the spare room more than makes up
// for: 5,500,000 bytes give 5 + 16, so "size=21m".
std::string tmpfs_options(const std::string& dir) {
  std::uintmax_t bytes = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) bytes += it->file_size(ec);
  }
  return "size=" + std::to_string(bytes / (1 << 20) + kTmpfsSpareMiB) + "m,mode=0755";
}
constexpr int kReapStepMs = 50;
constexpr std::size_t kFillChunk = 64 * 1024;
}  // namespace

std::string config_text(const std::string& surc, int cursor, const std::string& tool) {
  return vt::VornCfg{.surc = surc, .eop1 = "", .eop2 = "", .cursor_index = cursor, .tool = tool}.text();
}

std::unique_ptr<Tmpfs> Tmpfs::over(const std::string& dir, std::string* why) {
  if (geteuid() != 0) {
    *why = "a read-only or full file system needs a tmpfs mount, and this test does not run as root";
    return nullptr;
  }
  // The copy stands beside the directory, not in it, because the mount hides whatever the
  // directory held.
  const std::string keep = dir + ".under";
  std::error_code ec;
  fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    *why = "cannot copy " + dir + ": " + ec.message();
    return nullptr;
  }
  const std::string options = tmpfs_options(dir);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    *why = std::string("mount of a tmpfs is not allowed here: ") + std::strerror(errno);
    fs::remove_all(keep, ec);
    return nullptr;
  }
  // From here the object owns the mount, so the failure return below unmounts it through the
  // destructor. The constructor is private, which rules out make_unique.
  std::unique_ptr<Tmpfs> t(new Tmpfs(dir, options));
  fs::copy(keep, dir,
           fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing, ec);
  // Called without ec on purpose: passing it would overwrite the result of the copy, which is
  // tested next.
  fs::remove_all(keep);
  if (ec) {
    *why = "cannot fill the tmpfs: " + ec.message();
    return nullptr;
  }
  return t;
}

// A detached mount leaves the directory tree at once even if a process still has a file open in
// it, where a plain unmount would fail as busy.
Tmpfs::~Tmpfs() { ::umount2(dir_.c_str(), MNT_DETACH); }

bool Tmpfs::make_read_only() {
  // A remount changes the mounted file system in place, so the files copied into it stay.
  return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
}

bool Tmpfs::fill(const std::string& filler) {
  struct statvfs st;
  if (statvfs(dir_.c_str(), &st) != 0) return false;
  const unsigned long long used = static_cast<unsigned long long>(st.f_blocks - st.f_bfree) * st.f_frsize;
  // The new limit leaves one block free for the filler. With 300 blocks of 4096 bytes in use, used
  // is 1228800 and the limit becomes 1232896.
  const std::string size = "size=" + std::to_string(used + st.f_frsize);
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT, size.c_str()) != 0) return false;
  std::ofstream out(filler, std::ios::binary);
  const std::string chunk(kFillChunk, 'F');
  for (int i = 0; i < 4096 && out; ++i) {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // Flushing each chunk makes a full disk show in the stream state at once, which ends the loop;
    // otherwise the failure could stay hidden in the buffer.
    out.flush();
  }
  // Whatever room the chunks left, byte by byte.
  out.clear();
  for (int i = 0; i < 65536 && out; ++i) {
    out.put('F');
    out.flush();
  }
  // The stream has normally failed by now, so success is read from the free block count instead.
  if (statvfs(dir_.c_str(), &st) != 0) return false;
  return st.f_bavail == 0;
}

std::vector<int> machine_processes(const std::string& machine) {
  const std::string want = "VORN_MACHINE=" + machine;
  std::vector<int> pids;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    // Only the all-digit names in /proc are processes; the check also keeps stoi from throwing on
    // the others.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    if (pid == getpid()) continue;
    std::ifstream in(e.path() / "environ", std::ios::binary);
    std::stringstream env;
    // If the process has gone or its environment may not be read, the text stays empty and nothing
    // matches.
    env << in.rdbuf();
    const std::string text = env.str();
    std::size_t from = 0;
    for (std::size_t nul; (nul = text.find('\0', from)) != std::string::npos; from = nul + 1) {
      // The whole entry must match, so machine /tmp/m1 does not pick up the processes of /tmp/m10.
      if (text.compare(from, nul - from, want) == 0) {
        // A zombie has no environment left to read, so one that is read
        // here still runs.
        pids.push_back(pid);
        break;
      }
    }
  }
  return pids;
}

std::vector<int> reap_machine(const std::string& machine, int timeout_ms) {
  const long long end = now_ms() + timeout_ms;
  std::vector<int> left;
  // The scan comes before the clock test, so even a timeout of 0 looks once, and left holds the
  // result of the latest scan.
  while (!(left = machine_processes(machine)).empty() && now_ms() < end)
    usleep(kReapStepMs * 1000);
  // The signal is sent without waiting for the processes to disappear. An empty result means that
  // none had to be killed.
  for (int pid : left) kill(pid, SIGKILL);
  return left;
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened gives an empty set, the same as an empty directory.
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) names.insert(e.path().filename().string());
  return names;
}

bool complete_config(const std::string& text) {
  static const char* const kKeys[] = {"kisyu=", "surc=", "exec=", "edit=", "eop1=", "eop2=", "optn="};
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t nl; (nl = text.find("\r\n", from)) != std::string::npos; from = nl + 2)
    lines.push_back(text.substr(from, nl - from));
  // A text cut inside a line leaves from short of the end, and one cut between lines has fewer
  // than 16. This test must come first, since the fixed indexes below rely on the count.
  if (from != text.size() || lines.size() != 16 || !lines[15].empty()) return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (lines[i].rfind(kKeys[i], 0) != 0) return false;
  return lines[10].rfind("tool=", 0) == 0 && lines[14].rfind("ldop=", 0) == 0;
}

}  // namespace faults
