// The reference search's scan: the manual is read piece by piece, entries
// are recognised by their section marks, an entry whose name section holds
// the pattern is collected without its page furniture and handed to the
// display. Exact search shows the first such entry; contains search shows
// every one in turn.
#include "ref/reference_scan.h"
#include "encoding/sjis.h"

#include <algorithm>
#include <cstring>

namespace vorn {

namespace {

// A piece and its length: every test on it is a search of known lengths.
struct Piece {
  const char* text;
  std::size_t size;
};

struct Mark {
  const char* text;
  std::size_t size;
  explicit Mark(const char* t) : text(t), size(std::strlen(t)) {}
};

bool holds(const Piece& piece, const Mark& mark) {
  return mark.size <= piece.size && memmem(piece.text, piece.size, mark.text, mark.size) != nullptr;
}

// The three section marks begin with the same double-byte bracket: a piece
// without its first byte holds none of them.
bool may_hold_mark(const Piece& piece) { return std::memchr(piece.text, kNameMark[0], piece.size) != nullptr; }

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
  const Mark name_mark_text(kNameMark), format_mark(kFormatMark), description_mark(kDescriptionMark),
      footer(kPageFooter), header(kPageHeader), wanted(pattern);
  bool in_entry = false;
  bool in_name = false;
  int count = 0;
  int pieces_read = 0;
  int shown = 0;
  bool rows_full = false;  // the name section alone used every row
  char buf[kManualPieceLen + 1];
  Piece piece{buf, 0};
  const auto read = [&] {
    if (!io.read_piece(buf, sizeof buf)) return false;
    piece.size = std::strlen(buf);
    return true;
  };

  for (;;) {
    // Between name sections of a contains search only a piece with the
    // name mark matters (the exact search counts every piece it reads).
    if (!match_exact && !in_entry && !in_name && io.skip_to && !io.skip_to(kNameMark, sizeof buf)) break;
    if (!read()) break;
    if (match_exact && ++pieces_read > kExactPieceCap) break;
    const bool marked = may_hold_mark(piece);
    const bool name_mark = marked && holds(piece, name_mark_text);

    if (in_entry) {
      const bool furniture = holds(piece, footer) || holds(piece, header) || name_mark || piece.size < 2;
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
        rows.store(++count, buf);
      }
    }

    if (name_mark) in_name = true;
    if (marked && (holds(piece, format_mark) || holds(piece, description_mark))) in_name = false;

    if (in_name && holds(piece, wanted)) {
      in_entry = true;
      if (io.entry_started) io.entry_started();
      rows.store(1, kNameMark);
      std::strcat(rows.row(1), "\n");
      rows.store(2, buf);
      count = 2;
      // The name section is kept whole, furniture and all, up to the format
      // mark; only the rows themselves bound it.
      bool ended = true;
      while (read()) {
        if (may_hold_mark(piece) && holds(piece, format_mark)) {
          in_name = false;
          ended = false;
          break;
        }
        if (count >= kMaxCollectedRows) {
          rows_full = true;
          break;
        }
        rows.store(++count, buf);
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

// The text rules are applied once, for the whole stretch: CR bytes dropped,
// the text ended at a Ctrl-Z. Pieces are then cut with one memchr each.
MemoryPieces::MemoryPieces(std::string_view bytes, long long start) {
  const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
  if (from >= bytes.size()) return;
  std::string_view rest = bytes.substr(from);
  if (const void* z = std::memchr(rest.data(), '\x1a', rest.size()))
    rest = rest.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - rest.data()));
  // The manual's lines are short (a few bytes on average, CR LF each): one
  // pass that writes every byte and moves on past all but a CR.
  text_.resize(rest.size());
  char* w = text_.data();
  for (const char c : rest) {
    *w = c;
    w += c != '\r';
  }
  text_.resize(static_cast<std::size_t>(w - text_.data()));
}

bool MemoryPieces::operator()(char* buf, int size) {
  if (size < 1) return false;
  const std::size_t left = text_.size() - pos_;
  std::size_t n = static_cast<std::size_t>(size - 1) < left ? static_cast<std::size_t>(size - 1) : left;
  if (const void* lf = std::memchr(text_.data() + pos_, '\n', n))
    n = static_cast<std::size_t>(static_cast<const char*>(lf) - (text_.data() + pos_)) + 1;
  std::memcpy(buf, text_.data() + pos_, n);
  buf[n] = '\0';
  pos_ += n;
  return n > 0;
}

bool MemoryPieces::skip_to(const char* text, int size) {
  const std::size_t len = std::strlen(text);
  const std::size_t piece_max = size > 1 ? static_cast<std::size_t>(size - 1) : 1;
  const char* const base = text_.data();
  const char* const end = base + text_.size();
  std::size_t from = pos_;
  while (from < text_.size()) {
    const char* hit = static_cast<const char*>(memmem(base + from, text_.size() - from, text, len));
    if (!hit) break;
    const std::size_t at = static_cast<std::size_t>(hit - base);
    // The piece the hit lies in: pieces begin where the reader stands, after
    // every line feed, and every PIECE_MAX bytes along a longer line.
    std::size_t line = pos_;
    for (std::size_t i = at; i > pos_; --i) {
      if (base[i - 1] == '\n') {
        line = i;
        break;
      }
    }
    const std::size_t start = line + (at - line) / piece_max * piece_max;
    const char* lf = static_cast<const char*>(std::memchr(base + start, '\n', static_cast<std::size_t>(end - (base + start))));
    std::size_t stop = start + piece_max;
    if (lf && static_cast<std::size_t>(lf - base) + 1 < stop) stop = static_cast<std::size_t>(lf - base) + 1;
    if (at + len <= stop) {
      pos_ = start;
      return true;
    }
    from = at + 1;  // cut by the end of its piece: not in any piece
  }
  pos_ = text_.size();
  return false;
}

}  // namespace vorn
