// What the fault tests share: a configured VORN.CFG, a small tmpfs laid
// over a directory (to make it read-only or full even for root), the
// processes still running on a machine, and directory listings.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace faults {

// The lines of a VORN.CFG of a configured VORN (DOS/V) on source directory
// SURC with entry CURSOR selected, each ended in CR LF.
std::string config_text(const std::string& surc, int cursor, const std::string& tool = "");

// A tmpfs mounted over a directory, holding a copy of what the directory
// held; the directory's own contents come back when it is unmounted.
class Tmpfs {
 public:
  // Empty, with WHY set, when this process cannot mount (not root, or no
  // mount permission in this container).
  static std::unique_ptr<Tmpfs> over(const std::string& dir, std::string* why);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool make_read_only();
  // Shrinks the file system to what it holds, then fills what is left, so
  // that no new block can be had. FILLER is the file that fills it.
  bool fill(const std::string& filler);

 private:
  Tmpfs(std::string dir, std::string options) : dir_(std::move(dir)), options_(std::move(options)) {}
  std::string dir_;
  std::string options_;  // the mount's size and mode, kept for the remount
};

// Process ids of the programs of machine MACHINE (their environment names
// it), other than this test.
std::vector<int> machine_processes(const std::string& machine);
// Waits until no program of MACHINE runs; kills what is left after
// TIMEOUT_MS and returns what it had to kill.
std::vector<int> reap_machine(const std::string& machine, int timeout_ms);

// Names in DIR (not recursive).
std::set<std::string> names_in(const std::string& dir);

// A VORN.CFG text that a reader takes whole: 16 lines in CR LF, settings
// where they belong.
bool complete_config(const std::string& text);

}  // namespace faults
