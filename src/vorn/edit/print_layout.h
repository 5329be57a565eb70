// The printer's page layout for a source listing: pages of 60 rows, each
// headed by the file's path and the date and time, optional line numbers,
// tabs as four blanks, long rows broken at the print width, and "\r\n\f" at
// the end. Pure apart from the clock it is given, so that a listing can be
// checked byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "machine/machine.h"

namespace vorn {

constexpr int kPageRows = 60;
constexpr std::size_t kPrintLineCap = 254;  // characters of a source line taken per read
constexpr int kNarrowWidth = 80;
constexpr int kWideWidth = 135;
constexpr int kNumberWidth = 4;            // "%04d " takes the place of 4 columns
constexpr std::size_t kPrintBufferCap = 4096;

using ByteSink = std::function<void(const char*, std::size_t)>;

class PrintLayout {
 public:
  // NUMBERS: line numbers in front of every line; WIDTH: 80 or 135 columns.
  PrintLayout(std::string path, bool numbers, int width, ByteSink sink,
              std::function<dos::DateTime()> clock = dos::now);

  // Feeds the next bytes of the file as stored (CR is dropped, a Ctrl-Z ends
  // the text).
  void feed(const char* p, std::size_t n);
  // The end of the file: the last line, then "\r\n\f"; flushes the sink.
  void finish();

  // A new page when ROWS is a multiple of 60 (an empty line and a form feed
  // before every page but the first), and the header.
  void print_page_check(long rows);
  void print_header();

 private:
  void print_line(const char* p, std::size_t n);
  void send(const char* p, std::size_t n);
  void send(const char* text);
  void flush();

  std::string path_;
  bool numbers_;
  long break_width_;
  ByteSink sink_;
  std::function<dos::DateTime()> clock_;
  long rows_ = 0;
  long line_number_ = 1;
  std::string line_;
  bool line_full_ = false;  // the piece holds 254 characters; a LF right after still belongs to it
  bool ended_ = false;
  bool finished_ = false;
  std::string out_;
};

// Print settings as VORN.CFG keeps them: numbering 1 is off, width 1 is 135.
inline bool print_numbers_on(int print_numbering) { return print_numbering != 1; }
inline int print_columns(int print_width) { return print_width == 1 ? kWideWidth : kNarrowWidth; }

}  // namespace vorn
