// The editors of the DOS side on this host. SE3 and VZ start the user's
// host editor ($VISUAL, $EDITOR, else vi) at the line their line option asks
// for. The host-editor stand-in is installed under the host editors' own
// names (JED, VIM, EMACS, NANO ...) and starts the host editor of its name,
// so that an editor setting of "vim" or "JED" reaches that editor without
// the DOS editors' options. Either way the host editor is started with an
// argument vector, never through a shell, and the files are handed over in
// a form it reads (edit_session.h).
#include <stdlib.h>

#include <string>
#include <vector>

#include "edit_session.h"
#include "editor_args.h"
#include "hostproc.h"

namespace {

#ifndef STANDIN_EDITOR_HOSTED
std::vector<std::string> split_blanks(const std::string& s) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}
#endif

#ifdef STANDIN_EDITOR_HOSTED
// The host editor this copy stands for: the program's own name (as the
// command processor passes it, "C:\LSIC86\BIN\VIM.EXE"), lower case,
// without its extension.
std::string own_editor_name(const char* argv0) {
  std::string n = argv0 ? argv0 : "";
  std::size_t cut = n.find_last_of("/\\:");
  if (cut != std::string::npos) n = n.substr(cut + 1);
  std::size_t dot = n.find('.');
  if (dot != std::string::npos) n = n.substr(0, dot);
  return standin::dos_lower(n);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#if defined(STANDIN_EDITOR_HOSTED)
  std::string name = own_editor_name(argv[0]);
  std::string shown = standin::dos_upper(name);
  std::vector<std::string> words{name};
  standin::EditRequest req = standin::parse_editor_args(standin::EditorStyle::kPlus, args);
#else
#if defined(STANDIN_EDITOR_VZ)
  const std::string shown = "VZ";
  standin::EditRequest req = standin::parse_editor_args(standin::EditorStyle::kVZ, args);
#else
  const std::string shown = "SE3";
  standin::EditRequest req = standin::parse_editor_args(standin::EditorStyle::kSE3, args);
#endif
  const char* visual = getenv("VISUAL");
  const char* editor = getenv("EDITOR");
  std::string command = (visual && *visual) ? visual : (editor && *editor) ? editor : "vi";
  std::vector<std::string> words = split_blanks(command);
  if (words.empty()) words.push_back("vi");
#endif
  return standin::run_host_editor(words, req, shown.c_str());
}
