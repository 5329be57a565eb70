// ERR.TXT as an editor's list of errors: LCC's "FILE(LINE) : message" lines
// (MAKE and the linker write the same form), each one a place to go to in
// the file it names where that file is one the editor was given, and every
// other line shown as text. vim gets the list as its quickfix list (:cn,
// :cp, the list window), emacs ERR.TXT in compilation mode (next-error)
// with the same form made known to it. Pure: texts in, texts out.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace standin {

struct ErrorEntry {
  std::string text;  // the whole line, UTF-8
  std::string file;  // the file it names (as written, without a folder), "" for a line of text
  long line = 0;
  std::string message;
};

// The lines of ERR_BYTES (Shift_JIS; CR dropped, Ctrl-Z ends it).
std::vector<ErrorEntry> read_error_list(const std::string& err_bytes);

// Index of the entry shown first: the first (LAST: the last) entry for the
// file named NAME at LINE, else the first (last) for NAME; -1 when none.
int first_shown(const std::vector<ErrorEntry>& entries, const std::string& name, long line, bool last);

// ASCII upper case of a UTF-8 name (a file's name as DOS writes it).
std::string upper_name(const std::string& utf8_name);

// A vim script that makes ENTRIES vim's error list, opens the list window
// under the file's window and goes to entry SHOWN (none when -1). VIEWS: the
// file each upper-case name stands for; entries for other files are text.
std::string vim_error_script(const std::vector<ErrorEntry>& entries, const std::map<std::string, std::string>& views,
                             int shown);

// Emacs Lisp that puts the buffer of ERR_VIEW into compilation mode with
// LCC's form known for the files NAMES (the views beside it), the error of
// line SHOWN_LINE (from 1; 0 for none) the current one.
std::string emacs_error_eval(const std::string& err_view, const std::vector<std::string>& names, long shown_line);

}  // namespace standin
