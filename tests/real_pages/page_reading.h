#pragma once
// What a reader of one page takes from it, as comparable by either browser:
// the visible words in reading order, the tables with their cells, where each
// link leads and where each named place lies.

#include <map>
#include <string>
#include <vector>

namespace lark::real_pages {

struct NamedPlace {
  std::string Name;  // an ID or an A NAME
  int Top = 0;       // its box top in document pixels
};

struct PageReading {
  std::vector<std::string> Words;
  std::vector<int> TableCells;  // per table in document order, nested tables after their outer one
  // A link as written (blanks at the ends and line breaks taken out, as both
  // browsers do) -> the address it leads to.
  std::map<std::string, std::string> Links;
  std::vector<NamedPlace> Places;  // in document order
};

// Splits text into words at white space, the no-break space included.
[[nodiscard]] std::vector<std::string> WordsOf(const std::string& utf8);

// The link as written, with the blanks a browser ignores taken out.
[[nodiscard]] std::string LinkKey(const std::string& href);

}  // namespace lark::real_pages
