// Shift_JIS (CP932) bytes, for every program of the machine: which byte
// starts a double-byte character, how long the character at a position is,
// and the splitting and folding that must never take a trail byte for a
// character of its own (the trail of ソ is "\", that of ポ is "|", and 0x61-0x7A
// are trail bytes as well as lower-case letters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dos::sjis {

constexpr bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool is_trail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
// A lead byte followed by a byte that can be its trail.
constexpr bool is_pair(char lead, char trail) {
  return is_lead(static_cast<unsigned char>(lead)) && is_trail(static_cast<unsigned char>(trail));
}

// Length in bytes of the character that starts at I: 2 for a lead byte with a
// byte after it, else 1. A lead byte at the end stands alone.
constexpr std::size_t char_len(std::string_view s, std::size_t i) {
  return (is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// The longest prefix of TEXT of at most MAX bytes that does not end between
// the two bytes of a character.
std::size_t fitting_length(std::string_view text, std::size_t max);

// Upper-cases single-byte letters only, as DOS folds names; trail bytes stay.
std::string upper_dos(std::string_view s);
void upper_dos_in_place(char* s);
// Lower-cases single-byte letters only.
std::string lower_dos(std::string_view s);
void lower_dos_in_place(char* s);

// Index of the last C that is a character of its own, or npos.
std::size_t last_of(std::string_view s, char c);
// Index of the last path separator ("\" or "/") that is not a trail byte, or npos.
std::size_t last_separator(std::string_view s);
// Splits at "\" and "/" that are not trail bytes (empty pieces kept).
std::vector<std::string> split_dos_path(std::string_view s);
// True when S holds a double-byte character whose trail byte is 0x5C.
bool has_5c_trail(std::string_view s);

// The words of S between blanks (space and tab). A blank is never a trail
// byte, so no double-byte character is ever cut.
std::vector<std::string_view> split_blanks(std::string_view s);

}  // namespace dos::sjis
