// The U command: the functions defined in the selected source, listed on
// the selection screen in function mode, with E to open the editor at one
// of them and W to append their prototypes to the scratch file VORN.TMP and
// open it, so that the declarations can be copied into a header.
#include <cstdio>
#include <cstring>
#include <memory>

#include "config/exit_path.h"
#include "list/list.h"
#include "machine/machine.h"
#include "ref/functions_scan.h"
#include "edit/edit.h"
#include "ref/ref.h"

namespace vorn {

namespace {

constexpr int kSourcePathLen = 119;
// Drive, directory and "\VORN.TMP" always fit; the path is never cut, since a
// cut path would name another file.
constexpr int kScratchPathLen = kDriveCap + kFieldCap + 1 + 8;

constexpr char kBlockHeader[] = "/*-----------------------------    関数宣言   --------------------- */";
constexpr char kBlockRule[] = "/*----------------------------------------------------------------- */";

struct FunctionScan {
  std::int16_t found = 0;  // definitions recorded in the FileTable
};

// One pass over the open source: heads into the FileTable (the first 255,
// up to line 32767, since function_lines cannot hold more), and, with OUT
// set, one prototype per definition (all of them) into OUT.
FunctionScan scan_source(Session& s, dos::File& source, dos::File* out) {
  FunctionScan result;
  FunctionScanState state;
  std::int16_t entry = 1;
  char piece[kSourcePieceLen + 1];
  while (source.gets(piece, sizeof piece)) {
    const FunctionPiece fp = scan_piece(state, piece, std::strlen(piece));
    if (!fp.is_definition) continue;
    if (out) {
      char prototype[kPrototypeLen + 1];
      if (make_prototype(fp, prototype, sizeof prototype)) out->printf("%s\n", prototype);
    }
    if (entry <= kMaxEntries && state.line <= kLastListedLine) {
      copy_text(s.ft.entries[entry], kHeadLen, fp.head);
      s.ft.function_lines[entry] = static_cast<std::int16_t>(state.line);
      ++entry;
      ++result.found;
    }
  }
  return result;
}

}  // namespace

void write_prototype_header(Session&, const char* path, dos::File& file) {
  const dos::DateTime t = dos::now();
  file.printf("/*  [%-40s] %4d/%02d/%02d  %02d:%02d:%02d */\n", path, t.year, t.month, t.day, t.hour,
              t.minute, t.second);
  file.printf("%s\n", kBlockRule);
}

namespace {

void run_function_list(Session& s) {
  char source_path[kSourcePathLen + 1];
  std::snprintf(source_path, sizeof source_path, "%s%s\\%s", s.cfg.src_drive, s.cfg.src_dir,
                s.selected_name());
  char scratch[kScratchPathLen + 1];
  std::snprintf(scratch, sizeof scratch, "%s%s\\VORN.TMP", s.cfg.src_drive, s.cfg.src_dir);

  bool write_pass = false;
  for (;;) {
    std::unique_ptr<dos::File> out;
    if (write_pass) {
      out = dos::File::open(scratch, "a");
      if (!out) {
        show_file_error(30, 12, scratch, 1);
        exit_path(s);
      }
      out->printf("%s\n", kBlockHeader);
      write_prototype_header(s, source_path, *out);
    }

    std::unique_ptr<dos::File> source = dos::File::open(source_path, "r");
    if (!source) {
      if (out) out->close();
      show_file_error(30, 12, source_path, 0);
      exit_path(s);
    }
    const FunctionScan scan = scan_source(s, *source, out.get());
    source->close();

    if (write_pass) {
      out->printf("\n");
      if (!out->close()) {
        // A short write (full disk) must not pass for a finished block.
        show_file_error(30, 12, scratch, 1);
        exit_path(s);
      }
      run_editor_in_source_dir(s, scratch, "");
      return;
    }

    if (scan.found == 0) return;
    s.ft.entry_count = scan.found;
    s.ft.first_file_index = 1;
    s.ft.first_source_index = 1;
    for (auto& mark : s.ft.link_marks) mark = 0;
    s.ml.resume_index = 1;
    set_up_page(s);
    s.ls.page_drawn = 0;
    s.ml.list_mode = kFunctionMode;
    select_command(s);
    s.ml.list_mode = kMainMode;

    const std::int16_t chosen = s.cfg.cursor_index;
    if (s.ml.command_code == kCmdEdit) {
      if (chosen >= 1 && chosen <= scan.found) edit_at_line(s, source_path, s.ft.function_lines[chosen]);
      return;
    }
    if (s.ml.command_code != kCmdPrototypes) return;
    write_pass = true;
  }
}

}  // namespace

void list_user_functions(Session& s) {
  run_function_list(s);
  // The keys read in function mode (Q, E, W) are this command's own; the
  // main loop must not take them for its quit or edit.
  s.ml.command_code = kCmdFunctions;
}

}  // namespace vorn
