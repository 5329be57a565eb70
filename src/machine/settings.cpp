// The settings file machine.cfg: the DOS environment and the machine's own
// settings. Every entry is checked; the first malformed one is reported with
// its file and line, because a silently ignored setting is worse than none.
#include <cstdio>
#include <cstring>

#include "machine/internal.h"

namespace dos::detail {

namespace {

// Only the end loses a '\r', so a file with CRLF line ends reads the same as one with LF. An
// all-blank string gives "" because both loops stop where b meets e.
std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Runs of blanks count as one separator and no word is ever empty. Quotes mean nothing here, so an
// argument of a printer command cannot hold a blank.
std::vector<std::string> split_blanks(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > b) out.push_back(s.substr(b, i - b));
  }
  return out;
}

bool parse_number(const std::string& s, unsigned long long& out) {
  // Nineteen digits at most: 9999999999999999999 still fits in 64 bits, so the sum below cannot
  // overflow.
  if (s.empty() || s.size() > 19) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// V receives year, month, day, hour, minute, second. It is already filled when a range check
// fails, so its contents count only after true.
bool parse_clock(const std::string& s, int v[6]) {
  // YYYY-MM-DD HH:MM:SS, exactly.
  static const char kForm[] = "9999-99-99 99:99:99";
  if (s.size() != sizeof kForm - 1) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '9' in the form stands for any digit and every other character for itself. Past this loop
    // std::stoi sees digits only and cannot throw.
    if (kForm[i] == '9' ? (s[i] < '0' || s[i] > '9') : s[i] != kForm[i]) return false;
  }
  auto num = [&](std::size_t at, std::size_t n) { return std::stoi(s.substr(at, n)); };
  v[0] = num(0, 4); v[1] = num(5, 2); v[2] = num(8, 2);
  v[3] = num(11, 2); v[4] = num(14, 2); v[5] = num(17, 2);
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (v[0] < 1980 || v[0] > 2099 || v[1] < 1 || v[1] > 12) return false;
  bool leap = (v[0] % 4 == 0 && v[0] % 100 != 0) || v[0] % 400 == 0;
  // The table gives February 29 days and a common year takes one off: 2023-02 allows 28, 2024-02
  // allows 29.
  int days = kDays[v[1] - 1] - (v[1] == 2 && !leap ? 1 : 0);
  return v[2] >= 1 && v[2] <= days && v[3] <= 23 && v[4] <= 59 && v[5] <= 59;
}

// Names are compared exactly, so the caller passes them in upper case. A repeated name keeps its
// first place in the list with the new value, and an empty value removes it.
void set_entry(Settings& s, const std::string& name, const std::string& value) {
  for (auto it = s.environment.begin(); it != s.environment.end(); ++it) {
    if (it->first == name) {
      if (value.empty()) s.environment.erase(it);
      else it->second = value;
      return;
    }
  }
  if (!value.empty()) s.environment.emplace_back(name, value);
}

// Returns "" when the line is sound, else what is wrong with it.
std::string parse_line(const std::string& dir, const std::string& line, Settings& s) {
  // The blank after "set" is required, so a line such as "settings=1" goes on to the key check
  // below.
  if (line.size() > 4 && ascii_iequal(line.substr(0, 3), "set") && (line[3] == ' ' || line[3] == '\t')) {
    std::string rest = trim(line.substr(4));
    // The first "=" divides the line: "set A=B=C" gives A the value "B=C".
    std::size_t eq = rest.find('=');
    if (eq == std::string::npos) return "\"set\" needs NAME=VALUE";
    std::string name = upper_dos(trim(rest.substr(0, eq)));
    if (name.empty()) return "\"set\" needs a name before \"=\"";
    if (name.find_first_of(" \t") != std::string::npos) return "a variable name holds a blank";
    // The file is written in UTF-8 like every host text; the DOS side sees CP932.
    std::string raw = rest.substr(eq + 1), value;
    // Blanks right after "=" stay in the value, as only the ends of the whole entry were trimmed.
    // Text that does not convert is kept byte for byte.
    if (!utf8_to_cp932(raw, value)) value = raw;
    set_entry(s, name, value);
    return "";
  }
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return "not a setting: \"" + line + "\"";
  std::string key = upper_dos(trim(line.substr(0, eq)));  // keys in any case
  std::string value = trim(line.substr(eq + 1));
  if (key == "MEMORY") {
    if (!parse_number(value, s.memory_block) || s.memory_block == 0)
      return "memory= needs a number of bytes";
  } else if (key == "PRINTER") {
    if (value.compare(0, 5, "file:") == 0) {
      std::string path = trim(value.substr(5));
      if (path.empty()) return "printer=file: needs a path";
      // A relative path is taken from the machine directory, not from the current one.
      s.printer_file = path[0] == '/' ? path : dir + "/" + path;
      // File and command exclude each other, so the last printer= line wins.
      s.printer_command.clear();
    } else if (value.compare(0, 8, "command:") == 0) {
      auto argv = split_blanks(value.substr(8));
      if (argv.empty()) return "printer=command: needs a command";
      s.printer_command = argv;
      s.printer_file.clear();
    } else {
      return "printer= needs file:PATH or command:COMMAND";
    }
  } else if (key == "HOSTPATH") {
    if (ascii_iequal(value, "on")) s.host_path_fallback = true;
    else if (ascii_iequal(value, "off")) s.host_path_fallback = false;
    else return "hostpath= needs on or off";
  } else if (key == "TOOLS") {
    if (ascii_iequal(value, "package")) s.standin_tools = false;
    else if (ascii_iequal(value, "standins")) s.standin_tools = true;
    else return "tools= needs package or standins";
  } else if (key == "MACHINE") {
    if (ascii_iequal(value, "ibm")) s.pc9801 = false;
    else if (ascii_iequal(value, "pc9801")) s.pc9801 = true;
    else return "machine= needs ibm or pc9801";
  } else if (key == "TERMINAL") {
    if (ascii_iequal(value, "shift_jis")) s.terminal = "shift_jis";
    else if (ascii_iequal(value, "utf-8")) s.terminal = "utf-8";
    else return "terminal= needs shift_jis or utf-8";
  } else if (key == "CLOCK") {
    if (!parse_clock(value, s.clock)) return "clock= needs YYYY-MM-DD HH:MM:SS";
    s.fixed_clock = true;
  } else {
    // The name is shown as it was typed, not in the upper case used for matching.
    return "unknown setting \"" + trim(line.substr(0, eq)) + "\"";
  }
  return "";
}

}  // namespace

Settings read_settings(const std::string& dir) {
  std::string path = dir + "/" + kSettingsFile;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw MachineError("cannot read " + path + ": " + std::strerror(errno));
  Settings s;
  std::string line;
  int number = 0;
  bool more = true;
  while (more) {
    line.clear();
    // An int, so that a 0xFF byte is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
    more = c != EOF;
    // A last line without a newline is still parsed; only the nothing after a final newline ends
    // the loop here.
    if (!more && line.empty()) break;
    // Blank and comment lines are counted too, so the number reported matches the one an editor
    // shows.
    ++number;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::string what = parse_line(dir, t, s);
    if (!what.empty()) {
      std::fclose(f);
      throw MachineError(path + " line " + std::to_string(number) + ": " + what);
    }
  }
  std::fclose(f);
  // "memory=0" is refused above, so zero here means the file set no size.
  if (s.memory_block == 0) s.memory_block = kDefaultMemory;
  return s;
}

}  // namespace dos::detail
