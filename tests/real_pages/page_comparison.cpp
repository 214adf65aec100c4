#include "tests/real_pages/page_comparison.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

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

void ComparePlaces(const PageReading& chromium, const PageReading& ours, PageFigures& figures) {
  std::map<std::string, int> ourTops;
  for (const NamedPlace& place : ours.Places) ourTops.emplace(place.Name, place.Top);
  const std::vector<NamedPlace> places = ChromiumPlaces(chromium);
  figures.Places = places.size();
  FaultLog missing(figures.Faults), disorder(figures.Faults), far(figures.Faults);
  std::vector<FoundPlace> found;
  for (const NamedPlace& place : places) {
    const auto top = ourTops.find(place.Name);
    if (top != ourTops.end()) found.push_back({&place, top->second});
    else missing.Add("anchor \"" + place.Name + "\" missing");
  }
  figures.PlacesFound = found.size();
  const std::vector<bool> inOrder = InOrder(found);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string& name = found[i].Chromium->Name;
    const int top = found[i].Top, offset = std::abs(top - found[i].Chromium->Top);
    if (inOrder[i]) ++figures.PlacesInOrder;
    else disorder.Add("anchor \"" + name + "\" at " + std::to_string(top) + " out of order");
    figures.LargestOffset = std::max(figures.LargestOffset, offset);
    if (offset <= kLineTolerance) ++figures.PlacesNear;
    else far.Add("anchor \"" + name + "\" at " + std::to_string(top) + ", Chromium " +
                 std::to_string(found[i].Chromium->Top));
  }
}

}  // namespace

bool PageFigures::Agrees(Aspect aspect) const {
  switch (aspect) {
    case Aspect::Words: return Similarity >= kWordsBar;
    case Aspect::Tables: return TablesEqual == Tables && OurTables == Tables;
    case Aspect::Links: return LinksEqual == Links;
    case Aspect::AnchorOrder: return PlacesFound == Places && PlacesInOrder == Places;
    case Aspect::AnchorPosition: return PlacesNear == Places;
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
