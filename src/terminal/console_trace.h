// The console's trace, a test hook: with VORN_CONSOLE_TRACE=1 the terminal
// receives, at every flush, the bytes the console would have passed straight
// through (hex, between kPassOpen and kEnd, an APC string), and its rendering
// of the screen between kRenderOpen and kRenderClose, so that an end-to-end
// test can compare the program's own bytes and read the rendered screen. The
// console writes these markers and the tests' reader takes them apart: both
// know them from here.
#pragma once

#include <string_view>

namespace dos::con::trace {

inline constexpr const char* kVar = "VORN_CONSOLE_TRACE";
inline constexpr std::string_view kPrefix = "\x1b_vorn";  // every marker begins so
inline constexpr std::string_view kPassOpen = "\x1b_vornT";
inline constexpr std::string_view kEnd = "\x1b\\";
inline constexpr std::string_view kRenderOpen = "\x1b_vornR\x1b\\";
inline constexpr std::string_view kRenderClose = "\x1b_vornr\x1b\\";

}  // namespace dos::con::trace
