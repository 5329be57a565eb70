// Turns what the host C compiler and linker print into the compiler's own
// report: one line per diagnostic, "NAME.C(LINE) : message" with the
// upper-case DOS name of the file, no host paths, in Shift_JIS, each line at
// most kMaxReportLine bytes. The error jump reads these lines back from
// ERR.TXT, so their form is what matters most.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

// A report line fits one row of the screen beside its line end.
constexpr std::size_t kMaxReportLine = 79;

std::vector<std::string> rewrite_diagnostics(const std::string& host_output);

}  // namespace standin
