#pragma once

#include <string>
#include <vector>

namespace lark::real_pages {

// The longest common subsequence of two word sequences over the reference's
// length: 1 when every reference word appears in the same order. Computed by
// the shortest edit script, whose cost grows with the differences; past
// `maxEdits` differences the search stops and the result is an upper bound,
// which is then below 1 - maxEdits / (2 * reference size) anyway.
[[nodiscard]] double WordSimilarity(const std::vector<std::string>& reference, const std::vector<std::string>& other,
                                    int maxEdits = 20000);

}  // namespace lark::real_pages
