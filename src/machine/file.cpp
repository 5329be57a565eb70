// DOS files: text mode as the DOS C library has it (CR dropped and Ctrl-Z as
// the end when reading, LF written as CR LF), and the file operations of the
// DOS side, all on resolved paths.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <algorithm>
#include <vector>

#include "machine/devices.h"
#include "machine/dos_files.h"
#include "machine/file_impl.h"
#include "machine/internal.h"

namespace dos {

namespace {

constexpr int kCtrlZ = 0x1A;
// The most bytes one fread asks for in a text mode read.
constexpr std::size_t kTextBlock = 65536;

// Writes to a printer command must not kill us when it has gone away.
struct IgnorePipe {
  bool active;
  // The disposition of SIGPIPE belongs to the whole process, so the earlier one is kept here and
  // put back by the destructor. While it is ignored, a write to a closed pipe fails with EPIPE and
  // is reported as an ordinary error.
  struct sigaction old {};
  explicit IgnorePipe(bool on) : active(on) {
    if (!active) return;
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGPIPE, &ign, &old);
  }
  ~IgnorePipe() {
    if (active) sigaction(SIGPIPE, &old, nullptr);
  }
};

}  // namespace

// The new File takes over FP and closes it. A CHILD above 0 is a process at the other end of a
// pipe, which close() waits for.
std::unique_ptr<File> File::Impl::make(FILE* fp, bool text, pid_t child) {
  std::unique_ptr<File> f(new File());
  f->impl_ = std::make_unique<Impl>();
  f->impl_->fp = fp;
  f->impl_->text = text;
  f->impl_->child = child;
  return f;
}

// Returns null with errno set when the open is refused. The first letter of MODE picks the kind,
// and "+" and "b" may stand anywhere in it. Without a "b" the file is in text mode.
std::unique_ptr<File> File::open(const std::string& dos_path, const char* mode) {
  if (!mode || !*mode) { errno = EINVAL; return nullptr; }
  char kind = mode[0];
  bool plus = std::strchr(mode, '+') != nullptr;
  bool binary = std::strchr(mode, 'b') != nullptr;
  if (kind != 'r' && kind != 'w' && kind != 'a') { errno = EINVAL; return nullptr; }
  if (!machine_open()) { errno = ENOENT; return nullptr; }
  ResolvedPath r;
  int rc = resolve(dos_path, r);
  if (rc != kOk) { errno = ENOENT; return nullptr; }
  // DOS devices are found in every directory, whatever the extension.
  switch (device_named(r.dos)) {
    // The descriptor is duplicated so that closing this File leaves the program's own standard
    // input or output open. Any mode other than plain reading, "r+" included, gets the output.
    case Device::kCon: {
      // The program's own standard input or output.
      int fd = ::dup(kind == 'r' && !plus ? 0 : 1);
      FILE* fp = fd < 0 ? nullptr : ::fdopen(fd, kind == 'r' && !plus ? "rb" : "wb");
      // When fdopen fails it does not take over the descriptor, which would otherwise leak.
      if (!fp && fd >= 0) ::close(fd);
      return fp ? Impl::make(fp, !binary) : nullptr;
    }
    case Device::kNul:
    case Device::kAux:    // no serial port here
    case Device::kClock: {  // the clock's record is for DOS programs
      // Opened with "r+b" for writing, so that a mode with "+" can also read and finds the end at
      // once.
      FILE* fp = std::fopen("/dev/null", kind == 'r' && !plus ? "rb" : "r+b");
      return fp ? Impl::make(fp, false) : nullptr;
    }
    case Device::kPrn:
      if (kind == 'r' && !plus) { errno = EACCES; return nullptr; }
      return open_printer();
    case Device::kNone:
      break;
  }
  if (r.is_dir && r.exists) { errno = EISDIR; return nullptr; }
  if (kind == 'r' && !r.exists) { errno = ENOENT; return nullptr; }
  // Asked before fopen because root could write the file anyway, and because "w" would already
  // have emptied it.
  if ((kind != 'r' || plus) && r.exists && host_read_only(r.host)) { errno = EACCES; return nullptr; }
  std::string host_mode(1, kind);
  if (plus) host_mode += '+';
  // The host file is opened as binary whatever the caller asked for. CR, LF and Ctrl-Z are handled
  // by this class, according to the text flag passed to make().
  host_mode += 'b';
  FILE* fp = std::fopen(r.host.c_str(), host_mode.c_str());
  if (!fp) return nullptr;
  return Impl::make(fp, !binary);
}

// The result of this close is lost. A caller that must know whether the data was written calls
// close() itself first.
File::~File() {
  if (impl_ && impl_->fp) close();
}

// The end is sticky: once at_eof is set nothing more is read until seek() clears it. In text mode
// the bytes "A", CR, LF, Ctrl-Z give "A", LF and then EOF. A CR without an LF is dropped too.
int File::getc() {
  Impl& m = *impl_;
  if (!m.fp || m.at_eof) return EOF;
  for (;;) {
    int c = std::fgetc(m.fp);
    if (c == EOF) {
      m.at_eof = true;
      if (std::ferror(m.fp)) m.failed = true;
      return EOF;
    }
    if (m.text) {
      if (c == '\r') continue;
      if (c == kCtrlZ) { m.at_eof = true; return EOF; }
    }
    return c;
  }
}

// Keeps the LF and stores at most SIZE - 1 characters, leaving the rest of a longer line for the
// next call. At the end of the file, or with a SIZE of 1, BUF becomes an empty string and null is
// returned.
char* File::gets(char* buf, int size) {
  if (!buf || size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = getc();
    if (c == EOF) break;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  return n == 0 ? nullptr : buf;
}

bool File::eof() const { return impl_->at_eof; }

std::size_t File::read(void* buf, std::size_t n) {
  Impl& m = *impl_;
  if (!m.fp) return 0;
  char* out = static_cast<char*>(buf);
  if (!m.text) {
    std::size_t got = std::fread(out, 1, n, m.fp);
    if (got < n) {
      // A short count can come from the end or from an error, so the two are asked separately.
      m.at_eof = std::feof(m.fp) != 0;
      if (std::ferror(m.fp)) m.failed = true;
    }
    return got;
  }
  // Text mode in blocks: the CRs are squeezed out in place, and a Ctrl-Z
  // ends the file (what follows it is never read).
  std::size_t got = 0;
  // Dropped CRs leave room in the buffer, so one fread may not be enough. With N 4 and "A", CR,
  // LF, "B" on disk, the first pass keeps three bytes and the second asks for one more.
  while (got < n && !m.at_eof) {
    std::size_t want = std::min(n - got, kTextBlock);
    std::size_t raw = std::fread(out + got, 1, want, m.fp);
    std::size_t kept = got;
    // KEPT never gets ahead of I, so no byte is overwritten before it has been looked at.
    for (std::size_t i = got; i < got + raw; ++i) {
      char c = out[i];
      if (c == '\r') continue;
      if (c == kCtrlZ) {
        m.at_eof = true;
        break;
      }
      out[kept++] = c;
    }
    got = kept;
    // RAW is compared, not the kept count: fewer bytes than asked for means end or error, while
    // dropped CRs mean nothing.
    if (raw < want) {
      if (std::ferror(m.fp)) m.failed = true;
      m.at_eof = true;
    }
  }
  return got;
}

// Returns how many of the caller's bytes were written, without the added CRs: "a", LF, "b" puts
// four bytes on disk and returns 3. A CR already before an LF is written as well, giving CR CR LF.
std::size_t File::write(const void* buf, std::size_t n) {
  Impl& m = *impl_;
  if (!m.fp) return 0;
  IgnorePipe guard(m.child > 0);
  const char* p = static_cast<const char*>(buf);
  if (!m.text) {
    std::size_t put = std::fwrite(p, 1, n, m.fp);
    if (put < n) m.failed = true;
    return put;
  }
  std::size_t done = 0;
  while (done < n) {
    const char* lf = static_cast<const char*>(std::memchr(p + done, '\n', n - done));
    std::size_t run = (lf ? static_cast<std::size_t>(lf - p) : n) - done;
    // A run that fails partway is not counted, though some of its bytes may have gone out.
    if (run > 0 && std::fwrite(p + done, 1, run, m.fp) < run) { m.failed = true; return done; }
    done += run;
    if (!lf) break;
    if (std::fwrite("\r\n", 1, 2, m.fp) < 2) { m.failed = true; return done; }
    ++done;
  }
  return done;
}

// Adds no line end of its own, unlike the C library's puts.
int File::puts(const char* s) {
  std::size_t n = std::strlen(s);
  return write(s, n) == n ? 0 : EOF;
}

int File::printf(const char* fmt, ...) {
  char small[512];
  va_list ap;
  va_start(ap, fmt);
  int len = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (len < 0) { impl_->failed = true; return -1; }
  // LEN leaves out the terminating NUL, so 511 characters still fit in SMALL and 512 do not.
  if (static_cast<std::size_t>(len) < sizeof small) {
    return write(small, static_cast<std::size_t>(len)) == static_cast<std::size_t>(len) ? len : -1;
  }
  std::vector<char> big(static_cast<std::size_t>(len) + 1);
  // The first vsnprintf used up the argument list, so it must be started again for the second
  // pass.
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  return write(big.data(), static_cast<std::size_t>(len)) == static_cast<std::size_t>(len) ? len : -1;
}

// OFFSET counts bytes of the host file, including CRs that text mode hides. A pipe to a child
// cannot be moved. An earlier failure stays recorded.
bool File::seek(long long offset) {
  Impl& m = *impl_;
  if (!m.fp || m.child > 0 || offset < 0) return false;
  if (fseeko(m.fp, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  m.at_eof = false;
  return true;
}

bool File::close() {
  Impl& m = *impl_;
  // A second close does nothing and repeats the first result.
  if (!m.fp) return !m.failed;
  bool ok;
  {
    IgnorePipe guard(m.child > 0);
    ok = std::fflush(m.fp) == 0;
    // The stream is closed even when the flush failed, and before the wait below: a child reading
    // to the end of its input would otherwise never finish, nor would the wait.
    ok = std::fclose(m.fp) == 0 && ok;
  }
  m.fp = nullptr;
  if (m.child > 0) {
    int status = 0;
    while (waitpid(m.child, &status, 0) < 0 && errno == EINTR) {}
    m.child = -1;
    // Output to a command counts as written only if the command exited by itself with status 0.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // An earlier failed read or write also makes close() return false, even when the closing itself
  // went well.
  if (!ok) m.failed = true;
  return !m.failed;
}

bool File::error() const { return impl_->failed || (impl_->fp && std::ferror(impl_->fp)); }

// ------------------------------------------------------------ file operations

int delete_file(const std::string& dos_path) {
  ResolvedPath r;
  int rc = resolve(dos_path, r);
  if (rc != kOk) return path_error(rc);
  if (!r.exists) return kErrFileNotFound;
  if (r.is_dir) return kErrAccessDenied;
  // DOS refuses to delete a read-only file.
  if (host_read_only(r.host)) return kErrAccessDenied;
  return unlink(r.host.c_str()) == 0 ? kOk : kErrAccessDenied;
}

int rename_file(const std::string& from, const std::string& to) {
  ResolvedPath a, b;
  int rc = resolve(from, a);
  if (rc != kOk) return path_error(rc);
  if (!a.exists) return kErrFileNotFound;
  rc = resolve(to, b);
  if (rc != kOk) return path_error(rc);
  // Drives are compared as DOS letters, so the move is refused even where both lie on one host
  // file system.
  if (a.drive != b.drive) return 17;  // DOS: not the same device
  // The host's rename would silently replace an existing file.
  if (b.exists) return kErrAccessDenied;
  return std::rename(a.host.c_str(), b.host.c_str()) == 0 ? kOk : kErrAccessDenied;
}

int make_directory(const std::string& dos_path) {
  ResolvedPath r;
  int rc = resolve(dos_path, r);
  if (rc != kOk) return path_error(rc);
  if (r.exists) return kErrAccessDenied;
  return mkdir(r.host.c_str(), 0777) == 0 ? kOk : kErrAccessDenied;
}

int remove_directory(const std::string& dos_path) {
  ResolvedPath r;
  int rc = resolve(dos_path, r);
  if (rc != kOk) return path_error(rc);
  if (!r.exists || !r.is_dir) return kErrPathNotFound;
  // Three characters are just the drive, the colon and the backslash.
  if (r.dos.size() == 3) return kErrAccessDenied;  // a root
  // The current directory of its drive cannot be removed.
  std::string cur = current_directory(r.drive);
  // The current directory is compared without its drive prefix, so "C:\WORK\A" is tested as
  // "WORK\A".
  if (!cur.empty() && r.dos.substr(3) == cur) return 16;
  // The host refuses a directory that is not empty, which is reported as access denied.
  return rmdir(r.host.c_str()) == 0 ? kOk : kErrAccessDenied;
}

bool file_exists(const std::string& dos_path) {
  ResolvedPath r;
  // A path that cannot be resolved counts as not existing, so the reason is not passed on.
  return resolve(dos_path, r) == kOk && r.exists && !r.is_dir;
}

bool directory_exists(const std::string& dos_path) {
  ResolvedPath r;
  return resolve(dos_path, r) == kOk && r.exists && r.is_dir;
}

}  // namespace dos
