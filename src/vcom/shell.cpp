// The line runner and the state of the command processor (see shell.h).
#include "vcom/shell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "terminal/console_io.h"
#include "machine/machine.h"
#include "vcom/commands.h"
#include "vcom/keyboard.h"
#include "vcom/messages.h"
#include "vcom/parse.h"
#include "vcom/redirect.h"
#include "vcom/text.h"

namespace vcom {

void console_write(std::string_view s) { dos::con::write(s.data(), s.size()); }

std::string temp_file_template(std::string_view what) {
  const char* dir = std::getenv("TMPDIR");
  std::string t = dir && *dir ? dir : "/tmp";
  t += "/vcom-";
  t += what;
  t += "-XXXXXX";
  return t;
}
void console_flush() { dos::con::flush(); }

// ------------------------------------------------------------------- Io

void Io::write(std::string_view s) const {
  if (out_fd < 0) {
    console_write(s);
    return;
  }
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    ssize_t n = ::write(out_fd, p, left);
    if (n <= 0) {
      // The rest is lost; the redirection reports a full disk when it closes.
      if (out_errno && *out_errno == 0) *out_errno = n < 0 ? errno : ENOSPC;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void Io::line(std::string_view s) const {
  std::string t(s);
  t += "\r\n";
  write(t);
}

int Io::read_key() const {
  if (in_fd < 0) return console_key();
  unsigned char c;
  ssize_t n = ::read(in_fd, &c, 1);
  return n == 1 ? c : -2;
}

bool Io::read_answer(std::string& answer) const {
  answer.clear();
  if (in_fd < 0) {
    bool too_long = false;
    if (!console_line(answer, kMaxLine, too_long, false)) return false;
    if (!keyboard_is_terminal()) line(answer);
    return true;
  }
  for (;;) {
    int c = read_key();
    if (c == -2) return !answer.empty();
    if (c == '\n') return true;
    if (c != '\r' && answer.size() < kMaxLine) answer.push_back(static_cast<char>(c));
  }
}

// ---------------------------------------------------------------- Shell

void Shell::error(std::string_view message) {
  std::string t(message);
  t += "\r\n";
  console_write(t);
  last_failed = true;
}

void Shell::error_about(std::string_view subject, std::string_view message) {
  if (subject.empty()) {
    error(message);
    return;
  }
  std::string t(message);
  t += " - ";
  t += subject;
  error(t);
}

BatchFrame* Shell::current_batch() { return batches_.empty() ? nullptr : batches_.back().get(); }

std::string Shell::prompt() const {
  std::string prompt_format = dos::get_env("PROMPT");
  if (prompt_format.empty()) prompt_format = "$P$G";
  std::string out;
  for (std::size_t i = 0; i < prompt_format.size();) {
    std::size_t n = char_len(prompt_format, i);
    if (n != 1 || prompt_format[i] != '$' || i + 1 >= prompt_format.size()) {
      out.append(prompt_format, i, n);
      i += n;
      continue;
    }
    char c = prompt_format[i + 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
      case 'P': out += dos::current_path(); break;
      case 'N': out += static_cast<char>('A' + dos::current_drive() - 1); break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'Q': out += '='; break;
      case '$': out += '$'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1b'; break;
      case 'H': out += '\b'; break;
      case 'V': out += msg::kVersion; break;
      default: break;  // unknown codes show nothing, as in DOS
    }
    i += 2;
  }
  return out;
}

void Shell::run_line(std::string_view line) {
  last_failed = false;
  // Only the line end is cut: trailing blanks belong to ECHO and SET texts.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.size() > kMaxLine) {
    error(msg::kLineTooLong);
    return;
  }
  bool at = false;
  std::string_view body = strip_at(line, at);
  if (trim(body).empty()) return;
  if (trim_left(body)[0] == ':') return;  // a label: nothing to run, also at the prompt
  // REM lines are never parsed, so "REM >X" creates nothing.
  if (split_command_word(body).name == "REM") return;

  std::vector<std::string> segments = split_pipeline(body);
  for (const auto& s : segments) {
    std::string cmd;
    Redirection r;
    if ((segments.size() > 1 && trim(s).empty()) || !extract_redirections(s, cmd, r)) {
      error(msg::kSyntaxError);
      return;
    }
  }
  if (segments.size() == 1) {
    run_segment(segments[0], -1, -1);
    return;
  }
  // A pipe runs its commands one after another through temporary files.
  int pipe_in = -1;
  std::string in_path;
  for (std::size_t i = 0; i < segments.size() && !exit_requested; ++i) {
    int pipe_out = -1;
    std::string out_path;
    if (i + 1 < segments.size()) {
      out_path = temp_file_template("pipe");
      pipe_out = ::mkstemp(out_path.data());
      if (pipe_out < 0) {
        error(msg::kPipeFailed);
        break;
      }
    }
    run_segment(segments[i], pipe_in, pipe_out);
    if (pipe_in >= 0) {
      ::close(pipe_in);
      ::unlink(in_path.c_str());
      pipe_in = -1;
    }
    if (pipe_out >= 0) {
      ::close(pipe_out);
      pipe_in = ::open(out_path.c_str(), O_RDONLY | O_CLOEXEC);
      in_path = out_path;
    }
  }
  if (pipe_in >= 0) {
    ::close(pipe_in);
    ::unlink(in_path.c_str());
  }
}

void Shell::run_segment(std::string_view segment, int pipe_in, int pipe_out) {
  std::string cmd;
  Redirection r;
  if (!extract_redirections(segment, cmd, r)) {
    error(msg::kSyntaxError);
    return;
  }
  Redirector redir(*this, r, pipe_in, pipe_out);
  if (!redir.ok()) return;  // the message is given; nothing runs
  run_command(cmd, redir.io());
  redir.finish(*this);
}

void Shell::run_command(std::string_view text, const Io& io, bool called) {
  last_failed = false;
  bool at = false;
  text = strip_at(text, at);
  if (trim(text).empty()) return;
  char letter = 0;
  if (is_drive_change(text, letter)) {
    if (dos::set_current_drive(letter - 'A' + 1) != 0) error(msg::kInvalidDrive);
    return;
  }
  CommandWord w = split_command_word(text);
  if (Handler h = find_internal(w.name)) {
    h(*this, io, w.tail);
    return;
  }
  run_external(*this, text, io, called);
}

void Shell::interactive_loop(bool banner) {
  bool tty = keyboard_is_terminal();
  if (banner) {
    console_write("\r\n");
    console_write(msg::kBanner);
    console_write("\r\n");
  }
  while (!exit_requested) {
    console_write("\r\n");
    console_write(prompt());
    // Again before every line: waiting for a key (PAUSE) puts the console's
    // own handlers in place.
    if (tty) catch_interrupts();
    std::string line;
    bool too_long = false;
    if (!console_line(line, kMaxLine, too_long)) {
      console_write("\r\n");
      break;
    }
    clear_interrupt();  // Ctrl-C while typing only abandoned that line
    // Lines that do not come from a terminal are shown as if typed.
    if (!keyboard_is_terminal()) {
      console_write(line);
      console_write("\r\n");
    }
    if (too_long) {
      error(msg::kLineTooLong);
      continue;
    }
    run_line(line);
    if (interrupt_pending()) {
      console_write("^C\r\n");
      clear_interrupt();
    }
    echo_on = true;  // the prompt always has ECHO on again after a batch
  }
  console_flush();
}

}  // namespace vcom
