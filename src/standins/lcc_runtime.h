// The console part of the runtime every program LCC links gets: the C
// source that LCC compiles into each program (see lcc_runtime.cpp).
#pragma once

namespace standin {

// C source (gnu89) of the runtime.
extern const char* const kConsoleRuntimeSource;

}  // namespace standin
