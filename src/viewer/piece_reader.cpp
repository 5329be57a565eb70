// Reading the file as DOS text, in large blocks, and cutting it into pieces
// without going through a byte-at-a-time stream: the load of a large file is
// what the user waits for before the first page.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "viewer/viewer.h"

namespace dirozo {

namespace {
constexpr std::size_t kReadBlock = 1 << 20;
// An unfinished piece (shorter than kPieceMax, no line feed yet) is carried
// to the front of the buffer before the next block is read behind it.
constexpr std::size_t kBufferSize = kReadBlock + kPieceMax;
constexpr char kCtrlZ = 0x1A;
}  // namespace

PieceReader::PieceReader(int fd) : fd_(fd), buffer_(static_cast<char*>(std::malloc(kBufferSize))) {
  if (!buffer_) throw std::bad_alloc();
}

PieceReader::~PieceReader() { std::free(buffer_); }

// Applies the text rules to newly read bytes [FROM, TO) and returns their
// new end.
std::size_t PieceReader::clean(std::size_t from, std::size_t to) {
  char* const base = buffer_;
  if (void* z = std::memchr(base + from, kCtrlZ, to - from)) {
    to = static_cast<std::size_t>(static_cast<char*>(z) - base);
    at_end_ = true;
  }
  if (void* cr = std::memchr(base + from, '\r', to - from)) {
    char* w = static_cast<char*>(cr);
    const char* r = w + 1;
    const char* const stop = base + to;
    while (r < stop) {
      const char* next = static_cast<const char*>(std::memchr(r, '\r', static_cast<std::size_t>(stop - r)));
      const char* seg_end = next ? next : stop;
      const std::size_t n = static_cast<std::size_t>(seg_end - r);
      std::memmove(w, r, n);
      w += n;
      r = seg_end + 1;
    }
    to = static_cast<std::size_t>(w - base);
  }
  for (char* p = base + from; p < base + to;) {
    char* nul = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(base + to - p)));
    if (!nul) break;
    *nul = ' ';
    p = nul + 1;
  }
  return to;
}

void PieceReader::refill() {
  const std::size_t carried = end_ - pos_;
  std::memmove(buffer_, buffer_ + pos_, carried);
  pos_ = 0;
  end_ = carried;
  while (!at_end_ && end_ < kBufferSize) {
    const ssize_t n = ::read(fd_, buffer_ + end_, kBufferSize - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // End of file; a read error ends the text as well (what was read
      // is shown).
      at_end_ = true;
      break;
    }
    const std::size_t from = end_;
    end_ = clean(from, from + static_cast<std::size_t>(n));
    // A block that held only CR bytes added nothing: read on.
    if (end_ > carried) break;
  }
}

bool PieceReader::next(const char*& piece, std::size_t& length) {
  for (;;) {
    const std::size_t avail = end_ - pos_;
    const std::size_t limit = avail < kPieceMax ? avail : kPieceMax;
    const char* start = buffer_ + pos_;
    if (const void* lf = std::memchr(start, '\n', limit)) {
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
    } else if (avail >= kPieceMax) {
      length = kPieceMax;
    } else if (at_end_) {
      if (avail == 0) return false;
      length = avail;
    } else {
      refill();
      continue;
    }
    piece = start;
    pos_ += length;
    return true;
  }
}

}  // namespace dirozo
