// MAKE's makefile reader: any bytes as a makefile, then every rule looked
// up again by its own target name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "make_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  standin::Makefile mf = standin::parse_makefile(text);
  for (const standin::Rule& r : mf.rules) {
    if (r.target.empty()) std::abort();  // a rule always names its target
    if (!standin::find_rule(mf, r.target)) std::abort();
  }
  return 0;
}
