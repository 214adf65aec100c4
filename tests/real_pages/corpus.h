#pragma once
// The real documents read against Chromium: HTML manuals and help pages that
// Debian packages install, old hand-written pages and new generated ones,
// UTF-8 and ISO-8859-1, and where Larkspan knowingly reads one otherwise.

#include <string>
#include <vector>

namespace lark::real_pages {

struct CorpusPage {
  const char* Path;   // the installed file
  const char* Maker;  // how it was made: by hand, DocBook, Sphinx, texinfo...
};

[[nodiscard]] const std::vector<CorpusPage>& Corpus();

// What is compared on each page.
enum class Aspect { Words, Tables, Links, AnchorOrder, AnchorText };
constexpr Aspect kAspects[] = {Aspect::Words, Aspect::Tables, Aspect::Links, Aspect::AnchorOrder, Aspect::AnchorText};
[[nodiscard]] const char* AspectName(Aspect aspect);

// Where Larkspan knowingly reads pages otherwise in one aspect, and why.
struct KnownDifference {
  Aspect What;
  const char* Reason;
  std::vector<std::string> Pages;
};
[[nodiscard]] const std::vector<KnownDifference>& KnownDifferences();
// The reason `page` is known to differ in `aspect`, or null.
[[nodiscard]] const char* KnownReason(const std::string& page, Aspect aspect);

}  // namespace lark::real_pages
