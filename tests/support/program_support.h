// Running the built programs from a test: with an argument vector, an
// environment and a working directory, output captured; and small file
// helpers for machine directories (made with machine_builder.h).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lt {

struct Result {
  int status = -1;     // exit status, 128 + signal when killed
  std::string output;  // standard output and standard error together
};

// Runs ARGV with ENV alone (beside LANG=C and the host's PATH and TMPDIR), in
// CWD, stdin from /dev/null.
Result run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
           const std::string& cwd = "");

// The same, with MEANWHILE called with the program's process number as soon
// as it runs (to signal it, say).
Result run_with(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const std::string& cwd, const std::function<void(int pid)>& meanwhile);

std::string bin(const std::string& program);  // <build>/bin/PROGRAM
// A program of the host by NAME in /usr/bin, /bin or /usr/local/bin; "" when
// it is not installed (a test then skips).
std::string host_program(const std::string& name);

// An entry of that name is there: a symbolic link counts wherever it points,
// so a file said to be gone is gone, not merely a dangling link.
bool exists(const std::string& path);
bool executable(const std::string& path);
// Writes an executable "#!/bin/sh" script.
void write_script(const std::string& path, const std::string& body);
// Sets a file's modification time to SECONDS after the epoch.
void set_mtime(const std::string& path, long long seconds);
long long mtime_ns(const std::string& path);

// Waits (10 s at most) for PATH to hold a process number a program wrote
// there; 0 when none came.
int wait_for_pid_file(const std::string& path);
// Waits (10 s at most) for process PID to be gone (a zombie counts as gone);
// false when it still runs.
bool wait_gone(int pid);

// The lines of a DOS text (CR LF) joined; every line ends in CR LF.
std::string dos_lines(const std::vector<std::string>& lines);
// A DOS text as the editor stand-ins hand it to an editor on a Shift_JIS
// terminal (LANG=C): the same bytes, each CR LF line end made LF.
std::string sjis_view(const std::string& dos_text);

}  // namespace lt
