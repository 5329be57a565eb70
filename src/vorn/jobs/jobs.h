// Build jobs: the JOB.BAT writer, the option screens, the link screen with
// its makefile, the other support tool and the compiler file edit.
#pragma once

#include <cstdint>

#include "session/session.h"

namespace vorn {

void write_job_batch(Session& s);

// "EXE", or "COM" for an assembler source linked with -Fc.
const char* exe_extension(const Session& s);

std::int16_t edit_preprocessor_options(Session& s);
std::int16_t edit_linker_options(Session& s);
std::int16_t edit_run_arguments(Session& s);

void write_makefile(Session& s);
// kind: 1 dependency list, 2 assembly list, 3 object list. The result lives
// in one shared buffer, valid until the next call.
const char* build_source_list(Session& s, const char* prefix, int kind);

void run_other_tool(Session& s);
void edit_compiler_file(Session& s);

}  // namespace vorn
