// The lists of marked sources that make up a makefile's lines: dependencies,
// the assembler sources to assemble, and the objects to link.
#include <cstring>

#include "jobs/jobs.h"
#include "jobs/build_text.h"
#include "screenkit/screenkit.h"

namespace vorn {
namespace {

char list_buffer[build::kMakefileLineCap + 1];

// The suffix of one marked entry in a list, by the entry's kind; nullptr
// when the entry has no place in that list.
const char* item_suffix(const char* name, int kind) {
  if (str_find(name, ".C") > 0) return kind == 2 ? nullptr : ".OBJ ";
  if (str_find(name, ".A86") > 0) return kind == 3 ? ".OBJ " : ".A86 ";
  if (str_find(name, ".ASM") > 0) return kind == 3 ? ".OBJ " : ".ASM ";
  return nullptr;
}

}  // namespace

// Returns nullptr when the prefix and the items do not fit in one makefile
// line: a list is never cut inside a path.
const char* build_source_list(Session& s, const char* prefix, int kind) {
  char* out = list_buffer;
  out[0] = '\0';
  if (!append_text(out, build::kMakefileLineCap, prefix)) return nullptr;
  for (int i = 1; i <= s.ft.entry_count && i < kSlotCount; ++i) {
    if (s.ft.link_marks[i] == 0) continue;
    const char* name = s.ft.entries[i];
    const char* suffix = item_suffix(name, kind);
    if (suffix == nullptr) continue;
    char base[kSlotLen];
    int dot = str_find(name, ".");
    copy_text(base, kSlotLen - 1, name);
    if (dot > 0) base[dot - 1] = '\0';
    char item[build::kPathCap + 1];
    if (!build::compose(item, build::kPathCap, "%s%s\\%s%s", s.cfg.src_drive, s.cfg.src_dir, base, suffix))
      return nullptr;
    if (!append_text(out, build::kMakefileLineCap, item)) return nullptr;
  }
  return out;
}

}  // namespace vorn
