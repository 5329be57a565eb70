// Making and refreshing machines from the template (see template.h).
#include "template.h"

#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "machine/dos_files.h"

namespace fs = std::filesystem;

namespace vornrun {

namespace {

// The program files of a machine and the build's programs they are copies
// of, as machine/CMakeLists.txt installs them. Only these are refreshed:
// every other file belongs to the machine's user.
struct ProgramFile {
  const char* in_machine;
  const char* in_build;  // beside vornrun
};
const ProgramFile kProgramFiles[] = {
    {"C/COMMAND.COM", "vcom"},
    {"C/LSIC86/BIN/DIROZO.EXE", "dirozo"},
    {"C/LSIC86/BIN/LCC.EXE", "standin_lcc"},
    {"C/LSIC86/BIN/LCCCON.OBJ", "LCCCON.OBJ"},
    {"C/LSIC86/BIN/MAKE.EXE", "standin_make"},
    {"C/LSIC86/BIN/LLD.EXE", "standin_lld"},
    {"C/LSIC86/BIN/RPP.EXE", "standin_rpp"},
    {"C/LSIC86/BIN/SAPP.EXE", "standin_sapp"},
    {"C/LSIC86/BIN/SE3.EXE", "standin_se3"},
    {"C/LSIC86/BIN/VZ.EXE", "standin_vz"},
    {"standins/LCC.EXE", "standin_lcc"},
    {"standins/MAKE.EXE", "standin_make"},
    {"standins/LLD.EXE", "standin_lld"},
    {"standins/RPP.EXE", "standin_rpp"},
    {"standins/SAPP.EXE", "standin_sapp"},
    {"standins/SE3.EXE", "standin_se3"},
    {"standins/VZ.EXE", "standin_vz"},
    // The host editors by their own names, one program under each.
    {"C/LSIC86/BIN/JED.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/VI.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/VIM.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/NVIM.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/EMACS.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/NANO.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/PICO.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/MICRO.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/JOE.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/MG.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/NE.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/HX.EXE", "standin_hosted"},
    {"C/LSIC86/BIN/MCEDIT.EXE", "standin_hosted"},
};

// The compiler package's own tool (an MZ .EXE) that the user put where a
// stand-in was: theirs, never replaced by the stand-in.
bool users_dos_program(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[2] = {0, 0};
  if (!in.read(head, sizeof head)) return false;
  return (head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M');
}

std::string own_dir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  return fs::path(std::string(buf, static_cast<std::size_t>(n))).parent_path().string();
}

bool disk_full(const std::string& dir) {
  struct statvfs vs;
  return ::statvfs(dir.c_str(), &vs) == 0 && dos::host_disk_full(vs);
}

}  // namespace

// Beside a build's bin directory (share/template), or under the prefix of an
// installed vornrun (share/vorn/template).
std::string template_dir() {
  const fs::path share = fs::path(own_dir()) / ".." / "share";
  const fs::path built = (share / "template").lexically_normal();
  const fs::path installed = (share / "vorn" / "template").lexically_normal();
  std::error_code ec;
  if (!fs::is_regular_file(built / "machine.cfg", ec) && fs::is_regular_file(installed / "machine.cfg", ec))
    return installed.string();
  return built.string();
}

std::string init_machine(const std::string& template_root, const std::string& dir) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(template_root) / "machine.cfg", ec)) {
    return "the machine template is missing (" + template_root + "): build the project first";
  }
  if (fs::exists(dir, ec)) {
    if (!fs::is_directory(dir, ec)) return dir + " exists and is not a directory";
    if (!fs::is_empty(dir, ec)) return dir + " is not empty; a fresh machine needs a new or empty directory";
  }
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir + ": " + ec.message();
  fs::copy(template_root, dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    // The copy of a file can fail as an I/O error where the disk is full:
    // the disk says which.
    std::string why = ec.value() == ENOSPC || disk_full(dir) ? "the disk is full" : ec.message();
    // Half a machine would pass for one (its machine.cfg may be there) and
    // keep the folder from taking a whole one: nothing of it is left.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) fs::remove_all(entry.path(), ignored);
    return "cannot copy the template into " + dir + ": " + why;
  }
  return "";
}

std::string refresh_programs(const std::string& template_root, const std::string& dir) {
  // One stat of each side of each file: this runs at every start of the
  // launcher, before VORN's first screen.
  const std::string built_dir = own_dir();
  auto newer_or_same = [](const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
  };
  for (const ProgramFile& p : kProgramFiles) {
    std::error_code ec;
    // The program just built, or else the template's copy of it: a rebuild of
    // one program is seen even before the template is put together again.
    fs::path from = fs::path(built_dir) / p.in_build;
    struct stat from_st, to_st;
    if (::stat(from.c_str(), &from_st) != 0 || !S_ISREG(from_st.st_mode)) {
      from = fs::path(template_root) / p.in_machine;
      if (::stat(from.c_str(), &from_st) != 0 || !S_ISREG(from_st.st_mode)) continue;  // not built (yet)
    }
    fs::path to = fs::path(dir) / p.in_machine;
    const bool there = ::stat(to.c_str(), &to_st) == 0;
    if (there && newer_or_same(to_st, from_st)) continue;
    if (!there && !fs::is_directory(to.parent_path(), ec)) continue;  // the user removed that folder
    if (there && users_dos_program(to)) continue;
    // Copy beside it, then rename: a program that is running keeps its old file.
    fs::path tmp = to;
    tmp += ".new";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::last_write_time(tmp, fs::last_write_time(from, ec), ec);
    if (!ec) fs::rename(tmp, to, ec);
    if (ec) {
      fs::remove(tmp, ec);
      return "cannot refresh " + to.string();
    }
  }
  return "";
}

}  // namespace vornrun
