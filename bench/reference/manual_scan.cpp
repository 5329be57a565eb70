// The reference search by itself, in process: the manual read from the
// starting offset, cut into pieces and scanned for the word as VORN does,
// with no screen. Prints the median time of one search in microseconds.
//   bench_manual_scan MANUAL WORD RUNS
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ref/reference_scan.h"

namespace {
// (std::chrono cannot be compiled with the project's Shift_JIS literals.)
double now_us() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_manual_scan MANUAL WORD RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[3]);
  std::vector<double> times;
  std::vector<char> block(vorn::kEntryRowsBytes);
  int shown = 0;
  for (int r = 0; r < runs; ++r) {
    char word[vorn::kSearchWordCap + 1] = {};
    std::snprintf(word, sizeof word, "%s", argv[2]);
    const double start = now_us();
    char pattern[vorn::kPatternLen + 1];
    const std::int16_t exact = vorn::make_search_pattern(word, pattern, sizeof pattern);
    // Read as VORN reads it: from the offset, in blocks, into one string.
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    std::fseek(f, vorn::starting_offset(pattern, exact), SEEK_SET);
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    vorn::MemoryPieces pieces(bytes, 0);
    vorn::EntryRows rows(block.data());
    vorn::ManualScan io;
    io.read_piece = [&](char* buf, int size) { return pieces(buf, size); };
    io.skip_to = [&](const char* text, int size) { return pieces.skip_to(text, size); };
    io.show_entry = [](vorn::EntryRows&, int, bool) { return vorn::EntryAnswer::kNext; };
    shown = vorn::scan_manual(io, rows, pattern, exact);
    times.push_back(now_us() - start);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f %d\n", times[times.size() / 2], shown);
  return 0;
}
