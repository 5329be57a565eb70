// The command-line grammar (see parse.h).
#include "vcom/parse.h"

#include "vcom/text.h"

namespace vcom {

namespace {

// Calls F(i, n, in_quotes) for every character; F returns the number of
// bytes to skip instead of N when it consumed more.
template <class F>
void for_each_char(std::string_view s, F f) {
  // The flag flips before F is called, so F sees an opening quote as quoted and the closing one as
  // not. A quote that is never closed protects the rest of the text.
  bool quoted = false;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = char_len(s, i);
    if (n == 1 && s[i] == '"') quoted = !quoted;
    // F sees whole characters: stepping by char_len keeps the second byte of a double-byte
    // character from being tested as "|" or a quote.
    std::size_t step = f(i, n, quoted);
    i += step ? step : n;
  }
}

bool is_word_delimiter(char c) { return is_blank(c) || c == ',' || c == ';' || c == '='; }

// Wider than is_word_delimiter, since an internal command may have its argument squashed on:
// "DIR/W" stops at "/" and "CD.." at the first ".". A character not listed, such as "-" or a
// digit, stays part of the name.
bool ends_command_name(char c) {
  switch (c) {
    case ' ': case '\t': case '/': case '\\': case '.': case ';': case ',': case '=': case '+':
    case ':': case '[': case ']': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

}  // namespace

// N bars outside quotes give N + 1 segments, blanks kept: "A||B" gives "A", "" and "B", while a
// "|" inside quotes stays in its segment.
std::vector<std::string> split_pipeline(std::string_view line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for_each_char(line, [&](std::size_t i, std::size_t n, bool quoted) -> std::size_t {
    if (n == 1 && line[i] == '|' && !quoted) {
      out.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
    return 0;
  });
  // The text after the last bar is added even when empty, so the result holds at least one
  // segment, also for an empty line.
  out.emplace_back(line.substr(start));
  return out;
}

// COMMAND is cleared before SEGMENT is read, so SEGMENT must not be a view of it. REDIR is not
// cleared: a side without an operator keeps what it held, so pass a fresh one. After false, both
// may be partly filled.
bool extract_redirections(std::string_view segment, std::string& command, Redirection& redir) {
  command.clear();
  bool quoted = false;
  std::size_t i = 0;
  while (i < segment.size()) {
    std::size_t n = char_len(segment, i);
    char c = segment[i];
    if (n == 1 && c == '"') quoted = !quoted;
    if (n == 1 && !quoted && (c == '>' || c == '<')) {
      bool append = false;
      std::size_t j = i + 1;
      if (c == '>' && j < segment.size() && segment[j] == '>') {
        append = true;
        ++j;
      }
      while (j < segment.size() && is_blank(segment[j])) ++j;
      // The target runs to a blank or the next operator, so "A>X<Y" gives output "X" and input "Y"
      // with no blanks needed between them.
      std::size_t t = j;
      while (t < segment.size()) {
        std::size_t m = char_len(segment, t);
        if (m == 1 && (is_blank(segment[t]) || segment[t] == '<' || segment[t] == '>' || segment[t] == '|'))
          break;
        t += m;
      }
      // Nothing was collected: the segment ended after the operator, or another operator follows
      // at once, as in "> <X".
      if (t == j) return false;
      std::string target(segment.substr(j, t - j));
      if (c == '<') {
        redir.input = target;
      } else {
        redir.output = target;
        // Set anew by each output operator, so in "A >>X >Y" the later ">" also clears the append
        // that came with X.
        redir.append = append;
      }
      i = t;
      continue;
    }
    command.append(segment.substr(i, n));
    i += n;
  }
  return true;
}

// A text that starts with a delimiter gives an empty NAME and the whole text as TAIL. Only NAME is
// put in upper case; TAIL keeps its case for the arguments.
CommandWord split_command_word(std::string_view text) {
  text = trim_left(text);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = char_len(text, i);
    if (n == 1 && ends_command_name(text[i])) break;
    i += n;
  }
  return CommandWord{upper(text.substr(0, i)), std::string(text.substr(i))};
}

// Unlike split_command_word this keeps ":", "\", "." and the case, which a path needs. "LCC/c X"
// gives "LCC" and "/c X".
std::string program_word(std::string_view text, std::string& rest) {
  text = trim_left(text);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = char_len(text, i);
    if (n == 1 && (is_blank(text[i]) || text[i] == '/')) break;
    i += n;
  }
  // REST is written before the word is copied out of TEXT, so TEXT must not be a view of the same
  // string.
  rest.assign(text.substr(i));
  return std::string(text.substr(0, i));
}

bool is_drive_change(std::string_view text, char& letter) {
  std::string_view t = trim(text);
  if (t.size() < 2 || t.size() > 3 || t[1] != ':') return false;
  if (t.size() == 3 && t[2] != '\\') return false;
  char c = t[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return false;
  letter = c;
  return true;
}

std::vector<std::string> split_program_args(std::string_view tail) {
  std::vector<std::string> out;
  std::string cur;
  // in_word is kept apart from cur so that a bare "" still counts as an argument, an empty one.
  // The tail -D"A B" "" gives -DA B and then an empty string.
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < tail.size();) {
    std::size_t n = char_len(tail, i);
    char c = tail[i];
    if (n == 1 && c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (n == 1 && is_blank(c) && !quoted) {
      if (in_word) out.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur.append(tail.substr(i, n));
      in_word = true;
    }
    i += n;
  }
  if (in_word) out.push_back(cur);
  return out;
}

// Runs of delimiters count as one, since an empty cur is not stored: A,,"B C" gives A and "B C".
// Because the quotes are kept, "" is a parameter of two characters and not a missing one.
std::vector<std::string> split_batch_args(std::string_view tail) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (std::size_t i = 0; i < tail.size();) {
    std::size_t n = char_len(tail, i);
    char c = tail[i];
    if (n == 1 && c == '"') quoted = !quoted;
    if (n == 1 && !quoted && is_word_delimiter(c)) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.append(tail.substr(i, n));
    }
    i += n;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// "/W/P A" gives "/W", "/P" and "A". A "/" starts a new word wherever it stands outside quotes, so
// "A/B" becomes "A" and "/B".
std::vector<std::string> split_words(std::string_view tail) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  auto flush = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < tail.size();) {
    std::size_t n = char_len(tail, i);
    char c = tail[i];
    if (n == 1 && c == '"') quoted = !quoted;
    if (n == 1 && !quoted && is_word_delimiter(c)) {
      flush();
    } else if (n == 1 && !quoted && c == '/' ) {
      flush();
      // The slash opens the new word, so a switch can be told from a name by its first character.
      cur.push_back(c);
    } else {
      cur.append(tail.substr(i, n));
    }
    i += n;
  }
  flush();
  return out;
}

// Works in one pass and never scans what it has put in: a "%" that comes from a parameter or from
// ENV stays as it is. "%%NAME%%" therefore gives "%NAME%".
std::string expand_batch_line(std::string_view line, const std::vector<std::string>& params,
                              const std::function<std::string(const std::string&)>& env) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = char_len(line, i);
    if (n != 1 || line[i] != '%') {
      out.append(line.substr(i, n));
      i += n;
      continue;
    }
    if (i + 1 >= line.size()) {  // a lone "%" at the end is dropped
      ++i;
      continue;
    }
    char next = line[i + 1];
    if (next == '%') {
      out.push_back('%');
      i += 2;
    } else if (next >= '0' && next <= '9') {
      // One digit only: "%10" is parameter 1 followed by "0".
      std::size_t k = static_cast<std::size_t>(next - '0');
      if (k < params.size()) out += params[k];
      i += 2;
    } else {
      // Tested after "%%" and the digits, so a name that begins with a digit is never looked up.
      // For "%path%" the lookup gets "PATH".
      std::size_t close = find_char(line, '%', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // lone "%": dropped, the rest stays
      } else {
        std::string name = upper(line.substr(i + 1, close - i - 1));
        if (!name.empty()) out += env(name);
        i = close + 1;
      }
    }
  }
  return out;
}

// The result is a view into LINE, valid only as long as LINE's text is. Blanks and "@" may be
// mixed: "@ @DIR" gives "DIR".
std::string_view strip_at(std::string_view line, bool& at) {
  at = false;
  std::size_t i = 0;
  while (i < line.size() && (is_blank(line[i]) || line[i] == '@')) {
    if (line[i] == '@') at = true;
    ++i;
  }
  return line.substr(i);
}

}  // namespace vcom
