// The UTF-8 view of a DOS text and its way back: any bytes that make a view
// come back byte for byte when the view is saved unchanged, and an edit
// (the input's second half taken as what the editor saved) gives either a
// Shift_JIS text or a refusal with the line that held the character.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sjis_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t half = size / 2;
  for (const std::string& file : {bytes, bytes.substr(0, half)}) {
    std::optional<standin::DosText> text = standin::read_dos_text(file);
    if (!text) continue;
    standin::WriteBack same = standin::write_back(*text, standin::view_text(*text));
    if (!same.ok || same.bytes != file) std::abort();
    standin::WriteBack edited = standin::write_back(*text, bytes.substr(half));
    if (!edited.ok && edited.bad_line <= 0) std::abort();
  }
  return 0;
}
