// The command line of an editor stand-in (SE3, VZ) turned into a host
// editor's: which files, and the line the editor is asked to start at.
#pragma once

#include <string>
#include <vector>

namespace standin {

enum class EditorStyle { kSE3, kVZ };

struct EditRequest {
  std::vector<std::string> files;  // the file the line belongs to first
  long line = 0;                   // 0: no line asked for
};

// SE3 takes "-J<n>", VZ "-<n>"; the line belongs to the file written before
// the option (the first file when none is). Every other option is one of the
// DOS editor's own and means nothing to a host editor.
EditRequest parse_editor_args(EditorStyle style, const std::vector<std::string>& args);

// The host editor's argument vector: EDITOR_WORDS (the editor command split
// on blanks), then what tells it to read and write Shift_JIS where the
// editor is known to take that, the line, the files. KIND is the editor's
// program name as resolved (e.g. "vim" for a vi that is vim).
std::vector<std::string> host_editor_argv(const std::vector<std::string>& editor_words, const std::string& kind,
                                          const EditRequest& req);

}  // namespace standin
