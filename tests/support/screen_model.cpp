// The screen model: interprets the escape sequences the programs send, the
// way a terminal in the xterm family shows them, so that tests can read rows,
// columns and attributes instead of byte streams.
#include "screen_model.h"

#include <cstdlib>

#include "terminal/screen_model.h"

namespace vt {

namespace {
constexpr char kEsc = '\x1b';
constexpr int kTabWidth = 8;
// An escape sequence that never ends (a fault in the program) is dropped
// once it is this long, so the model cannot swallow the rest of the output.
constexpr std::size_t kMaxSequence = 64;

// Numeric parameters of "ESC[a;b..X": missing ones read as 0.
std::vector<int> parameters(const std::string& body) {
  std::vector<int> out;
  std::string number;
  for (char ch : body) {
    if (ch >= '0' && ch <= '9') {
      number += ch;
    } else if (ch == ';') {
      out.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
      number.clear();
    }
  }
  out.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
  return out;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

ScreenModel::ScreenModel(int rows, int cols) : rows_(rows), cols_(cols) { reset(); }

void ScreenModel::reset() {
  row_ = 1;
  col_ = 1;
  cursor_visible_ = true;
  cur_attr_ = "0;37";
  cur_look_ = dos::screen::kNormal;
  pending_.clear();
  looks_.assign(rows_, std::vector<int>(cols_, dos::screen::kNormal));
  cells_.assign(rows_, std::string(cols_, ' '));
  attrs_.assign(rows_, std::vector<std::string>(cols_, "0;37"));
}

void ScreenModel::feed(std::string_view bytes) {
  for (char ch : bytes) {
    if (!pending_.empty()) {
      pending_ += ch;
      if (pending_.size() == 2) {
        // ESC followed by anything but "[" is a two-byte sequence we ignore.
        if (ch == kEsc) pending_ = ch;
        else if (ch != '[') pending_.clear();
        continue;
      }
      const unsigned char u = static_cast<unsigned char>(ch);
      if (u >= 0x40 && u <= 0x7E) {
        std::string seq = pending_;
        pending_.clear();
        apply(seq);
      } else if (pending_.size() > kMaxSequence) {
        pending_.clear();
      }
      continue;
    }
    switch (ch) {
      case kEsc:
        pending_ = ch;
        break;
      case '\n':
        // A line feed after the last column moves down and ends the
        // pending wrap: the cursor stays in the last column.
        if (col_ > cols_) col_ = cols_;
        line_feed();
        break;
      case '\r':
        col_ = 1;
        break;
      case '\t':
        if (col_ > cols_) col_ = cols_;
        col_ = clamp(((col_ - 1) / kTabWidth + 1) * kTabWidth + 1, 1, cols_);
        break;
      case '\b':
        if (col_ > cols_) col_ = cols_;
        if (col_ > 1) --col_;
        break;
      default: {
        const unsigned char u = static_cast<unsigned char>(ch);
        // Other control bytes move nothing on a terminal.
        if (u < 0x20 || u == 0x7F) break;
        put(ch);
      }
    }
  }
}

// Like a terminal, writing the last column leaves the cursor there; the next
// byte wraps to the following row.
void ScreenModel::put(char ch) {
  if (col_ > cols_) {
    col_ = 1;
    line_feed();
  }
  cells_[row_ - 1][col_ - 1] = ch;
  attrs_[row_ - 1][col_ - 1] = cur_attr_;
  looks_[row_ - 1][col_ - 1] = cur_look_;
  ++col_;
}

void ScreenModel::line_feed() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.push_back(std::string(cols_, ' '));
  attrs_.erase(attrs_.begin());
  attrs_.push_back(std::vector<std::string>(cols_, "0;37"));
  looks_.erase(looks_.begin());
  looks_.push_back(std::vector<int>(cols_, dos::screen::kNormal));
}

void ScreenModel::apply(const std::string& seq) {
  // seq is ESC [ body final
  const char final = seq.back();
  const std::string body = seq.substr(2, seq.size() - 3);
  const bool private_gt = !body.empty() && body[0] == '>';
  const bool private_q = !body.empty() && body[0] == '?';
  std::vector<int> p = parameters(private_gt || private_q ? body.substr(1) : body);
  const int first = p[0];
  const int count = first < 1 ? 1 : first;
  if (col_ > cols_ && final != 'm' && final != 'h' && final != 'l') col_ = cols_;
  switch (final) {
    case 'H':
    case 'f': {
      const int r = first < 1 ? 1 : first;
      const int c = p.size() > 1 && p[1] > 0 ? p[1] : 1;
      row_ = clamp(r, 1, rows_);
      col_ = clamp(c, 1, cols_);
      break;
    }
    case 'A':
      row_ = clamp(row_ - count, 1, rows_);
      break;
    case 'B':
      row_ = clamp(row_ + count, 1, rows_);
      break;
    case 'C':
      col_ = clamp(col_ + count, 1, cols_);
      break;
    case 'D':
      col_ = clamp(col_ - count, 1, cols_);
      break;
    case 'J': {
      auto blank = [&](int r, int c) {
        cells_[r][c] = ' ';
        attrs_[r][c] = "0;37";
        looks_[r][c] = dos::screen::kNormal;
      };
      for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
          const bool before = r < row_ - 1 || (r == row_ - 1 && c <= col_ - 1);
          const bool after = r > row_ - 1 || (r == row_ - 1 && c >= col_ - 1);
          if (first == 2 || (first == 0 && after) || (first == 1 && before)) blank(r, c);
        }
      break;
    }
    case 'K':
      for (int c = 0; c < cols_; ++c) {
        const bool hit = first == 2 || (first == 0 && c >= col_ - 1) || (first == 1 && c <= col_ - 1);
        if (hit) {
          cells_[row_ - 1][c] = ' ';
          attrs_[row_ - 1][c] = "0;37";
          looks_[row_ - 1][c] = dos::screen::kNormal;
        }
      }
      break;
    case 'L':
      for (int i = 0; i < count && row_ - 1 < rows_; ++i) {
        cells_.insert(cells_.begin() + (row_ - 1), std::string(cols_, ' '));
        cells_.pop_back();
        attrs_.insert(attrs_.begin() + (row_ - 1), std::vector<std::string>(cols_, "0;37"));
        attrs_.pop_back();
        looks_.insert(looks_.begin() + (row_ - 1), std::vector<int>(cols_, dos::screen::kNormal));
        looks_.pop_back();
      }
      col_ = 1;
      break;
    case 'M':
      for (int i = 0; i < count; ++i) {
        cells_.erase(cells_.begin() + (row_ - 1));
        cells_.push_back(std::string(cols_, ' '));
        attrs_.erase(attrs_.begin() + (row_ - 1));
        attrs_.push_back(std::vector<std::string>(cols_, "0;37"));
        looks_.erase(looks_.begin() + (row_ - 1));
        looks_.push_back(std::vector<int>(cols_, dos::screen::kNormal));
      }
      col_ = 1;
      break;
    case 'm':
      if (!private_gt && !private_q) {
        cur_attr_ = body.empty() ? "0" : body;
        cur_look_ = dos::screen::apply_sgr(static_cast<std::uint8_t>(cur_look_), p.data(), static_cast<int>(p.size()));
      }
      break;
    case 'h':
    case 'l': {
      const bool set = final == 'h';
      if (private_gt && first == 5) cursor_visible_ = !set;  // ESC[>5h hides the cursor
      if (private_q && first == 25) cursor_visible_ = set;
      break;  // ESC[>1h/l (the key line) and the rest change nothing shown here
    }
    default:
      break;
  }
}

std::string ScreenModel::row(int r) const {
  if (r < 1 || r > rows_) return std::string();
  return cells_[r - 1];
}

std::string ScreenModel::text(int r, int c, int n) const {
  if (r < 1 || r > rows_ || c < 1 || c > cols_ || n <= 0) return std::string();
  return cells_[r - 1].substr(c - 1, n);
}

std::string ScreenModel::attr(int r, int c) const {
  if (r < 1 || r > rows_ || c < 1 || c > cols_) return std::string();
  return attrs_[r - 1][c - 1];
}

int ScreenModel::look(int r, int c) const {
  if (r < 1 || r > rows_ || c < 1 || c > cols_) return -1;
  return looks_[r - 1][c - 1];
}

int ScreenModel::look_of(std::string_view sgr) {
  std::vector<int> p = parameters(std::string(sgr));
  if (sgr.empty()) p.clear();
  return dos::screen::apply_sgr(dos::screen::kNormal, p.data(), static_cast<int>(p.size()));
}

std::string ScreenModel::dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line = cells_[r];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (r > 0) out += '\n';
    out += line;
  }
  return out;
}

int ScreenModel::find(std::string_view text) const {
  for (int r = 0; r < rows_; ++r)
    if (cells_[r].find(text) != std::string::npos) return r + 1;
  return 0;
}

}  // namespace vt
