// The line store: one block of M bytes cut into 81-byte slots. The block is
// mapped, not allocated: the system gives a page only when a slot on it is
// written, so a large M costs nothing until a large file fills it.
#include <sys/mman.h>

#include "viewer/viewer.h"

namespace dirozo {

namespace {
// The capacity rule: (M - 10) / 80 slots less a margin of 80.
constexpr long long kBlockReserve = 10;
constexpr long long kBytesPerLine = 80;
constexpr long long kLineMargin = 80;
}  // namespace

// The rule counts 80 bytes a slot, but a slot takes 81: from about 518 000
// bytes on, the rule promises more slots than the block holds, so the
// capacity is also held to M / 81. A block too small for the rule gives 0.
long line_capacity(unsigned long long m) {
  const long long rule = m < static_cast<unsigned long long>(kBlockReserve)
                             ? 0
                             : static_cast<long long>((m - kBlockReserve) / kBytesPerLine) - kLineMargin;
  const unsigned long long fits = m / kSlotSize;
  long long capacity = rule;
  if (static_cast<unsigned long long>(capacity < 0 ? 0 : capacity) > fits) capacity = static_cast<long long>(fits);
  if (capacity < 0) capacity = 0;
  return static_cast<long>(capacity);
}

bool allocate_store(LineStore& store, unsigned long long m) {
  if (m == 0 || m > static_cast<unsigned long long>(SIZE_MAX)) return false;
  void* p = mmap(nullptr, static_cast<std::size_t>(m), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  // Large pages where the system offers them: a big file then costs far
  // fewer page faults while it loads.
  madvise(p, static_cast<std::size_t>(m), MADV_HUGEPAGE);
  store.block = static_cast<char*>(p);
  store.block_size = m;
  store.capacity = line_capacity(m);
  store.line_count = 0;
  return true;
}

void release_store(LineStore& store) {
  if (store.block) munmap(store.block, static_cast<std::size_t>(store.block_size));
  store.block = nullptr;
  store.block_size = 0;
  store.capacity = 0;
  store.line_count = 0;
}

}  // namespace dirozo
