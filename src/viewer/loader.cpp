// Loading: the file's pieces go into the store's slots in order until the
// text ends or the store is full.
#include <sys/mman.h>

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "screenkit/screenkit.h"
#include "viewer/viewer.h"

namespace dirozo {

namespace {

// A mapped file that another program cuts short while it loads raises a
// bus error on the missing pages: the text then ends there, as it would at
// a read error.
sigjmp_buf g_cut_short;
void on_bus_error(int) { siglongjmp(g_cut_short, 1); }

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The store is given its pages a chunk at a time, ahead of the slots being
// written: one request for a chunk costs far less than a fault on every
// page of it. (Refused by older kernels: the pages then come by faults.)
constexpr std::size_t kPopulateChunk = 2u << 20;

void populate(const LineStore& store, std::size_t offset) {
  if (offset >= store.block_size) return;
  std::size_t n = kPopulateChunk;
  if (n > store.block_size - offset) n = static_cast<std::size_t>(store.block_size - offset);
  madvise(store.block + offset, n, MADV_POPULATE_WRITE);
}

void too_large(long capacity) {
  char message[96];
  std::snprintf(message, sizeof message, "ファイルが大き過ぎます。%ld 行表示します\n", capacity);
  vorn::out(message);
  vorn::get_key();
}

// Fills the store until it holds LIMIT pieces (LIMIT at most the capacity)
// or the text ends.
LoadStop fill(LineStore& store, PieceReader& reader, long limit, volatile long& count) {
  char* const block = store.block;
  const long capacity = store.capacity;
  long n = count;
  std::size_t populated = 0;  // the store is ready up to here
  for (;;) {
    // Checked before every read, so a file of exactly the capacity is told
    // too large as well.
    if (n >= capacity) return LoadStop::kFull;
    if (n >= limit) return LoadStop::kLimit;
    const std::size_t offset = static_cast<std::size_t>(n) * kSlotSize;
    // Ready at least up to the end of this slot, which may lie in the next
    // chunk.
    if (populated < offset) populated = offset / kPopulateChunk * kPopulateChunk;
    while (offset + kSlotSize > populated) {
      populate(store, populated);
      populated += kPopulateChunk;
    }
    char* slot = block + offset;
    // Most pieces go in bulk, up to the end of the pages made ready.
    const long ready = static_cast<long>((populated - offset) / kSlotSize);
    const long room_left = limit - n;
    const long took = reader.take_pieces(slot, ready < room_left ? ready : room_left, count);
    if (took > 0) {
      n += took;
      continue;
    }
    const char* piece;
    std::size_t length, room;
    if (!reader.next(piece, length, room)) return LoadStop::kEnded;
    // A whole slot's worth in one fixed-size copy where the source allows:
    // no length-dependent copy loop per piece.
    if (room >= kSlotSize - 1)
      std::memcpy(slot, piece, kSlotSize - 1);
    else
      std::memcpy(slot, piece, length);
    slot[length] = '\0';
    count = ++n;
  }
}

}  // namespace

LoadStop load_until(LineStore& store, PieceReader& reader, long limit) {
  if (limit > store.capacity) limit = store.capacity;
  volatile long count = store.line_count;
  volatile LoadStop stop = LoadStop::kEnded;
  if (reader.mapped()) {
    struct sigaction action = {}, previous = {};
    action.sa_handler = on_bus_error;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous);
    if (sigsetjmp(g_cut_short, 1) == 0) {
      stop = fill(store, reader, limit, count);
    } else {
      reader.stop();
      stop = LoadStop::kEnded;
    }
    sigaction(SIGBUS, &previous, nullptr);
  } else {
    stop = fill(store, reader, limit, count);
  }
  store.line_count = count;
  return stop;
}

bool fewer_pieces_than(PieceReader& reader, long limit) { return reader.fewer_pieces_than(limit); }

void load(LineStore& store, PieceReader& reader) {
  if (load_until(store, reader, store.capacity) == LoadStop::kFull) too_large(store.capacity);
}

}  // namespace dirozo
