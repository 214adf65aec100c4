#pragma once
// One page as Larkspan reads it beside Chromium's reading, in figures.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/real_pages/corpus.h"
#include "tests/real_pages/page_reading.h"

namespace lark::real_pages {

// The least word similarity of a page read right.
constexpr double kWordsBar = 0.98;
// "Within one line": a line of the default 16-pixel text with its leading.
constexpr int kLineTolerance = 24;

struct PageFigures {
  std::size_t ChromiumWords = 0, OurWords = 0;
  double Similarity = 0;
  std::size_t Tables = 0, OurTables = 0, TablesEqual = 0;  // equal: the same cells at the same place in order
  std::size_t Links = 0, LinksEqual = 0;                   // Chromium's links to schemes a browser follows
  std::size_t Places = 0, PlacesFound = 0, PlacesInOrder = 0, PlacesNear = 0;
  int LargestOffset = 0;  // of a found place from Chromium's top, in pixels
  std::vector<std::string> Faults;  // a few examples of each difference

  [[nodiscard]] bool Agrees(Aspect aspect) const;
};

[[nodiscard]] PageFigures Compare(const PageReading& chromium, const PageReading& ours);

}  // namespace lark::real_pages
