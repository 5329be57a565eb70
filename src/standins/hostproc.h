// Small host-side helpers shared by the compiler stand-ins: starting a host
// program with an argument vector (never through a shell), optionally with
// its output captured, and the name and text conversions the stand-ins need
// to report in DOS terms.
#pragma once

#include <string>
#include <vector>

namespace standin {

// Runs ARGV (argv[0] looked up on the host PATH) and waits for it. EXTRA_ENV
// entries ("NAME=VALUE") are added to the environment. When CAPTURED is not
// null, standard output and standard error are both collected into it.
// Returns the exit status, 127 when it could not be started, 128 + signal.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
        std::string* captured);

// Runs ARGV with execvp in place of this process (for the editors, so that
// the terminal belongs to them). Returns only on failure.
void exec_replace(const std::vector<std::string>& argv);

// True when the host PATH (or the path itself, when it holds a "/") names an
// executable file.
bool on_host_path(const std::string& name);

// The last component of a host path ("/a/b/prog.c" -> "prog.c").
std::string base_name(const std::string& path);
// ASCII upper case, leaving every other byte (and every trail byte of a
// Shift_JIS pair) alone.
std::string dos_upper(const std::string& s);
std::string dos_lower(const std::string& s);
// Extension of a name, upper-cased, without the dot ("" when there is none).
std::string extension(const std::string& name);

// UTF-8 text (what host programs print) to Shift_JIS; bytes that do not
// convert become "?".
std::string utf8_to_cp932(const std::string& s);

// Writes one line of Shift_JIS text and its CR LF to standard output. Into a
// file or a pipe (ERR.TXT, a redirection) the bytes go as they are, as the DOS
// side reads them; onto a terminal they go through the machine's console, so
// that they are shown in the terminal's own encoding and no control sequence
// quoted from a user's file reaches the terminal.
void say(const std::string& sjis_line);

// Cuts S to at most MAX bytes without splitting a Shift_JIS pair.
std::string cut_sjis(const std::string& s, std::size_t max);

// Directory of this program's own executable ("" when unknown).
std::string own_dir();

}  // namespace standin
