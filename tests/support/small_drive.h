// A tiny tmpfs mounted over a test folder, to show what happens when a drive
// or the machine directory is full. Mounting needs root (or a user namespace);
// where it is not possible the test skips with the reason.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vorntest {

class SmallDrive {
 public:
  // Mounts a tmpfs of SIZE bytes at DIR (which must exist).
  SmallDrive(const std::string& dir, std::size_t size) : dir_(dir) {
    std::string opts = "size=" + std::to_string(size) + ",mode=0777";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) == 0) mounted_ = true;
    else why_ = std::string("cannot mount a tmpfs for a full drive: ") + std::strerror(errno);
  }
  ~SmallDrive() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDrive(const SmallDrive&) = delete;
  SmallDrive& operator=(const SmallDrive&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vorntest
