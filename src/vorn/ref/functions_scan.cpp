// The user-function scanner: a character-by-character pass that turns
// comments, literals and everything between braces into blanks, then a test
// whether the remains of a piece look like a definition head standing alone
// on its line. Its quirks are kept on purpose (comment openers are counted,
// not matched; a lone double quote inside a character literal starts a
// string; a head with its "{" on the same line is not taken): users and
// their sources have grown around them.
#include "ref/functions_scan.h"
#include "encoding/sjis.h"

#include <cstring>
#include <initializer_list>

namespace vorn {

namespace {

void bump(std::int16_t& counter, int by) { counter = static_cast<std::int16_t>(counter + by); }

// Shift_JIS: a lead byte and a trail byte after it are one character.
bool is_double_byte(char lead, char trail) { return dos::sjis::is_pair(lead, trail); }

bool is_identifier_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Finds WORD in TEXT with no identifier byte on either side; with
// FOLLOWED_BY set, that byte must come right after the word instead.
bool find_word(const char* text, const char* word, char followed_by) {
  const std::size_t n = std::strlen(word);
  for (const char* p = std::strstr(text, word); p; p = std::strstr(p + 1, word)) {
    const bool left_ok = p == text || !is_identifier_byte(p[-1]);
    const char after = p[n];
    const bool right_ok = followed_by ? after == followed_by : !is_identifier_byte(after);
    if (left_ok && right_ok) return true;
  }
  return false;
}

}  // namespace

bool contains_word(const char* text, const char* word) { return find_word(text, word, '\0'); }

void blank_piece(FunctionScanState& st, char* p, std::size_t len) {
  for (std::size_t i = 0; i < len; ++i) {
    // p[len] is the NUL, so the look at the next byte never leaves the piece.
    const char next = p[i + 1];
    if (is_double_byte(p[i], next)) {
      // A Japanese character in a string or a comment is one character: its
      // second byte may be 0x5C, which must not escape the closing quote of
      // a string such as "機能", nor count as a brace (0x7B, 0x7D). It is
      // blanked or kept whole, as its first byte would be.
      const bool blanked = st.comment_depth != 0 || st.double_quotes % 2 != 0 || st.single_quotes % 2 != 0 ||
                           st.brace_depth != 0;
      if (blanked) p[i] = p[i + 1] = ' ';
      ++i;
      continue;
    }
    if (st.double_quotes % 2 == 0) {
      if (p[i] == '/' && next == '*') bump(st.comment_depth, 1);
      if (p[i] == '*' && next == '/') {
        bump(st.comment_depth, -1);
        p[i] = ' ';
        p[i + 1] = ' ';
      }
      if (st.comment_depth != 0) {
        p[i] = ' ';
        continue;
      }
    }
    if (p[i] == '\\' && p[i + 1] == '\\') p[i] = p[i + 1] = ' ';
    if (p[i] == '\\' && p[i + 1] == '\'') p[i] = p[i + 1] = ' ';
    if (p[i] == '\\' && p[i + 1] == '"') p[i] = p[i + 1] = ' ';
    if (p[i] == '"') {
      bump(st.double_quotes, 1);
      p[i] = ' ';
    }
    if (st.double_quotes % 2 != 0) {
      p[i] = ' ';
      continue;
    }
    if (p[i] == '\'') {
      bump(st.single_quotes, 1);
      p[i] = ' ';
    }
    if (st.single_quotes % 2 != 0) {
      p[i] = ' ';
      continue;
    }
    if (p[i] == '{') {
      bump(st.brace_depth, 1);
      continue;
    }
    if (p[i] == '}') {
      bump(st.brace_depth, -1);
      continue;
    }
    if (st.brace_depth != 0) p[i] = ' ';
  }
}

FunctionPiece recognise_piece(const char* piece) {
  FunctionPiece r;
  if (piece[0] == '#') return r;
  if (!std::strchr(piece, '(') || !std::strchr(piece, ')')) return r;
  if (std::strchr(piece, ';') || std::strchr(piece, '{')) return r;

  const char* start = piece;
  // Leading blanks are stripped from the 80 characters kept, not before them.
  const char* limit = piece;
  while (*limit && limit - piece < kDeclarationLen) ++limit;
  while (start < limit && (*start == ' ' || *start == '\t')) ++start;
  const std::size_t decl_len = static_cast<std::size_t>(limit - start);
  std::memcpy(r.declaration, start, decl_len);
  r.declaration[decl_len] = '\0';

  // A "(" beyond the kept characters leaves no head to speak of.
  const char* paren = std::strchr(r.declaration, '(');
  if (!paren) return r;
  const std::size_t head_len = static_cast<std::size_t>(paren - r.declaration);
  std::memcpy(r.head, r.declaration, head_len);
  r.head[head_len] = '\0';
  for (char* q = r.head; *q; ++q)
    if (*q == '\t') *q = ' ';

  // Keywords count only as whole words, so verify, notify and elsewhere
  // are functions like any other.
  for (const char* keyword : {"if", "else", "switch", "while"})
    if (contains_word(r.head, keyword)) return r;
  if (r.head[0] == '\0') return r;
  r.is_definition = true;
  return r;
}

FunctionPiece scan_piece(FunctionScanState& st, char* piece, std::size_t len) {
  ++st.line;
  blank_piece(st, piece, len);
  return recognise_piece(piece);
}

bool make_prototype(const FunctionPiece& piece, char* out, std::size_t capacity) {
  if (capacity < kPrototypeLen + 1) return false;
  bool typed = false;
  // A substring test on purpose: "print" holds "int", "pointer" too.
  for (const char* type : {"int", "void", "char", "long", "short", "float", "double"})
    if (std::strstr(piece.head, type)) typed = true;
  out[0] = '\0';
  if (!typed) std::strcpy(out, "int ");
  std::strcat(out, piece.declaration);
  // main has no prototype; domain and remain do.
  if (find_word(out, "main", '(')) return false;
  char* close = std::strchr(out, ')');
  if (close) {
    close[1] = '\0';
  } else {
    // The parameter list runs past the kept characters: give what there is,
    // without the line end, so the cut is visible in the scratch file.
    std::size_t n = std::strlen(out);
    while (n > 0 && (out[n - 1] == '\n' || out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
    out[n] = '\0';
  }
  std::strcat(out, ";");
  return true;
}

}  // namespace vorn
