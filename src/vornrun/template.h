// The template a fresh machine is made from, and the program files a machine
// takes over from the build when the build has newer ones.
#pragma once

#include <string>

namespace vornrun {

// <dir of this executable>/../share/template: where the build puts it.
std::string template_dir();

// Copies the template into DIR, which must be missing or empty. Returns ""
// or a message saying why it could not be done.
std::string init_machine(const std::string& template_root, const std::string& dir);

// Copies every program file of the build (the programs beside vornrun, or the
// template's copies) into the machine at DIR when the machine's copy is
// missing or older. Returns "" or a message.
std::string refresh_programs(const std::string& template_root, const std::string& dir);

}  // namespace vornrun
