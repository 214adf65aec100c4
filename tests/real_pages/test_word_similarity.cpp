#include <gtest/gtest.h>

#include "tests/real_pages/word_similarity.h"

namespace lark::real_pages {
namespace {

TEST(WordSimilarity, CountsTheReferenceWordsKeptInOrder) {
  const std::vector<std::string> reference = {"a", "b", "c", "d"};
  EXPECT_DOUBLE_EQ(WordSimilarity(reference, {"a", "b", "c", "d", "extra"}), 1.0);
  EXPECT_DOUBLE_EQ(WordSimilarity(reference, {"x", "a", "c", "d"}), 0.75);
  EXPECT_DOUBLE_EQ(WordSimilarity(reference, {"d", "c", "b", "a"}), 0.25);
  // Past the edit budget the search stops: the figure is then an upper bound.
  EXPECT_LE(WordSimilarity(reference, {"w", "x", "y", "z"}, 2), 0.75);
}

}  // namespace
}  // namespace lark::real_pages
