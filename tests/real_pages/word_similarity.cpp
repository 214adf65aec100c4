/*
 * Scores how much of a reference word list another list keeps in the same order, as the longest
 * common subsequence divided by the reference's length. Both lists are turned into integers
 * through one shared map, so that equal words compare as equal numbers. Their common leading run
 * is counted directly and then cut off. Myers' search finds the fewest insertions and deletions
 * for the rest. The common count follows from that edit count. When the edit budget runs out, the
 * budget itself stands in for the edit count.
 */
#include "tests/real_pages/word_similarity.h"

#include <algorithm>
#include <unordered_map>

namespace lark::real_pages {
namespace {

// Words as numbers, equal words equal numbers.
std::vector<int> Numbered(const std::vector<std::string>& words, std::unordered_map<std::string, int>& numbers) {
  std::vector<int> numbered;
  numbered.reserve(words.size());
  for (const std::string& word : words)
    numbered.push_back(numbers.emplace(word, static_cast<int>(numbers.size())).first->second);
  return numbered;
}

// Myers' greedy search for the fewest insertions and deletions that turn a
// into b, over one array of furthest-reaching diagonals; -1 past `maxEdits`.
long EditCount(const std::vector<int>& a, const std::vector<int>& b, long maxEdits) {
  const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
  const long limit = std::min(n + m, maxEdits);
  // Holds diagonals k from -limit to limit at index offset + k, with one spare slot at each end
  // for the reads of k - 1 and k + 1.
  std::vector<long> furthest(static_cast<std::size_t>(2 * limit + 3), 0);
  const long offset = limit + 1;
  for (long d = 0; d <= limit; ++d) {
    for (long k = -d; k <= d; k += 2) {
      // At k = -d the only way in is a step down from k + 1, which is an insertion. At k = d the
      // only way is a step right from k - 1, which is a deletion. Between them, the neighbour that
      // reaches further is extended.
      long x = (k == -d || (k != d && furthest[offset + k - 1] < furthest[offset + k + 1]))
                   ? furthest[offset + k + 1]
                   : furthest[offset + k - 1] + 1;
      long y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      furthest[offset + k] = x;
      // The first d at which both ends are reached is the fewest edits, because d grows by one per
      // round.
      if (x >= n && y >= m) return d;
    }
  }
  return -1;
}

}  // namespace

double WordSimilarity(const std::vector<std::string>& reference, const std::vector<std::string>& other,
                      int maxEdits) {
  // An empty reference scores 1 only against an empty list.
  if (reference.empty()) return other.empty() ? 1.0 : 0.0;
  std::unordered_map<std::string, int> numbers;
  std::vector<int> a = Numbered(reference, numbers), b = Numbered(other, numbers);
  // mismatch stops at the end of the shorter list, so the prefix never runs past either list.
  const auto [aEnd, bEnd] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const long prefix = aEnd - a.begin();
  a.erase(a.begin(), aEnd);
  b.erase(b.begin(), b.begin() + prefix);
  const long edits = EditCount(a, b, maxEdits);
  const long differing = edits < 0 ? maxEdits : edits;
  // The edits equal (|a| - common) + (|b| - common). For "a b c d" against "x a c d", the edits
  // are 2, so common is (4 + 4 - 2) / 2 = 3 and the score is 0.75. max guards against a negative
  // count when the budget exceeds |a| + |b|.
  const long common = prefix + (static_cast<long>(a.size() + b.size()) - differing) / 2;
  return static_cast<double>(std::max(0L, common)) / static_cast<double>(reference.size());
}

}  // namespace lark::real_pages
