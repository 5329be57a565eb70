// Loading: the file's pieces go into the store's slots in order until the
// text ends or the store is full.
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "viewer/viewer.h"

namespace dirozo {

void load(LineStore& store, PieceReader& reader) {
  store.line_count = 0;
  for (;;) {
    // Checked before every read, so a file of exactly the capacity is told
    // too large as well.
    if (store.line_count >= store.capacity) {
      char message[96];
      std::snprintf(message, sizeof message, "ファイルが大き過ぎます。%ld 行表示します\n", store.capacity);
      vorn::out(message);
      vorn::get_key();
      return;
    }
    const char* piece;
    std::size_t length;
    if (!reader.next(piece, length)) return;
    char* slot = store.slot(store.line_count);
    std::memcpy(slot, piece, length);
    slot[length] = '\0';
    ++store.line_count;
  }
}

}  // namespace dirozo
