// The machine's buffered line input (see line_input.h).
//
// The echo is redrawn by relative cursor moves and by rewriting the tail of
// the line from the first changed character, so that it needs nothing of the
// screen but where the line starts: positions are counted in cells from the
// start of the line's first row, and a line that wraps past the last column
// is followed across rows (up/down, then left/right). Like the terminals and
// the DOS console, writing the last column leaves the cursor there with the
// wrap pending; a double-byte character that would straddle two rows goes
// whole to the next one, after a blank in the last column.
#include "terminal/line_input.h"


#include <cstdio>
#include <vector>

#include "terminal/console_internal.h"
#include "terminal/console_io.h"
#include "terminal/screen_output.h"
#include "encoding/sjis.h"

namespace dos::con {

void LineHistory::add(const std::string& line) {
  if (line.empty() || keep_ == 0) return;
  if (!lines_.empty() && lines_.back() == line) return;
  lines_.push_back(line);
  while (lines_.size() > keep_) lines_.pop_front();
}

namespace {

using sjis::char_len;
using sjis::is_lead;
using sjis::is_trail;

// The second byte of a two-byte key comes with the first; this only guards
// against a key source or a pipe that stops between them.
constexpr int kSecondByteWaitMs = 100;
constexpr int kNoWrapWidth = 1 << 24;  // a line that is taken never to wrap
constexpr int kBackspaceMoveMax = 3;   // further left moves are one sequence
constexpr int kNone = -100;            // no byte held back

constexpr unsigned char kCtrlC = 0x03, kCtrlD = 0x04, kBackspace = 0x08, kEsc = 0x1B, kDelete = 0x7F;
constexpr unsigned char kScanF1 = 0x3B, kScanF3 = 0x3D, kScanHome = 0x47, kScanUp = 0x48,
                        kScanLeft = 0x4B, kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50,
                        kScanDelete = 0x53;

bool single_text(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF); }

// Start of the character that ends at I (I > 0, a character boundary).
std::size_t prev_start(std::string_view t, std::size_t i) {
  std::size_t p = 0;
  while (p + char_len(t, p) < i) p += char_len(t, p);
  return p;
}

// The first character boundary at or after I.
std::size_t boundary_from(std::string_view t, std::size_t i) {
  std::size_t p = 0;
  while (p < i && p < t.size()) p += char_len(t, p);
  return p;
}

// At most MAX bytes of T, without splitting a double-byte character.
std::string bounded(std::string_view t, std::size_t max) {
  return std::string(t.substr(0, sjis::fitting_length(t, max)));
}

std::string csi(int n, char final) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "\x1b[%d%c", n, final);
  return buf;
}

// What the screen shows of the line, and where the cursor stands on it.
class Painter {
 public:
  Painter(LineScreen screen, const std::function<void(std::string_view)>& echo) : echo_(echo) {
    if (screen.column >= 1 && screen.width >= 2 && screen.column <= screen.width) {
      width_ = screen.width;
      start_ = screen.column - 1;
    }
    phys_ = start_;
  }

  // Brings the screen to TEXT with the cursor before byte CURSOR.
  void show(const std::string& text, std::size_t cursor) {
    int old_end = 0, new_end = 0;
    std::vector<Place> olds = layout(shown_, old_end);
    std::vector<Place> news = layout(text, new_end);
    std::size_t p = 0;
    while (p < news.size() && p < olds.size() && news[p].len == olds[p].len &&
           text.compare(news[p].at, news[p].len, shown_, olds[p].at, olds[p].len) == 0)
      ++p;
    if (p < news.size() || p < olds.size()) {
      move_to(p < news.size() ? news[p].cell - (news[p].gap ? 1 : 0) : new_end, true);
      if (p < news.size()) {
        for (std::size_t q = p; q < news.size(); ++q) {
          if (news[q].gap) out_ += ' ';
          out_.append(text, news[q].at, news[q].len);
        }
        phys_ = new_end;
        pending_ = new_end % width_ == 0;
      }
      if (old_end > new_end) {
        out_.append(static_cast<std::size_t>(old_end - new_end), ' ');  // wipes what is left of the old
        phys_ = old_end;
        pending_ = old_end % width_ == 0;
      }
      shown_ = text;
    }
    if (cursor >= text.size() && !news.empty() && new_end % width_ == 0) {
      // The end is the start of a row that may not exist yet (the bottom of
      // the screen): stand in the wrap after the last character instead.
      if (!(phys_ == new_end && pending_)) {
        move_to(news.back().cell, true);
        out_.append(text, news.back().at, news.back().len);
        phys_ = new_end;
        pending_ = true;
      }
    } else {
      int target = new_end;
      for (const Place& pl : news) {
        if (pl.at == cursor) {
          target = pl.cell;
          break;
        }
      }
      move_to(target);
    }
    send();
  }

  // The cursor to the end of the line, then to the start of the next row.
  void finish(const std::string& text, std::string_view after) {
    show(text, text.size());
    out_ += after;
    send();
  }

 private:
  struct Place {
    std::size_t at, len;  // bytes of the character in the text
    int cell;             // its first cell
    bool gap;             // a blank stands in the cell before it
  };

  std::vector<Place> layout(const std::string& t, int& end) const {
    std::vector<Place> places;
    int cell = start_;
    for (std::size_t i = 0; i < t.size();) {
      std::size_t len = char_len(t, i);
      bool gap = len == 2 && cell % width_ == width_ - 1;
      if (gap) ++cell;
      places.push_back({i, len, cell, gap});
      cell += static_cast<int>(len);
      i += len;
    }
    end = cell;
    return places;
  }

  // WRITING: what follows is written there, so a pending wrap onto CELL is
  // left to the write (a move down from the last row would not scroll).
  void move_to(int cell, bool writing = false) {
    if (writing && pending_ && cell == phys_) return;
    int actual = pending_ ? phys_ - 1 : phys_;
    int dr = cell / width_ - actual / width_;
    int dc = cell % width_ - actual % width_;
    if (dr == 0 && dc == 0) {
      // On the right cell, but the next byte would wrap: step off and back.
      if (pending_) out_ += "\b" + csi(1, 'C');
    } else {
      if (dr < 0) out_ += csi(-dr, 'A');
      if (dr > 0) out_ += csi(dr, 'B');
      if (dc < 0 && -dc <= kBackspaceMoveMax) out_.append(static_cast<std::size_t>(-dc), '\b');
      else if (dc < 0) out_ += csi(-dc, 'D');
      if (dc > 0) out_ += csi(dc, 'C');
    }
    phys_ = cell;
    pending_ = false;
  }

  void send() {
    if (out_.empty()) return;
    echo_(out_);
    out_.clear();
  }

  const std::function<void(std::string_view)>& echo_;
  int width_ = kNoWrapWidth;
  int start_ = 0;  // cell of the line's first character
  int phys_ = 0;   // cell of the cursor
  bool pending_ = false;
  std::string shown_;
  std::string out_;
};

class Editor {
 public:
  Editor(std::size_t capacity, LineHistory* history, std::string& line_template, LineScreen screen,
         const std::function<int(int)>& next, const std::function<void(std::string_view)>& echo, bool esc_pairs)
      : capacity_(capacity),
        history_(history),
        template_(line_template),
        next_(next),
        esc_pairs_(esc_pairs),
        paint_(screen, echo),
        recall_(history ? history->size() : 0) {}

  LineResult run() {
    for (;;) {
      int b = byte(-1);
      if (b == -1) continue;
      if (b == -2) {
        result_.end = LineEnd::kEndOfInput;
        if (result_.any_key) paint_.finish(line_, "\r\n");
        break;
      }
      result_.any_key = true;
      if (b == '\r' || b == '\n') {
        result_.end = LineEnd::kReturn;
        paint_.finish(line_, "\r\n");
        if (!line_.empty()) template_ = line_;
        if (history_) history_->add(line_);
        break;
      }
      if (b == kCtrlC) {
        result_.end = LineEnd::kBreak;
        paint_.finish(line_, "^C");
        line_.clear();
        break;
      }
      if (b == kCtrlD && line_.empty()) {
        // The end of input a terminal user gives, as the cooked terminal
        // took it: only on an empty line, where it cannot lose text.
        result_.end = LineEnd::kEndOfInput;
        result_.any_key = false;
        break;
      }
      if (!key(static_cast<unsigned char>(b))) {
        result_.end = LineEnd::kEndOfInput;
        paint_.finish(line_, "\r\n");
        break;
      }
    }
    result_.text = line_;
    return result_;
  }

 private:
  // One key that starts with byte B; false when the input ended inside it.
  bool key(unsigned char b) {
    if (b == 0) {
      int s = byte(kSecondByteWaitMs);
      if (s == -2) return false;
      if (s >= 0) scan_key(static_cast<unsigned char>(s));
      return true;
    }
    if (is_lead(b)) {
      int t = byte(kSecondByteWaitMs);
      if (t == -2) return false;
      if (t < 0) return true;
      if (!is_trail(static_cast<unsigned char>(t))) {
        held_ = t;  // not this character's: a key of its own
        return true;
      }
      insert(std::string{static_cast<char>(b), static_cast<char>(t)});
      return true;
    }
    if (single_text(b)) {
      insert(std::string(1, static_cast<char>(b)));
      return true;
    }
    switch (b) {
      case kBackspace:
        if (cursor_ > 0) {
          std::size_t p = prev_start(line_, cursor_);
          line_.erase(p, cursor_ - p);
          cursor_ = p;
          show();
        }
        return true;
      case kDelete:
        delete_at_cursor();
        return true;
      case kEsc:
        return escape();
      default:
        return true;  // a control key the line has no use for
    }
  }

  bool escape() {
    if (esc_pairs_) {
      int n = byte(0);
      if (n >= 0) {
        // A terminal's Alt-key: ESC and the key's bytes, ignored together.
        if (n == 0 || is_lead(static_cast<unsigned char>(n))) {
          int t = byte(kSecondByteWaitMs);
          if (t == -2) return false;
          if (t >= 0 && n != 0 && !is_trail(static_cast<unsigned char>(t))) held_ = t;
        }
        return true;
      }
      if (n == -2) held_ = -2;
    }
    line_.clear();
    cursor_ = 0;
    show();
    return true;
  }

  void scan_key(unsigned char s) {
    switch (s) {
      case kScanLeft:
        if (cursor_ > 0) cursor_ = prev_start(line_, cursor_);
        break;
      case kScanRight:
        if (cursor_ < line_.size()) cursor_ += char_len(line_, cursor_);
        break;
      case kScanHome:
        cursor_ = 0;
        break;
      case kScanEnd:
        cursor_ = line_.size();
        break;
      case kScanDelete:
        delete_at_cursor();
        return;
      case kScanF1:
        copy_from_template();
        break;
      case kScanF3:
        while (copy_from_template()) {}
        break;
      case kScanUp:
        if (!history_ || recall_ == 0) return;
        if (recall_ == history_->size()) draft_ = line_;
        --recall_;
        line_ = bounded(history_->at(recall_), capacity_);
        cursor_ = line_.size();
        break;
      case kScanDown:
        if (!history_ || recall_ >= history_->size()) return;
        ++recall_;
        line_ = recall_ == history_->size() ? draft_ : bounded(history_->at(recall_), capacity_);
        cursor_ = line_.size();
        break;
      default:
        return;  // a special key the line has no use for
    }
    show();
  }

  void insert(const std::string& ch) {
    if (line_.size() + ch.size() > capacity_) {
      result_.refused = true;
      return;
    }
    line_.insert(cursor_, ch);
    cursor_ += ch.size();
    show();
  }

  void delete_at_cursor() {
    if (cursor_ >= line_.size()) return;
    line_.erase(cursor_, char_len(line_, cursor_));
    show();
  }

  // The template's character at the cursor's position over the line's
  // character(s) there, as DOS's line input copies the previous line.
  bool copy_from_template() {
    std::size_t from = boundary_from(template_, cursor_);
    if (from >= template_.size()) return false;
    std::size_t n = char_len(template_, from);
    std::size_t end = cursor_;
    while (end < line_.size() && end - cursor_ < n) end += char_len(line_, end);
    if (line_.size() - (end - cursor_) + n > capacity_) {
      result_.refused = true;
      return false;
    }
    line_.replace(cursor_, end - cursor_, template_, from, n);
    cursor_ += n;
    return true;
  }

  void show() { paint_.show(line_, cursor_); }

  int byte(int timeout_ms) {
    if (held_ != kNone) {
      int b = held_;
      held_ = kNone;
      return b;
    }
    return next_(timeout_ms);
  }

  std::size_t capacity_;
  LineHistory* history_;
  std::string& template_;
  const std::function<int(int)>& next_;
  bool esc_pairs_;
  Painter paint_;
  std::size_t recall_;  // the history line shown; size(): the line being typed
  std::string line_, draft_;
  std::size_t cursor_ = 0;
  int held_ = kNone;
  LineResult result_;
};

std::string& shared_template() {
  static std::string t;  // the system's previous line, whoever asked for it
  return t;
}

detail::ScreenProbe g_probe = nullptr;

// Where the line starts and how wide the screen is. The console keeps a
// screen of its own whenever its output is a terminal and knows both without
// asking the terminal; set up here in case nothing was written yet. Without
// one the line is drawn as a line that does not wrap.
LineScreen ask_screen() {
  LineScreen screen;
  host_screen::active();
  int col = 0, width = 0;
  if (g_probe && g_probe(col, width) && width >= 2 && col >= 1 && col <= width) screen = {col, width};
  return screen;
}

// A line of a stdin that is no terminal, as it stands: nothing past it is
// read, CR before the LF is dropped.
LineResult piped_line(std::size_t capacity) {
  LineResult r;
  bool whole = false;
  std::string typed = detail::take_typed_ahead(whole);
  r.any_key = whole || !typed.empty();
  if (!whole) {
    for (;;) {
      int b = detail::read_unbuffered();
      if (b == -2) {
        r.end = LineEnd::kEndOfInput;
        break;
      }
      r.any_key = true;
      if (b == '\n') break;
      // Kept a little beyond the capacity: enough to see that it was passed.
      if (typed.size() <= capacity + 1) typed += static_cast<char>(b);
    }
  }
  while (!typed.empty() && typed.back() == '\r') typed.pop_back();
  r.text = bounded(typed, capacity);
  r.refused = r.text.size() < typed.size();
  return r;
}

}  // namespace

void detail::set_screen_probe(ScreenProbe probe) { g_probe = probe; }
detail::ScreenProbe detail::screen_probe() { return g_probe; }

LineResult run_line_editor(std::size_t capacity, LineHistory* history, std::string& line_template,
                           LineScreen screen, const std::function<int(int timeout_ms)>& next,
                           const std::function<void(std::string_view)>& echo, bool esc_pairs) {
  return Editor(capacity, history, line_template, screen, next, echo, esc_pairs).run();
}

LineResult input_line(std::size_t capacity, LineHistory* history) {
  const std::function<void(std::string_view)> echo = [](std::string_view s) { write(s); };
  // A terminal is raw before the prompt is drawn, so that no key typed as
  // soon as it shows goes through the cooked terminal's own editing.
  if (detail::key_side() == detail::KeySide::kTerminal) init();
  flush();
  switch (detail::key_side()) {
    case detail::KeySide::kPipe:
      return piped_line(capacity);
    case detail::KeySide::kSource: {
      const std::function<int(int)> next = [](int t) { return read_byte(t); };
      return run_line_editor(capacity, history, shared_template(), LineScreen{}, next, echo, false);
    }
    case detail::KeySide::kTerminal:
      break;
  }
  const LineScreen screen = ask_screen();
  const std::function<int(int)> next = [](int t) { return read_byte(t); };
  // The terminal's lone ESC is told from an Alt-key by the pause after it.
  return run_line_editor(capacity, history, shared_template(), screen, next, echo, true);
}

std::string read_line(std::size_t max_len) {
  LineResult r = input_line(max_len);
  if (r.end == LineEnd::kBreak) {
    write("\r\n");
    return std::string();
  }
  // A line the keys ended in the middle of (a hang-up, the end of a test's
  // keys) was never given: it is abandoned, as the cooked terminal did, so
  // that no half-typed name is ever acted on.
  if (r.end == LineEnd::kEndOfInput) return std::string();
  return r.text;
}

}  // namespace dos::con
