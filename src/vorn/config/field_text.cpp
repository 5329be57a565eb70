// Bounded, double-byte aware copies into the fixed fields of the settings.
#include "config/field_text.h"
#include "encoding/sjis.h"

#include <cstring>

namespace vorn {


void store_text(char* destination, std::size_t capacity, const char* source) {
  std::size_t n = fitting_length(source, capacity);
  // memmove lets source overlap destination, which needs capacity + 1 bytes because the NUL comes
  // on top.
  std::memmove(destination, source, n);
  destination[n] = '\0';
}

void split_drive_dir(const char* full, char* drive, std::size_t drive_capacity, char* dir,
                     std::size_t dir_capacity) {
  std::size_t len = std::strlen(full);
  std::size_t drive_len = len < 2 ? len : 2;
  if (drive_len > drive_capacity) drive_len = drive_capacity;
  std::memcpy(drive, full, drive_len);
  drive[drive_len] = '\0';
  // The length test comes first, since full + 2 lies past the NUL of a shorter text. "A:\" gives
  // "A:" and "", "A:\WORK" gives "A:" and "\WORK".
  if (len < 2 || std::strlen(full + 2) < 2) {
    dir[0] = '\0';
    return;
  }
  store_text(dir, dir_capacity, full + 2);
}

}  // namespace vorn
