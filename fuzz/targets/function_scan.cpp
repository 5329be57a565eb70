// A C source as the user-function scanner reads it: pieces of at most 253
// bytes, blanked, recognised, and made into prototypes.
#include <cstdint>
#include <cstring>

#include "ref/functions_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorn::FunctionScanState st;
  std::size_t pos = 0;
  char piece[vorn::kSourcePieceLen + 1];
  while (pos < size) {
    std::size_t n = 0;
    while (pos < size && n < vorn::kSourcePieceLen) {
      char c = static_cast<char>(data[pos++]);
      if (c == '\r') continue;
      piece[n++] = c;
      if (c == '\n') break;
    }
    piece[n] = 0;
    std::size_t len = std::strlen(piece);  // a NUL byte of the input ends the piece, as fgets leaves it
    vorn::FunctionPiece fp = vorn::scan_piece(st, piece, len);
    if (fp.is_definition) {
      char proto[vorn::kPrototypeLen + 1];
      (void)vorn::make_prototype(fp, proto, sizeof proto);
    }
  }
  return 0;
}
