// Machines for tests (see machine_builder.h).
#include "machine_builder.h"

#include "program_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vt {

std::string temp_dir(const std::string& prefix) {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. With TMPDIR=/var/t and prefix "p" the template is
  // /var/t/p-XXXXXX.
  std::string templ = std::string(t && *t ? t : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp overwrites the X's in place, so `templ` holds the real directory name afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("temp_dir: cannot create " + templ);
  return templ;
}

std::string make_machine(const MachineLayout& layout) {
  const std::string dir = layout.at.empty() ? temp_dir(layout.prefix) : layout.at;
  // Does nothing for a directory that exists, so a fresh temporary one and a caller's `at` take
  // the same path.
  fs::create_directories(dir);
  for (const std::string& f : layout.folders) fs::create_directories(dir + "/" + f);
  write_file(dir + "/machine.cfg", layout.settings);
  if (layout.command_processor) {
    fs::create_directories(dir + "/C");
    // copy_file throws when the target exists, so an `at` that already holds C/COMMAND.COM cannot
    // be built again with a command processor.
    fs::copy_file(bin_dir() + "/vcom", dir + "/C/COMMAND.COM");
  }
  return dir;
}

std::string fresh_machine() {
  const std::string dir = temp_dir("vorn-test");
  const std::string vornrun = bin_dir() + "/vornrun";
  if (access(vornrun.c_str(), X_OK) != 0) {
    // The caller gets no path when this throws, so the directory must be removed here, as in the
    // failure branch below.
    remove_tree(dir);
    throw std::runtime_error("fresh_machine: " + vornrun + " is not built; cannot create a machine");
  }
  const Ran init = run_program({.argv = {vornrun, "--init", dir}, .host_environment = true});
  if (init.status != 0) {
    remove_tree(dir);
    throw std::runtime_error("fresh_machine: vornrun --init " + dir + " failed with status " +
                             std::to_string(init.status) + ": " + init.out);
  }
  return dir;
}

Machine::~Machine() {
  // A test may have taken the owner's rights away to show a fault.
  std::error_code ec;
  // Must come before the removal: a directory without write and search rights cannot be emptied.
  // Only `dir_` itself gets its rights back, not the folders below it.
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
  remove_tree(dir_);
}

// As a test's own ofstream would: a write that fails shows in what is read.
void Machine::write(const std::string& rel, const std::string& bytes) const {
  // Lets REL name folders that do not exist yet; an ofstream would not create them.
  fs::create_directories(fs::path(host(rel)).parent_path());
  std::ofstream(host(rel), std::ios::binary | std::ios::trunc) << bytes;
}

std::string Machine::read(const std::string& rel) const {
  // Unlike read_file, a missing file does not throw here but reads as empty text.
  std::ifstream in(host(rel), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Machine::mkdir(const std::string& rel) const { fs::create_directories(host(rel)); }

}  // namespace vt
