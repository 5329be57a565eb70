// Host names as the DOS side sees them: any bytes as a host name (UTF-8 or
// not) in a folder of drive C:. A name the machine shows must be a valid 8.3
// name, and the DOS path it gives must resolve back into that folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common.h"
#include "machine/internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::machine();
  std::string name(reinterpret_cast<const char*>(data), size);
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return 0;
  std::string dos = dos::detail::visible_dos_name(name);
  if (!dos.empty() && !dos::valid_83_name(dos)) std::abort();
  if (name.empty() || name == "." || name == "..") return 0;
  // The entry need not exist: its folder is resolved and the name converted.
  std::string path = dos::dos_path_of_host(dir + "/C/SRC/" + name);
  if (path.empty()) return 0;
  if (path.rfind("C:\\SRC\\", 0) != 0) std::abort();
  dos::ResolvedPath rp;
  if (dos::resolve(path, rp) != 0) std::abort();
  // DOS names are cut to 8.3 on the way in: whatever the machine named must
  // come back as itself.
  if (rp.dos != path) std::abort();
  return 0;
}
