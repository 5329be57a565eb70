#include "dosrun/cpu_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace dosrun::detail {

namespace {

// The file the build compiled against (VORN_CPU_LIBRARY_FILE), so that the
// headers and the library agree; else the library's name for the dynamic
// linker to look up.
#ifndef VORN_CPU_LIBRARY_FILE
#define VORN_CPU_LIBRARY_FILE "libunicorn.so.2"
#endif

std::string g_path;

// An installed build that carried its own Unicorn keeps it in lib/vorn
// beside bin/.
std::string installed_copy() {
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string dir(exe, static_cast<std::size_t>(n));
  std::size_t cut = dir.rfind('/');
  if (cut == std::string::npos) return "";
  return dir.substr(0, cut) + "/../lib/vorn/libunicorn.so.2";
}

bool open_library(CpuLibrary& lib, std::string& why) {
  void* h = nullptr;
  std::string copy = installed_copy();
  for (const std::string& file : {copy, std::string(VORN_CPU_LIBRARY_FILE), std::string("libunicorn.so.2")}) {
    if (file.empty() || (file == copy && ::access(file.c_str(), R_OK) != 0)) continue;
    h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h) {
      g_path = file;
      break;
    }
    why = ::dlerror();
  }
  if (!h) return false;
#define VORN_CPU_BIND(f)                                             \
  lib.f = reinterpret_cast<decltype(&::f)>(::dlsym(h, #f));          \
  if (!lib.f) {                                                      \
    why = g_path + " has no " #f;                                    \
    return false;                                                    \
  }
  VORN_CPU_FUNCTIONS(VORN_CPU_BIND)
#undef VORN_CPU_BIND
  unsigned major = 0, minor = 0;
  lib.uc_version(&major, &minor);
  if (major != UC_API_MAJOR) {
    why = g_path + " is Unicorn " + std::to_string(major) + "." + std::to_string(minor) + ", not " +
          std::to_string(UC_API_MAJOR);
    return false;
  }
  // The library stays open until the process ends: the CPU's translated code
  // and its threads' stacks are the library's.
  return true;
}

}  // namespace

const CpuLibrary* cpu_library(std::string& why) {
  static CpuLibrary lib;
  static std::string failed;
  static const bool ok = open_library(lib, failed);
  why = failed;
  return ok ? &lib : nullptr;
}

const char* cpu_library_path() { return g_path.c_str(); }

}  // namespace dosrun::detail
