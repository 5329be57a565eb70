// A DOS text as a host editor is given it, and the way back. Every file an
// editor opens is such a view: UTF-8 on a UTF-8 terminal, the Shift_JIS
// bytes themselves on a Shift_JIS one, with LF line ends either way. Writing
// back puts every line the edit left alone back byte for byte, with its own
// line end; a changed line is made Shift_JIS again with each character in
// the byte form this file gave it (CP932 has two forms for some characters),
// and with the line end of the line it replaced. Pure: bytes in, bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// How a view shows its text.
enum class ViewKind {
  kUtf8,   // UTF-8; a byte that is no character shows as U+F780 + (byte - 0x80)
  kBytes,  // the file's own bytes
};

// Code point of the view character a byte that is no Shift_JIS character
// stands for (bytes 0x80-0xFF only; ASCII is always itself).
constexpr char32_t kByteStandIn = 0xF700;

struct DosText {
  struct Line {
    std::string bytes;  // Shift_JIS, without its line end
    std::string view;   // as the view shows it
    std::string end;    // "\r\n", "\n" or "" (a last line without one)
  };
  ViewKind kind = ViewKind::kUtf8;
  std::vector<Line> lines;
  // The form each character with two byte forms has in this file (the first
  // one met), and the bytes that stood for no character.
  std::map<char32_t, std::uint16_t> forms;
  std::vector<bool> stray_bytes = std::vector<bool>(256, false);
};

DosText read_dos_text(const std::string& bytes, ViewKind kind);

// The text the editor is given.
std::string view_text(const DosText& text);

struct WriteBack {
  bool ok = false;
  std::string bytes;  // the new file when ok; else the edit with DOS line ends, as the view had it
  long bad_line = 0;  // when not ok: the first line (from 1) that Shift_JIS cannot hold
};

// EDITED (what the editor saved of the view) made a DOS text again, next to
// ORIGINAL (an empty text for a new file).
WriteBack write_back(const DosText& original, const std::string& edited);

// Shift_JIS bytes as UTF-8, each byte that is no character as its stand-in.
std::string sjis_to_view_utf8(const std::string& bytes);
// Strict conversions; none when a character has no counterpart.
std::optional<std::string> sjis_to_utf8(const std::string& bytes);
std::optional<std::string> utf8_to_sjis(const std::string& text);

}  // namespace standin
