// The search through the reference manual, apart from files and screens:
// the search pattern made from the typed word, the starting offset, the row
// store of one search, and the scan that reads pieces, recognises entries by
// their section marks and hands every collected entry to a display. Pieces
// come from a reader function, so the scan runs as well over a DOS file as
// over bytes in memory (tests, fuzzing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

constexpr int kManualPieceLen = 79;       // pieces of the manual as read
constexpr int kRowLen = 80;               // one stored row: a piece and its NUL
constexpr int kRowSlots = 255;            // rows 0 to 254; row 0 is not used
constexpr int kEntryRowsBytes = kRowLen * kRowSlots + 1;  // 20401: one heap block
constexpr int kMaxCollectedRows = 253;    // synopsis and description rows kept
constexpr int kLastRow = kRowSlots - 1;   // highest row number
constexpr int kExactPieceCap = 3200;      // pieces an exact search reads
constexpr int kContainsPatternLen = 20;   // characters after a "?"
constexpr int kSearchWordCap = 80;        // usable characters of search_word
constexpr int kPatternLen = 81;           // a blank and the word

constexpr long long kContainsOffset = 83000;

// The section marks and the page furniture.
inline constexpr const char* kNameMark = "【名前】";
inline constexpr const char* kFormatMark = "【書式】";
inline constexpr const char* kDescriptionMark = "【解説】";
inline constexpr const char* kPageFooter = "                 - ";
inline constexpr const char* kPageHeader = "C-86 Ref";

// The two status rows shown below an entry.
inline constexpr const char* kContinuingStatus =
    "\x1b[0;43m=====================(N/次へ R/再表示 E/ｴﾃﾞｨﾀ起動　Q/中止)====================\x1b[0;37m";
inline constexpr const char* kFinalStatus =
    "\x1b[0;45m===========================(R/再表示 E/ｴﾃﾞｨﾀ起動 Q/中止)======================\x1b[0;37m";

// Makes the pattern from the word (lower-casing WORD in place when its first
// byte is not above "z"); returns match_exact (1 exact, 0 contains).
std::int16_t make_search_pattern(char* word, char* pattern, std::size_t pattern_capacity);

// Byte offset where a search begins.
long long starting_offset(const char* pattern, std::int16_t match_exact);

// The collected rows of one search: rows 1 to count in one block of
// kEntryRowsBytes bytes, and the status row shown after the last one. The
// status rows are longer than a row (their colour sequences), so they are
// kept beside the block rather than written into it.
class EntryRows {
 public:
  explicit EntryRows(char* block) : block_(block) {}
  char* row(int r) { return block_ + r * kRowLen; }
  const char* row(int r) const { return block_ + r * kRowLen; }
  // Row R as shown: the status text for the status row.
  const char* shown(int r) const { return r == status_row_ ? status_ : row(r); }
  void store(int r, const char* piece);  // cut to kRowLen - 1 bytes
  void set_status(int r, const char* text) {
    status_row_ = r;
    status_ = text;
  }
  int status_row() const { return status_row_; }

 private:
  char* block_;
  int status_row_ = 0;
  const char* status_ = "";
};

// What a display of one entry answered.
enum class EntryAnswer { kQuit, kNext };

struct ManualScan {
  // Reads the next piece into BUF (at most SIZE - 1 bytes, fgets-like);
  // false at the end of the manual.
  std::function<bool(char* buf, int size)> read_piece;
  // Shows the entry in rows 1 to status_row - 1 with the status row set;
  // CONTINUING is true for the contains search's "more may follow" row.
  std::function<EntryAnswer(EntryRows& rows, int status_row, bool continuing)> show_entry;
  // Called when an entry starts (the screen is cleared) and when a contains
  // search goes on after a shown entry (the searching box again).
  std::function<void()> entry_started;
  std::function<void()> searching_again;
  // Optional: moves the reader on to the next piece (of at most SIZE - 1
  // bytes, as read_piece cuts them) that holds TEXT whole, without reading
  // the pieces before it; false when none does. A contains search uses it to
  // pass over the stretches between name sections, where no piece but one
  // with the name mark can change anything.
  std::function<bool(const char* text, int size)> skip_to;
};

// Scans the manual for PATTERN; every entry found goes to show_entry. Returns
// the number of entries shown.
int scan_manual(const ManualScan& io, EntryRows& rows, const char* pattern, std::int16_t match_exact);

// A piece reader over manual bytes in memory, reading as a DOS text file
// does (CR dropped, Ctrl-Z ends the file) from byte offset START. It keeps
// its own copy of the text with those rules applied.
class MemoryPieces {
 public:
  MemoryPieces(std::string_view bytes, long long start);
  bool operator()(char* buf, int size);
  // The reader's part of ManualScan::skip_to.
  bool skip_to(const char* text, int size);

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace vorn
