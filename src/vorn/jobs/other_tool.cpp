// The user's own support tool (T) and the compiler file _LCC opened in the
// editor ("_"). Both run one command through the command processor while
// VORN waits, with the terminal handed over around it.
#include <cstring>

#include "session/outside.h"
#include "jobs/jobs.h"
#include "jobs/build_text.h"
#include "screenkit/screenkit.h"

namespace vorn {
namespace {

using build::compose;
using build::kPathCap;
using build::kToolCommandCap;

constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 10;

enum class Marker { kNone, kFile, kFileAndWait, kProgram };

struct MarkerAt {
  Marker kind = Marker::kNone;
  int position = 0;  // from 1
};

// Only the first marker counts: the command ends where it stands, so a
// later marker would be cut off anyway.
MarkerAt first_marker(const char* tool) {
  static constexpr struct {
    const char* text;
    Marker kind;
  } kMarkers[] = {{"$F", Marker::kFile},        {"$f", Marker::kFile},    {"$S", Marker::kFileAndWait},
                  {"$s", Marker::kFileAndWait}, {"$E", Marker::kProgram}, {"$e", Marker::kProgram}};
  MarkerAt first;
  for (const auto& m : kMarkers) {
    int p = str_find(tool, m.text);
    if (p > 0 && (first.position == 0 || p < first.position)) first = {m.kind, p};
  }
  return first;
}

void refuse_long_command() {
  build::show_refusal(kMessageColumn, kMessageRow, "［コマンドラインが長すぎます！］");
}

// The makefile's list of sources: its first line from the third character.
// (However long the list, the command's own limit decides whether it fits.)
bool makefile_sources(const Session& s, char* out) {
  char path[kPathCap + 1];
  build::MakefileHead head;
  if (!build::source_path(s, s.selected_name(), path, kPathCap)) return false;
  build::read_makefile_head(path, head);
  if (!head.opened) {
    show_file_error(kMessageColumn, kMessageRow, path, 0);
    return false;
  }
  // A first line past the 255 characters the link screen writes is a source
  // list too long for any command line, not something else.
  if (head.first_state == build::LineRead::kTooLong && head.first[0] == '#') {
    // The cut may fall inside a name: the words before the last blank decide.
    char kept[build::kMakefileLineCap + 1];
    std::strcpy(kept, head.first + 1);
    char* blank = std::strrchr(kept, ' ');
    if (blank != nullptr) *blank = '\0';
    if (build::is_plain_path_list(kept)) {
      refuse_long_command();
      return false;
    }
  }
  const std::size_t n = std::strlen(head.first);
  const bool listed =
      head.first_state == build::LineRead::kLine && n > 2 && build::is_plain_path_list(head.first + 2);
  if (!listed) {
    char text[kPathCap + 64];
    compose(text, sizeof text - 1, "［%sの１行目はソースの一覧では有りません！］", path);
    build::show_refusal(kMessageColumn, kMessageRow, text);
    return false;
  }
  std::strcpy(out, head.first + 2);
  return true;
}

// The text that replaces the marker; false (after a message) when there is
// none that can be put into a command line.
bool substitution(const Session& s, Marker kind, char* out, std::size_t cap) {
  const Config& c = s.cfg;
  if (kind == Marker::kProgram) {
    // A drive or directory entry names no program: its "<" would redirect.
    if (!compose(out, cap, "%s%s\\%s.%s", c.exe_drive, c.exe_dir, s.ml.base_name, exe_extension(s)) ||
        !build::is_plain_dos_path(out) || s.selected_name()[0] == '<') {
      build::show_refusal(kMessageColumn, kMessageRow, "［ファイルを選んで下さい！］");
      return false;
    }
    return true;
  }
  if (s.ml.list_mode == kMakeMode) return makefile_sources(s, out);
  // A drive or directory entry ("<SUB>", "< D >") names no file, and its
  // angle brackets would redirect the tool's input and output.
  if (!build::source_path(s, s.selected_name(), out, cap) || !build::is_plain_dos_path(out)) {
    build::show_refusal(kMessageColumn, kMessageRow, "［ファイルを選んで下さい！］");
    return false;
  }
  return true;
}


}  // namespace

void run_other_tool(Session& s) {
  const char* tool = s.cfg.tool;
  if (tool[0] == '\0') return;
  if (s.cfg.tool_cut) {
    // Cut to the field, the line would run without its marker or its end.
    build::show_refusal(kMessageColumn, kMessageRow, "［toolの設定が長すぎます！］");
    return;
  }
  MarkerAt marker = first_marker(tool);
  char command[kToolCommandCap + 1];
  if (marker.kind == Marker::kNone) {
    copy_text(command, kToolCommandCap, tool);
  } else {
    char text[build::kMakefileLineCap + 1];
    if (!substitution(s, marker.kind, text, build::kMakefileLineCap)) return;
    const std::size_t keep = static_cast<std::size_t>(marker.position - 1);
    if (keep + std::strlen(text) > kToolCommandCap) {
      refuse_long_command();
      return;
    }
    std::memcpy(command, tool, keep);
    std::strcpy(command + keep, text);
  }

  hand_over(s.con, true);
  run_command(s, command);
  if (marker.kind == Marker::kFileAndWait) {
    out(" -------  何かキーを押してください --------");
    get_key();
  }
  run_command(s, s.cfg.home_drive);
  run_command(s, "CD\\LSIC86");
  take_back(s.con);
}

void edit_compiler_file(Session& s) {
  char command[build::kEditorCommandCap + 1];
  if (!compose(command, build::kEditorCommandCap, "%s %s %s\\LSIC86\\BIN\\_LCC", s.cfg.edit, s.cfg.eop1,
               s.cfg.home_drive)) {
    refuse_long_command();
    return;
  }
  hand_over(s.con, true);
  run_command(s, command);
  take_back(s.con);
}

}  // namespace vorn
