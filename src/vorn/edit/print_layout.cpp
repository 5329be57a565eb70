// Laying a source file out on printer pages.
//
// A source line is taken in pieces of at most 254 characters, each printed
// as a line of its own with its own number. A line feed that comes right
// after a full piece ends that piece, so a line of exactly 254 characters is
// not followed by an empty numbered line.
#include "edit/print_layout.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace vorn {

PrintLayout::PrintLayout(std::string path, bool numbers, int width, ByteSink sink,
                         std::function<dos::DateTime()> clock)
    : path_(std::move(path)),
      numbers_(numbers),
      break_width_(width - (numbers ? kNumberWidth : 0)),
      sink_(std::move(sink)),
      clock_(std::move(clock)) {
  line_.reserve(kPrintLineCap);
}

void PrintLayout::feed(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && !ended_; ++i) {
    char c = p[i];
    if (c == '\r') continue;
    if (c == 0x1A) {
      ended_ = true;
      break;
    }
    if (line_full_) {
      line_full_ = false;
      print_line(line_.data(), line_.size());
      line_.clear();
      if (c == '\n') continue;
    }
    if (c == '\n') {
      print_line(line_.data(), line_.size());
      line_.clear();
      continue;
    }
    line_.push_back(c);
    if (line_.size() == kPrintLineCap) line_full_ = true;
  }
}

void PrintLayout::finish() {
  if (finished_) return;
  finished_ = true;
  if (!line_.empty()) print_line(line_.data(), line_.size());
  line_.clear();
  send("\r\n\f");
  flush();
}

void PrintLayout::print_page_check(long rows) {
  if (rows % kPageRows != 0) return;
  if (rows != 0) send("\r\n\f");
  print_header();
}

void PrintLayout::print_header() {
  dos::DateTime t = clock_();
  char date[64];
  int n = std::snprintf(date, sizeof date, "] %d.%d.%d. %02d:%02d:%02d\r\n\r\n", t.year, t.month,
                        t.day, t.hour, t.minute, t.second);
  // The path is left-aligned in 12 columns and never cut.
  send("[");
  send(path_.data(), path_.size());
  for (std::size_t i = path_.size(); i < 12; ++i) send(" ");
  if (n > 0) send(date, static_cast<std::size_t>(n) < sizeof date ? static_cast<std::size_t>(n) : sizeof date - 1);
}

void PrintLayout::print_line(const char* p, std::size_t n) {
  print_page_check(rows_);
  if (numbers_) {
    char number[24];
    int len = std::snprintf(number, sizeof number, "%04ld ", line_number_);
    send(number, static_cast<std::size_t>(len));
    ++line_number_;
  }
  long column = 1;
  for (std::size_t i = 0; i < n; ++i) {
    if (column % break_width_ == 0) {
      send("\r\n");
      ++rows_;
      print_page_check(rows_);
      if (numbers_) send("     ");
    }
    if (p[i] == '\t') {
      send("    ");
      column += 4;
    } else {
      send(p + i, 1);
      column += 1;
    }
  }
  send("\r\n");
  ++rows_;
}

void PrintLayout::send(const char* p, std::size_t n) {
  out_.append(p, n);
  if (out_.size() >= kPrintBufferCap) flush();
}

void PrintLayout::send(const char* text) { send(text, std::strlen(text)); }

void PrintLayout::flush() {
  if (!out_.empty()) sink_(out_.data(), out_.size());
  out_.clear();
}

}  // namespace vorn
