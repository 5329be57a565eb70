// What a file or folder looked like on the disk when this process last read
// it, so that a state file or a folder listing read once can be used again
// until something has changed it, without reading it again to find out.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos::detail {

struct DiskStamp {
  unsigned long long dev = 0, ino = 0;
  long long size = -1;
  long long mtime_ns = 0, ctime_ns = 0;
  bool operator==(const DiskStamp&) const = default;
};

DiskStamp stamp_of(const struct stat& sb);
// The stamp of PATH now; false when it cannot be examined.
bool stamp_path(const std::string& path, DiskStamp& stamp, struct stat* sb = nullptr);

// The wall clock in nanoseconds, taken before a read.
long long stamp_clock();

// True when any later change to what STAMP describes (read at READ_START)
// is sure to give it another stamp. Where the file system keeps its times
// to the nanosecond for every change, always; where its times may be one
// clock tick coarse, only once the last change lies a safe margin before
// the read (a change within the same tick would keep the time); where its
// times are coarser still or unknown, never.
bool stamp_settled(const DiskStamp& stamp, long long read_start, const std::string& path);

// Another program may have changed the disk (a child program has returned):
// everything read before is read again.
void forget_disk_reads();
// How many times forget_disk_reads has been called: a cache holds what it
// read together with this number, and reads again when it has moved.
unsigned long disk_epoch();

}  // namespace dos::detail
