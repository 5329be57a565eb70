// Matching the lines of an edit to the lines it was made from (see
// line_match.h).
#include "line_match.h"

#include <algorithm>
#include <unordered_map>

namespace standin {

namespace {

using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The longest chain of pairs increasing in both indices; PAIRS is ordered by
// the old index.
Pairs longest_increasing(const Pairs& pairs) {
  std::vector<std::size_t> tails;         // index into pairs of the chain end of each length
  std::vector<std::size_t> before(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::size_t lo = 0, hi = tails.size();
    while (lo < hi) {
      std::size_t mid = (lo + hi) / 2;
      if (pairs[tails[mid]].second < pairs[i].second) lo = mid + 1;
      else hi = mid;
    }
    before[i] = lo > 0 ? tails[lo - 1] : pairs.size();
    if (lo == tails.size()) tails.push_back(i);
    else tails[lo] = i;
  }
  Pairs chain;
  if (tails.empty()) return chain;
  for (std::size_t i = tails.back(); i != pairs.size(); i = before[i]) chain.push_back(pairs[i]);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

void match_range(const Lines& a, const Lines& b, std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1,
                 Pairs& out) {
  // Equal lines at the start and at the end.
  while (a0 < a1 && b0 < b1 && a[a0] == b[b0]) out.emplace_back(a0++, b0++);
  Pairs tail;
  while (a0 < a1 && b0 < b1 && a[a1 - 1] == b[b1 - 1]) tail.emplace_back(--a1, --b1);
  if (a0 < a1 && b0 < b1) {
    // Lines once on each side of the run.
    std::unordered_map<std::string, std::pair<int, std::size_t>> in_a, in_b;
    for (std::size_t i = a0; i < a1; ++i) {
      auto& e = in_a[a[i]];
      ++e.first;
      e.second = i;
    }
    for (std::size_t j = b0; j < b1; ++j) {
      auto& e = in_b[b[j]];
      ++e.first;
      e.second = j;
    }
    Pairs unique;
    for (std::size_t i = a0; i < a1; ++i) {
      const auto& ea = in_a[a[i]];
      if (ea.first != 1) continue;
      auto it = in_b.find(a[i]);
      if (it != in_b.end() && it->second.first == 1) unique.emplace_back(i, it->second.second);
    }
    Pairs anchors = longest_increasing(unique);
    std::size_t pa = a0, pb = b0;
    for (const auto& [i, j] : anchors) {
      match_range(a, b, pa, i, pb, j, out);
      out.emplace_back(i, j);
      pa = i + 1;
      pb = j + 1;
    }
    // Without an anchor the run is what changed, unless it shrinks further.
    if (!anchors.empty()) match_range(a, b, pa, a1, pb, b1, out);
  }
  out.insert(out.end(), tail.rbegin(), tail.rend());
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> match_lines(const Lines& old_lines, const Lines& new_lines) {
  Pairs out;
  match_range(old_lines, new_lines, 0, old_lines.size(), 0, new_lines.size(), out);
  return out;
}

}  // namespace standin
