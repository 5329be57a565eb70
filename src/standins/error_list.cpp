// ERR.TXT as an editor's error list (see error_list.h).
#include "error_list.h"

#include "sjis_view.h"

namespace standin {

namespace {

// Cuts the text of ERR.TXT into entries and writes code that makes vim or emacs show it as a list
// of errors. read_error_list keeps one entry per line; where parse_lcc_form refuses a line, file
// stays empty, and first_shown and vim_error_script go by that. The index from first_shown counts
// from 0 and is what vim_error_script takes as SHOWN. emacs_error_eval uses no entries: emacs
// matches the buffer itself, and its line number counts from 1.
bool blank(char c) { return c == ' ' || c == '\t'; }

// "NAME(LINE) :" at the start of TEXT (after blanks) -> the parts.
bool parse_lcc_form(const std::string& text, ErrorEntry& e) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  std::size_t name_start = i;
  while (i < text.size() && text[i] != '(' && !blank(text[i])) ++i;
  // A blank ends the name as well, so "see foo(3) :" stops after "see" and stays text.
  if (i == name_start || i >= text.size() || text[i] != '(') return false;
  std::size_t name_end = i++;
  std::size_t digits = i;
  // At most nine digits are taken, so n cannot overflow a 32-bit long; a tenth digit stands where
  // ")" must be and the line is refused.
  long n = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 9) n = n * 10 + (text[i++] - '0');
  if (i == digits || i >= text.size() || text[i] != ')') return false;
  ++i;
  while (i < text.size() && blank(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return false;
  ++i;
  while (i < text.size() && blank(text[i])) ++i;
  std::string name = text.substr(name_start, name_end - name_start);
  std::size_t sep = name.find_last_of("\\/:");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  if (name.empty() || n <= 0) return false;
  // E is written only after the last check, so a refused line leaves it as it was.
  e.file = name;
  e.line = n;
  e.message = text.substr(i);
  return true;
}

// A vim string in single quotes: a quote is doubled, nothing else is
// special; control characters would end or bend the line, so they go.
std::string vim_quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and turn
    // into blanks.
    if (c == '\'') out += "''";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out += ' ';
    else out += c;
  }
  return out + "'";
}

std::string lisp_quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string upper_name(const std::string& utf8_name) {
  std::string out = utf8_name;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::vector<ErrorEntry> read_error_list(const std::string& err_bytes) {
  std::string text = err_bytes.substr(0, err_bytes.find('\x1a'));
  std::vector<ErrorEntry> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t nl = text.find('\n', i);
    std::string line = text.substr(i, nl == std::string::npos ? std::string::npos : nl - i);
    // A last line without a newline still counts, and a final newline adds no empty entry. Blank
    // lines are kept, so entry k is line k + 1 of the text.
    i = nl == std::string::npos ? text.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ErrorEntry e;
    e.text = sjis_to_view_utf8(line);
    parse_lcc_form(e.text, e);
    out.push_back(std::move(e));
  }
  return out;
}

int first_shown(const std::vector<ErrorEntry>& entries, const std::string& name, long line, bool last) {
  const std::string want = upper_name(name);
  int at_line = -1, any = -1;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const ErrorEntry& e = entries[k];
    if (e.file.empty() || upper_name(e.file) != want) continue;
    int idx = static_cast<int>(k);
    if (any < 0 || last) any = idx;
    if (e.line == line && (at_line < 0 || last)) at_line = idx;
  }
  return at_line >= 0 ? at_line : any;
}

std::string vim_error_script(const std::vector<ErrorEntry>& entries, const std::map<std::string, std::string>& views,
                             int shown) {
  std::string s;
  // LCC's form for a list the user reads in with :cfile or :make.
  s += "let &errorformat = '%f(%l) : %m,' . &errorformat\n";
  s += "call setqflist([], ' ', {'title': 'ERR.TXT', 'items': [\n";
  // vim's :cc counts from 1; 0 means that no entry is to be shown.
  int number = 0, shown_number = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const ErrorEntry& e = entries[k];
    ++number;
    if (static_cast<int>(k) == shown) shown_number = number;
    auto v = e.file.empty() ? views.end() : views.find(upper_name(e.file));
    if (v != views.end()) {
      s += "\\ {'filename': " + vim_quoted(v->second) + ", 'module': " + vim_quoted(e.file) +
           ", 'lnum': " + std::to_string(e.line) + ", 'text': " + vim_quoted(e.message) + "},\n";
    } else {
      // With valid 0 the line is listed, but :cn and :cp pass over it.
      s += "\\ {'text': " + vim_quoted(e.text) + ", 'valid': 0},\n";
    }
  }
  s += "\\ ]})\n";
  s += "botright copen 8\n";
  // copen leaves the cursor in the list window; this takes it back before cc jumps.
  s += "wincmd p\n";
  if (shown_number > 0) s += "silent! cc " + std::to_string(shown_number) + "\n";
  return s;
}

std::string emacs_error_eval(const std::string& err_view, const std::vector<std::string>& names, long shown_line) {
  // Only the files emacs was given are places: a line for another file is
  // text, so next-error never asks where that file is.
  std::string quoted_names;
  for (const auto& n : names) quoted_names += " " + lisp_quoted(n);
  // regexp-opt with t puts the names in group 1, so the digits are group 2: the "1 2" for file and
  // line.
  std::string s =
      "(let ((buf (find-buffer-visiting " + lisp_quoted(err_view) +
      ")))"
      " (when buf"
      "  (require 'compile)"
      "  (add-to-list 'compilation-error-regexp-alist-alist"
      "   (list 'vorn-lcc (concat \"^[ \\t]*\" (regexp-opt (list" + quoted_names +
      ") t) \"(\\\\([0-9]+\\\\)) *:\") 1 2))"
      "  (add-to-list 'compilation-error-regexp-alist 'vorn-lcc)"
      "  (with-current-buffer buf"
      "   (compilation-mode)"
      // g would run the host's make in the views' folder.
      "   (use-local-map (copy-keymap (current-local-map))) (local-set-key \"g\" #'ignore)"
      "   (setq next-error-last-buffer buf)";
  if (shown_line > 0) {
    s += "   (goto-char (point-min)) (forward-line " + std::to_string(shown_line - 1) +
         ")"
         "   (setq compilation-current-error (point-marker))"
         "   (let ((w (get-buffer-window buf))) (when w (set-window-point w (point))))";
  }
  s += ")))";
  return s;
}

}  // namespace standin
