// Opening and closing redirection targets (see redirect.h).
#include "vcom/redirect.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "machine/dos_files.h"
#include "machine/machine.h"
#include "vcom/messages.h"
#include "vcom/paths.h"

namespace vcom {

namespace {

// Sends the bytes collected for PRN to the machine's printer.
void send_to_printer(const std::string& temp) {
  int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  auto prn = dos::File::open_printer();
  char buf[4096];
  ssize_t n;
  // Reading stops at end of file or at a read error. When no printer could be opened, the bytes
  // are read and dropped.
  while ((n = ::read(fd, buf, sizeof buf)) > 0)
    if (prn) prn->write(buf, static_cast<std::size_t>(n));
  if (prn) prn->close();
  ::close(fd);
}

}  // namespace

// The pipe descriptors are only borrowed: they go into io_ but not into own_in_ or own_out_, so
// the destructor leaves them for run_line to close.
Redirector::Redirector(Shell& sh, const Redirection& r, int pipe_in, int pipe_out) {
  io_.in_fd = pipe_in;
  io_.out_fd = pipe_out;
  // Input first: DOS reports a missing input file before it creates the output.
  if (!r.input.empty() && !open_input(sh, r.input)) {
    // Stopping here keeps a failed "<" from emptying an existing ">" target.
    ok_ = false;
    return;
  }
  if (!r.output.empty() && !open_output(sh, r.output, r.append)) ok_ = false;
}

Redirector::~Redirector() {
  // Closed before the printer step, which opens the collected file again by name and reads it from
  // its start.
  if (own_out_ >= 0) ::close(own_out_);
  if (own_in_ >= 0) ::close(own_in_);
  if (!printer_temp_.empty()) {
    send_to_printer(printer_temp_);
    ::unlink(printer_temp_.c_str());
  }
}

bool Redirector::open_output(Shell& sh, const std::string& target, bool append) {
  switch (device_of(target)) {
    case Device::kNul:
      own_out_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      io_.out_fd = own_out_;
      return own_out_ >= 0;
    case Device::kCon:
      // This also replaces a pipe's descriptor, so "DIR >CON | MORE" writes to the console and
      // leaves the pipe file empty.
      io_.out_fd = -1;
      return true;
    case Device::kPrn: {
      std::string tmpl = temp_file_template("prn");
      own_out_ = ::mkstemp(tmpl.data());
      if (own_out_ < 0) {
        sh.error(msg::kCreateError);
        return false;
      }
      // A non-empty name is what makes the destructor print the file and delete it. It is set only
      // after mkstemp has filled in the real name.
      printer_temp_ = tmpl;
      io_.out_fd = own_out_;
      return true;
    }
    case Device::kNone:
      break;
  }
  // ">" creates the file (or empties it); ">>" writes at its end, and
  // creates it when it is not there yet.
  dos::OpenedFile opened;
  const auto write = static_cast<std::uint8_t>(dos::Access::kWrite);
  // For ">>", only "file not found" leads to the creating call below; any other error must not,
  // since kAlways would empty a file that exists.
  int rc = dos::open_file(target, append ? dos::Create::kExisting : dos::Create::kAlways, write, 0, opened);
  if (append && rc == dos::kErrFileNotFound) rc = dos::open_file(target, dos::Create::kAlways, write, 0, opened);
  if (opened.resolve_error) {
    sh.error(msg::path_refused(opened.resolve_error));
    return false;
  }
  if (rc != 0 || opened.fd < 0) {
    sh.error(msg::kCreateError);
    return false;
  }
  own_out_ = opened.fd;
  // Every write at the end, as the host's append mode gives it.
  if (append) ::fcntl(own_out_, F_SETFL, ::fcntl(own_out_, F_GETFL) | O_APPEND);
  io_.out_fd = own_out_;
  // Io::write stores its first failure through this pointer into the Redirector, so the Io must
  // not be used after the Redirector is gone.
  io_.out_errno = &out_errno_;
  out_is_file_ = true;
  return true;
}

// Must run before the destructor, as fstatvfs needs the descriptor still open. Devices and pipes
// return at once.
void Redirector::finish(Shell& sh) {
  if (!out_is_file_ || own_out_ < 0) return;
  bool full = out_errno_ == ENOSPC || out_errno_ == EDQUOT;
  struct statvfs vs;
  if (!full && ::fstatvfs(own_out_, &vs) == 0 && dos::host_disk_full(vs)) full = true;
  if (full) sh.error(msg::kDiskFull);
}

bool Redirector::open_input(Shell& sh, const std::string& target) {
  switch (device_of(target)) {
    case Device::kNul:
      own_in_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      io_.in_fd = own_in_;
      return own_in_ >= 0;
    case Device::kCon:
      io_.in_fd = -1;
      return true;
    case Device::kPrn:
      sh.error(msg::kAccessDenied);
      return false;
    case Device::kNone:
      break;
  }
  dos::ResolvedPath rp;
  int rc = dos::resolve(target, rp);
  if (rc == dos::kErrInvalidDrive) {
    sh.error(msg::path_refused(rc));
    return false;
  }
  // A directory, or a name that resolves but does not exist, is reported as file not found.
  if (rc != 0 || !rp.exists || rp.is_dir) {
    sh.error(rc == dos::kErrPathNotFound ? msg::kPathNotFound : msg::kFileNotFound);
    return false;
  }
  own_in_ = ::open(rp.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (own_in_ < 0) {
    sh.error(msg::kFileNotFound);
    return false;
  }
  io_.in_fd = own_in_;
  return true;
}

}  // namespace vcom
