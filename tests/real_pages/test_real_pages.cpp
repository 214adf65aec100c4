// Real documents that the project did not write, read by Larkspan beside
// headless Chromium at 1024 pixels: the words in reading order, the tables,
// where the links lead and where the anchors lie (see corpus.h). Set
// LARK_REAL_PAGES_REPORT to a file name to have the figures written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/platform_windows/window_fixture.h"
#include "tests/real_pages/chromium_reading.h"
#include "tests/real_pages/corpus.h"
#include "tests/real_pages/larkspan_reading.h"
#include "tests/real_pages/report.h"
#include "tests/support/test_files.h"

namespace lark::real_pages {
namespace {

std::string MissingPages() {
  std::string missing;
  for (const CorpusPage& page : Corpus())
    if (!std::filesystem::exists(page.Path)) missing += std::string(missing.empty() ? "" : ", ") + page.Path;
  return missing;
}

void ExpectAgreement(const PageResult& result, Aspect aspect) {
  if (KnownReason(result.Page->Path, aspect)) return;
  std::string faults;
  for (const std::string& fault : result.Figures.Faults) faults += "\n  " + fault;
  EXPECT_TRUE(result.Figures.Agrees(aspect)) << result.Page->Path << ": " << AspectName(aspect) << " differ" << faults;
}

class RealPages : public WindowTest {};

TEST_F(RealPages, ReadAsChromiumReadsThem) {
  if (!test::HaveTool("chromium")) GTEST_SKIP() << "chromium is not installed";
  if (const std::string missing = MissingPages(); !missing.empty())
    GTEST_SKIP() << "document packages are not installed (scripts/install-deps.sh real-pages): " << missing;

  std::vector<std::string> urls;
  for (const CorpusPage& page : Corpus()) urls.push_back(std::string("file://") + page.Path);
  const std::map<std::string, PageReading> chromium = ReadWithChromium(urls);
  ASSERT_EQ(chromium.size(), urls.size()) << "Chromium read too few pages";

  LarkspanReader larkspan;
  ASSERT_EQ(larkspan.LayoutWidth(), 1024);
  std::vector<PageResult> results;
  for (const CorpusPage& page : Corpus()) {
    const std::string url = std::string("file://") + page.Path;
    results.push_back({&page, Compare(chromium.at(url), larkspan.Read(url))});
    for (const std::string& box : larkspan.MessageBoxes()) results.back().Figures.Faults.push_back("box: " + box);
    for (const Aspect aspect : kAspects)
      ExpectAgreement(results.back(), aspect);
  }
  // However the pages differ otherwise, nearly all of them read right.
  EXPECT_GE(static_cast<double>(PagesAtWordsBar(results)), 0.95 * static_cast<double>(results.size()));
  const std::string report = MarkdownReport(results);
  std::cout << report;
  if (const char* file = std::getenv("LARK_REAL_PAGES_REPORT")) test::WriteFile(file, report);
}

}  // namespace
}  // namespace lark::real_pages
