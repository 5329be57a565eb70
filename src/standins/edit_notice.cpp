// Messages of the editor stand-ins (see edit_notice.h).
#include "edit_notice.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "sjis_view.h"

namespace standin {

Notice::Notice(bool utf8_terminal, std::string pending_path) : utf8_(utf8_terminal), pending_(std::move(pending_path)) {
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  had_terminal_ = tty >= 0;
  if (tty >= 0) ::close(tty);
}

void Notice::add(const std::string& sjis_line) { lines_.push_back(sjis_line); }

void Notice::take_pending() {
  if (pending_.empty()) return;
  std::ifstream in(pending_, std::ios::binary);
  if (!in) return;
  std::vector<std::string> earlier;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    earlier.push_back(line);
  }
  in.close();
  ::unlink(pending_.c_str());
  lines_.insert(lines_.begin(), earlier.begin(), earlier.end());
}

void Notice::keep_for_next_start() {
  if (pending_.empty()) return;
  // Appended: a second run cut off before the first one's lines were seen
  // adds its own.
  std::ofstream out(pending_, std::ios::binary | std::ios::app);
  const std::string head = "［前回の編集は端末が切れて終わりました］";
  if (lines_.front() != head) out << head << "\r\n";
  for (const auto& l : lines_) out << l << "\r\n";
}

void Notice::show(const std::function<bool()>& gone) {
  if (lines_.empty()) return;
  if (gone()) {
    keep_for_next_start();
    return;
  }
  int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) {
    // The terminal hung up before the end signal came: the lines wait for
    // the next start. A run that never had one (a script's) says them on
    // its standard error.
    if (had_terminal_) {
      keep_for_next_start();
      return;
    }
    for (const auto& l : lines_) {
      std::string text = (utf8_ ? sjis_to_view_utf8(l) : l) + "\r\n";
      if (::write(2, text.data(), text.size()) < 0) break;
    }
    return;
  }
  // Raw before the prompt shows, and without flushing: a key pressed as
  // soon as the prompt is seen must not be lost.
  struct termios saved;
  bool raw = ::tcgetattr(tty, &saved) == 0;
  if (raw) {
    struct termios t = saved;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));  // Ctrl-C is a key too
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(tty, TCSANOW, &t);
  }
  std::vector<std::string> all = lines_;
  all.push_back("［何にかキーを押して下さい！］");
  bool shown = true;
  for (const auto& l : all) {
    std::string text = utf8_ ? sjis_to_view_utf8(l) : l;
    text += "\r\n";
    if (::write(tty, text.data(), text.size()) < 0) {
      shown = false;
      break;
    }
  }
  char c;
  ssize_t n = -1;
  if (shown) {
    while ((n = ::read(tty, &c, 1)) < 0 && errno == EINTR && !gone()) {
    }
  }
  // A terminal that hangs up before the key has not shown the lines to
  // anyone.
  if (n <= 0) keep_for_next_start();
  if (raw) ::tcsetattr(tty, TCSANOW, &saved);
  ::close(tty);
}

}  // namespace standin
