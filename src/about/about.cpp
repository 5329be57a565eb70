// The host options shared by every program (see about.h).
#include "about/about.h"

#include <cerrno>
#include <cstring>

#include "machine/machine.h"

namespace about {

namespace {

int finish(const Program& program, std::FILE* out, const char* what) {
  // The text may sit in the buffer until here: only the flush shows whether
  // it arrived.
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  const int err = errno;
  std::fprintf(stderr, "%s: cannot write the %s: %s\n", program.name, what, std::strerror(err));
  return 1;
}

}  // namespace

const char* version() { return VORN_VERSION; }

int print_help(const Program& program, std::FILE* out) {
  std::fputs(program.usage, out);
  return finish(program, out, "help");
}

int print_version(const Program& program, std::FILE* out) {
  std::fprintf(out, "%s %s\n", program.name, version());
  return finish(program, out, "version");
}

std::optional<int> answer(int argc, char** argv, const Program& program, std::FILE* out) {
  if (argc != 2) return std::nullopt;
  if (program.dos_command_line && dos::machine_named_by_env()) return std::nullopt;
  if (std::strcmp(argv[1], "--help") == 0) return print_help(program, out);
  if (std::strcmp(argv[1], "--version") == 0) return print_version(program, out);
  return std::nullopt;
}

}  // namespace about
