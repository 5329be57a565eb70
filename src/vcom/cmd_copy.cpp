// COPY: one file, wildcards, "+" lists, to a file, a directory or a drive.
// Several sources onto one plain file name are joined into it. Copies are
// binary and keep the source's modification time, as DOS keeps the date.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/messages.h"
#include "vcom/paths.h"
#include "vcom/text.h"

namespace vcom {

namespace {

struct Source {
  std::string path;  // as it is shown and opened
};

// Splits the words into the "+"-joined source list and the target.
bool parse_copy(std::string_view tail, std::vector<std::string>& sources, std::string& target) {
  std::string joined;
  for (auto& w : split_words(tail)) {
    if (w[0] == '/') continue;  // /A /B /V /Y: copies are always binary
    if (!joined.empty() && joined.back() != '+' && w[0] != '+') joined += ' ';
    joined += w;
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t blank = find_char(joined, ' ', start);
    parts.push_back(joined.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  if (parts.empty() || parts[0].empty() || parts.size() > 2) return false;
  target = parts.size() == 2 ? parts[1] : "";
  std::string list = parts[0];
  start = 0;
  for (;;) {
    std::size_t plus = find_char(list, '+', start);
    std::string s = list.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (!s.empty()) sources.push_back(s);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return !sources.empty();
}

bool same_file(const std::string& a, const std::string& b) {
  dos::ResolvedPath ra, rb;
  if (dos::resolve(a, ra) != 0 || dos::resolve(b, rb) != 0) return false;
  return ra.dos == rb.dos;
}

void keep_time(const std::string& from, const std::string& to) {
  dos::ResolvedPath rf, rt;
  if (dos::resolve(from, rf) != 0 || dos::resolve(to, rt) != 0) return;
  struct stat st;
  if (::stat(rf.host.c_str(), &st) != 0) return;
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, rt.host.c_str(), times, 0);
}

// Opens the target for writing (or appending); reports why it cannot.
std::unique_ptr<dos::File> open_target(Shell& sh, const std::string& target, bool append) {
  dos::ResolvedPath rp;
  if (int rc = dos::resolve(target, rp)) {
    sh.error(msg::path_refused(rc));
    return nullptr;
  }
  auto f = dos::File::open(target, append ? "ab" : "wb");
  if (!f) sh.error_about(target, msg::kCreateError);
  return f;
}

enum class Pour { kOk, kUnreadable, kWriteFailed };

// Appends SOURCE's bytes to OUT; a failed write leaves its errno in WRITE_ERRNO.
Pour pour(const std::string& source, dos::File* out, int& write_errno) {
  auto in = dos::File::open(source, "rb");
  if (!in) return Pour::kUnreadable;
  char buf[8192];
  for (;;) {
    std::size_t n = in->read(buf, sizeof buf);
    if (n == 0) break;
    if (out && out->write(buf, n) != n) {
      write_errno = errno;
      in->close();
      return Pour::kWriteFailed;
    }
  }
  in->close();
  return Pour::kOk;
}

bool disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

// The size of an existing target before an append, -1 when it is new.
long long size_of(const std::string& dos_path) {
  dos::ResolvedPath rp;
  struct stat st;
  if (dos::resolve(dos_path, rp) != 0 || ::stat(rp.host.c_str(), &st) != 0) return -1;
  return st.st_size;
}

// A copy that could not be written whole leaves nothing behind: a new
// target goes, an appended one gets its old length back.
void undo_target(const std::string& dos_path, long long old_size) {
  dos::ResolvedPath rp;
  if (dos::resolve(dos_path, rp) != 0 || !rp.exists) return;
  if (old_size < 0) ::unlink(rp.host.c_str());
  else if (::truncate(rp.host.c_str(), old_size) != 0) {
    // Nothing more can be done: the message already says the copy failed.
  }
}

}  // namespace

void cmd_copy(Shell& sh, const Io& io, std::string_view tail) {
  std::vector<std::string> patterns;
  std::string target;
  if (!parse_copy(tail, patterns, target)) {
    sh.error(msg::kMissingParameter);
    return;
  }
  // "COPY A+B" without a target joins onto the first file, as DOS does.
  if (target.empty() && patterns.size() > 1 && !has_wildcard(patterns[0]) && !dos::directory_exists(patterns[0]))
    target = patterns[0];
  // Every source pattern is expanded first; a missing one is reported alone.
  std::vector<Source> sources;
  bool listed = patterns.size() > 1;
  bool failed = false;
  for (const auto& p : patterns) {
    std::string pattern = p;
    if (!has_wildcard(p) && dos::directory_exists(p)) pattern = join_path(p, "*.*");
    if (has_wildcard(pattern)) listed = true;
    std::vector<Match> matches;
    int rc = expand(pattern, 0, matches);
    if (rc == dos::kErrInvalidDrive) {
      sh.error(msg::kInvalidDrive);
      failed = true;
      continue;
    }
    if (rc != 0 || matches.empty()) {
      sh.error_about(p, rc != 0 ? msg::kPathNotFound : msg::kFileNotFound);
      failed = true;
      continue;
    }
    for (auto& m : matches) sources.push_back(Source{m.path});
  }

  int copied = 0;
  Device dev = device_of(target);
  bool to_dir = target.empty() || (target.size() == 2 && target[1] == ':') ||
                last_separator(target) + 1 == target.size() || dos::directory_exists(target);
  if (dev != Device::kNone) to_dir = false;
  bool wild_target = !to_dir && has_wildcard(name_part(target));

  if (!to_dir && !wild_target && sources.size() > 1 && dev == Device::kNone) {
    // Several sources onto one file: joined in order. "COPY A+B A" appends B to A.
    bool onto_first = same_file(sources[0].path, target);
    long long old_size = onto_first ? size_of(target) : -1;
    bool write_failed = false;
    int write_errno = 0;
    std::unique_ptr<dos::File> out;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      if (i > 0 && same_file(sources[i].path, target)) continue;
      if (!out) {
        out = open_target(sh, target, onto_first);
        if (!out) {
          failed = true;
          break;
        }
        if (onto_first) {
          if (listed) io.line(sources[0].path);
          continue;
        }
      }
      if (listed) io.line(sources[i].path);
      Pour p = pour(sources[i].path, out.get(), write_errno);
      if (p == Pour::kWriteFailed) {
        write_failed = true;
        break;
      }
      if (p == Pour::kUnreadable) {
        sh.error_about(sources[i].path, msg::kFileNotFound);
        failed = true;
      }
    }
    if (out) {
      bool closed = out->close();
      if (!closed && !write_failed) write_errno = errno;
      if (closed && !write_failed) copied = 1;
      else {
        undo_target(target, old_size);
        sh.error_about(target, disk_full(write_errno) ? msg::kDiskFull : msg::kCreateError);
        failed = true;
      }
    }
  } else {
    for (const auto& s : sources) {
      std::string name = name_part(s.path);
      std::string dest;
      if (dev != Device::kNone) dest = target;
      else if (to_dir) dest = join_path(target, name);
      else if (wild_target) dest = dir_part(target) + map_wild_name(name, name_part(target));
      else dest = target;
      if (listed) io.line(s.path);
      if (dev == Device::kNone && same_file(s.path, dest)) {
        sh.error(msg::kCopySelf);
        failed = true;
        continue;
      }
      if (dev == Device::kNul || dev == Device::kCon) {
        if (dev == Device::kCon) {
          auto in = dos::File::open(s.path, "rb");
          char buf[4096];
          std::size_t n;
          while (in && (n = in->read(buf, sizeof buf)) > 0) io.write(std::string_view(buf, n));
        }
        ++copied;
        continue;
      }
      std::unique_ptr<dos::File> out =
          dev == Device::kPrn ? dos::File::open_printer() : open_target(sh, dest, false);
      if (!out) {
        failed = true;
        if (dev == Device::kPrn) sh.error_about("PRN", msg::kCreateError);
        break;  // the target cannot be written: DOS stops here
      }
      int write_errno = 0;
      Pour p = pour(s.path, out.get(), write_errno);
      bool closed = out->close();
      if (p == Pour::kOk && !closed) write_errno = errno;
      if (p == Pour::kWriteFailed || !closed) {
        if (dev == Device::kNone) undo_target(dest, -1);
        bool full = disk_full(write_errno);
        sh.error_about(dest, full ? msg::kDiskFull : msg::kCreateError);
        failed = true;
        if (full) break;  // the next file would not fit either
        continue;
      }
      if (p == Pour::kUnreadable) {
        sh.error_about(s.path, msg::kFileNotFound);
        failed = true;
        continue;
      }
      if (dev == Device::kNone) keep_time(s.path, dest);
      ++copied;
    }
  }
  io.line(pad_left(to_decimal(copied), 9) + msg::kFilesCopied);
  if (failed) sh.last_failed = true;
}

}  // namespace vcom
