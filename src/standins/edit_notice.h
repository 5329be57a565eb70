// What an editor stand-in tells the user: lines on the terminal with a key
// wait at the end, so that VORN's screen does not paint over them. When the
// terminal has gone (a hang-up, an end signal), the lines are kept in a file
// beside the stand-in instead and shown at its next start.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace standin {

class Notice {
 public:
  // PENDING_PATH: where lines wait for the next start ("" for nowhere).
  Notice(bool utf8_terminal, std::string pending_path);
  void add(const std::string& sjis_line);
  bool empty() const { return lines_.empty(); }
  // The lines kept from an earlier run that could not show them, first.
  void take_pending();
  // On the terminal with a key wait; kept for the next start instead when
  // GONE says the terminal has gone (asked again while the key is waited for).
  void show(const std::function<bool()>& gone);

 private:
  void keep_for_next_start();
  bool utf8_;
  bool had_terminal_ = false;
  std::string pending_;
  std::vector<std::string> lines_;
};

}  // namespace standin
