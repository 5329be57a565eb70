// Which lines of an edited text are lines of the text it was made from, so
// that a write-back takes those from the file as they were. Lines that
// occur once on each side anchor the match (in order), the runs between two
// anchors are matched again the same way, and equal lines at the two ends of
// a run always match; what is left over is what the edit changed.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// Pairs (index in OLD, index in NEW) of lines taken as the same line, both
// indices increasing.
std::vector<std::pair<std::size_t, std::size_t>> match_lines(const std::vector<std::string>& old_lines,
                                                             const std::vector<std::string>& new_lines);

}  // namespace standin
