// The scan of ERR.TXT behind the error jump: which line of the selected
// source the compiler complained about first (or last). Pure: bytes of the
// file and the name in, a line number or none out, so that it can be tested
// and fuzzed without a machine.
//
// The file is taken as a DOS text file (CR dropped, Ctrl-Z ends it) and read
// in pieces of at most 79 characters, a longer line giving several pieces;
// each piece is looked at on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vorn {

constexpr std::size_t kErrPieceLen = 79;
// The longest name the scan looks for (a FileEntry text).
constexpr std::size_t kErrNameCap = 40;

class ErrorScan {
 public:
  // NAME: the selected file name; LAST: look for the last error line instead
  // of the first.
  ErrorScan(const char* name, bool last);

  // Feeds the next bytes of the file. Returns true once nothing that follows
  // can change the result (the first error has been found, or the text has
  // ended with a Ctrl-Z).
  bool feed(const char* p, std::size_t n);
  // The end of the file: the piece still open is looked at.
  void finish();

  // The line number of the deciding piece (0 or less means no usable line),
  // or none when no piece decided.
  std::optional<long> result() const;

 private:
  void take_piece();
  void look_at(unsigned char* piece, std::size_t n);

  char name_[kErrNameCap + 1];
  std::size_t name_len_ = 0;
  bool last_;
  unsigned char piece_[kErrPieceLen];
  std::size_t piece_len_ = 0;
  bool lead_pending_ = false;  // the piece before ended inside a double-byte character
  bool stopped_ = false;
  bool decided_ = false;
  long line_ = 0;
};

std::optional<long> scan_error_text(std::string_view bytes, const char* name, bool last);

}  // namespace vorn
