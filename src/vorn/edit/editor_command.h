// Command lines the source tools hand to the command processor, and the
// editor kinds whose line options VORN knows. A command line is built in a
// fixed buffer; a text that would not fit is never cut (a cut path would name
// another file), the command is refused instead and nothing of it runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "session/session.h"

namespace vorn {

// The command processor takes a line of at most 126 characters; every
// command of the source tools is bounded by that, not counting the line feed
// some of them end with.
constexpr std::size_t kCommandLineCap = 126;

class CommandLine {
 public:
  CommandLine() { buf_[0] = '\0'; }
  // Appends TEXT; a text that does not fit marks the line as too long and
  // leaves it as it was.
  CommandLine& add(const char* text);
  CommandLine& add_number(long n);
  // The final line feed, kept outside the capacity.
  CommandLine& end_line();
  bool fits() const { return !over_; }
  const char* text() const { return buf_; }
  std::size_t size() const { return len_; }

 private:
  char buf_[kCommandLineCap + 2];  // + line feed + NUL
  std::size_t len_ = 0;
  bool over_ = false;
  bool ended_ = false;
};

// True when every line fits; otherwise tells the user that the command is
// too long (so that the caller runs none of them).
bool lines_fit(Session& s, const CommandLine* lines, std::size_t count);
void run_lines(Session& s, const CommandLine* lines, std::size_t count);
// The refusal message with a key wait.
void refuse_long_command(Session& s);

enum class EditorKind { kSE3, kVZ, kJED, kOther };

// Found afresh from the text of `edit`, case-sensitively: "SE3", then "VZ",
// then "JED"; anything else is an editor VORN knows no line option for.
EditorKind editor_kind(const char* edit);

// The selected name up to, not including, its first "." (the whole name when
// it has none).
void name_base(const char* name, char* base, std::size_t capacity);

}  // namespace vorn
