// The CPU library (Unicorn), opened when the first DOS program starts rather
// than bound when a program of the machine starts: binding its 20 MB costs
// every start of the command processor several milliseconds, also the great
// many that run no DOS program at all. The CPU glue calls it through this
// table; a function it comes to need is added to the list.
#pragma once

#include <unicorn/unicorn.h>

#include <string>

namespace dosrun::detail {

#define VORN_CPU_FUNCTIONS(X)                                                                   \
  X(uc_version) X(uc_open) X(uc_close) X(uc_ctl) X(uc_strerror) X(uc_reg_read) X(uc_reg_write) \
  X(uc_mem_map_ptr) X(uc_mmio_map) X(uc_mem_unmap) X(uc_mem_protect) X(uc_mem_read)            \
  X(uc_mem_write) X(uc_emu_start) X(uc_emu_stop) X(uc_hook_add) X(uc_hook_del)                \
  X(uc_context_alloc) X(uc_context_save) X(uc_context_restore) X(uc_context_free)

struct CpuLibrary {
#define VORN_CPU_MEMBER(f) decltype(&::f) f = nullptr;
  VORN_CPU_FUNCTIONS(VORN_CPU_MEMBER)
#undef VORN_CPU_MEMBER
};

// The library, opened on the first call; nullptr when it cannot be, with
// WHY saying what failed.
const CpuLibrary* cpu_library(std::string& why);

// The library's file as the build found it ("" until it is opened).
const char* cpu_library_path();

}  // namespace dosrun::detail
