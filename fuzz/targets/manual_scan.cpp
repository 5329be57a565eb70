// The reference manual as the search reads it, with exact and contains
// patterns; every entry found is "shown" and answered with next.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "session/session.h"
#include "ref/reference_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const char* words[] = {"printf", "?print", "?s", "abs", "_x"};
  std::vector<char> block(vorn::kEntryRowsBytes);
  for (const char* w : words) {
    char word[vorn::kSearchWordLen];
    std::strcpy(word, w);
    char pattern[vorn::kPatternLen + 2];
    std::int16_t exact = vorn::make_search_pattern(word, pattern, sizeof pattern);
    vorn::MemoryPieces pieces(bytes, 0);  // from the start, so short inputs reach the scan
    vorn::EntryRows rows(block.data());
    vorn::ManualScan io;
    io.read_piece = [&](char* buf, int n) { return pieces(buf, n); };
    io.show_entry = [](vorn::EntryRows& r, int status_row, bool) {
      for (int i = 1; i < status_row; ++i) (void)std::strlen(r.shown(i));
      return vorn::EntryAnswer::kNext;
    };
    io.entry_started = [] {};
    io.searching_again = [] {};
    (void)vorn::scan_manual(io, rows, pattern, exact);
  }
  return 0;
}
