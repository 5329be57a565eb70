// How many pieces a regular file can hold at most, told before it is
// loaded, so that the first page may go up before the load ends without
// ever coming before the too-large message. The file is read in blocks
// on several threads at once (the count is the whole wait for the first
// page of a file near the capacity); each block gives its line feeds and,
// for its lines, the pieces their length adds, and the blocks' ends are
// joined in order at the end. Read with pread, never mapped: a file cut
// short under us gives a short read, not a fault in a thread.
#include <pthread.h>
#include <sys/mman.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define DIROZO_X86 1
#endif

#include "viewer/viewer.h"

namespace dirozo {

namespace {

constexpr std::size_t kBlock = 1u << 20;  // stays in the cache while it is scanned
constexpr unsigned kThreadsMax = 4;

// One block: its line feeds, the pieces the length of the lines inside it
// adds beyond one a line, and the bytes before its first and after its last
// line feed (its part of the lines that cross into the blocks around it).
struct BlockCount {
  std::uint64_t lfs = 0;
  std::uint64_t extra = 0;
  std::uint64_t head = 0, tail = 0;
  std::uint64_t length = 0;
};

// A line of C bytes before its line feed is C / 79 + 1 pieces; the CR
// bytes the load drops are counted as text, so the count is never below
// the pieces stored. The line feeds are found 64 bytes at a time, one bit
// each: a line that starts and ends within the same 64 bytes is shorter
// than a piece and adds nothing, so only the first and the last line feed
// of each 64 bytes are looked at, whatever the number of lines.
struct Scan {
  std::uint64_t last = UINT64_MAX;  // offset of the last line feed seen
  std::uint64_t lfs = 0, extra = 0, head = 0;

  void take(std::uint64_t at, std::uint64_t m) {
    const std::uint64_t first = at + static_cast<unsigned>(__builtin_ctzll(m));
    if (last == UINT64_MAX) {
      head = first;
    } else if (first - last - 1 >= kPieceMax) {
      extra += (first - last - 1) / kPieceMax;
    }
    last = at + 63 - static_cast<unsigned>(__builtin_clzll(m));
    lfs += static_cast<unsigned>(__builtin_popcountll(m));
  }
  void finish(std::size_t n, BlockCount& out) {
    out.lfs = lfs;
    out.extra = extra;
    out.head = last == UINT64_MAX ? n : head;
    out.tail = last == UINT64_MAX ? n : n - last - 1;
    out.length = n;
  }
};

std::uint64_t tail_mask(const char* p, std::size_t n) {
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i] == '\n') << i;
  return m;
}

#ifndef DIROZO_X86
void count_scalar(const char* p, std::size_t n, BlockCount& out) {
  Scan s;
  std::size_t i = 0;
  for (; i < n; i += 64) {
    const std::uint64_t m = tail_mask(p + i, n - i < 64 ? n - i : 64);
    if (m) s.take(i, m);
  }
  s.finish(n, out);
}
#endif

#ifdef DIROZO_X86
void count_sse2(const char* p, std::size_t n, BlockCount& out) {
  const __m128i lf = _mm_set1_epi8('\n');
  Scan s;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
      m |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
    }
    if (m) s.take(i, m);
  }
  if (i < n)
    if (const std::uint64_t m = tail_mask(p + i, n - i)) s.take(i, m);
  s.finish(n, out);
}

__attribute__((target("avx2,popcnt,lzcnt,bmi"))) void count_avx2(const char* p, std::size_t n, BlockCount& out) {
  const __m256i lf = _mm256_set1_epi8('\n');
  Scan s;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32));
    const auto lo = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lf)));
    const auto hi = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lf)));
    const std::uint64_t m = static_cast<std::uint64_t>(lo) | static_cast<std::uint64_t>(hi) << 32;
    if (m) s.take(i, m);
  }
  if (i < n)
    if (const std::uint64_t m = tail_mask(p + i, n - i)) s.take(i, m);
  s.finish(n, out);
}
#endif

using CountFn = void (*)(const char*, std::size_t, BlockCount&);

#ifdef DIROZO_X86
// LZCNT is asked of CPUID itself: the compilers' feature names for it differ
// (and one has none), while <cpuid.h> means the same to both.
bool has_lzcnt() {
  unsigned a, b, c, d;
  return __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_LZCNT);
}
#endif

CountFn pick_count() {
#ifdef DIROZO_X86
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
      has_lzcnt())
    return count_avx2;
  return count_sse2;
#else
  return count_scalar;
#endif
}

}  // namespace

void QuietThread::start(std::function<void()> work) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  try {
    thread_ = std::thread(work);
  } catch (...) {
    work_ = std::move(work);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void QuietThread::join() {
  if (thread_.joinable()) thread_.join();
  if (work_) {
    auto work = std::move(work_);
    work_ = nullptr;
    work();
  }
}

bool file_holds_fewer_pieces(int fd, std::size_t size, unsigned long long limit) {
  if (size < limit) return true;  // not even a piece a byte
  const std::size_t blocks = (size + kBlock - 1) / kBlock;
  std::vector<BlockCount> counts(blocks);
  std::atomic<std::size_t> next{0};
  std::atomic<std::uint64_t> lfs_seen{0}, bytes_seen{0};
  std::atomic<bool> settled{false}, cut_short{false};
  std::atomic<std::size_t> blocks_done{0};
  const CountFn count = pick_count();
  // Pieces at most, from line feeds alone: every byte not read yet a line
  // feed, every other run of 79 bytes a piece of its own.
  const auto bound = [&](std::uint64_t lfs) { return lfs + 1 + (size - std::min<std::uint64_t>(lfs, size)) / kPieceMax; };
  auto work = [&] {
    // Its own mapping, given back whole at the end: from the heap, each
    // thread's block would stay in its arena and add to the peak memory of
    // the load that follows.
    void* mapped = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;  // the others (or the load) do its share
    struct Unmap {
      void* p;
      ~Unmap() { munmap(p, kBlock); }
    } unmap{mapped};
    char* const buffer = static_cast<char*>(mapped);
    for (;;) {
      if (settled.load(std::memory_order_relaxed) || cut_short.load(std::memory_order_relaxed)) return;
      const std::size_t k = next.fetch_add(1, std::memory_order_relaxed);
      if (k >= blocks) return;
      const std::size_t at = k * kBlock;
      const std::size_t want = std::min(kBlock, size - at);
      std::size_t got = 0;
      while (got < want) {
        const ssize_t r = pread(fd, buffer + got, want - got, static_cast<off_t>(at + got));
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
      }
      if (got < want) {
        cut_short = true;  // cannot tell ahead: the load finds where it ends
        return;
      }
      count(buffer, want, counts[k]);
      blocks_done.fetch_add(1);
      const std::uint64_t lfs = lfs_seen.fetch_add(counts[k].lfs) + counts[k].lfs;
      const std::uint64_t seen = bytes_seen.fetch_add(want) + want;
      if (bound(lfs + (size - seen)) < limit) settled = true;
    }
  };
  // As many threads as there is work for, the system's cores allowing.
  unsigned hardware = std::thread::hardware_concurrency();
  unsigned threads = std::min<unsigned>(kThreadsMax, hardware ? hardware : 1);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, blocks / 4 + 1));
  {
    std::vector<std::unique_ptr<QuietThread>> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.push_back(std::make_unique<QuietThread>(work));
    work();
  }  // each helper joined (or, with no thread to be had, its share done here)
  if (cut_short) return false;
  if (settled) return true;
  if (blocks_done != blocks) return false;  // no memory to read into: cannot tell
  // Every block counted: the lines that cross blocks joined in order.
  std::uint64_t pieces = 0, carry = 0;
  for (const BlockCount& c : counts) {
    pieces += c.lfs + c.extra;
    if (c.lfs) {
      pieces += (carry + c.head) / kPieceMax;
      carry = c.tail;
    } else {
      carry += c.length;
    }
  }
  if (carry) pieces += (carry - 1) / kPieceMax + 1;
  return pieces < limit;
}

}  // namespace dirozo
