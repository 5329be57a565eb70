// Shift_JIS (code page 932, the DOS side) and UTF-8 (the host side): the
// machine's one conversion, for host names, the console and any program of
// the machine that needs it. What happens to bytes that do not convert is
// named by the caller.
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class Unconvertible {
  // The conversion fails (returns false): a byte sequence that is no
  // character of the source, one cut off at the end, or a character the
  // target has no exact form for. For names, where a near form would name
  // another file.
  kFail,
  // Each such character becomes "?" and the rest converts (returns true
  // unless the conversion cannot be had at all). For text shown or written.
  kQuestionMark,
};

bool utf8_to_cp932(std::string_view in, std::string& out, Unconvertible bad = Unconvertible::kFail);
bool cp932_to_utf8(std::string_view in, std::string& out, Unconvertible bad = Unconvertible::kFail);

// UTF-8 of the one double-byte character LEAD TRAIL, "" when CP932 has none;
// kept once converted, for the screen paths that convert a cell at a time.
// Not for use from several threads at once.
const std::string& double_byte_utf8(unsigned char lead, unsigned char trail);

}  // namespace dos
