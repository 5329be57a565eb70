// Byte-level text helpers of the command processor. Command lines are CP932:
// a trail byte may be "\", "|" or a letter, so every scan steps over whole
// characters and only single-byte letters are ever folded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding/sjis.h"

namespace vcom {

using dos::sjis::char_len;
using dos::sjis::is_lead;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Upper-cases single-byte letters; trail bytes are left alone.
std::string upper(std::string_view s);
std::string lower_ascii(std::string_view s);
bool iequal(std::string_view a, std::string_view b);
// True when S begins with WORD (case-insensitively) and WORD is followed by
// the end or a blank.
bool starts_with_word(std::string_view s, std::string_view word);

std::string_view trim(std::string_view s);
std::string_view trim_left(std::string_view s);
std::string_view trim_right(std::string_view s);

// Index of the last "\" that is a real separator (not a trail byte), or npos.
std::size_t last_separator(std::string_view s);
// Index of the first single-byte character C outside double-byte pairs, or npos.
std::size_t find_char(std::string_view s, char c, std::size_t from = 0);
// True when S holds ":" or a real "\".
bool looks_like_path(std::string_view s);

std::string to_decimal(long long v);
// V right-aligned in WIDTH columns.
std::string pad_left(std::string_view v, std::size_t width);
std::string pad_right(std::string_view v, std::size_t width);

}  // namespace vcom
