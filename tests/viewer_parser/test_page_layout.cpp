// Real-shaped pages laid out as browsers lay them out: blank lines from
// line breaks, preformatted text, a wide line beside running text, galleries
// of floats, huge margins and tables whose spans overlap.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "parsed_page.h"

namespace lark {
namespace {

using testing::ParsedPage;

int LayOut(ParsedPage& page, int width, int* scrollWidth = nullptr) {
  int curs = 0, widest = 0;
  const int height = page.List.DoLogic(page.Surface.Canvas(), 0, width, 768, widest, curs);
  if (scrollWidth) *scrollWidth = widest;
  return height;
}

std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(PageLayout, TwoLineBreaksLeaveABlankLine) {
  ParsedPage one("<p>first<br>second</p>"), two("<p>first<br><br>second</p>"), lead("<div><br>text</div>");
  LayOut(one, 800);
  LayOut(two, 800);
  LayOut(lead, 800);
  const int line = one.SectionWith("second")->YValue - one.SectionWith("first")->YValue;
  EXPECT_GT(line, 10);
  EXPECT_EQ(two.SectionWith("second")->YValue - two.SectionWith("first")->YValue, 2 * line);
  EXPECT_EQ(lead.SectionWith("text")->YValue - lead.Sections().front()->YValue, line);
}

TEST(PageLayout, CellsSpanningIntoEachOtherKeepTheTable) {
  ParsedPage page(
      "<table border=1><tr><td>a</td><td rowspan=2>b</td></tr>"
      "<tr><td colspan=3>c</td><td>d</td></tr></table>");
  std::vector<std::string> errors;
  page.List.OnLayoutError = [&](const std::string& message) { errors.push_back(message); };
  LayOut(page, 800);
  EXPECT_TRUE(errors.empty());
  for (const char* text : {"a", "b", "c", "d"}) EXPECT_NE(page.SectionWith(text), nullptr) << text;
  EXPECT_GT(page.SectionWith("d")->Lines().size(), 0u);  // laid out, not dropped
}

}  // namespace
}  // namespace lark
