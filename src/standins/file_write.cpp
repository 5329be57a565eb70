// Safe write-back of an edit (see file_write.h).
#include "file_write.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostproc.h"
#include "machine/dos_files.h"

namespace standin {

namespace {

std::string real_target(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

bool read_fd(int fd, std::string& out) {
  out.clear();
  if (::lseek(fd, 0, SEEK_SET) < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

int write_all(int fd, const std::string& bytes, off_t at) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string dir_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The new text as one step: a file beside the source, with its owner and
// mode, renamed over it. Fails (without touching the source) where the
// owner cannot be given to a new file.
int replace_by_rename(const std::string& target, const FileBefore& before, const std::string& bytes,
                      bool* owner_lost) {
  std::string tmp = dir_of(target) + "/.vorn-write-" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A folder that takes no new file may still let the file be written.
    if (errno == EACCES || errno == EPERM) *owner_lost = true;
    return errno;
  }
  int err = 0;
  if (before.bytes && ::fchown(fd, before.uid, before.gid) != 0) {
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_uid != before.uid || st.st_gid != before.gid)) *owner_lost = true;
  }
  if (!*owner_lost) {
    err = write_all(fd, bytes, 0);
    if (err == 0 && ::fchmod(fd, before.mode) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && !*owner_lost && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0 || *owner_lost) ::unlink(tmp.c_str());
  return err;
}

// The new text written into the source itself (its owner is not ours to
// give a new file): the room taken first, the old text put back on a
// failure.
int replace_in_place(int fd, const std::string& old_bytes, const std::string& bytes) {
  if (bytes.size() > old_bytes.size()) {
    int e = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (e != 0 && e != EOPNOTSUPP && e != EINVAL) return e;
  }
  int err = write_all(fd, bytes, 0);
  if (err == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    if (write_all(fd, old_bytes, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(old_bytes.size())) == 0) {
      // The source holds its old text again; ERR says why the new one failed.
    }
  }
  return err;
}

}  // namespace

FileBefore file_before(const std::string& path) {
  FileBefore b;
  std::string target = real_target(path);
  int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return b;
  struct stat st;
  std::string bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && read_fd(fd, bytes)) {
    b.bytes = std::move(bytes);
    b.mode = st.st_mode & 07777;
    b.uid = st.st_uid;
    b.gid = st.st_gid;
  }
  ::close(fd);
  return b;
}

WriteResult replace_if_unchanged(const std::string& path, const FileBefore& before, const std::string& bytes) {
  WriteResult r;
  std::string target = real_target(path);
  if (!before.bytes) {
    // A new file: made only where none has come meanwhile.
    mode_t um = ::umask(0);
    ::umask(um);
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666 & ~um);
    if (fd < 0) {
      r.error = errno;
      r.outcome = errno == EEXIST ? WriteOutcome::kChangedMeanwhile : WriteOutcome::kFailed;
      return r;
    }
    int err = write_all(fd, bytes, 0);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
      ::unlink(target.c_str());
      r.error = err;
      return r;
    }
    r.outcome = WriteOutcome::kWritten;
    return r;
  }
  // The source locked while it is compared and replaced: a second writer
  // doing the same waits, then finds the text changed. A lock taken on a
  // file that was replaced meanwhile is taken again on the new one.
  int fd = -1;
  for (int tries = 0; tries < 100; ++tries) {
    fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      r.error = errno;
      // Gone from a folder that is still there: another program took it.
      struct stat d;
      if (errno == ENOENT && ::stat(dir_of(target).c_str(), &d) == 0) r.outcome = WriteOutcome::kGoneMeanwhile;
      return r;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat a, b;
    if (::fstat(fd, &a) == 0 && ::stat(target.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
      break;
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    r.error = EAGAIN;
    return r;
  }
  std::string now;
  if (!read_fd(fd, now)) {
    r.error = errno;
    ::close(fd);
    return r;
  }
  if (now != *before.bytes) {
    ::close(fd);
    r.outcome = WriteOutcome::kChangedMeanwhile;
    return r;
  }
  // A source made read-only (before the editor or meanwhile) is not
  // written, not even by root, who could.
  if (dos::host_read_only(target)) {
    ::close(fd);
    r.error = EACCES;
    return r;
  }
  bool owner_lost = false;
  int err = replace_by_rename(target, before, bytes, &owner_lost);
  if (owner_lost) err = replace_in_place(fd, now, bytes);
  ::close(fd);
  r.error = err;
  r.outcome = err == 0 ? WriteOutcome::kWritten : WriteOutcome::kFailed;
  return r;
}

int write_new_file(const std::string& path, const std::string& bytes, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = write_all(fd, bytes, 0);
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(path.c_str());
  return err;
}

std::string write_failure_cause(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "ディスクがいっぱいです";
    case EROFS:
      return "読み込み専用のディスクです";
    case EACCES:
    case EPERM:
      return "読み込み専用か、書き込みが許されていません";
    case ENOENT:
    case ENOTDIR:
      return "ディレクトリがありません";
    default:
      return utf8_to_cp932(std::strerror(error));
  }
}

}  // namespace standin
