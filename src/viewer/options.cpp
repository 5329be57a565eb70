// The command line: the file name, and the screen option, which counts only
// as the second and last argument.
#include <cstring>

#include "viewer/viewer.h"

namespace dirozo {

Options parse_options(int argc, char** argv) {
  Options o;
  if (argc >= 2) o.file_name = argv[1];
  if (argc == 3) {
    const char* opt = argv[2];
    o.dosv = std::strstr(opt, "/V") || std::strstr(opt, "-V") || std::strstr(opt, "/v") || std::strstr(opt, "-v");
  }
  return o;
}

}  // namespace dirozo
