// Outside programs. The program word is looked up as NAME.COM, NAME.EXE and
// NAME.BAT in the current directory and then along the DOS PATH (or at the
// path given). A .COM/.EXE that is a host executable (ELF or "#!") is
// started with an argument vector, never through a shell, in the host folder
// of the DOS current directory; arguments naming DOS paths become host paths
// so that host programs can open them. A real DOS binary (a .COM, an MZ
// .EXE) runs on the machine's own CPU.
#include <sys/stat.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dosrun/dosrun.h"
#include "terminal/console_io.h"
#include "machine/machine.h"
#include "machine/programs.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/parse.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// The status dos::spawn gives a program that a signal ended: this plus the signal.
constexpr int kExitBySignal = 128;

// A name fit for the host PATH: plain ASCII letters, digits and a few marks,
// so that it can never carry a path or an option of its own.
bool host_name_ok(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name[0] == '-') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == '+';
    if (!ok) return false;
  }
  return true;
}

// execvp-style search of the host PATH, done here so that no shell is involved.
bool find_on_host_path(const std::string& name, std::string& host) {
  if (!host_name_ok(name)) return false;
  const char* p = std::getenv("PATH");
  std::string path = p ? p : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t colon = path.find(':', start);
    std::string_view dir = std::string_view(path).substr(start, colon == std::string::npos ? std::string::npos
                                                                                           : colon - start);
    // An empty PATH entry means the working directory, as execvp takes it.
    std::string cand(dir.empty() ? std::string_view(".") : dir);
    cand += '/';
    cand += name;
    struct stat st;
    if (::stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(cand.c_str(), X_OK) == 0) {
      host = cand;
      return true;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return false;
}

// An argument holding ":" or "\" that resolves on a known drive becomes its
// host path. A bare name of an entry in the current directory becomes that
// entry's host name: the program runs in that directory, so the name is
// enough, and where it already is the host name ("KEY.TXT") it stays as
// typed, which a program of the machine reads as a DOS name too. Every other
// argument is passed byte for byte.
std::string host_argument(const std::string& arg) {
  if (arg.empty()) return arg;
  dos::ResolvedPath rp;
  if (looks_like_path(arg)) {
    if (dos::resolve(arg, rp) == 0 && dos::drive_valid(rp.drive)) return rp.host;
    return arg;
  }
  if (arg == "." || arg == ".." || has_wildcard(arg) || !dos::valid_83_name(upper(arg))) return arg;
  if (dos::resolve(arg, rp) != 0 || !rp.exists) return arg;
  std::size_t slash = rp.host.find_last_of('/');
  return slash == std::string::npos ? rp.host : rp.host.substr(slash + 1);
}

int spawn_with_io(const std::string& host, const std::vector<std::string>& argv, const Io& io) {
  std::string cwd = dos::host_path(dos::current_path());
  if (cwd.empty()) cwd = dos::drive_root(dos::current_drive());  // the directory went away
  console_flush();
  std::fflush(nullptr);
  int saved_out = -1, saved_in = -1;
  if (io.out_fd >= 0) {
    saved_out = ::dup(1);
    ::dup2(io.out_fd, 1);
  }
  if (io.in_fd >= 0) {
    saved_in = ::dup(0);
    ::dup2(io.in_fd, 0);
  }
  int rc = dos::spawn(host, argv, cwd);
  if (saved_out >= 0) {
    ::dup2(saved_out, 1);
    ::close(saved_out);
  }
  if (saved_in >= 0) {
    ::dup2(saved_in, 0);
    ::close(saved_in);
  }
  return rc;
}

void run_host(Shell& sh, const std::string& host, const std::string& argv0, const std::string& rest,
              const Io& io) {
  std::vector<std::string> argv{argv0};
  bool as_typed = dos::built_on_machine(host);
  for (const auto& a : split_program_args(rest)) argv.push_back(as_typed ? a : host_argument(a));
  int rc = spawn_with_io(host, argv, io);
  // A program stopped by Ctrl-C (or Ctrl-\) leaves the terminal's "^C" at
  // the end of its last line; what follows starts on a line of its own, as in DOS.
  if ((rc == kExitBySignal + SIGINT || rc == kExitBySignal + SIGQUIT) && io.out_fd < 0 && ::isatty(1) == 1)
    console_write("\r\n");
  if (rc == 127 && ::access(host.c_str(), X_OK) != 0) {
    sh.error(argv0 + " " + msg::kCannotStart);
    sh.errorlevel = 127;
    return;
  }
  sh.errorlevel = rc;
}

// A real DOS program runs on the machine's CPU; its exit code is the
// ERRORLEVEL. A build without the CPU says so, and how to get it.
void run_dos(Shell& sh, const dos::Program& f, const std::string& rest, const Io& io) {
  std::string standin = dos::standin_for(f.dos);
  if (!standin.empty()) {
    run_host(sh, standin, f.dos, rest, io);
    return;
  }
  if (!dosrun::available()) {
    std::string m(f.dos);
    m += " ";
    m += msg::kDosProgram;
    sh.error(m);
    sh.error(dosrun::how_to_enable());
    return;
  }
  console_flush();
  dosrun::Launch launch;
  launch.dos_path = f.dos;
  launch.host_path = f.host;
  // The blanks that stood before a redirection are not the program's.
  launch.tail = rest;
  while (!launch.tail.empty() && (launch.tail.back() == ' ' || launch.tail.back() == '\t')) launch.tail.pop_back();
  launch.in_fd = io.in_fd;
  launch.out_fd = io.out_fd;
  sh.errorlevel = dosrun::run(launch);
}

}  // namespace

void run_external(Shell& sh, std::string_view text, const Io& io, bool called) {
  std::string rest;
  std::string word = program_word(text, rest);
  dos::Program f;
  if (!has_wildcard(word) && dos::find_program(word, dos::Search::kProgramsAndBatch, f)) {
    if (f.batch) {
      sh.run_batch(f.dos, word, rest, called);
      return;
    }
    switch (dos::program_kind(f.host)) {
      case dos::ProgramKind::kHost:
        run_host(sh, f.host, f.dos, rest, io);
        return;
      case dos::ProgramKind::kDos:
        run_dos(sh, f, rest, io);
        return;
      case dos::ProgramKind::kUnreadable:
        sh.error_about(f.dos, msg::kAccessDenied);
        return;
    }
  }
  if (!looks_like_path(word) && dos::settings().host_path_fallback) {
    std::string name = lower_ascii(word);
    std::string host;
    if (find_on_host_path(name, host)) {
      run_host(sh, host, name, rest, io);
      return;
    }
  }
  sh.error(msg::kBadCommand);
}

}  // namespace vcom
