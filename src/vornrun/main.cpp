// vornrun: the outer launcher of VORN. Makes fresh machines from the
// template, and runs VORN's cycle (start, run its job, start again) on a
// machine: the one named, or the user's default machine, made on first use.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "about/about.h"
#include "cycle.h"
#include "template.h"

namespace fs = std::filesystem;

namespace {

// Settles on one directory from the command line, then either fills it as a fresh machine through
// init or passes it to run, which checks it, refreshes its programs and enters run_cycle. Without
// a directory, main falls back to default_machine and calls init first if no machine is there yet.
// A bad command line ends with status 2 and a failure found here with 1; otherwise the status is
// what run_cycle returns.
const char kUsage[] =
    "usage: vornrun [--machine DIR]   run VORN on the machine DIR (default: your own machine)\n"
    "       vornrun --init DIR        make a fresh machine in DIR (new or empty)\n"
    "       vornrun --help | --version\n"
    "\n"
    "Your own machine is $XDG_DATA_HOME/vorn/machine (~/.local/share/vorn/machine\n"
    "when XDG_DATA_HOME is not set); it is made on first use. Before each start\n"
    "the machine's programs (C:\\COMMAND.COM and C:\\LSIC86\\BIN) are refreshed from\n"
    "the build when the build's are newer.\n"
    "VORNRUN_VORN names another vorn program to start (for tests). See vornrun(1).\n";

const about::Program kAbout = {"vornrun", kUsage};

// Only an absolute XDG_DATA_HOME counts: "/data" gives /data/vorn/machine, while "data" or an
// empty value falls through to HOME. The empty result means no place could be found, and main must
// check for it before using the path.
std::string default_machine() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return "";
    base = std::string(home) + "/.local/share";
  }
  return base + "/vorn/machine";
}

std::string program_beside_me(const char* name) {
  char buf[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. If the
  // link cannot be read, the bare name is returned without a directory.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return name;
  return (fs::path(std::string(buf, static_cast<std::size_t>(n))).parent_path() / name).string();
}

bool is_machine(const std::string& dir) {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable directory answer false instead of
  // throwing. The test looks for machine.cfg alone, not for the rest of the tree.
  return fs::is_regular_file(fs::path(dir) / "machine.cfg", ec);
}

int init(const std::string& dir) {
  std::string err = vornrun::init_machine(vornrun::template_dir(), dir);
  if (!err.empty()) {
    std::fprintf(stderr, "vornrun: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

int run(const std::string& dir) {
  std::error_code ec;
  // A relative name is resolved against the launcher's current directory here, once, so that the
  // check, the refresh and the cycle all use the same path.
  std::string abs = fs::absolute(dir, ec).lexically_normal().string();
  if (!is_machine(abs)) {
    std::fprintf(stderr, "vornrun: %s is not a machine (make one with: vornrun --init DIR)\n", dir.c_str());
    return 1;
  }
  std::string err = vornrun::refresh_programs(vornrun::template_dir(), abs);
  // A failed refresh is reported but does not stop the start: VORN then runs with the programs the
  // machine has.
  if (!err.empty()) std::fprintf(stderr, "vornrun: %s\n", err.c_str());
  const char* override_vorn = std::getenv("VORNRUN_VORN");
  // An empty VORNRUN_VORN counts as unset.
  std::string vorn = (override_vorn && *override_vorn) ? override_vorn : program_beside_me("vorn");
  return vornrun::run_cycle(abs, vorn);
}

}  // namespace

int main(int argc, char** argv) {
  std::string init_dir;
  std::string machine_dir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Arguments act in order, so --help answers at once whatever follows it, but an unknown
    // argument before it ends with status 2 first.
    if (a == "--help" || a == "-h") {
      return about::print_help(kAbout);
    } else if (a == "--version") {
      return about::print_version(kAbout);
    } else if (a == "--init" || a == "--machine") {
      // An empty directory name must not fall through to the default machine.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        std::fprintf(stderr, "vornrun: %s needs a directory\n%s", a.c_str(), kUsage);
        return 2;
      }
      (a == "--init" ? init_dir : machine_dir) = argv[++i];
    } else {
      std::fprintf(stderr, "vornrun: unknown argument %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  // Empty names were refused above, so a non-empty string is proof that its option was given.
  if (!init_dir.empty() && !machine_dir.empty()) {
    std::fprintf(stderr, "vornrun: give either --init or --machine\n");
    return 2;
  }
  if (!init_dir.empty()) return init(init_dir);
  if (machine_dir.empty()) {
    machine_dir = default_machine();
    if (machine_dir.empty()) {
      std::fprintf(stderr, "vornrun: neither XDG_DATA_HOME nor HOME is set; name a machine with --machine\n");
      return 1;
    }
    // Only the default machine is made on demand; a directory named with --machine that is no
    // machine is refused in run. If the default directory holds files but no machine.cfg, init
    // refuses it as not empty and its status ends the launcher.
    if (!is_machine(machine_dir)) {
      int st = init(machine_dir);
      if (st != 0) return st;
      std::fprintf(stderr, "vornrun: made your machine in %s\n", machine_dir.c_str());
    }
  }
  return run(machine_dir);
}
