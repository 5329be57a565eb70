// Opening and creating files the DOS way (see dos_files.h).
#include "machine/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dos {

int path_error(int resolve_error) { return resolve_error == kErrInvalidDrive ? kErrPathNotFound : resolve_error; }

// Any errno not listed is answered as access denied, so a caller cannot tell such causes apart.
int errno_error(int host_errno) {
  switch (host_errno) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EMFILE: case ENFILE: return kErrTooManyFiles;
    case EEXIST: return kErrFileExists;
    default: return kErrAccessDenied;
  }
}

int open_file(const std::string& dos_path, Create how, std::uint8_t access, std::uint8_t attr, OpenedFile& out) {
  out = OpenedFile{};
  out.device = device_named(dos_path);
  // Success with fd still -1: callers must look at the device before they use the descriptor.
  if (out.device != Device::kNone) return kOk;
  if (int e = resolve(dos_path, out.path)) {
    out.resolve_error = e;
    return path_error(e);
  }
  const ResolvedPath& rp = out.path;
  if (rp.exists && rp.is_dir) return kErrAccessDenied;
  int flags = O_CLOEXEC;
  // DOS refuses to write or truncate a read-only file, whoever asks.
  const bool writes = how != Create::kExisting || (access & 7) == static_cast<std::uint8_t>(Access::kWrite) ||
                      (access & 7) == static_cast<std::uint8_t>(Access::kReadWrite);
  // Checked here and not left to the host's open, because root could open the file for writing in
  // spite of its mode.
  if (rp.exists && writes && host_read_only(rp.host)) return kErrAccessDenied;
  if (how == Create::kExisting) {
    if (!rp.exists) return kErrFileNotFound;
    // Only the low three bits count, so 0x42 opens for reading and writing, while 3 to 7 are
    // refused. A missing file is reported before a bad access value.
    switch (static_cast<Access>(access & 7)) {
      case Access::kRead: flags |= O_RDONLY; break;
      case Access::kWrite: flags |= O_WRONLY; break;
      case Access::kReadWrite: flags |= O_RDWR; break;
      default: return kErrBadAccess;
    }
  } else {
    if (rp.exists && how == Create::kNew) return kErrFileExists;
    // O_EXCL covers a file that appears after resolve() looked: the open then fails with EEXIST,
    // which becomes kErrFileExists.
    flags |= O_RDWR | O_CREAT | O_TRUNC | (how == Create::kNew ? O_EXCL : 0);
  }
  int fd = ::open(rp.host.c_str(), flags, 0666);
  if (fd < 0) return errno_error(errno);
  struct stat st;
  bool examined = ::fstat(fd, &st) == 0;
  // The write bits are removed after the open, so 0644 becomes 0444 while this descriptor can
  // still write. Removing them earlier would block the caller's own writes.
  if (how != Create::kExisting && (attr & kAttrReadOnly) && examined) ::fchmod(fd, st.st_mode & ~0222);
  // From here the caller owns the descriptor and must close it. If fstat failed, the open still
  // succeeds and the size is given as 0.
  out.fd = fd;
  out.size = examined ? static_cast<unsigned long long>(st.st_size) : 0;
  return kOk;
}

}  // namespace dos
