// Reading the file as DOS text and cutting it into pieces. Loading a large
// file is what the user waits for before the first page, so the text is
// taken in windows of a megabyte: a window holding no CR, NUL or Ctrl-Z is
// cut where it lies (in the mapping of the file), any other is first copied
// with the text rules applied.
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
// Room behind a window in the buffer, so that a slot-sized copy from the
// last piece never reads outside it.
constexpr std::size_t kBufferSize = kWindow + kSlotSize;
constexpr char kCtrlZ = 0x1A;

// True when P[0..N) holds no CR, NUL or Ctrl-Z: the text rules change nothing.
bool plain_text(const char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  for (; i + 64 <= n; i += 64) {
    __m128i hit = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
      hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, cr),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, eof))));
    }
    if (_mm_movemask_epi8(hit)) return false;
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\r' || p[i] == '\0' || p[i] == kCtrlZ) return false;
  return true;
}

enum class Window { kPlain, kCrLf, kOther };

// What the text rules would change in P[0..N): nothing (no CR, NUL or
// Ctrl-Z), only the CR of CR LF pairs, or more.
Window classify(const char* p, std::size_t n) {
  std::size_t i = 0;
  bool any_cr = false;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  unsigned long long cr_before = 0;  // a CR in the last byte of the block before
  for (; i + 64 <= n; i += 64) {
    unsigned long long crs = 0, lfs = 0;
    __m128i bad = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, eof)));
      crs |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * k);
      lfs |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
    }
    if (_mm_movemask_epi8(bad)) return Window::kOther;
    // Every CR must have a LF right behind it.
    const unsigned long long followed = (lfs >> 1) | (1ull << 63);
    // (The top bit's line feed is the next block's first byte.)
    if ((crs & ~followed) != 0) return Window::kOther;
    if (cr_before && !(lfs & 1)) return Window::kOther;
    cr_before = crs >> 63;
    any_cr = any_cr || crs != 0;
  }
  if (cr_before && (i >= n || p[i] != '\n')) return Window::kOther;
#endif
  for (; i < n; ++i) {
    const char c = p[i];
    if (c == '\0' || c == kCtrlZ) return Window::kOther;
    if (c == '\r') {
      if (i + 1 >= n || p[i + 1] != '\n') return Window::kOther;
      any_cr = true;
    }
  }
  return any_cr ? Window::kCrLf : Window::kPlain;
}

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

// The first line feed in P[0..LIMIT), where READABLE bytes from P may be
// read (READABLE >= LIMIT). Pieces are short: a few vector compares find it
// without the call and set-up of a general search.
const char* find_lf(const char* p, std::size_t limit, std::size_t readable) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  std::size_t off = 0;
  for (; off < limit && off + 16 <= readable; off += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + off));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (mask) {
      const std::size_t at = off + static_cast<std::size_t>(__builtin_ctz(mask));
      return at < limit ? p + at : nullptr;
    }
  }
  if (off >= limit) return nullptr;
  return static_cast<const char*>(std::memchr(p + off, '\n', limit - off));
#else
  (void)readable;
  return static_cast<const char*>(std::memchr(p, '\n', limit));
#endif
}

}  // namespace

PieceReader::PieceReader(int fd) : fd_(fd), buffer_(static_cast<char*>(std::malloc(kBufferSize))) {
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

// Makes the next stretch of clean text the view; false at the end.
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
      // Most windows are plain; the cheaper test first.
      const Window kind = plain_text(map_, n) ? Window::kPlain : classify(map_, n);
      if (kind != Window::kOther) {
        pos_ = map_;
        end_ = map_ + n;
        view_room_ = 0;
        view_crlf_ = kind == Window::kCrLf;
      } else {
        view_crlf_ = false;
        pos_ = buffer_;
        end_ = buffer_ + apply_text_rules(map_, n, buffer_, at_end_);
        view_room_ = kBufferSize - static_cast<std::size_t>(end_ - buffer_);
      }
    } else {
      std::size_t got = 0;
      while (got < kWindow) {
        const ssize_t n = ::read(fd_, buffer_ + got, kWindow - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        // A pipe gives what it has: cut that rather than wait for a full window.
        break;
      }
      if (got == 0) {
        // End of file; a read error ends the text as well (what was read
        // is shown).
        at_end_ = true;
        return false;
      }
      pos_ = buffer_;
      end_ = buffer_ + apply_text_rules(buffer_, got, buffer_, at_end_);
      view_room_ = kBufferSize - static_cast<std::size_t>(end_ - buffer_);
      view_crlf_ = false;
    }
    // A window of nothing but CR bytes leaves no text: take the next one.
    if (end_ > pos_) return true;
  }
}

long PieceReader::take_pieces(char* slot, long max, volatile long& count) {
#if defined(__SSE2__)
  // Each piece is found and copied with the same five 16-byte loads: the 80
  // bytes from its start go into the slot whole (a slot has 81), the line
  // feeds among the first 79 give its length, and a NUL ends it there.
  constexpr std::size_t kSpan = kSlotSize - 1;
  if (carry_len_ > 0) return 0;
  const __m128i lf = _mm_set1_epi8('\n');
  const bool crlf = view_crlf_;
  const char* p = pos_;
  const char* const stop = end_;
  long n = 0;
  while (n < max && static_cast<std::size_t>(stop - p) >= kSpan) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    const __m128i v4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 16), v1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 32), v2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 48), v3);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + 64), v4);
    const unsigned long long low =
        static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v0, lf)))) |
        static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v1, lf)))) << 16 |
        static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v2, lf)))) << 32 |
        static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v3, lf)))) << 48;
    std::size_t length;
    std::size_t used;  // bytes of the view the piece took
    if (low) {
      length = static_cast<std::size_t>(__builtin_ctzll(low)) + 1;
      used = length;
      if (crlf && length >= 2 && p[length - 2] == '\r') {
        // CR LF: the line feed takes the CR's place.
        --length;
        slot[length - 1] = '\n';
      }
    } else {
      // Bytes 64 to 79: a line feed at 79 still ends this piece when a CR
      // stands before it (78 characters, CR, LF).
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v4, lf)));
      const unsigned within = high & 0x7FFFu;
      if (within) {
        length = 64 + static_cast<std::size_t>(__builtin_ctz(within)) + 1;
        used = length;
        if (crlf && p[length - 2] == '\r') {
          --length;
          slot[length - 1] = '\n';
        }
      } else if (crlf && (high & 0x8000u) && p[78] == '\r') {
        length = kPieceMax;
        used = kSpan;
        slot[length - 1] = '\n';
      } else {
        // No CR can stand in the first 79 bytes here: a CR is always
        // followed by a line feed in this view.
        length = kPieceMax;
        used = kPieceMax;
      }
    }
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

// Cuts from a view that still holds its CR LF pairs into the carry buffer,
// dropping each CR; true when a piece is complete there. In such a view a
// CR always has its line feed right behind it, also at the view's end.
bool PieceReader::cut_raw_into_carry() {
  const std::size_t want = kPieceMax - carry_len_;
  const std::size_t have = static_cast<std::size_t>(end_ - pos_);
  const std::size_t limit = have < want + 1 ? have : want + 1;
  const char* lf = static_cast<const char*>(std::memchr(pos_, '\n', limit));
  if (lf) {
    const std::size_t j = static_cast<std::size_t>(lf - pos_);
    const bool cr = j >= 1 && pos_[j - 1] == '\r';
    if (j + 1 - (cr ? 1 : 0) <= want) {
      const std::size_t text = j - (cr ? 1 : 0);
      std::memcpy(carry_ + carry_len_, pos_, text);
      carry_len_ += text;
      carry_[carry_len_++] = '\n';
      pos_ += j + 1;
      return true;
    }
    // The line feed is one byte too far: the piece is full before it.
    std::memcpy(carry_ + carry_len_, pos_, want);
    carry_len_ += want;
    pos_ += want;
    return true;
  }
  const std::size_t take = have < want ? have : want;
  std::memcpy(carry_ + carry_len_, pos_, take);
  carry_len_ += take;
  pos_ += take;
  return carry_len_ == kPieceMax;
}

bool PieceReader::next(const char*& piece, std::size_t& length, std::size_t& room) {
  for (;;) {
    if (view_crlf_ && pos_ < end_) {
      if (cut_raw_into_carry()) {
        piece = carry_;
        length = carry_len_;
        room = sizeof carry_;
        carry_len_ = 0;
        return true;
      }
      continue;
    }
    const std::size_t avail = static_cast<std::size_t>(end_ - pos_);
    if (avail == 0) {
      if (next_view()) continue;
      if (carry_len_ == 0) return false;
      // The text ends inside a piece.
      piece = carry_;
      length = room = carry_len_;
      carry_len_ = 0;
      return true;
    }
    if (carry_len_ > 0) {
      // Finish the piece begun at the end of the last view.
      const std::size_t want = kPieceMax - carry_len_;
      const std::size_t limit = avail < want ? avail : want;
      const void* lf = std::memchr(pos_, '\n', limit);
      const std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - pos_) + 1 : limit;
      std::memcpy(carry_ + carry_len_, pos_, take);
      carry_len_ += take;
      pos_ += take;
      if (lf || carry_len_ == kPieceMax) {
        piece = carry_;
        length = carry_len_;
        room = sizeof carry_;
        carry_len_ = 0;
        return true;
      }
      continue;
    }
    const std::size_t limit = avail < kPieceMax ? avail : kPieceMax;
    const char* lf = find_lf(pos_, limit, avail + view_room_);
    if (lf || avail >= kPieceMax) {
      piece = pos_;
      length = lf ? static_cast<std::size_t>(lf - pos_) + 1 : kPieceMax;
      room = avail + view_room_;
      pos_ += length;
      return true;
    }
    // The view ends inside a piece.
    std::memcpy(carry_, pos_, avail);
    carry_len_ = avail;
    pos_ = end_;
  }
}

}  // namespace dirozo
