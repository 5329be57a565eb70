// Finding the file to show. On the machine (VORN_MACHINE set) the name is a
// DOS path, relative to the DOS current directory; run by hand outside any
// machine it is a host path. The command processor hands a program the host
// path of every DOS path among its arguments, so on the machine a host path
// that lies inside one of its drives is taken as well.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "machine/machine.h"
#include "viewer/viewer.h"

namespace dirozo {

int open_text_file(const char* name, bool on_machine) {
  std::string host = name;
  if (on_machine) {
    dos::ResolvedPath rp;
    if (dos::resolve(name, rp) == dos::kOk && rp.exists) {
      if (rp.is_dir) return -1;
      host = rp.host;
    } else if (name[0] != '/' || dos::dos_path_of_host(name).empty()) {
      return -1;
    }
  }
  if (host.empty()) return -1;
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace dirozo
