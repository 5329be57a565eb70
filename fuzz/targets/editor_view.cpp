// Both views of a DOS text (UTF-8 and the bytes themselves) and their way
// back: any bytes come back byte for byte when the view is saved unchanged,
// and an edit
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
    for (standin::ViewKind kind : {standin::ViewKind::kUtf8, standin::ViewKind::kBytes}) {
      const standin::DosText text = standin::read_dos_text(file, kind);
      standin::WriteBack same = standin::write_back(text, standin::view_text(text));
      if (!same.ok || same.bytes != file) std::abort();
      standin::WriteBack edited = standin::write_back(text, bytes.substr(half));
      if (!edited.ok && edited.bad_line <= 0) std::abort();
    }
  }
  return 0;
}
