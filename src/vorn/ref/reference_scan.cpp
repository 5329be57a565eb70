// The reference search's scan: the manual is read piece by piece, entries
// are recognised by their section marks, an entry whose name section holds
// the pattern is collected without its page furniture and handed to the
// display. Exact search shows the first such entry; contains search shows
// every one in turn.
#include "ref/reference_scan.h"
#include "machine/sjis.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

bool holds(const char* piece, const char* text) { return std::strstr(piece, text) != nullptr; }

bool is_furniture(const char* piece) {
  return holds(piece, kPageFooter) || holds(piece, kPageHeader) || holds(piece, kNameMark) ||
         std::strlen(piece) < 2;
}

}  // namespace

std::int16_t make_search_pattern(char* word, char* pattern, std::size_t capacity) {
  if (capacity < 2) return 1;
  pattern[0] = ' ';
  pattern[1] = '\0';
  if (static_cast<unsigned char>(word[0]) > 'z') {
    std::size_t n = std::strlen(word);
    if (n > capacity - 1) n = capacity - 1;
    std::memcpy(pattern, word, n);
    pattern[n] = '\0';
    return 0;
  }
  // Double-byte aware: the second byte of a Japanese character may look
  // like a capital letter and must stay as it is.
  dos::sjis::lower_dos_in_place(word);
  if (word[0] == '?') {
    const char* rest = word + 1;
    // Up to 20 characters, never half of a double-byte one.
    const std::size_t n =
        dos::sjis::fitting_length(rest, std::min(static_cast<std::size_t>(kContainsPatternLen), capacity - 1));
    std::memcpy(pattern, rest, n);
    pattern[n] = '\0';
    return 0;
  }
  const std::size_t n = std::strlen(word);
  if (n + 1 > capacity - 1) {
    // Cannot happen with an 80-character word; cut rather than overrun.
    std::memcpy(pattern + 1, word, capacity - 2);
    pattern[capacity - 1] = '\0';
    return 1;
  }
  std::memcpy(pattern + 1, word, n + 1);
  return 1;
}

long long starting_offset(const char* pattern, std::int16_t match_exact) {
  if (!match_exact) return kContainsOffset;
  const unsigned char c = static_cast<unsigned char>(pattern[1]);
  if (c >= 't') return 320841;
  if (c == 's') return 279537;
  if (c >= 'p') return 258518;
  if (c >= 'i') return 219367;
  if (c >= 'f') return 180420;
  if (c >= 'c') return 129066;
  if (c >= 'a') return 120000;
  return 0;
}

void EntryRows::store(int r, const char* piece) {
  char* dst = row(r);
  std::size_t n = std::strlen(piece);
  if (n > kRowLen - 1) n = kRowLen - 1;
  std::memcpy(dst, piece, n);
  dst[n] = '\0';
}

int scan_manual(const ManualScan& io, EntryRows& rows, const char* pattern, std::int16_t match_exact) {
  bool in_entry = false;
  bool in_name = false;
  int count = 0;
  int pieces_read = 0;
  int shown = 0;
  bool rows_full = false;  // the name section alone used every row
  char piece[kManualPieceLen + 1];

  while (io.read_piece(piece, sizeof piece)) {
    if (match_exact && ++pieces_read > kExactPieceCap) break;

    if (in_entry) {
      const bool furniture = is_furniture(piece);
      const bool name_mark = holds(piece, kNameMark);
      if (!match_exact && name_mark) {
        in_entry = false;
        rows.set_status(count + 1, kContinuingStatus);
        ++shown;
        if (io.show_entry(rows, count + 1, true) == EntryAnswer::kQuit) {
          count = 0;
          break;
        }
        if (io.searching_again) io.searching_again();
        count = 0;
        // This piece opens the next name section: it is searched below.
      } else if (match_exact && name_mark) {
        break;
      } else if (!furniture && count < kMaxCollectedRows) {
        rows.store(++count, piece);
      }
    }

    if (holds(piece, kNameMark)) in_name = true;
    if (holds(piece, kFormatMark) || holds(piece, kDescriptionMark)) in_name = false;

    if (in_name && holds(piece, pattern)) {
      in_entry = true;
      if (io.entry_started) io.entry_started();
      rows.store(1, kNameMark);
      std::strcat(rows.row(1), "\n");
      rows.store(2, piece);
      count = 2;
      // The name section is kept whole, furniture and all, up to the format
      // mark; only the rows themselves bound it.
      bool ended = true;
      while (io.read_piece(piece, sizeof piece)) {
        if (holds(piece, kFormatMark)) {
          in_name = false;
          ended = false;
          break;
        }
        if (count >= kMaxCollectedRows) {
          rows_full = true;
          break;
        }
        rows.store(++count, piece);
      }
      // A manual that ends inside the name section, or a name section that
      // fills every row, ends the search with what was collected.
      if (ended || rows_full) break;
    }
  }

  if (count > 1) {
    rows.set_status(count + 1, kFinalStatus);
    ++shown;
    io.show_entry(rows, count + 1, false);
  }
  return shown;
}

MemoryPieces::MemoryPieces(std::string_view bytes, long long start)
    : bytes_(bytes), pos_(start < 0 ? 0 : static_cast<std::size_t>(start)) {}

bool MemoryPieces::operator()(char* buf, int size) {
  int n = 0;
  while (!ended_ && pos_ < bytes_.size() && n < size - 1) {
    const char c = bytes_[pos_++];
    if (c == '\r') continue;
    if (c == '\x1a') {
      ended_ = true;
      break;
    }
    buf[n++] = c;
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n > 0;
}

}  // namespace vorn
