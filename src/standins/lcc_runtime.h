// The console part of the runtime every program LCC links gets: the C
// source that LCC compiles into each program (see lcc_runtime.cpp).
#pragma once

#include <string>

namespace standin {

// C source (gnu89) of the runtime.
extern const char* const kConsoleRuntimeSource;

// The runtime compiled once, when the stand-in is built, and kept beside it
// under this name: a link then costs one run of the host compiler, not two.
constexpr const char* kConsoleRuntimeObject = "LCCCON.OBJ";

// The path of that object in DIR, or "" when it is missing or older than the
// host compiler COMPILER (a name looked up on PATH): an object a different
// compiler made may not link, and the source is then compiled along instead.
std::string prebuilt_runtime(const std::string& dir, const std::string& compiler);

}  // namespace standin
