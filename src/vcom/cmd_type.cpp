// TYPE: writes a file's bytes unchanged up to its first Ctrl-Z.
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

// Copies each file to the output in chunks of up to 4096 bytes, so file size does not matter to
// memory. A wildcard is expanded first and its matches go through the same copy; a name that fails
// is reported and the next one still runs.
void type_file(Shell& sh, const Io& io, const std::string& path) {
  if (dos::directory_exists(path)) {
    sh.error_about(path, msg::kAccessDenied);
    return;
  }
  auto f = dos::File::open(path, "rb");
  if (!f) {
    sh.error_about(path, msg::kFileNotFound);
    return;
  }
  char buf[4096];
  for (;;) {
    std::size_t n = f->read(buf, sizeof buf);
    if (n == 0) break;
    std::string_view chunk(buf, n);
    std::size_t eof = chunk.find('\x1a');
    // Without a Ctrl-Z, eof is npos and substr takes the whole chunk. Writing comes before the
    // break so that text ahead of the mark is not lost.
    io.write(chunk.substr(0, eof));
    if (eof != std::string_view::npos) break;
  }
  f->close();
}

}  // namespace

void cmd_type(Shell& sh, const Io& io, std::string_view tail) {
  std::vector<std::string> names;
  for (auto& w : split_words(tail))
    if (w[0] != '/') names.push_back(w);
  if (names.empty()) {
    sh.error(msg::kMissingParameter);
    return;
  }
  for (const auto& n : names) {
    // A plain name skips the expansion; type_file reports a missing file or a directory itself.
    if (!has_wildcard(n)) {
      type_file(sh, io, n);
      continue;
    }
    std::vector<Match> matches;
    int rc = expand(n, 0, matches);
    if (rc != 0 || matches.empty()) {
      sh.error_about(n, rc == dos::kErrInvalidDrive ? msg::kInvalidDrive
                        : rc != 0                     ? msg::kPathNotFound
                                                      : msg::kFileNotFound);
      continue;
    }
    for (const auto& m : matches) type_file(sh, io, m.path);
  }
}

}  // namespace vcom
