// Reading the file as DOS text and cutting it into pieces. Loading a large
// file is what the user waits for, so the text is cut where it lies: a
// regular file is mapped a window of a megabyte at a time, anything else is
// read in blocks of that size, and no pass over the text precedes the
// cutting. The pieces that need the text rules (a NUL, a Ctrl-Z, a CR other
// than that of a CR LF line end) are found by the same compares that cut
// the others; at the first of them the rest of its window is copied once
// with the rules applied.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/viewer.h"

namespace dirozo {

namespace {
constexpr std::size_t kWindow = 1 << 20;
constexpr char kCtrlZ = 0x1A;

// Copies SRC[0..N) to DST (which may be SRC) with the text rules applied;
// returns the length of the result. ENDED is set when a Ctrl-Z ends it.
std::size_t apply_text_rules(const char* src, std::size_t n, char* dst, bool& ended) {
  if (const void* z = std::memchr(src, kCtrlZ, n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(z) - src);
    ended = true;
  }
  char* w = dst;
  const char* r = src;
  const char* const stop = src + n;
  while (r < stop) {
    const char* cr = static_cast<const char*>(std::memchr(r, '\r', static_cast<std::size_t>(stop - r)));
    const char* seg_end = cr ? cr : stop;
    const std::size_t len = static_cast<std::size_t>(seg_end - r);
    if (w != r) std::memmove(w, r, len);
    w += len;
    r = cr ? cr + 1 : stop;
  }
  for (char* p = dst; p < w;) {
    char* z = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(w - p)));
    if (!z) break;
    *z = ' ';
    p = z + 1;
  }
  return static_cast<std::size_t>(w - dst);
}

}  // namespace

PieceReader::PieceReader(int fd) : fd_(fd), buffer_(static_cast<char*>(std::malloc(kWindow))) {
  if (!buffer_) throw std::bad_alloc();
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    mappable_ = true;
    file_size_ = static_cast<std::size_t>(st.st_size);
  }
}

PieceReader::~PieceReader() {
  unmap();
  std::free(buffer_);
}

void PieceReader::unmap() {
  if (map_) munmap(map_, map_len_);
  map_ = nullptr;
  map_len_ = 0;
}

void PieceReader::stop() {
  at_end_ = true;
  pos_ = end_ = nullptr;
  carry_len_ = 0;
}

// Makes the next stretch of the file's bytes the view; false at the end.
bool PieceReader::next_view() {
  for (;;) {
    if (at_end_) return false;
    if (mappable_) {
      unmap();
      if (file_pos_ >= file_size_) {
        at_end_ = true;
        return false;
      }
      const std::size_t n = file_size_ - file_pos_ < kWindow ? file_size_ - file_pos_ : kWindow;
      void* m = mmap(nullptr, n, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, static_cast<off_t>(file_pos_));
      if (m == MAP_FAILED) {
        // Cannot map (an odd file system): read the rest in blocks.
        mappable_ = false;
        if (lseek(fd_, static_cast<off_t>(file_pos_), SEEK_SET) < 0) {
          at_end_ = true;
          return false;
        }
        continue;
      }
      map_ = static_cast<char*>(m);
      map_len_ = n;
      file_pos_ += n;
      pos_ = map_;
      end_ = map_ + n;
      view_clean_ = needs_rules_ = false;
      return true;
    }
    ssize_t n;
    do n = ::read(fd_, buffer_, kWindow);
    while (n < 0 && errno == EINTR);
    // A pipe gives what it has: that is cut rather than waiting for a full
    // block. End of file, or a read error, ends the text (what was read is
    // shown).
    if (n <= 0) {
      at_end_ = true;
      return false;
    }
    pos_ = buffer_;
    end_ = buffer_ + n;
    view_clean_ = needs_rules_ = false;
    return true;
  }
}

long PieceReader::take_pieces(char* slot, long max, volatile long& count) {
#if defined(__SSE2__)
  // Each piece is found and copied with the same five 16-byte loads: the 80
  // bytes from its start go into the slot whole (a slot has 81); the line
  // feeds among them give its length, and the bytes the text rules act on
  // (CR, NUL, Ctrl-Z) are marked by the same pass. A piece holding one of
  // those, other than the CR of its CR LF end, is left to next().
  constexpr std::size_t kSpan = kSlotSize - 1;
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  const char* p = pos_;
  const char* const stop = end_;
  long n = 0;
  const auto mask_of = [](__m128i m) {
    return static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(m)));
  };
  const auto special = [&](__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, eof)));
  };
  while (n < max && static_cast<std::size_t>(stop - p) >= kSpan) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const __m128i v4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64));
    // Bytes 0 to 63 in one word, 64 to 79 in another.
    const unsigned long long lf_low = mask_of(_mm_cmpeq_epi8(v0, lf)) | mask_of(_mm_cmpeq_epi8(v1, lf)) << 16 |
                                      mask_of(_mm_cmpeq_epi8(v2, lf)) << 32 | mask_of(_mm_cmpeq_epi8(v3, lf)) << 48;
    const unsigned lf_high = static_cast<unsigned>(mask_of(_mm_cmpeq_epi8(v4, lf)));
    const unsigned long long sp_low = mask_of(special(v0)) | mask_of(special(v1)) << 16 |
                                      mask_of(special(v2)) << 32 | mask_of(special(v3)) << 48;
    const unsigned sp_high = static_cast<unsigned>(mask_of(special(v4)));
    // J: the first line feed among the 80 bytes, 80 when there is none.
    const std::size_t j = lf_low ? static_cast<std::size_t>(__builtin_ctzll(lf_low))
                          : lf_high ? 64 + static_cast<std::size_t>(__builtin_ctz(lf_high))
                                    : kSpan;
    // The marked bytes before position END (END <= 80).
    const auto marked_before = [&](std::size_t end, unsigned long long& low, unsigned& high) {
      low = end >= 64 ? sp_low : sp_low & ((1ull << end) - 1);
      high = end <= 64 ? 0u : sp_high & ((1u << (end - 64)) - 1);
    };
    std::size_t length;  // of the piece stored
    std::size_t used;    // bytes of the file it takes
    bool crlf = false;   // ends in a CR LF whose CR is dropped
    unsigned long long low;
    unsigned high;
    if (j < kPieceMax) {
      // A line feed ends the piece; the only marked byte allowed before it
      // is a CR right in front of it.
      marked_before(j, low, high);
      if (low == 0 && high == 0) {
        length = used = j + 1;
      } else if (j >= 1 && p[j - 1] == '\r' &&
                 (j - 1 < 64 ? low == 1ull << (j - 1) && high == 0 : low == 0 && high == 1u << (j - 65))) {
        length = j;
        used = j + 1;
        crlf = true;
      } else {
        needs_rules_ = true;
        break;
      }
    } else {
      // 79 bytes with no line feed among them fill a piece; a line feed at
      // byte 79 still ends it when a CR stands before it (78 characters,
      // CR, LF).
      marked_before(kPieceMax, low, high);
      if (low == 0 && high == 0) {
        length = used = kPieceMax;
      } else if (j == kPieceMax && p[kPieceMax - 1] == '\r' && low == 0 && high == 1u << (kPieceMax - 1 - 64)) {
        length = kPieceMax;
        used = kSpan;
        crlf = true;
      } else {
        needs_rules_ = true;
        break;
      }
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 16), v1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 32), v2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 48), v3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 64), v4);
    if (crlf) slot[length - 1] = '\n';  // the line feed takes the CR's place
    slot[length] = '\0';
    p += used;
    slot += kSlotSize;
    ++n;
    count = count + 1;
  }
  pos_ = p;
  return n;
#else
  (void)slot;
  (void)max;
  (void)count;
  return 0;
#endif
}

// The rest of the view with the text rules applied, in the buffer, once the
// bulk cut has met a piece that needs them: such a view mostly has more (a
// binary file, CR line ends without LF), and the bulk cut goes on over the
// clean text.
void PieceReader::clean_view() {
  bool ended = false;
  const std::size_t n = static_cast<std::size_t>(end_ - pos_);
  // A block read lies in the buffer already: cleaned where it is.
  const std::size_t kept = apply_text_rules(pos_, n, buffer_, ended);
  pos_ = buffer_;
  end_ = buffer_ + kept;
  view_clean_ = true;
  needs_rules_ = false;
  if (ended) at_end_ = true;
}

// One piece by the text rules, a byte at a time, across the end of a view
// when it must: a CR is dropped, a NUL stored as a blank, a Ctrl-Z ends the
// text. When the bulk cut stopped at a piece the rules change, the rest of
// the view is first made clean text.
bool PieceReader::next(const char*& piece, std::size_t& length, std::size_t& room) {
  for (;;) {
    if (pos_ == end_ && !next_view()) {
      if (carry_len_ == 0) return false;
      break;  // the text ends inside a piece
    }
    if (needs_rules_ && !view_clean_) {
      clean_view();
      if (pos_ == end_) continue;  // nothing left of it (CR bytes, a Ctrl-Z)
    }
    bool done = false;
    while (pos_ < end_) {
      char c = *pos_++;
      if (c == '\r') continue;
      if (c == kCtrlZ) {
        at_end_ = true;
        pos_ = end_;
        break;
      }
      if (c == '\0') c = ' ';
      carry_[carry_len_++] = c;
      if (c == '\n' || carry_len_ == kPieceMax) {
        done = true;
        break;
      }
    }
    if (done) break;
    if (at_end_ && pos_ == end_) {
      if (carry_len_ == 0) return false;
      break;
    }
  }
  piece = carry_;
  length = carry_len_;
  room = sizeof carry_;
  carry_len_ = 0;
  return true;
}

// An upper bound of the pieces of the text that, when it can be told from
// the file at hand, is below LIMIT. The text has no more pieces than bytes;
// nor more than its line feeds K, plus one, plus (bytes − K) / 79: each line
// of c characters and a line feed makes floor(c / 79) + 1 pieces. Dropped CR
// bytes and a Ctrl-Z only make it fewer. The line feeds are counted until
// the bound, with every byte still unread taken for a line feed, is below
// LIMIT.
bool PieceReader::fewer_pieces_than(long limit) {
  if (!mappable_ || limit <= 0) return false;
  return file_holds_fewer_pieces(fd_, file_size_, static_cast<unsigned long long>(limit));
}

std::size_t count_line_feeds(const char* p, std::size_t n) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    // Up to 255 blocks of 16 bytes summed bytewise before the sums overflow.
    __m128i sums = _mm_setzero_si128();
    std::size_t blocks = (n - i) / 16;
    if (blocks > 255) blocks = 255;
    for (std::size_t b = 0; b < blocks; ++b, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v, lf));
    }
    const __m128i wide = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(wide)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(wide, 8)));
  }
#endif
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

}  // namespace dirozo
