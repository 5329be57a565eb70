// The seat of seat.h: a fresh machine, the launcher under a pseudo-terminal
// and the scripted editor.
#include "seat.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "program_support.h"

namespace seat {

namespace fs = std::filesystem;

// Runs the launcher in a pseudo-terminal on a temporary machine tree and lets tests drive it as a
// user would. The constructor installs the editor script, and start() must run before any call
// that sends keys or reads the screen. Key helpers send input, wait for known output and let the
// screen settle, while list helpers read the entries and the cursor from the screen model. The
// editor shares only files in editor_dir_ with the test: a start counter, a pending step and one
// numbered folder per start.
const char kMainMenu[] = "《メイン》";
const char kMakeMenu[] = "《メイク》";
const char kPause[] = ". . .";
const char kUnderCursor[] = "4;36";

namespace {

// The editor the stand-ins SE3 and VZ start ($EDITOR). It numbers its
// starts, keeps its arguments one per line and a copy of every file it was
// given, then runs the step the test left for it (once) with the same
// arguments.
std::string editor_script(const std::string& dir) {
  // A missing counter reads as 0, so the first start is number 1. Files are copied before the step
  // runs, so the copies hold what the editor was given, not what it wrote. Moving "next" away
  // first makes the step run once.
  return "#!/bin/sh\n"
         "d='" + dir + "'\n"
         "n=$(( $(cat \"$d/starts\" 2>/dev/null || echo 0) + 1 ))\n"
         "echo $n > \"$d/starts\"\n"
         "mkdir -p \"$d/$n\"\n"
         ": > \"$d/$n/argv\"\n"
         "for a; do printf '%s\\n' \"$a\" >> \"$d/$n/argv\"; done\n"
         "for a; do if [ -f \"$a\" ]; then cp \"$a\" \"$d/$n/seen.$(basename \"$a\")\"; fi; done\n"
         "if [ -f \"$d/next\" ]; then mv \"$d/next\" \"$d/$n/step\"; sh \"$d/$n/step\" \"$@\"; fi\n";
}

std::string read_or_empty(const std::string& path) { return lt::exists(path) ? vt::read_file(path) : ""; }

// The name at the start of a list row (after the cursor column), or "".
std::string row_entry(const std::string& row) {
  if (row.size() < 2 || row[1] == ' ') return "";
  const std::size_t end = row.find(' ', 1);
  // For " DAY.C  12" the blank is found at 6, so 5 bytes from index 1 give "DAY.C".
  return row.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

}  // namespace

Seat::Seat() : machine_(vt::fresh_machine()) {
  editor_dir_ = machine_ + "/editor";
  fs::create_directories(editor_dir_);
  vt::write_file(editor_dir_ + "/edit", editor_script(editor_dir_));
  fs::permissions(editor_dir_ + "/edit", fs::perms::owner_all);
}

Seat::~Seat() {
  // Ends the launcher before its machine is removed; left to the member's own destructor, this
  // would happen after the removal.
  pty_.reset();
  vt::remove_tree(machine_);
}

void Seat::add_machine_setting(const std::string& line) {
  const std::string path = machine_ + "/machine.cfg";
  vt::write_file(path, vt::read_file(path) + "\n" + line + "\n");
}

void Seat::start(const std::map<std::string, std::string>& extra_env) {
  // Without this, make_unique would start the new launcher while the old one still ran on the same
  // machine.
  pty_.reset();
  const std::string editor = editor_program();
  std::map<std::string, std::string> env = extra_env;
  // Set after the copy, so EXTRA_ENV cannot replace the scripted editor.
  env["EDITOR"] = editor;
  env["VISUAL"] = editor;
  pty_ = std::make_unique<vt::PtyDriver>(std::vector<std::string>{vt::bin_dir() + "/vornrun", "--machine", machine_},
                                         env);
}

int Seat::wait_exit(int timeout_ms) { return pty_->wait_exit(timeout_ms); }

bool Seat::keys_then(std::string_view keys, std::string_view text, int timeout_ms) {
  // Marking before sending keeps a fast answer inside the searched output and older text out of
  // it.
  pty_->mark();
  pty_->send(keys);
  const bool seen = pty_->wait_output(text, timeout_ms);
  if (seen) settle();
  return seen;
}

bool Seat::job(std::string_view keys) {
  pty_->mark();
  pty_->send(keys);
  const bool paused = pty_->wait_output(kPause, kJobWaitMs);
  // Kept on a timeout too, so a test can show how far the job got.
  job_output_ = pty_->output_since_mark();
  if (paused) settle();
  return paused;
}

int Seat::entry_row(const std::string& name) {
  vt::ScreenModel& sc = pty_->screen();
  for (int r = 2; r <= kLastListRow; ++r)
    if (row_entry(sc.row(r)) == name) return r;
  return 0;
}

bool Seat::selected(const std::string& name) {
  const int r = entry_row(name);
  // Column 2 is where row_entry() starts the name, since column 1 belongs to the cursor.
  return r > 0 && pty_->screen().look(r, 2) == vt::ScreenModel::look_of(kUnderCursor);
}

std::vector<std::string> Seat::entries() {
  std::vector<std::string> names;
  for (int r = 2; r <= kLastListRow; ++r) {
    std::string n = row_entry(pty_->screen().row(r));
    if (!n.empty()) names.push_back(n);
  }
  return names;
}

bool Seat::shows_under_cursor(const std::string& name) {
  settle();
  vt::ScreenModel& sc = pty_->screen();
  const int row = sc.find(name);
  if (row == 0) return false;
  // find() counts from 0 and look() from 1, so offset 14 is column 15.
  const int column = static_cast<int>(sc.row(row).find(name)) + 1;
  return sc.look(row, column) == vt::ScreenModel::look_of(kUnderCursor);
}

int Seat::quit(int timeout_ms) {
  pty_->send("Q");
  return pty_->wait_exit(timeout_ms);
}

bool Seat::select(const std::string& name) {
  settle();
  for (int i = 0; i < kMaxMoves; ++i) {
    // Looked up again in each round, because a key press may redraw the list on other rows.
    const int target = entry_row(name);
    if (target == 0) return false;
    if (selected(name)) return true;
    int current = 0;
    for (int r = 2; r <= kLastListRow && current == 0; ++r)
      if (pty_->screen().look(r, 2) == vt::ScreenModel::look_of(kUnderCursor)) current = r;
    // With the cursor on row 12 and the target on 9, "a" is sent. If no row shows the cursor,
    // current is 0 and "z" is sent.
    pty_->send(current > target ? "a" : "z");
    settle();
  }
  // The last round ends with a key press, so its result still has to be checked.
  return selected(name);
}

int Seat::editor_starts() const { return std::atoi(read_or_empty(editor_dir_ + "/starts").c_str()); }

std::vector<std::string> Seat::editor_argv(int start) const {
  std::vector<std::string> argv;
  const std::string text = read_or_empty(editor_dir_ + "/" + std::to_string(start) + "/argv");
  std::size_t from = 0;
  // Each argument ends in a newline, so an empty argument is kept as an empty string.
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    argv.push_back(text.substr(from, nl - from));
  return argv;
}

std::string Seat::editor_saw(int start, const std::string& file_name) const {
  return read_or_empty(editor_dir_ + "/" + std::to_string(start) + "/seen." + file_name);
}

void Seat::editor_will_write(const std::string& path, std::string_view bytes) {
  // Numbered for the coming start: after one start this is payload.2. A file of its own keeps the
  // bytes out of shell quoting.
  const std::string payload = editor_dir_ + "/payload." + std::to_string(editor_starts() + 1);
  vt::write_file(payload, bytes);
  editor_will_run("cp '" + payload + "' '" + path + "'\n");
}

void Seat::editor_will_run(const std::string& script) { vt::write_file(editor_dir_ + "/next", script); }

std::vector<std::string> views_named(std::vector<std::string> argv) {
  for (auto& a : argv)
    if (a.find("/vorn-edit-") != std::string::npos) a = view(a.substr(a.find_last_of('/') + 1));
  return argv;
}

}  // namespace seat
