// Editor stand-in command lines (see editor_args.h).
#include "editor_args.h"

namespace standin {

namespace {

bool all_digits(const std::string& s, std::size_t from) {
  if (s.size() <= from) return false;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Keeps a line number within what every editor accepts.
constexpr long kMaxLine = 9999999;

long line_value(const std::string& s, std::size_t from) {
  std::string digits = s.substr(from, 7);
  long n = std::stol(digits);
  return n > kMaxLine ? kMaxLine : n;
}

}  // namespace

EditRequest parse_editor_args(EditorStyle style, const std::vector<std::string>& args) {
  EditRequest req;
  long line = 0;
  int line_file = -1;  // index into files of the file the line belongs to
  for (const auto& a : args) {
    if (!a.empty() && a[0] == '-') {
      bool is_line = false;
      std::size_t from = 0;
      if (style == EditorStyle::kSE3 && a.size() > 2 && (a[1] == 'J' || a[1] == 'j') && all_digits(a, 2)) {
        is_line = true;
        from = 2;
      } else if (style == EditorStyle::kVZ && all_digits(a, 1)) {
        is_line = true;
        from = 1;
      }
      if (is_line) {
        line = line_value(a, from);
        line_file = static_cast<int>(req.files.size()) - 1;
      }
      continue;
    }
    if (!a.empty()) req.files.push_back(a);
  }
  if (line > 0) {
    req.line = line;
    if (line_file > 0) {
      std::string f = req.files[static_cast<std::size_t>(line_file)];
      req.files.erase(req.files.begin() + line_file);
      req.files.insert(req.files.begin(), f);
    }
  }
  return req;
}

std::vector<std::string> host_editor_argv(const std::vector<std::string>& editor_words, const std::string& kind,
                                          const EditRequest& req) {
  std::vector<std::string> argv = editor_words;
  bool vim_like = kind == "vim" || kind.rfind("vim.", 0) == 0 || kind == "nvim" || kind == "gvim";
  if (vim_like) {
    // Read the files as Shift_JIS and write them back the same way; a new
    // file is a DOS text too. The new file's line ends are set in the
    // autocommand: a system vimrc may set 'fileformats' again after --cmd
    // (Debian's does), which would give a new file bare LF line ends.
    for (const char* cmd : {"set fileencodings=cp932", "set fileformats=dos,unix",
                            "autocmd BufNewFile * setlocal fileencoding=cp932 fileformat=dos"}) {
      argv.push_back("--cmd");
      argv.push_back(cmd);
    }
  }
  if (req.line > 0) argv.push_back("+" + std::to_string(req.line));
  for (const auto& f : req.files) argv.push_back(f);
  return argv;
}

}  // namespace standin
