// A UTF-8 view of a DOS text for a host editor that cannot read Shift_JIS,
// and the way back. The view has LF line ends; writing back puts every line
// the edit left alone back byte for byte, with its own line end, and gives
// new or changed lines the line end most of the file uses (CR LF for a new
// file). Pure: bytes in, bytes out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct DosText {
  struct Line {
    std::string bytes;  // Shift_JIS, without its line end
    std::string view;   // the same in UTF-8
    std::string end;    // "\r\n", "\n" or "" (a last line without one)
  };
  std::vector<Line> lines;
};

// The lines of BYTES when they are Shift_JIS that converts to UTF-8 and back
// to the very same bytes; none otherwise (a lone lead byte, a byte pair that
// is no character), in which case the editor gets the file as it is.
std::optional<DosText> read_dos_text(const std::string& bytes);

// The UTF-8 text the editor is given.
std::string view_text(const DosText& text);

struct WriteBack {
  bool ok = false;
  std::string bytes;  // the new file when ok; else the edit with DOS line ends, in UTF-8
  long bad_line = 0;  // when not ok: the first line (from 1) that Shift_JIS cannot hold
};

// EDITED (what the editor saved of the view) made a DOS text again, next to
// ORIGINAL (an empty text for a new file).
WriteBack write_back(const DosText& original, const std::string& edited);

// Strict conversions; none when a character has no counterpart.
std::optional<std::string> sjis_to_utf8(const std::string& bytes);
std::optional<std::string> utf8_to_sjis(const std::string& text);

}  // namespace standin
