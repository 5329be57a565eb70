// Editor stand-in command lines (see editor_args.h).
#include "editor_args.h"

#include "hostproc.h"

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
  std::size_t first = s.find_first_not_of('0', from);
  if (first == std::string::npos) return 0;
  if (s.size() - first > 7) return kMaxLine;
  long n = std::stol(s.substr(first));
  return n > kMaxLine ? kMaxLine : n;
}

bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// A file argument a host editor cannot take for an option.
std::string as_file(const std::string& f) {
  if (!f.empty() && (f[0] == '-' || f[0] == '+')) return "./" + f;
  return f;
}

// Vim reads and writes the view as it is: UTF-8 (or, on a Shift_JIS
// terminal, bytes), LF line ends, so that no line the user did not touch
// comes back in another form. Then (for two windows, or a window and the
// error list) the quit that leaves them all, and the error list.
void add_vim(std::vector<std::string>& argv, const EditRequest& req, const EditorExtras& x) {
  argv.push_back("--cmd");
  argv.push_back(x.utf8 ? "set fileencodings=utf-8 fileformats=unix" : "set fileencodings= fileformats=unix");
  if (req.files.size() > 1) argv.push_back("-o");
  if (req.files.size() > 1 || !x.vim_script.empty()) {
    // Quitting one window closes the other windows whose files hold no
    // unsaved change (the error list's among them), so one :q or :wq
    // returns; a window with changes stays and vim says so.
    argv.push_back("-c");
    argv.push_back(
        "autocmd QuitPre * for vorn_w in range(winnr('$'), 1, -1) | "
        "if vorn_w != winnr() && !getbufvar(winbufnr(vorn_w), '&modified') | exe vorn_w . 'close' | endif | endfor");
  }
  if (req.line > 0) argv.push_back("+" + std::to_string(req.line));
  if (!x.vim_script.empty()) {
    argv.push_back("-S");
    argv.push_back(x.vim_script);
  }
  for (const auto& f : req.files) argv.push_back(as_file(f));
}

// Emacs shows two files in two windows, the last one named selected: the
// file of the line goes last. It reads and writes the views as they are (no
// coding or line-end conversion); its own backups (NAME~), auto-save and
// lock files are switched off: VORN's backup is NAME.BAK.
void add_emacs(std::vector<std::string>& argv, const std::vector<std::string>& words, const EditRequest& req,
               const EditorExtras& x) {
  bool nw = false;
  for (const auto& w : words) nw = nw || w == "-nw" || w == "-t" || starts(w, "--tty");
  if (!nw) argv.push_back("-nw");
  argv.push_back("--eval");
  argv.push_back(x.utf8 ? "(progn (setq make-backup-files nil auto-save-default nil create-lockfiles nil "
                          "inhibit-eol-conversion t) (prefer-coding-system 'utf-8-unix) "
                          "(setq-default buffer-file-coding-system 'utf-8-unix))"
                        : "(progn (setq make-backup-files nil auto-save-default nil create-lockfiles nil "
                          "inhibit-eol-conversion t) (set-terminal-coding-system 'japanese-cp932) "
                          "(set-keyboard-coding-system 'japanese-cp932) (prefer-coding-system 'japanese-cp932-unix) "
                          "(setq-default buffer-file-coding-system 'japanese-cp932-unix))");
  for (std::size_t i = 1; i < req.files.size(); ++i) argv.push_back(as_file(req.files[i]));
  if (req.line > 0) argv.push_back("+" + std::to_string(req.line));
  if (!req.files.empty()) argv.push_back(as_file(req.files[0]));
  if (!x.emacs_eval.empty()) {
    argv.push_back("--eval");
    argv.push_back(x.emacs_eval);
  }
}

// jed: the other files first; "-2" splits the window, and the file of the
// line opened after it is current, in the lower window. "-tmp" keeps jed
// from leaving NAME~ and #NAME# beside a file; "-g" is its line option.
// Each file is read in binary mode: in text mode a first line ending in CR
// (a CR before the file's CR LF) makes jed strip the CR of every line and
// write one on every line.
void add_jed(std::vector<std::string>& argv, const EditRequest& req) {
  auto binary = [&] {
    argv.push_back("-f");
    argv.push_back("set_file_translation(1)");
  };
  for (std::size_t i = 1; i < req.files.size(); ++i) {
    binary();
    argv.push_back(as_file(req.files[i]));
    argv.push_back("-tmp");
  }
  if (req.files.size() > 1) argv.push_back("-2");
  if (!req.files.empty()) {
    binary();
    argv.push_back(as_file(req.files[0]));
    argv.push_back("-tmp");
    if (req.line > 0) {
      argv.push_back("-g");
      argv.push_back(std::to_string(req.line));
    }
  }
}

}  // namespace

EditRequest parse_editor_args(EditorStyle style, const std::vector<std::string>& args) {
  EditRequest req;
  long line = 0;
  int line_file = -1;  // index into files of the file the line belongs to
  bool to_next = false;  // "+<n>" before any file: the next file's line
  for (const auto& a : args) {
    if (!a.empty() && (a[0] == '-' || a[0] == '+')) {
      bool is_line = false;
      std::size_t from = 0;
      if (style == EditorStyle::kSE3 && a[0] == '-' && a.size() > 2 && (a[1] == 'J' || a[1] == 'j') &&
          all_digits(a, 2)) {
        is_line = true;
        from = 2;
      } else if (style == EditorStyle::kVZ && a[0] == '-' && all_digits(a, 1)) {
        is_line = true;
        from = 1;
      } else if (style == EditorStyle::kPlus && a[0] == '+' && all_digits(a, 1)) {
        is_line = true;
        from = 1;
      }
      if (is_line) {
        line = line_value(a, from);
        line_file = static_cast<int>(req.files.size()) - 1;
        to_next = style == EditorStyle::kPlus && req.files.empty();
      }
      continue;
    }
    if (!a.empty()) req.files.push_back(a);
  }
  if (to_next && !req.files.empty()) line_file = 0;
  if (line > 0 && !req.files.empty()) {
    req.line = line;
    if (line_file > 0) {
      std::string f = req.files[static_cast<std::size_t>(line_file)];
      req.files.erase(req.files.begin() + line_file);
      req.files.insert(req.files.begin(), f);
    }
  }
  return req;
}

EditorFamily family_of(const std::string& program_name) {
  std::string n = dos_lower(base_name(program_name));
  if (n == "vim" || starts(n, "vim.") || n == "nvim" || n == "gvim" || n == "vimx") return EditorFamily::kVim;
  if (starts(n, "emacs")) return EditorFamily::kEmacs;
  if (n == "jed" || n == "xjed") return EditorFamily::kJed;
  if (n == "nano" || n == "rnano" || n == "pico") return EditorFamily::kNano;
  if (n == "micro") return EditorFamily::kMicro;
  if (n == "hx" || n == "helix") return EditorFamily::kHelix;
  return EditorFamily::kOther;
}


bool has_windows(EditorFamily f) {
  return f == EditorFamily::kVim || f == EditorFamily::kEmacs || f == EditorFamily::kJed;
}

bool holds_two_files(EditorFamily f) {
  return has_windows(f) || f == EditorFamily::kNano || f == EditorFamily::kMicro || f == EditorFamily::kHelix;
}

bool is_error_jump(const EditRequest& req) {
  return req.files.size() == 2 && dos_upper(base_name(req.files[1])) == "ERR.TXT" &&
         dos_upper(base_name(req.files[0])) != "ERR.TXT";
}

std::vector<std::string> host_editor_argv(const std::vector<std::string>& editor_words, EditorFamily family,
                                          const EditRequest& request, const EditorExtras& extras) {
  std::vector<std::string> argv = editor_words;
  EditRequest req = request;
  if (!holds_two_files(family) && is_error_jump(req)) req.files.resize(1);
  switch (family) {
    case EditorFamily::kVim: add_vim(argv, req, extras); break;
    case EditorFamily::kEmacs: add_emacs(argv, editor_words, req, extras); break;
    case EditorFamily::kJed: add_jed(argv, req); break;
    case EditorFamily::kHelix:
      // hx takes the line after the name: FILE:LINE.
      for (std::size_t i = 0; i < req.files.size(); ++i) {
        std::string f = as_file(req.files[i]);
        if (i == 0 && req.line > 0) f += ":" + std::to_string(req.line);
        argv.push_back(f);
      }
      break;
    case EditorFamily::kMicro:
      // micro takes "+LINE" after the file it belongs to.
      for (std::size_t i = 0; i < req.files.size(); ++i) {
        argv.push_back(as_file(req.files[i]));
        if (i == 0 && req.line > 0) argv.push_back("+" + std::to_string(req.line));
      }
      break;
    case EditorFamily::kNano:
      // The view's lines end in LF; a CR in its first line would make nano
      // read the file as a DOS or Mac one and write that line end on every
      // line.
      argv.push_back("--noconvert");
      [[fallthrough]];
    case EditorFamily::kOther:
      if (req.line > 0) argv.push_back("+" + std::to_string(req.line));
      for (const auto& f : req.files) argv.push_back(as_file(f));
      break;
  }
  return argv;
}

}  // namespace standin
