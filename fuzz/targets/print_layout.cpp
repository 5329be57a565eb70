// The print layout of a source listing: any bytes as the file, fed in
// pieces of varying size, with the settings taken from the first byte. The
// listing always ends with "\r\n\f".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "edit/print_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool numbers = (data[0] & 1) != 0;
  const int width = (data[0] & 2) ? vorn::kWideWidth : vorn::kNarrowWidth;
  std::size_t piece = 1 + (data[0] >> 2);
  std::string out;
  vorn::PrintLayout layout("C:\\SRC\\PROG.C", numbers, width,
                           [&out](const char* p, std::size_t n) { out.append(p, n); },
                           [] { return dos::DateTime{2026, 12, 20, 10, 0, 0}; });
  for (std::size_t at = 1; at < size; at += piece)
    layout.feed(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
  layout.finish();
  if (out.size() < 3 || out.compare(out.size() - 3, 3, "\r\n\f") != 0) std::abort();
  return 0;
}
