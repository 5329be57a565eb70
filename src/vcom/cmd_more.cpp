// MORE: shows its input (a pipe, "<", or the files named) one screen at a
// time. It is internal so that the machine's Shift_JIS text goes through the
// console, which shows it right on a UTF-8 terminal; a host pager would show
// it as garbage.
#include <unistd.h>

#include "terminal/console_io.h"
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/keyboard.h"
#include "vcom/messages.h"
#include "vcom/text.h"

namespace vcom {

namespace {

constexpr int kScreenColumns = 80;
constexpr int kPageRows = 24;  // the 25th row holds the prompt

// A terminal showing fewer of the 25 rows gets pages that fit it likewise,
// so that no row of a page has scrolled out of view when the prompt comes.
int page_rows() {
  int shown = dos::con::shown_rows();
  return shown > kPageRows ? kPageRows : (shown > 1 ? shown - 1 : 1);
}
constexpr int kTabWidth = 8;
constexpr char kCtrlC = 0x03;
constexpr char kCtrlZ = 0x1a;

class Pager {
 public:
  Pager(const Io& io) : io_(io), paging_(io.out_fd < 0), page_rows_(paging_ ? page_rows() : kPageRows) {}

  // Writes TEXT; false once the user has asked to stop.
  bool feed(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && !stopped_;) {
      std::size_t n = char_len(text, i);
      char c = text[i];
      if (n == 1 && c == '\n') {
        pending_ += c;
        end_row();
      } else if (n == 1 && c == '\r') {
        pending_ += c;
        column_ = 0;
      } else {
        int width = n == 1 && c == '\t' ? kTabWidth - column_ % kTabWidth : static_cast<int>(n);
        if (column_ + width > kScreenColumns) end_row();  // the terminal wraps here
        pending_.append(text.substr(i, n));
        column_ += width;
      }
      i += n;
    }
    io_.write(pending_);
    pending_.clear();
    return !stopped_;
  }

 private:
  void end_row() {
    column_ = 0;
    if (!paging_ || ++rows_ < page_rows_) return;
    io_.write(pending_);
    pending_.clear();
    io_.write(msg::kMore);
    int key = console_key();
    io_.write("\r");
    io_.write(std::string(std::string_view(msg::kMore).size(), ' '));
    io_.write("\r");
    if (key == kCtrlC) stopped_ = true;
    if (key == -2) paging_ = false;  // no keyboard any more: the rest at once
    rows_ = 0;
  }

  const Io& io_;
  bool paging_;
  int page_rows_;
  bool stopped_ = false;
  int rows_ = 0;
  int column_ = 0;
  std::string pending_;
};

// Up to the first Ctrl-Z, as text files end on DOS.
bool show_fd(Pager& pager, int fd) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return true;
    std::string_view chunk(buf, static_cast<std::size_t>(n));
    std::size_t eof = chunk.find(kCtrlZ);
    if (!pager.feed(chunk.substr(0, eof))) return false;
    if (eof != std::string_view::npos) return true;
  }
}

bool show_file(Shell& sh, Pager& pager, const std::string& path) {
  auto f = dos::directory_exists(path) ? nullptr : dos::File::open(path, "rb");
  if (!f) {
    sh.error_about(path, msg::kFileNotFound);
    return true;
  }
  char buf[4096];
  bool go_on = true;
  for (;;) {
    std::size_t n = f->read(buf, sizeof buf);
    if (n == 0) break;
    std::string_view chunk(buf, n);
    std::size_t eof = chunk.find(kCtrlZ);
    go_on = pager.feed(chunk.substr(0, eof));
    if (!go_on || eof != std::string_view::npos) break;
  }
  f->close();
  return go_on;
}

}  // namespace

void cmd_more(Shell& sh, const Io& io, std::string_view tail) {
  Pager pager(io);
  std::vector<std::string> names;
  for (auto& w : split_words(tail))
    if (w[0] != '/') names.push_back(w);
  if (names.empty()) {
    // Without a pipe or "<" the input is the keyboard, up to Ctrl-Z or its end.
    show_fd(pager, io.in_fd >= 0 ? io.in_fd : 0);
    return;
  }
  for (const auto& n : names)
    if (!show_file(sh, pager, n)) return;
}

}  // namespace vcom
