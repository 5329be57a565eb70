// Bounded command lines and the editor kinds of the source tools.
#include "edit/editor_command.h"

#include <cstdio>
#include <cstring>

#include "session/outside.h"
#include "screenkit/screenkit.h"

namespace vorn {

CommandLine& CommandLine::add(const char* text) {
  // A refusal sticks: shorter pieces added later are dropped too, so the text never has a gap.
  // Adding after end_line() also marks the line as too long.
  if (over_ || ended_) {
    over_ = true;
    return *this;
  }
  std::size_t n = std::strlen(text);
  // len_ exceeds the cap only once ended_ is set, which returned above, so this unsigned
  // subtraction cannot wrap.
  if (n > kCommandLineCap - len_) {
    over_ = true;
    return *this;
  }
  std::memcpy(buf_ + len_, text, n);
  len_ += n;
  buf_[len_] = '\0';
  return *this;
}

CommandLine& CommandLine::add_number(long n) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", n);
  return add(digits);
}

CommandLine& CommandLine::end_line() {
  if (!over_ && !ended_) {
    // After 126 characters the line feed takes index 126 and the NUL 127, the last byte of buf_.
    buf_[len_++] = '\n';
    buf_[len_] = '\0';
    ended_ = true;
  }
  return *this;
}

bool lines_fit(Session& s, const CommandLine* lines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!lines[i].fits()) {
      refuse_long_command(s);
      return false;
    }
  }
  return true;
}

void run_lines(Session& s, const CommandLine* lines, std::size_t count) {
  // fits() is not checked here, so lines_fit() must have passed the same lines first.
  for (std::size_t i = 0; i < count; ++i) run_command(s, lines[i].text());
}

void refuse_long_command(Session& s) {
  (void)s;
  normal_attr();
  clear_screen();
  draw_title_line();
  normal_attr();
  show_message(21, 12, "［コマンド行が長すぎて実行できません！］", 1, 0);
}

EditorKind editor_kind(const char* edit) {
  // The order decides when several names occur: "VZ\JED" is kVZ.
  if (std::strstr(edit, "SE3")) return EditorKind::kSE3;
  if (std::strstr(edit, "VZ")) return EditorKind::kVZ;
  if (std::strstr(edit, "JED")) return EditorKind::kJED;
  return EditorKind::kOther;
}

void name_base(const char* name, char* base, std::size_t capacity) {
  std::size_t n = 0;
  while (name[n] != '\0' && name[n] != '.' && n < capacity) ++n;
  // base needs capacity + 1 bytes; "A.B.C" gives "A".
  std::memcpy(base, name, n);
  base[n] = '\0';
}

}  // namespace vorn
