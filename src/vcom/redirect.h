// Opens the targets of "<", ">" and ">>" for one command and closes them
// afterwards. Targets are DOS paths resolved by the machine (so a new file
// gets its upper-case DOS name); NUL, CON and PRN are the devices.
#pragma once

#include <string>

#include "vcom/parse.h"
#include "vcom/shell.h"

namespace vcom {

class Redirector {
 public:
  // PIPE_IN / PIPE_OUT: descriptors of the pipe's temporary files (-1 none);
  // an explicit redirection of the same direction takes precedence.
  Redirector(Shell& sh, const Redirection& r, int pipe_in, int pipe_out);
  ~Redirector();
  Redirector(const Redirector&) = delete;
  Redirector& operator=(const Redirector&) = delete;

  bool ok() const { return ok_; }
  const Io& io() const { return io_; }
  // After the command: says so when the output file's drive filled up (a
  // write of ours failed, or the drive has no room left after a program
  // wrote into it), so that a cut ERR.TXT never looks like success.
  void finish(Shell& sh);

 private:
  bool open_output(Shell& sh, const std::string& target, bool append);
  bool open_input(Shell& sh, const std::string& target);
  Io io_;
  bool ok_ = true;
  int own_out_ = -1, own_in_ = -1;
  bool out_is_file_ = false;
  int out_errno_ = 0;
  std::string printer_temp_;  // output for PRN collects here, then goes to the printer
};

}  // namespace vcom
