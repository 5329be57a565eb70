// The line scanner behind the user-function list: it blanks comments,
// string and character literals and function bodies out of each piece of a
// C source, and decides whether what is left is the head of a definition.
// It knows nothing of files or screens, so that it can be tested and fuzzed
// on its own: pieces in, heads and prototypes out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorn {

constexpr int kSourcePieceLen = 253;  // a longer source line gives several pieces
constexpr int kDeclarationLen = 80;   // the declaration text keeps this many characters
constexpr int kHeadLen = 40;          // what a FileTable slot keeps of a head
constexpr int kPrototypeLen = kDeclarationLen + 5;  // "int " + declaration + ";"
constexpr std::int32_t kLastListedLine = 32767;     // function_lines is 16-bit

// State carried from piece to piece through one pass over a source. The
// counters are 16-bit like the originals; only their parity and sign matter,
// so wrapping round changes nothing a user could see.
struct FunctionScanState {
  std::int16_t comment_depth = 0;
  std::int16_t double_quotes = 0;
  std::int16_t single_quotes = 0;
  std::int16_t brace_depth = 0;
  std::int32_t line = 0;  // pieces seen so far (the current piece's number)
};

// What one piece turned out to be.
struct FunctionPiece {
  bool is_definition = false;
  char declaration[kDeclarationLen + 1] = "";  // leading blanks removed
  char head[kDeclarationLen + 1] = "";         // before the first "(", tabs as blanks
};

// Blanks comments, literals and brace contents of PIECE in place (LEN bytes,
// NUL-terminated), carrying STATE across pieces.
void blank_piece(FunctionScanState& state, char* piece, std::size_t len);

// Recognition on a blanked piece.
FunctionPiece recognise_piece(const char* piece);

// One whole step: counts the piece, blanks it and recognises it.
FunctionPiece scan_piece(FunctionScanState& state, char* piece, std::size_t len);

// The prototype line for a definition (without a line end), or false when
// the definition of main gets none.
bool make_prototype(const FunctionPiece& piece, char* out, std::size_t capacity);

// True when WORD occurs in TEXT as a whole C identifier.
bool contains_word(const char* text, const char* word);

}  // namespace vorn
