// The makefiles MAKE reads: "TARGET : DEPENDENCY ..." lines, each followed
// by its command lines (indented by a tab or blanks), "#" comments. Names are
// DOS paths, compared case-insensitively.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct Rule {
  std::string target;
  std::vector<std::string> dependencies;
  std::vector<std::string> commands;  // without their indentation
};

struct Makefile {
  std::vector<Rule> rules;  // in file order; the first is made by default
  std::vector<std::string> errors;
};

// TEXT is the file's bytes (CR LF or LF, Ctrl-Z ends it).
Makefile parse_makefile(const std::string& text);

// The rule whose target names NAME (case-insensitively), or null.
const Rule* find_rule(const Makefile& mf, const std::string& name);

}  // namespace standin
