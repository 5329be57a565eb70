// Text and file helpers shared by the build jobs: bounded composition of
// command and file lines, the test for a plain DOS name or path that may go
// into a command line, whole-line reading of makefiles, and the head of a
// makefile (its source list and its dependency line).
#pragma once

#include <cstddef>

#include "session/session.h"
#include "machine/machine.h"

namespace vorn::build {

// Capacities (bytes, without the NUL).
constexpr std::size_t kMakefileLineCap = 255;   // one makefile line
constexpr std::size_t kJobLineCap = 511;        // one JOB.BAT line: holds every field at full size
constexpr std::size_t kToolCommandCap = 80;     // the support tool's command
constexpr std::size_t kEditorCommandCap = 79;   // the editor command of the compiler file
constexpr std::size_t kPathCap = dos::kMaxPath; // a DOS path
constexpr std::size_t kDriveLineCap = 3;        // "C:\" read from a dependency line
constexpr std::size_t kExeNameCap = 8;          // an executable name typed on the link screen

// vsnprintf into BUF of CAP bytes (+ NUL). False, and BUF emptied, when the
// result would not fit: a line is never cut. Formats and arguments are byte
// strings; Shift_JIS passes through unchanged.
bool compose(char* buf, std::size_t cap, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// A DOS name made only of characters that mean nothing to the command
// processor or to a batch file: 1 to 8 characters, then (when
// ALLOW_EXTENSION) an optional "." and 1 to 3 characters. Blanks, wildcards,
// redirection and pipe characters, "%", quotes and control bytes are refused.
bool is_plain_dos_name(const char* name, bool allow_extension);

// True when NAME (up to its first ".", in either case) is one of the DOS
// devices (CON, NUL, PRN, AUX, LPTn, COMn, CLOCK$): a file of that name is
// the device itself, in every directory and with any extension.
bool is_device_name(const char* name);

// "X:\NAME\...\NAME.EXT": a drive, the root and one or more plain names.
bool is_plain_dos_path(const char* path);

// Blank-separated plain DOS paths (at least one).
bool is_plain_path_list(const char* list);

// Index of the last "\" of TEXT[0..N) at index FROM or later, never a trail
// byte; -1 when there is none.
int last_backslash(const char* text, std::size_t n, std::size_t from);

// Reading one line of a text file whole.
enum class LineRead {
  kLine,     // a line (possibly the last one without its end)
  kEnd,      // nothing left
  kTooLong,  // longer than CAP: BUF holds its first CAP bytes, the rest is skipped
  kBinary,   // held a NUL or another control byte: BUF is emptied
};
LineRead read_whole_line(dos::File& file, char* buf, std::size_t cap);

// The two first lines of a makefile, as the link screen writes them.
struct MakefileHead {
  bool opened = false;
  LineRead first_state = LineRead::kEnd;
  LineRead second_state = LineRead::kEnd;
  char first[kMakefileLineCap + 1] = "";
  char second[kMakefileLineCap + 1] = "";
};
void read_makefile_head(const char* path, MakefileHead& head);

// "%s%s\%s" with the source drive, the source directory and NAME.
bool source_path(const Session& s, const char* name, char* out, std::size_t cap);

// A message in red at COLUMN, ROW with a key wait (the style of the file errors).
void show_refusal(int column, int row, const char* text);

}  // namespace vorn::build
