// The machine's buffered line input: the line a program asks the system for
// (the command processor's prompt, a name typed into a dialog), read from raw
// keys and echoed through the console, edited as DOS's line input was and as
// a terminal user expects besides.
//
// Keys (DOS console bytes, after the key translation of console_io.h):
//   text            single-byte characters and whole Shift_JIS characters
//                   go in at the cursor while they fit (a double-byte
//                   character whole or not at all)
//   Backspace (08)  removes the character left of the cursor
//   Delete (7F, 00 53) removes the character under the cursor
//   Left/Right (00 4B / 00 4D), Home/End (00 47 / 00 4F)  move the cursor
//   Esc (1B)        empties the line
//   F1 / F3 (00 3B / 00 3D)  copy one / all of the previous line's characters
//                   from the cursor's position on, over what stands there
//   Up/Down (00 48 / 00 50)  earlier lines, where the caller keeps a history
//   Ctrl-C (03)     abandons the line; Return (0D, or 0A) ends it
//   Ctrl-D (04)     on an empty line: the end of input (as if nothing came)
// Any other key is ignored, never typed into the line.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace dos::con {

// Lines entered earlier, for Up/Down at a command prompt: the newest last,
// no empty line, no line twice in a row, at most KEEP lines.
class LineHistory {
 public:
  explicit LineHistory(std::size_t keep = 32) : keep_(keep) {}
  void add(const std::string& line);
  std::size_t size() const { return lines_.size(); }
  const std::string& at(std::size_t i) const { return lines_[i]; }  // 0: the oldest

 private:
  std::size_t keep_;
  std::deque<std::string> lines_;
};

enum class LineEnd {
  kReturn,      // Return ended the line
  kBreak,       // Ctrl-C abandoned it (the text is empty)
  kEndOfInput,  // the keys ended, or Ctrl-D on an empty line (the text is
                // what was typed by then)
};

struct LineResult {
  std::string text;
  LineEnd end = LineEnd::kReturn;
  bool refused = false;  // a character was typed that did not fit
  bool any_key = false;  // anything was read (not for Ctrl-D on an empty line)
};

// Reads one line of at most CAPACITY bytes in CP932. On a terminal the keys
// are read raw (the terminal is left raw afterwards) and the line is echoed
// and redrawn through write(), where the console's own screen says the line
// starts and how wide it is; with a test's key source likewise,
// echoed into its screen sink, as a line that does not wrap. A stdin that is no terminal gives its next line as
// it stands, unechoed (cut to CAPACITY without splitting a character).
// HISTORY, when given, offers Up/Down and receives the line.
LineResult input_line(std::size_t capacity, LineHistory* history = nullptr);

// Where the line stands on the screen: the column (from 1) of its first
// cell, and the screen's width. Column 0: not known; the line is then
// redrawn as one that never wraps (left by Backspace, right by ESC[nC).
struct LineScreen {
  int column = 0;
  int width = 80;
};

// The editor itself, for tests and for input_line: keys from NEXT (as
// read_byte: a byte, -1 none in time, -2 the end), echo into ECHO. TEMPLATE
// is the previous line (F1/F3), replaced by the line when Return ends it with
// some text. ESC_PAIRS: an ESC with another key right behind it is one key
// (a terminal's Alt-key) and ignored, rather than Esc and a key.
LineResult run_line_editor(std::size_t capacity, LineHistory* history, std::string& line_template,
                           LineScreen screen, const std::function<int(int timeout_ms)>& next,
                           const std::function<void(std::string_view)>& echo, bool esc_pairs);

}  // namespace dos::con
