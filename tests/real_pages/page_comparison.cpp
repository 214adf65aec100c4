#include "tests/real_pages/page_comparison.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>

#include "tests/real_pages/word_similarity.h"

namespace lark::real_pages {
namespace {

constexpr std::size_t kExamplesPerAspect = 3;

class FaultLog {
 public:
  explicit FaultLog(std::vector<std::string>& faults) : faults_(faults) {}
  void Add(const std::string& fault) {
    if (count_++ < kExamplesPerAspect) faults_.push_back(fault);
  }

 private:
  std::vector<std::string>& faults_;
  std::size_t count_ = 0;
};

void CompareTables(const PageReading& chromium, const PageReading& ours, PageFigures& figures) {
  figures.Tables = chromium.TableCells.size();
  figures.OurTables = ours.TableCells.size();
  FaultLog log(figures.Faults);
  for (std::size_t i = 0; i < figures.Tables; ++i) {
    const bool equal = i < figures.OurTables && ours.TableCells[i] == chromium.TableCells[i];
    figures.TablesEqual += equal ? 1 : 0;
    if (!equal)
      log.Add("table " + std::to_string(i + 1) + ": " +
              (i < figures.OurTables ? std::to_string(ours.TableCells[i]) : std::string("no")) + " cells, Chromium " +
              std::to_string(chromium.TableCells[i]));
  }
  if (figures.OurTables > figures.Tables)
    log.Add(std::to_string(figures.OurTables) + " tables, Chromium " + std::to_string(figures.Tables));
}

// The schemes a browser follows; links to others (mail, scripts) are kept
// as written and not compared.
bool Followed(const std::string& address) {
  for (const char* scheme : {"http:", "https:", "file:", "ftp:"})
    if (address.starts_with(scheme)) return true;
  return false;
}

void CompareLinks(const PageReading& chromium, const PageReading& ours, PageFigures& figures) {
  FaultLog log(figures.Faults);
  for (const auto& [href, target] : chromium.Links) {
    if (!Followed(target)) continue;
    ++figures.Links;
    const auto found = ours.Links.find(href);
    if (found != ours.Links.end() && found->second == target) {
      ++figures.LinksEqual;
      continue;
    }
    log.Add("link \"" + href + "\": " + (found == ours.Links.end() ? std::string("missing") : found->second) +
            ", Chromium " + target);
  }
}

struct FoundPlace {
  const NamedPlace* Chromium;
  int Top;  // Larkspan's
};

// Which places keep Chromium's order: the longest chain in which each lies no
// more than a line above the one before it, so that one place far out of line
// counts once, not with every place after it. Quadratic in the places of a
// page, a thousand at most in the corpus.
std::vector<bool> InOrder(const std::vector<FoundPlace>& found) {
  const std::size_t n = found.size();
  std::vector<std::size_t> length(n, 1), before(n, n);
  std::size_t last = n;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i)
      if (found[j].Top >= found[i].Top - kLineTolerance && length[i] + 1 > length[j]) {
        length[j] = length[i] + 1;
        before[j] = i;
      }
    if (last == n || length[j] > length[last]) last = j;
  }
  std::vector<bool> inOrder(n, false);
  for (std::size_t at = last; at < n; at = before[at]) inOrder[at] = true;
  return inOrder;
}

// Places in the order of Chromium's tops; the first of a repeated name
// counts, as in Chromium.
std::vector<NamedPlace> ChromiumPlaces(const PageReading& chromium) {
  std::vector<NamedPlace> places;
  std::set<std::string> seen;
  for (const NamedPlace& place : chromium.Places)
    if (seen.insert(place.Name).second) places.push_back(place);
  std::stable_sort(places.begin(), places.end(),
                   [](const NamedPlace& a, const NamedPlace& b) { return a.Top < b.Top; });
  return places;
}

// The text as compared: case folded (a heading in capitals by its style
// reads as written); without the soft hyphens and zero-width spaces that
// only mark where a line may break; with the typographic quotes, dashes and
// ellipses that the reader's character references give plainly made plain;
// and without white space, which the browsers set otherwise between inline
// elements ("PEP 420package", "--indent, --tab").
std::string Comparable(std::string text) {
  static const std::pair<std::string_view, std::string_view> kPlain[] = {
      {"\xC2\xAD", ""}, {"\xE2\x80\x8B", ""}, {"\xE2\x80\x99", "'"}, {"\xE2\x80\x93", "-"},
      {"\xE2\x80\xA6", "..."}};
  for (const auto& [fancy, plain] : kPlain)
    for (std::size_t at = 0; (at = text.find(fancy, at)) != std::string::npos; at += plain.size())
      text.replace(at, fancy.size(), plain);
  std::string folded;
  for (const std::string& word : WordsOf(text))
    for (const char c : word) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Whether the first words stand on one of the lines of the first row (one
// a text line, a blank line before the next row), or of the first two rows
// for an empty anchor that ends a line above its text: from some place in a
// line on, all of them, or the first one at least and the rest of the line.
// An element may start inside a word ("*<a name=x>tag</a>*").
bool StandOnALine(const NamedPlace& place, const std::string& lines) {
  const std::vector<std::string> words = WordsOf(place.Text);
  if (words.empty()) return false;
  const std::string first = Comparable(place.Text), firstWord = Comparable(words.front());
  std::istringstream rows(lines);
  int rowsLeft = place.Source == PlaceText::AfterLineEnd ? 2 : 1;
  for (std::string row; std::getline(rows, row);) {
    if (row.empty() && --rowsLeft == 0) break;
    const std::string line = Comparable(row);
    for (std::size_t from = 0; from < line.size(); ++from) {
      const auto [lineEnd, firstEnd] = std::mismatch(line.begin() + static_cast<long>(from), line.end(), first.begin(),
                                                     first.end());
      const auto common = static_cast<std::size_t>(firstEnd - first.begin());
      if (firstEnd == first.end() || (lineEnd == line.end() && common >= firstWord.size())) return true;
    }
  }
  return false;
}

// The start of the text on one line, cut between characters.
std::string Shortened(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  if (text.size() <= 60) return text;
  std::size_t cut = 60;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// Whether the first words of Chromium's place stand at the top Larkspan
// shows for it: where a jump within the page goes and, when the place was
// also loaded, where the load left the window.
void CheckOwnText(const NamedPlace& place, const NamedPlace& ours, PageFigures& figures, FaultLog& log) {
  const bool loaded = ours.LoadedTop >= 0;
  figures.PlacesLoaded += loaded ? 1 : 0;
  // A load may leave the window above the place when the page's end is in
  // view; a jump within the page then stops at the same place.
  const bool landsWhenLoaded =
      !loaded || ours.LoadedTop == ours.JumpedTop || StandOnALine(place, ours.LoadedText);
  figures.PlacesLoadedOnOwnText += loaded && landsWhenLoaded ? 1 : 0;
  if (!StandOnALine(place, ours.Text))
    log.Add("anchor \"" + place.Name + "\" at " + std::to_string(ours.Top) + ": \"" + place.Text +
            "\" not at the top, which shows \"" + Shortened(ours.Text) + "\"");
  else if (!landsWhenLoaded)
    log.Add("anchor \"" + place.Name + "\" loaded at " + std::to_string(ours.LoadedTop) + ", jumped to at " +
            std::to_string(ours.JumpedTop) + ": \"" + place.Text + "\" not at the top, which shows \"" +
            Shortened(ours.LoadedText) + "\"");
  else
    ++figures.PlacesOnOwnText;
}

void ComparePlaces(const PageReading& chromium, const PageReading& ours, PageFigures& figures) {
  std::map<std::string, const NamedPlace*> ourPlaces;
  for (const NamedPlace& place : ours.Places) ourPlaces.emplace(place.Name, &place);
  const std::vector<NamedPlace> places = ChromiumPlaces(chromium);
  figures.Places = places.size();
  figures.PlacesHidden = chromium.HiddenPlaces.size();
  FaultLog missing(figures.Faults), disorder(figures.Faults), elsewhere(figures.Faults);
  std::vector<FoundPlace> found;
  for (const NamedPlace& place : places) {
    const auto ourPlace = ourPlaces.find(place.Name);
    const bool hasWords = !Comparable(place.Text).empty();
    figures.PlacesWithoutText += hasWords ? 0 : 1;
    figures.PlacesAfterLineEnd += hasWords && place.Source == PlaceText::AfterLineEnd ? 1 : 0;
    if (ourPlace == ourPlaces.end()) {
      missing.Add("anchor \"" + place.Name + "\" missing");
      continue;
    }
    const NamedPlace& ours = *ourPlace->second;
    found.push_back({&place, ours.Top});
    if (hasWords) CheckOwnText(place, ours, figures, elsewhere);
  }
  figures.PlacesFound = found.size();
  const std::vector<bool> inOrder = InOrder(found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (inOrder[i]) ++figures.PlacesInOrder;
    else
      disorder.Add("anchor \"" + found[i].Chromium->Name + "\" at " + std::to_string(found[i].Top) + " out of order");
    figures.LargestOffset = std::max(figures.LargestOffset, std::abs(found[i].Top - found[i].Chromium->Top));
  }
}

}  // namespace

bool PageFigures::Agrees(Aspect aspect) const {
  switch (aspect) {
    case Aspect::Words: return Similarity >= kWordsBar;
    case Aspect::Tables: return TablesEqual == Tables && OurTables == Tables;
    case Aspect::Links: return LinksEqual == Links;
    case Aspect::AnchorOrder: return PlacesFound == Places && PlacesInOrder == Places;
    case Aspect::AnchorText:
      return PlacesFound == Places && PlacesOnOwnText + PlacesWithoutText == Places;
  }
  return false;
}

PageFigures Compare(const PageReading& chromium, const PageReading& ours) {
  PageFigures figures;
  figures.ChromiumWords = chromium.Words.size();
  figures.OurWords = ours.Words.size();
  figures.Similarity = WordSimilarity(chromium.Words, ours.Words);
  CompareTables(chromium, ours, figures);
  CompareLinks(chromium, ours, figures);
  ComparePlaces(chromium, ours, figures);
  return figures;
}

}  // namespace lark::real_pages
