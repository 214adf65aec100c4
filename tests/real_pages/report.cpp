/*
 * Builds the Markdown report that is written under the real-pages test: a summary line, one table
 * row for each page and a closing section on known differences. MarkdownReport makes one pass over
 * the results. In that pass it counts the pages that agree on tables, links, anchor order and
 * anchor text, and it builds the rows with Row. PagesAtWordsBar supplies the count for words. The
 * header written in MarkdownReport and the cells produced by Row and AnchorColumns must list the
 * same ten columns in the same order, so a change to one needs the same change to the others.
 */
#include "tests/real_pages/report.h"

#include <algorithm>
#include <cstdio>

namespace lark::real_pages {
namespace {

// Writes part and whole as they are, with no reduction, so 6 of 8 reads "6/8" and an empty whole
// reads "0/0".
std::string Fraction(std::size_t part, std::size_t whole) { return std::to_string(part) + "/" + std::to_string(whole); }

std::string Ratio(double value) {
  char text[16];
  // Three decimals, so 0.9876 reads "0.988". snprintf cuts the text at the buffer's end rather
  // than writing past it.
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Makes four table cells, split by " | ": found and in order; own text checked and loaded; places
// without text and hidden; largest offset. The own-text whole leaves out places without text,
// which cannot be checked: with 10 places and 2 of them without text, 5 matches read "5/8".
std::string AnchorColumns(const PageFigures& f) {
  return Fraction(f.PlacesFound, f.Places) + ", " + Fraction(f.PlacesInOrder, f.Places) + " | " +
         Fraction(f.PlacesOnOwnText, f.Places - f.PlacesWithoutText) +
         (f.PlacesAfterLineEnd ? " (" + std::to_string(f.PlacesAfterLineEnd) + " a line below)" : "") + ", " +
         Fraction(f.PlacesLoadedOnOwnText, f.PlacesLoaded) + " | " + std::to_string(f.PlacesWithoutText) + ", " +
         std::to_string(f.PlacesHidden) + " | " + std::to_string(f.LargestOffset);
}

std::string Row(const PageResult& result) {
  const PageFigures& f = result.Figures;
  std::string faults;
  for (const std::string& fault : f.Faults) faults += (faults.empty() ? "" : "; ") + fault;
  // A '|' inside a fault would open a new cell and shift every column after it, so it is written
  // as '/'.
  for (char& c : faults)
    if (c == '|') c = '/';
  // The count of our tables is added in parentheses only when it differs from Chromium's, as in
  // "3/4 (5)".
  return "| " + std::string(result.Page->Path) + " | " + result.Page->Maker + " | " + Ratio(f.Similarity) + " (" +
         std::to_string(f.OurWords) + "/" + std::to_string(f.ChromiumWords) + ") | " +
         Fraction(f.TablesEqual, f.Tables) + (f.OurTables != f.Tables ? " (" + std::to_string(f.OurTables) + ")" : "") +
         " | " + Fraction(f.LinksEqual, f.Links) + " | " + AnchorColumns(f) + " | " + faults + " |\n";
}

// Each known difference with its pages; a page that agrees by now is marked,
// so that the list can be cut back.
std::string KnownDifferencesSection(const std::vector<PageResult>& results) {
  std::string section = "\n## Known differences\n";
  for (const KnownDifference& difference : KnownDifferences()) {
    section += "\n- " + std::string(AspectName(difference.What)) + ": " + difference.Reason + ":";
    for (const PageResult& result : results) {
      // Pages are listed in the order of the results, not in the order of the difference's own
      // list.
      if (std::find(difference.Pages.begin(), difference.Pages.end(), result.Page->Path) == difference.Pages.end())
        continue;
      section += std::string(" ") + result.Page->Path + (result.Figures.Agrees(difference.What) ? " (agrees now)" : "");
    }
  }
  return section + "\n";
}

}  // namespace

// The real-pages test also expects this count to reach 95% of the pages.
std::size_t PagesAtWordsBar(const std::vector<PageResult>& results) {
  return static_cast<std::size_t>(std::count_if(results.begin(), results.end(), [](const PageResult& result) {
    return result.Figures.Agrees(Aspect::Words);
  }));
}

std::string MarkdownReport(const std::vector<PageResult>& results) {
  const std::size_t wordsRight = PagesAtWordsBar(results);
  std::size_t tablesRight = 0, linksRight = 0, orderRight = 0, textRight = 0;
  std::string rows;
  for (const PageResult& result : results) {
    tablesRight += result.Figures.Agrees(Aspect::Tables) ? 1 : 0;
    linksRight += result.Figures.Agrees(Aspect::Links) ? 1 : 0;
    orderRight += result.Figures.Agrees(Aspect::AnchorOrder) ? 1 : 0;
    textRight += result.Figures.Agrees(Aspect::AnchorText) ? 1 : 0;
    rows += Row(result);
  }
  const std::size_t n = results.size();
  // Every column of the summary divides by the number of all pages, including those that a known
  // difference excuses.
  return "Pages at word similarity >= " + Ratio(kWordsBar) + ": " + Fraction(wordsRight, n) +
         "; all tables present: " + Fraction(tablesRight, n) + "; all links equal: " + Fraction(linksRight, n) +
         "; all anchors found and in order: " + Fraction(orderRight, n) +
         "; all anchors on their own text: " + Fraction(textRight, n) +
         "\n\n| page | made by | words: similarity (ours/Chromium) | tables equal (ours) | links equal |"
         " anchors: found, in order | anchors on their own text: checked, loaded |"
         " anchors not checked: no text, not displayed |"
         " largest anchor offset from Chromium (px) | examples of differences |\n"
         "|---|---|---|---|---|---|---|---|---|---|\n" +
         rows + KnownDifferencesSection(results);
}

}  // namespace lark::real_pages
