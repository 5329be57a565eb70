#include "tools_fixture.h"

#include <fstream>
#include <sstream>

namespace toolstest {

std::string ToolsFixture::read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);  // nothing printed yet: no file, empty text
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace toolstest
