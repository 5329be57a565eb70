// Case-folded header links for the host compiler (see header_fold.h).
#include "header_fold.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "hostproc.h"

namespace standin {

namespace {

// Builds a throwaway directory of symlinks giving each header's all-lower and all-upper spelling,
// created by the constructor and deleted by the destructor. Directories are taken in the given
// order, and the first link made for a spelling wins. A directory that cannot be opened is
// skipped.
bool header_name(const std::string& name) {
  std::string ext = extension(name);
  return ext == "H" || ext == "HPP" || ext == "INC";
}

}  // namespace

HeaderFolds::HeaderFolds(const std::vector<std::string>& dirs) {
  std::set<std::string> made;
  for (const auto& d : dirs) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(d.empty() ? "." : d, ec)) {
      std::string name = entry.path().filename().string();
      if (!header_name(name) || !entry.is_regular_file(ec)) continue;
      std::string abs = std::filesystem::absolute(entry.path(), ec).string();
      for (const std::string& form : {dos_lower(name), dos_upper(name)}) {
        // Sub.h gets links sub.h and SUB.H; sub.h needs only SUB.H.
        if (form == name || made.count(form)) continue;
        // Made on the first link needed, so dir_ stays empty otherwise.
        if (dir_.empty()) {
          const char* tmp = std::getenv("TMPDIR");
          std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/lcchdr-XXXXXX";
          std::vector<char> buf(templ.begin(), templ.end());
          buf.push_back('\0');
          if (!mkdtemp(buf.data())) return;
          dir_ = buf.data();
        }
        if (symlink(abs.c_str(), (dir_ + "/" + form).c_str()) == 0) made.insert(form);
      }
    }
  }
}

HeaderFolds::~HeaderFolds() {
  if (dir_.empty()) return;
  std::error_code ec;
  // Removes the links themselves; the headers they point to stay.
  std::filesystem::remove_all(dir_, ec);
}

}  // namespace standin
