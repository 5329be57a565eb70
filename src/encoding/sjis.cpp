// Shift_JIS byte helpers (see sjis.h).
#include "encoding/sjis.h"

namespace dos::sjis {

// Adds whole characters while they fit, so the result can be less than MAX. With the bytes 41 83
// 5C and MAX 2, the 41 fits, the pair would reach 3, and 1 is returned. A MAX of 0 gives 0.
std::size_t fitting_length(std::string_view text, std::size_t max) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = char_len(text, i);
    if (i + width > max) break;
    i += width;
  }
  return i;
}

std::string upper_dos(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); i += char_len(out, i)) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  }
  return out;
}

void upper_dos_in_place(char* s) {
  // The view takes its length from the terminating NUL once, before the loop. Folding never writes
  // a NUL, so the length holds while the bytes under the view change.
  const std::string_view view(s);
  for (std::size_t i = 0; i < view.size(); i += char_len(view, i)) {
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
  }
}

std::string lower_dos(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); i += char_len(out, i)) {
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

void lower_dos_in_place(char* s) {
  const std::string_view view(s);
  for (std::size_t i = 0; i < view.size(); i += char_len(view, i)) {
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
  }
}

std::size_t last_of(std::string_view s, char c) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += char_len(s, i)) {
    // The length test keeps a C in the lead byte range from matching the first half of a pair.
    if (s[i] == c && char_len(s, i) == 1) found = i;
  }
  return found;
}

std::size_t last_separator(std::string_view s) {
  std::size_t found = std::string_view::npos;
  for (std::size_t i = 0; i < s.size(); i += char_len(s, i)) {
    if ((s[i] == '\\' || s[i] == '/') && char_len(s, i) == 1) found = i;
  }
  return found;
}

std::vector<std::string> split_dos_path(std::string_view s) {
  // Starts with one empty piece, so even an empty S gives one part. "\A\" gives "", "A" and "".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = char_len(s, i);
    if (n == 1 && (s[i] == '\\' || s[i] == '/')) {
      parts.emplace_back();
    } else {
      parts.back().append(s.substr(i, n));
    }
    i += n;
  }
  return parts;
}

bool has_5c_trail(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); i += char_len(s, i)) {
    // A length of 2 guarantees that I + 1 is inside S, so the trail can be read without another
    // check.
    if (char_len(s, i) == 2 && s[i + 1] == '\\') return true;
  }
  return false;
}

std::vector<std::string_view> split_blanks(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // At the end of S after trailing blanks nothing was gathered, and the test keeps an empty word
    // out. The words point into S, so its bytes must outlive them.
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

}  // namespace dos::sjis
