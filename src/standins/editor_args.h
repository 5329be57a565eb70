// The command line of an editor stand-in (SE3, VZ, JED and the host
// editors' own names) turned into a host editor's: which files, the line the
// editor is asked to start at, and how the host editor is told so.
#pragma once

#include <string>
#include <vector>

namespace standin {

// How the DOS side writes the line option: SE3 "-J<n>", VZ "-<n>", JED and
// the host editors' names "+<n>".
enum class EditorStyle { kSE3, kVZ, kPlus };

struct EditRequest {
  std::vector<std::string> files;  // the file the line belongs to first
  long line = 0;                   // 0: no line asked for
};

// The line belongs to the file written before the option (for "+<n>" with
// no file before it, to the file after it, as a host editor takes it; else
// to the first file). Only files and the line option come through: every
// other word beginning with "-" or "+" is an option, the DOS editor's own
// (-T4 -C -L) or a host editor's command (+cmd, -c, --cmd), and is dropped,
// so that nothing from a DOS command line can make the host editor run a
// command.
EditRequest parse_editor_args(EditorStyle style, const std::vector<std::string>& args);

// What the stand-in knows about a host editor, from its program name.
enum class EditorFamily { kVim, kEmacs, kJed, kNano, kMicro, kHelix, kOther };
EditorFamily family_of(const std::string& program_name);
// Editors that show two files in two windows of one screen and leave them
// all with one quit command.
bool has_windows(EditorFamily f);
// Editors that hold more than one file (in windows or as buffers to switch
// between).
bool holds_two_files(EditorFamily f);

// The error jump's request: a source and ERR.TXT after it.
bool is_error_jump(const EditRequest& req);

// What the stand-in adds for the editors it knows.
struct EditorExtras {
  bool utf8 = true;         // the views are UTF-8 (else the Shift_JIS bytes)
  std::string vim_script;   // a script vim runs once the files are read (the error list)
  std::string emacs_eval;   // Lisp emacs runs once the files are read (ERR.TXT's mode)
};

// The host editor's argument vector: EDITOR_WORDS (the editor command split
// on blanks), what keeps it from converting the views (they are what it
// reads and writes: LF line ends, UTF-8 or bytes), the line, and the files,
// each a path that cannot be taken for an option. Two files go into two
// windows or two buffers where the editor has them, the first file (the one
// the line belongs to) current; for the error jump an editor that holds one
// file gets the source alone.
std::vector<std::string> host_editor_argv(const std::vector<std::string>& editor_words, EditorFamily family,
                                          const EditRequest& req, const EditorExtras& extras = {});

}  // namespace standin
