#pragma once
// What a reader of one page takes from it, as comparable by either browser:
// the visible words in reading order, the tables with their cells, where each
// link leads, where each named place lies and what words stand there.

#include <map>
#include <string>
#include <vector>

namespace lark::real_pages {

// Where the words of a place Chromium lays out come from.
enum class PlaceText : char {
  Own = 'T',        // its element's text
  Following = 'F',  // the text after its element, which has none
  // The same, but that text starts a line below the one the element ends,
  // as an empty A NAME at the end of a paragraph before a heading: a jump
  // shows that line, then the text.
  AfterLineEnd = 'E',
  None = 'N',  // a picture, a control: no words
};

struct NamedPlace {
  std::string Name;  // an ID or an A NAME
  int Top = 0;       // its box top in document pixels
  // Chromium's: the first words of the first line of the element's text,
  // blank-separated (none for a picture or a control). Larkspan's: the text of the lines a
  // jump to the place brings to the window's top, one a line, then a blank
  // line and the row of lines below them.
  std::string Text;
  PlaceText Source = PlaceText::Own;  // Chromium's
  // Larkspan's, for places reached by loading the page's address with their
  // fragment: the window's top then, the text it shows, and the window's
  // top after a jump to the place within the page; -1 when not loaded.
  int LoadedTop = -1, JumpedTop = -1;
  std::string LoadedText = {};
};

struct PageReading {
  std::vector<std::string> Words;
  std::vector<int> TableCells;  // per table in document order, nested tables after their outer one
  // A link as written (blanks at the ends and line breaks taken out, as both
  // browsers do) -> the address it leads to.
  std::map<std::string, std::string> Links;
  std::vector<NamedPlace> Places;  // in document order
  std::vector<std::string> HiddenPlaces;  // Chromium's: names of elements it does not lay out
};

// Splits text into words at white space, the no-break space included.
[[nodiscard]] std::vector<std::string> WordsOf(const std::string& utf8);

// The link as written, with the blanks a browser ignores taken out.
[[nodiscard]] std::string LinkKey(const std::string& href);

}  // namespace lark::real_pages
