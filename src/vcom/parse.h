// The command-line grammar, kept free of the machine so that it can be tested
// and fuzzed alone: pipes, redirections, the command word (with the squashed
// forms "CD\X", "CD..", "ECHO."), argument splitting, and the expansion of
// batch parameters. Double quotes protect "|", "<" and ">"; they are kept in
// the text and only removed when a host argument vector is built.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vcom {

// Longest command line accepted; a longer one is refused rather than cut,
// since a cut "DEL" line could name another file.
constexpr std::size_t kMaxLine = 1024;

// Splits LINE at every "|" outside quotes. A segment may come back empty
// (the caller reports that as a syntax error).
std::vector<std::string> split_pipeline(std::string_view line);

struct Redirection {
  std::string input;   // "<" target, empty when none
  std::string output;  // ">" or ">>" target, empty when none
  bool append = false; // the output target came with ">>"
};

// Takes every "<", ">" and ">>" (outside quotes) with its target out of
// SEGMENT; the last of each kind wins, as in DOS. The text around a
// redirection is joined unchanged, so "ECHO A >X" leaves "ECHO A ".
// False when an operator has no target.
bool extract_redirections(std::string_view segment, std::string& command, Redirection& redir);

// The command word as internal commands are looked up: letters up to the
// first delimiter, so "CD\LSIC86" gives "CD" and "\LSIC86", "ECHO." gives
// "ECHO" and ".". NAME is upper case; TAIL starts at the delimiter.
struct CommandWord {
  std::string name;
  std::string tail;
};
CommandWord split_command_word(std::string_view text);

// The program word of an external command: everything up to a blank or "/"
// ("C:\BIN\LCC.EXE -c X" gives "C:\BIN\LCC.EXE"); REST is what follows.
std::string program_word(std::string_view text, std::string& rest);

// "X:" or "X:\" alone (blanks around allowed): a drive change. LETTER gets
// the upper-case drive letter.
bool is_drive_change(std::string_view text, char& letter);

// Arguments for a host program: split at blanks; a double-quoted stretch
// belongs to one argument and loses its quotes; every other byte is kept.
std::vector<std::string> split_program_args(std::string_view tail);

// Batch parameters: split at blanks, tabs, ",", ";" and "=" (the DOS
// delimiters); quoted stretches stay whole, quotes kept.
std::vector<std::string> split_batch_args(std::string_view tail);

// Words for internal commands: split at blanks, tabs, "," ";" "=" outside
// quotes; a switch ("/W") is a word of its own even when squashed on.
std::vector<std::string> split_words(std::string_view tail);

// Expands a batch line: %0..%9 from PARAMS (missing ones are empty), "%%" to
// "%", %NAME% through ENV; a lone "%" is dropped.
std::string expand_batch_line(std::string_view line, const std::vector<std::string>& params,
                              const std::function<std::string(const std::string&)>& env);

// Strips leading blanks and "@" signs; AT is set when an "@" was present.
std::string_view strip_at(std::string_view line, bool& at);

}  // namespace vcom
