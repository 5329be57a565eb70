// ERR.TXT as the error jump scans it, for a few selected names.
#include <cstdint>
#include <string_view>

#include "report/error_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const char* names[] = {"PROG.C", "A.C", "X.H", "BOOT.ASM", "INT.A86", "PP.RA", "PP.SA"};
  for (const char* name : names) {
    (void)vorn::scan_error_text(bytes, name, false);
    (void)vorn::scan_error_text(bytes, name, true);
  }
  return 0;
}
