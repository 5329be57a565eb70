// File stamps (see disk_stamp.h). Whether a file system's times can be
// trusted to change with every change is asked once per device.
#include "machine/disk_stamp.h"

#include <sys/statfs.h>
#include <sys/utsname.h>
#include <time.h>

#include <cstdio>
#include <map>

namespace dos::detail {

namespace {

unsigned long g_epoch = 0;

enum class Times { kFine, kTick, kCoarse };

// Kernels from 6.13 give ext4, XFS, btrfs and tmpfs a fresh fine-grained
// time for a change made after the old time was looked at; before, and on
// the other kinds of these four, a change within a clock tick may keep it.
bool kernel_gives_fine_times() {
  static const bool fine = [] {
    struct utsname u;
    int major = 0, minor = 0;
    if (uname(&u) != 0 || std::sscanf(u.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 6 || (major == 6 && minor >= 13);
  }();
  return fine;
}

Times times_of(unsigned long long dev, const std::string& path) {
  static std::map<unsigned long long, Times> known;
  auto it = known.find(dev);
  if (it != known.end()) return it->second;
  Times t = Times::kCoarse;
  struct statfs fs;
  if (statfs(path.c_str(), &fs) == 0) {
    switch (static_cast<unsigned long>(fs.f_type)) {
      case 0xEF53UL:      // ext2/3/4
      case 0x58465342UL:  // XFS
      case 0x9123683EUL:  // btrfs
      case 0x01021994UL:  // tmpfs
        t = kernel_gives_fine_times() ? Times::kFine : Times::kTick;
        break;
      case 0x794C7630UL:  // overlayfs: the times of the folder underneath
        t = Times::kTick;
        break;
      default:
        break;  // FAT (2-second times), network file systems, others
    }
  }
  known.emplace(dev, t);
  return t;
}

// Far above a clock tick at any HZ.
constexpr long long kTickMargin = 50LL * 1000 * 1000;

}  // namespace

DiskStamp stamp_of(const struct stat& sb) {
  DiskStamp s;
  s.dev = sb.st_dev;
  s.ino = sb.st_ino;
  s.size = sb.st_size;
  s.mtime_ns = static_cast<long long>(sb.st_mtim.tv_sec) * 1000000000LL + sb.st_mtim.tv_nsec;
  s.ctime_ns = static_cast<long long>(sb.st_ctim.tv_sec) * 1000000000LL + sb.st_ctim.tv_nsec;
  return s;
}

bool stamp_path(const std::string& path, DiskStamp& stamp, struct stat* sb) {
  struct stat local;
  struct stat& st = sb ? *sb : local;
  if (stat(path.c_str(), &st) != 0) return false;
  stamp = stamp_of(st);
  return true;
}

long long stamp_clock() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool stamp_settled(const DiskStamp& stamp, long long read_start, const std::string& path) {
  switch (times_of(stamp.dev, path)) {
    case Times::kFine: return true;
    case Times::kTick: return stamp.ctime_ns + kTickMargin < read_start && stamp.mtime_ns + kTickMargin < read_start;
    case Times::kCoarse: return false;
  }
  return false;
}

void forget_disk_reads() { ++g_epoch; }
unsigned long disk_epoch() { return g_epoch; }

}  // namespace dos::detail
