#pragma once
// The per-page figures as a Markdown table, for docs/real-pages.md.

#include <string>
#include <vector>

#include "tests/real_pages/corpus.h"
#include "tests/real_pages/page_comparison.h"

namespace lark::real_pages {

struct PageResult {
  const CorpusPage* Page;
  PageFigures Figures;
};

[[nodiscard]] std::size_t PagesAtWordsBar(const std::vector<PageResult>& results);
[[nodiscard]] std::string MarkdownReport(const std::vector<PageResult>& results);

}  // namespace lark::real_pages
