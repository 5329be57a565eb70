// DIROZO, the text viewer: the pieces it is made of. The whole file is
// loaded into a line store of fixed 81-byte slots before the first key is
// read, so that scrolling reaches any piece by index; the first page is
// drawn as soon as its pieces are stored when the file cannot turn out too
// large for the store.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <thread>

namespace dirozo {

// A piece is at most 79 bytes of a line, its line feed included when it
// fits; a slot holds one piece and its NUL (two bytes to spare).
constexpr std::size_t kPieceMax = 79;
constexpr std::size_t kSlotSize = 81;

// Page heights of the two screen conventions.
constexpr long kPageHeight98 = 24;
constexpr long kPageHeightDosV = 23;

// ---- command line
struct Options {
  const char* file_name = nullptr;  // null: none given
  bool dosv = false;                // /V: DOS/V screen conventions
};
Options parse_options(int argc, char** argv);

// ---- line store
struct LineStore {
  char* block = nullptr;
  unsigned long long block_size = 0;
  long capacity = 0;    // slots the block holds (the line capacity L)
  long line_count = 0;  // pieces stored
  char* slot(long k) { return block + static_cast<std::size_t>(k) * kSlotSize; }
  const char* slot(long k) const { return block + static_cast<std::size_t>(k) * kSlotSize; }
};

// The line capacity for a block of M bytes.
long line_capacity(unsigned long long m);
// Reserves M bytes (address space only until a page is written). False when
// the system refuses.
bool allocate_store(LineStore& store, unsigned long long m);
void release_store(LineStore& store);

// ---- reading the file as DOS text
// Splits a file into pieces without a byte-at-a-time stream: a regular file
// is mapped and its text used where it lies, anything else is read in large
// blocks. CR bytes are dropped, a Ctrl-Z ends the text, and a NUL byte is
// stored as a blank so that the piece stays one string and keeps its line
// feed.
class PieceReader {
 public:
  explicit PieceReader(int fd);
  ~PieceReader();
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;
  // The next piece (valid until the next call); false at the end of the
  // text. ROOM is how many bytes from PIECE may be read (at least LENGTH,
  // at least kSlotSize - 1).
  bool next(const char*& piece, std::size_t& length, std::size_t& room);
  bool next(const char*& piece, std::size_t& length) {
    std::size_t room;
    return next(piece, length, room);
  }
  // Cuts whole pieces from the text at hand straight into the slots from
  // SLOT on (kSlotSize apart), at most MAX of them, and returns how many;
  // COUNT goes up with every piece stored, so that it is right even when a
  // fault ends the load midway. It leaves what needs more care (a piece
  // the text rules change, the end of a window) to next(), and may return 0.
  long take_pieces(char* slot, long max, volatile long& count);
  // True when the text comes from a mapping of the file (a fault while
  // reading it means the file was cut short under us).
  bool mapped() const { return mappable_; }
  // True when the file is sure to hold fewer than LIMIT pieces (see
  // file_holds_fewer_pieces). False for what cannot be told ahead (a pipe).
  // Asked before the first piece is read.
  bool fewer_pieces_than(long limit);
  // Ends the text here (the file was cut short under us).
  void stop();

 private:
  int fd_;
  // A regular file is mapped one window at a time (so that no more of it
  // than a window is ever mapped); anything else is read in blocks.
  bool mappable_ = false;
  std::size_t file_size_ = 0;
  std::size_t file_pos_ = 0;  // start of the next window
  char* map_ = nullptr;       // the window mapped now, or null
  std::size_t map_len_ = 0;
  char* buffer_;              // a block read
  bool at_end_ = false;       // nothing more to take from the file
  // The file's bytes being cut into pieces.
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  // The view holds clean text (the rules applied, in the buffer); the bulk
  // cut stopped at a piece that needs them.
  bool view_clean_ = false;
  bool needs_rules_ = false;
  // A piece cut by the text rules, maybe across the end of a view.
  char carry_[2 * kSlotSize];
  std::size_t carry_len_ = 0;
  bool next_view();
  void clean_view();
  void unmap();
};

// True when the regular file FD of SIZE bytes is sure to hold fewer than
// LIMIT pieces: at once when it has fewer bytes; otherwise its line feeds
// are counted, and the lengths of its lines, only as far as needed (the
// whole file when it comes near LIMIT). Never true for more pieces than the
// load stores; false when the file is cut short while it counts.
bool file_holds_fewer_pieces(int fd, std::size_t size, unsigned long long limit);

// A thread that takes no signals (they stay the main thread's, whose
// handlers know the console), joined at the latest when it goes.
class QuietThread {
 public:
  template <class F>
  explicit QuietThread(F&& work) {
    start(std::function<void()>(std::forward<F>(work)));
  }
  ~QuietThread() { join(); }
  QuietThread(const QuietThread&) = delete;
  QuietThread& operator=(const QuietThread&) = delete;
  void join();

 private:
  void start(std::function<void()> work);
  std::thread thread_;
  std::function<void()> work_;  // run here when no thread can be had
};

// The line feeds in P[0..N).
std::size_t count_line_feeds(const char* p, std::size_t n);

// Why a load stopped: the text ended, LIMIT pieces are stored, or the store
// is full (checked before every read: a text of exactly the capacity fills it).
enum class LoadStop { kEnded, kLimit, kFull };
// Goes on filling the store from READER until it holds LIMIT pieces (at most
// its capacity), the text ends or the store is full.
LoadStop load_until(LineStore& store, PieceReader& reader, long limit);
// READER's fewer_pieces_than(LIMIT), false when the file is cut short under
// it while it counts (it is read, not mapped, for the count: no fault to
// catch, so it may run on a thread of its own).
bool fewer_pieces_than(PieceReader& reader, long limit);
// Fills the store from READER up to its capacity. When the capacity is
// reached, shows the too-large message and waits for a key.
void load(LineStore& store, PieceReader& reader);

// ---- the file
// Opens NAME for reading: a DOS path on the machine when one is open, else a
// host path. -1 when it cannot be opened or names a directory.
int open_text_file(const char* name, bool on_machine);

// ---- viewing
// The status line that follows the last piece.
std::string status_line(long line_count);
// The page height of a screen convention on a terminal showing SHOWN_ROWS of
// the 25: on one with fewer the page is a row shorter than the terminal, so
// that every line of it is in view with the cursor on the row below.
long page_height(bool dosv, int shown_rows);
// Draws the first page of a store already holding a page of pieces or more:
// what view() draws first, whatever number of pieces follows them.
void draw_first_page(const LineStore& store, bool dosv);
// Draws the first page (unless draw_first_page did) and handles keys until
// an end key.
void view(const LineStore& store, bool dosv, bool first_page_drawn = false);

}  // namespace dirozo
