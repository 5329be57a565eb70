// The compiler-diagnostics rewriter of LCC: whatever the host compiler and
// linker print becomes report lines that fit a row and hold no line feed (a
// CR the host compiler wrote inside a line stays; a DOS text reader drops it).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lcc_diag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : standin::rewrite_diagnostics(text)) {
    if (line.size() > standin::kMaxReportLine) std::abort();
    if (line.find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
