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
// How far above the one before it a place may lie and still count as in
// order: a line of the default 16-pixel text with its leading.
constexpr int kLineTolerance = 24;

struct PageFigures {
  std::size_t ChromiumWords = 0, OurWords = 0;
  double Similarity = 0;
  std::size_t Tables = 0, OurTables = 0, TablesEqual = 0;  // equal: the same cells at the same place in order
  std::size_t Links = 0, LinksEqual = 0;                   // Chromium's links to schemes a browser follows
  std::size_t Places = 0, PlacesFound = 0, PlacesInOrder = 0;
  // Places whose element's first words stand at the top a jump to them
  // shows (for an empty anchor that ends a line above its text, on the line
  // below: PlacesAfterLineEnd counts those checked so). Not checked: places
  // with no words (a picture, a control), and places Chromium does not lay
  // out at all (display: none; not counted in Places).
  std::size_t PlacesOnOwnText = 0, PlacesAfterLineEnd = 0, PlacesWithoutText = 0, PlacesHidden = 0;
  // Of the checked places, those also reached by loading the page's address
  // with their fragment, and of those the ones that land on their text so.
  std::size_t PlacesLoaded = 0, PlacesLoadedOnOwnText = 0;
  int LargestOffset = 0;  // of a found place from Chromium's top, in pixels: spacing, not checked
  std::vector<std::string> Faults;  // a few examples of each difference

  [[nodiscard]] bool Agrees(Aspect aspect) const;
};

[[nodiscard]] PageFigures Compare(const PageReading& chromium, const PageReading& ours);

}  // namespace lark::real_pages
