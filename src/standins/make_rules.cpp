// Reading of makefiles (see make_rules.h).
#include "make_rules.h"

#include "hostproc.h"

namespace standin {

namespace {

std::vector<std::string> words_of(const std::string& s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) w.push_back(s.substr(start, i - start));
  }
  return w;
}

// The ":" that separates target and dependencies: one followed by a blank or
// the end of the line, so that the drive colon of "C:\X.EXE" is not taken.
std::size_t rule_colon(const std::string& line) {
  // In "C:\X.EXE : A.OBJ" the colon at index 1 is followed by a backslash and skipped; the one at
  // index 9 is followed by a blank and returned.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ':' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) return i;
  }
  return std::string::npos;
}

}  // namespace

Makefile parse_makefile(const std::string& text) {
  Makefile mf;
  // Without a Ctrl-Z, find gives npos and substr keeps the whole text.
  std::string body = text.substr(0, text.find('\x1a'));
  std::size_t pos = 0;
  int number = 0;
  while (pos < body.size()) {
    std::size_t nl = body.find('\n', pos);
    if (nl == std::string::npos) nl = body.size();
    std::string line = body.substr(pos, nl - pos);
    pos = nl + 1;
    ++number;
    // The CR must go before rule_colon runs: in "ALL :" it would follow the colon, which would
    // then not count as the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    // Tested before the indentation, so an indented "#" line is a comment too and never becomes a
    // command.
    if (first == std::string::npos || line[first] == '#') continue;
    if (first > 0) {
      if (mf.rules.empty()) {
        mf.errors.push_back(std::to_string(number) + " 行目 : 規則の前にコマンドがあります");
        continue;
      }
      std::string cmd = line.substr(first);
      while (!cmd.empty() && (cmd.back() == ' ' || cmd.back() == '\t')) cmd.pop_back();
      // Commands go to the last rule accepted. After a rejected rule line that is the rule before
      // it, so the rules are only fit to run when errors is empty.
      mf.rules.back().commands.push_back(cmd);
      continue;
    }
    std::size_t colon = rule_colon(line);
    if (colon == std::string::npos) {
      mf.errors.push_back(std::to_string(number) + " 行目 : 規則の形ではありません");
      continue;
    }
    std::vector<std::string> targets = words_of(line.substr(0, colon));
    // Also catches a line with nothing before the colon.
    if (targets.size() != 1) {
      mf.errors.push_back(std::to_string(number) + " 行目 : ターゲットは一つだけ書けます");
      continue;
    }
    Rule r;
    r.target = targets[0];
    r.dependencies = words_of(line.substr(colon + 1));
    mf.rules.push_back(r);
  }
  return mf;
}

// With duplicate targets the first in file order wins. The pointer leads into mf.rules, so it
// lasts only while that vector is alive and unchanged.
const Rule* find_rule(const Makefile& mf, const std::string& name) {
  std::string key = dos_upper(name);
  for (const auto& r : mf.rules) {
    if (dos_upper(r.target) == key) return &r;
  }
  return nullptr;
}

}  // namespace standin
