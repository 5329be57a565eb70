// Opening and creating files the DOS way, and the DOS errors of file calls:
// the part of the DOS file services that does not depend on who asks (a DOS
// program's INT 21h, the command processor), on the machine's paths and
// devices.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "machine/devices.h"
#include "machine/machine.h"

namespace dos {

// DOS error codes of the file calls beyond those of machine.h.
enum : int {
  kErrTooManyFiles = 4,
  kErrBadAccess = 12,
  kErrFileExists = 80,
};

// The error a call that names a path answers when resolve() refused the
// path: DOS reports a drive that does not exist as "path not found" there.
int path_error(int resolve_error);

// The DOS error for a host errno of a failed open or create.
int errno_error(int host_errno);

// True when the file at HOST_PATH is read-only to DOS: it has no write
// permission bit at all, or this process may not write it (another user's
// file, a read-only mount). The first holds for root too, who may write any
// file on the host: on DOS a file's read-only attribute binds every program,
// and it is what ATTRIB +R and AH=43h leave on the host. Inline, so that a
// host program (an editor stand-in) can ask it without being linked to the
// machine, which would make it a program built on the machine.
inline bool host_read_only(const std::string& host_path) {
  struct stat st;
  if (::stat(host_path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) return true;
  return ::access(host_path.c_str(), W_OK) != 0;
}

// True when the host file system described by VS has no block left for this
// process. Root may write into the blocks kept back for it, so for root it is
// full only when none is left at all.
inline bool host_disk_full(const struct statvfs& vs) {
  return vs.f_blocks > 0 && (::geteuid() == 0 ? vs.f_bfree : vs.f_bavail) == 0;
}

// What an open does when the file is there, and when it is not.
enum class Create {
  kExisting,  // open it; refused when it is not there (INT 21h AH=3Dh)
  kAlways,    // create it, or truncate it when it is there (AH=3Ch)
  kNew,       // create it; refused when it is there (AH=5Bh)
};

// The DOS access of an open (the low three bits of AH=3Dh's AL).
enum class Access : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

struct OpenedFile {
  Device device = Device::kNone;  // a device: nothing is open on the host
  int fd = -1;                    // the host descriptor of a file (close-on-exec)
  ResolvedPath path;              // the file's resolved path
  unsigned long long size = 0;    // its size when it was opened
  // What resolve() answered when it refused the path (a missing drive, 15,
  // or folder, 3), for a caller that tells the two apart; 0 otherwise.
  int resolve_error = 0;
};

// Opens or creates DOS_PATH. ACCESS is for kExisting (a created file is open
// for reading and writing); ATTR read-only makes a created file read-only.
// Returns 0 and fills OUT, or a DOS error: 2, 3, 5 (a directory, no
// permission), 4, 12 (ACCESS out of range), 80.
int open_file(const std::string& dos_path, Create how, std::uint8_t access, std::uint8_t attr, OpenedFile& out);

}  // namespace dos
