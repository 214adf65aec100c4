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

TEST(PageLayout, PreformattedTabsReachTheNextEighthColumnAndBreaksEndLines) {
  ParsedPage page("<pre>\tlead\na\tb\n12345678\tc<br>d\n\xC3\xA9t\xC3\xA9\tx\n\nlast</pre>");
  const std::vector<TSection*> lines = page.Sections();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0]->Text(), "        lead");
  EXPECT_EQ(lines[1]->Text(), "a       b");
  EXPECT_EQ(lines[2]->Text(), "12345678        c");
  EXPECT_EQ(lines[3]->Text(), "d");
  EXPECT_EQ(lines[4]->Text(), "\xC3\xA9t\xC3\xA9     x");  // three characters, five bytes
  EXPECT_EQ(lines[5]->Text(), "");
  LayOut(page, 800);
  const int line = lines[4]->YValue - lines[3]->YValue;
  EXPECT_EQ(lines[6]->YValue - lines[5]->YValue, line);  // the empty line is a whole line
}

// Columns count characters of the line's code page, a double-byte one too,
// and counting them costs one pass over the line however long it is.
TEST(PageLayout, PreformattedTabsCountDoubleByteCharactersInOnePass) {
  const std::string longLine = "\x82\xA0" + Repeated("a", 200'006) + "\tz";  // the tab stands at column 200007
  ParsedPage page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\"><pre>\x82\xA0\tx\n" +
                  longLine + "</pre>");
  const std::vector<TSection*> lines = page.Sections();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->Text(), "\x82\xA0       x");  // one character, two bytes
  EXPECT_EQ(lines[1]->Text(), longLine.substr(0, longLine.size() - 2) + " z");
}

TEST(PageLayout, AWidePreformattedLineLeavesTheRunningTextAtTheWindowsWidth) {
  const std::string words = Repeated("word ", 300), wide = Repeated("x", 600);
  ParsedPage page("<div><p>" + words + "</p><pre>" + wide + "</pre></div>");
  int scrollWidth = 0;
  LayOut(page, 800, &scrollWidth);
  EXPECT_GT(scrollWidth, 2000);  // the scroll range reaches the end of the wide line
  const TSection& text = *page.SectionWith("word");
  ASSERT_GT(text.Lines().size(), 3u);
  for (const LineRec& line : text.Lines()) EXPECT_LE(line.LineIndent + line.DrawWidth, 800);

  // In a table the column grows to its widest content, as in browsers.
  ParsedPage inTable("<table><tr><td><p>" + words + "</p><pre>" + wide + "</pre></td></tr></table>");
  LayOut(inTable, 800);
  EXPECT_GT(inTable.SectionWith("word")->Lines().front().DrawWidth, 1500);
}

TEST(PageLayout, FloatsThatDoNotFitGoBelowAndAHugeMarginKeepsWordsWhole) {
  ParsedPage gallery("<body>" + Repeated("<div style=\"float:left; width:100px\">box</div>", 30) +
                     "<p>after the gallery</p>");
  LayOut(gallery, 1024);
  std::set<int> rows;
  int floats = 0;
  for (std::size_t i = 0; i < gallery.Body().MyCell->Count(); ++i) {
    const auto* box = dynamic_cast<const TBlock*>((*gallery.Body().MyCell)[i]);
    if (!box || box->Floating != TFloating::Left) continue;
    ++floats;
    EXPECT_LE(box->ContentLeft + box->ContentWidth, 1024);
    rows.insert(box->ContentY);
  }
  EXPECT_EQ(floats, 30);
  EXPECT_EQ(rows.size(), 3u);  // ten boxes to a row

  ParsedPage margin("<div style=\"margin-left:200000px\">one two three four</div>");
  LayOut(margin, 1024);
  EXPECT_EQ(margin.SectionWith("one")->Lines().size(), 4u);  // a word to a line, not a character
}

// A keyword table writes long names with zero-width spaces after their
// underscores: the names keep their width and may break there, as a
// reference or as UTF-8 bytes alike; inside NOBR they do not.
TEST(PageLayout, ZeroWidthSpacesTakeNoWidthAndLetLongNamesBreak) {
  ParsedPage hinted("<p><code>ARRAY_&#8203;MAX_\xE2\x80\x8B""CARDINALITY</code></p>"),
      plain("<p><code>ARRAY_MAX_CARDINALITY</code></p>"), last("<p><code>CARDINALITY</code></p>"),
      kept("<p><nobr><code>ARRAY_&#8203;MAX</code></nobr></p>");
  TCanvas& canvas = hinted.Surface.Canvas();
  int hintedMin = 0, hintedMax = 0, plainMin = 0, plainMax = 0, lastMin = 0, lastMax = 0, keptMin = 0, keptMax = 0;
  hinted.SectionWith("ARRAY_")->MinMaxWidth(canvas, hintedMin, hintedMax);
  plain.SectionWith("ARRAY_")->MinMaxWidth(canvas, plainMin, plainMax);
  last.SectionWith("CARDINALITY")->MinMaxWidth(canvas, lastMin, lastMax);
  kept.SectionWith("ARRAY_")->MinMaxWidth(canvas, keptMin, keptMax);
  EXPECT_EQ(hintedMax, plainMax);
  EXPECT_EQ(plainMin, plainMax);
  EXPECT_EQ(hintedMin, lastMax);  // the widest piece
  EXPECT_EQ(keptMin, keptMax);
  LayOut(hinted, hintedMin + 1);
  EXPECT_EQ(hinted.SectionWith("ARRAY_")->Lines().size(), 3u);
}

// A window made narrower lays a table of the page's width out again at the
// new width, a nested one included, rather than at the width of the last
// layout.
TEST(PageLayout, TablesOfThePagesWidthFollowTheWindowWhenItNarrows) {
  std::string cells;
  for (int i = 0; i < 6; ++i) cells += "<td>Cell " + std::to_string(i) + " holds a few words</td>";
  ParsedPage page("<table width=\"100%\"><tr>" + cells + "<td><table width=\"100%\"><tr>" + cells +
                  "</tr></table></td></tr></table>");
  int wide = 0, narrow = 0;
  LayOut(page, 1400, &wide);
  LayOut(page, 700, &narrow);
  EXPECT_EQ(wide, 1400);
  EXPECT_EQ(narrow, 700);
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
