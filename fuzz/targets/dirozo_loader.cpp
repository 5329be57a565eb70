// A file as DIROZO's loader cuts it into pieces for the line store.
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

#include "viewer/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("dirozo-fuzz", 0);
  if (fd < 0) return 0;
  if (size && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  // The write left the offset at the end, where a read from the current position would get no
  // bytes.
  lseek(fd, 0, SEEK_SET);
  {
    dirozo::PieceReader reader(fd);
    const char* piece;
    std::size_t len, room;
    char slot[dirozo::kSlotSize];
    while (reader.next(piece, len, room)) {
      // Checked before the copy, because len also sets where the closing NUL goes and both must
      // stay inside slot.
      if (len > dirozo::kPieceMax || room < len) __builtin_trap();
      std::memcpy(slot, piece, len);
      slot[len] = 0;
    }
  }
  close(fd);
  return 0;
}
