// SE3 and VZ on this host: start the user's host editor ($VISUAL, $EDITOR,
// else vi) on the files given, at the line the DOS editor's line option asks
// for. The editor replaces this process, so it owns the terminal; it is
// started with an argument vector, never through a shell.
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor_args.h"
#include "hostproc.h"

#ifndef STANDIN_EDITOR_VZ
#define STANDIN_STYLE standin::EditorStyle::kSE3
#define STANDIN_NAME "SE3"
#else
#define STANDIN_STYLE standin::EditorStyle::kVZ
#define STANDIN_NAME "VZ"
#endif

namespace {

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

// The editor's real program name, so that a "vi" which is vim is told
// about Shift_JIS too.
std::string editor_kind(const std::string& program) {
  std::string path = program;
  if (program.find('/') == std::string::npos) {
    const char* p = getenv("PATH");
    std::string dirs = p ? p : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
      std::size_t colon = dirs.find(':', start);
      std::string d = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      std::string full = (d.empty() ? "." : d) + "/" + program;
      if (standin::on_host_path(full)) {
        path = full;
        break;
      }
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  char real[PATH_MAX];
  if (realpath(path.c_str(), real)) {
    std::string r = standin::base_name(real);
    if (r.rfind("vim", 0) == 0) return "vim";
  }
  return standin::base_name(program);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  standin::EditRequest req = standin::parse_editor_args(STANDIN_STYLE, args);
  const char* visual = getenv("VISUAL");
  const char* editor = getenv("EDITOR");
  std::string command = (visual && *visual) ? visual : (editor && *editor) ? editor : "vi";
  std::vector<std::string> words = split_blanks(command);
  if (words.empty()) words.push_back("vi");
  std::vector<std::string> host = standin::host_editor_argv(words, editor_kind(words[0]), req);
  std::fflush(stdout);
  standin::exec_replace(host);
  std::fprintf(stderr, "%s: cannot start the editor %s\n", STANDIN_NAME, words[0].c_str());
  return 1;
}
