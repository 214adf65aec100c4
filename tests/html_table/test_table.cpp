/*
 * Builds tables through TableDocument (OpenTable, Row, Cell, Text, Caption), lays them out at a
 * given width with Layout, and reads back grid slots, sizes, boxes and painted pixels. The cases
 * cover the column limit and the error it reports, how column and row spans are cut to fit the
 * grid, and the bounds on padding and spacing. They also cover how widths and heights are shared
 * out, caption centring, vertical alignment, cell boxes, hit testing and copying. CountingSection,
 * and the BaselineRequest and NestingProbe sections defined at the end, record how often and at
 * what nesting level content is laid out, and which item answers a first-baseline request.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "html/text_collector.h"
#include "html/url_target.h"
#include "table_document.h"

namespace lark {
namespace {

using testing::TableDocument;

// Adds up the column widths to get the table's total.
int Sum(const std::vector<int>& values) { return std::accumulate(values.begin(), values.end(), 0); }

// Makes one row of count cells, each holding "x" and given the same attributes, and returns the
// document so Layout can follow.
TableDocument& CellsInOneRow(TableDocument& doc, int count, const testing::Attributes& cell = {}) {
  doc.OpenTable();
  doc.Row();
  for (int i = 0; i < count; ++i) {
    doc.Cell(cell);
    doc.Text("x");
  }
  return doc;
}

TEST(TableGrid, TwoHundredColumnsLayOutAndOneMoreDropsTheTableAfterLayout) {
  TableDocument wide;
  CellsInOneRow(wide, 200).Layout(800);
  ASSERT_EQ(wide.List.Count(), 1u);
  // 200 columns are still accepted, and the table stays in the list.
  EXPECT_EQ(static_cast<const TTableBlock*>(wide.List.Items(0))->Table->NumCols, 200);

  // 2147483647 is the largest int: one cell spanning that many columns must hit the same limit as
  // 201 single cells, not overflow.
  for (int colSpan : {1, 2147483647}) {
    TableDocument tooWide;
    std::vector<std::string> errors;
    tooWide.List.OnLayoutError = [&](const std::string& message) { errors.push_back(message); };
    CellsInOneRow(tooWide, colSpan == 1 ? 201 : 1, {{ColSpanSy, colSpan, std::to_string(colSpan)}});
    tooWide.Layout(800);
    // The table is built, then removed after layout, and the message goes to OnLayoutError.
    EXPECT_EQ(tooWide.List.Count(), 0u) << colSpan;
    EXPECT_EQ(errors, std::vector<std::string>{"Table has too many Columns"});
  }
}

TEST(TableGrid, ColumnSpansPastTheRowGrowTheGridAndRowSpansAreCutToTheRowsLeft) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  TCellObj* tall = doc.Cell({{RowSpanSy, 10, "10"}});
  doc.Cell({{ColSpanSy, 4, "4"}});
  doc.Row();
  doc.Cell();
  doc.Layout(800);
  // One cell plus a span of 4 gives 5 columns.
  EXPECT_EQ(table->NumCols, 5);
  // The row span of 10 is cut to the 2 rows that exist.
  EXPECT_EQ(tall->RowSpan, 2);
  ASSERT_EQ(table->Rows[1]->Cells.size(), 2u);
  EXPECT_EQ(table->Rows[1]->Cells[0], nullptr);  // covered by the row span
  EXPECT_NE(table->Rows[1]->Cells[1], nullptr);
}

// Real pages often span a cell down into a row whose cell spans across it.
TEST(TableGrid, AColumnSpanRunningIntoARowSpanIsCutShortAndTheTableShows) {
  TableDocument doc;
  std::vector<std::string> errors;
  doc.List.OnLayoutError = [&](const std::string& message) { errors.push_back(message); };
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  doc.Cell();
  doc.Text("a");
  TCellObj* tall = doc.Cell({{RowSpanSy, 2, "2"}});
  doc.Text("b");
  doc.Row();
  // A span of 3 from column 0 would run into column 1, which tall still holds, so it is cut to 1
  // without reporting an error.
  TCellObj* wide = doc.Cell({{ColSpanSy, 3, "3"}});
  doc.Text("c");
  TCellObj* next = doc.Cell();
  doc.Text("d");
  doc.Layout(800);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(doc.List.Count(), 1u);
  EXPECT_EQ(wide->ColSpan, 1);
  ASSERT_EQ(table->Rows[1]->Cells.size(), 3u);
  EXPECT_EQ(table->Rows[1]->Cells[0].get(), wide);
  EXPECT_EQ(table->Rows[1]->Cells[1], nullptr);  // still the row span's
  EXPECT_EQ(table->Rows[1]->Cells[2].get(), next);
  // wide's right edge stays left of tall's column, so the two boxes do not overlap.
  EXPECT_LE(table->CellBorderBox(1, 0).Right, table->CellBorderBox(0, 1).Left);
  // tall is exactly as high as the two rows it covers.
  EXPECT_EQ(tall->Ht, table->Rows[0]->RowHeight + table->Rows[1]->RowHeight);
}

TEST(TableGrid, RowSpansCoverTheirColumnsInTheRowsBelowAndPadShortRows) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  doc.Cell({{RowSpanSy, 3, "3"}});
  TCellObj* b = doc.Cell();
  doc.Cell({{RowSpanSy, 2, "2"}});
  doc.Row();
  TCellObj* d = doc.Cell();
  doc.Row();
  TCellObj* e = doc.Cell();
  TCellObj* f = doc.Cell();
  doc.Layout(800);
  auto slots = [&](std::size_t r) {
    std::vector<TCellObj*> cells;
    for (const auto& cell : table->Rows[r]->Cells) cells.push_back(cell.get());
    return cells;
  };
  // Row 1: columns 0 and 2 are covered by spans, so d lands in column 1 and the row is padded to
  // three slots.
  EXPECT_EQ(slots(1), (std::vector<TCellObj*>{nullptr, d, nullptr}));
  // Row 2: the span of 2 has ended, so e and f fill columns 1 and 2.
  EXPECT_EQ(slots(2), (std::vector<TCellObj*>{nullptr, e, f}));
  // b and d share column 1, so they share its left edge and width.
  EXPECT_EQ(table->CellBorderBox(0, 1).Left, table->CellBorderBox(1, 1).Left);
  EXPECT_EQ(b->Wd, d->Wd);
}

TEST(TableAttributes, ACellsStyleGivesItsPaddingBordersWidthColourAndBreaks) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable({{CellSpacingSy, 0, "0"}});
  TCellList* row = doc.Row();
  TProperties style;
  style.PropTag = "td";
  for (const auto& [name, value] : {std::pair{"padding-left", "7px"}, {"border-style", "solid"},
                                    {"border-top-width", "3px"}, {"border-right-width", "3px"},
                                    {"border-bottom-width", "3px"}, {"border-left-width", "3px"},
                                    {"border-color", "red"}, {"width", "40%"}, {"background-color", "blue"},
                                    {"page-break-before", "always"}})
    style.AddPropertyByName(name, value);
  // The style passed to Cell applies to this cell only; the second cell is plain.
  TCellObj* cell = doc.Cell({}, 1, &style);
  doc.Text("styled");
  doc.Cell();
  doc.Text("plain");
  doc.Layout(800);
  doc.Paint();
  EXPECT_EQ(cell->Padding[3], 7);
  // With spacing 0 and the default padding of 1, this is 7 + 3 + 3 + 1 = 14.
  EXPECT_EQ(cell->HzSpace, 7 + 3 + 3 + table->CellPadding);
  EXPECT_TRUE(cell->SpecWdAsPercent);
  // 40% is held as 400 with the percent flag set.
  EXPECT_EQ(cell->SpecWd, 400);
  // page-break-before on a cell marks its whole row.
  EXPECT_TRUE(row->BreakBefore);
  const TRect box = table->CellBorderBox(0, 0);
  // The mask drops the pixel's top byte, so only the colour is compared: one pixel in from the
  // left is the border, and near the bottom right is the background.
  EXPECT_EQ(doc.Surface.Pixel(box.Left + 1, box.Top + 10) & 0xFFFFFF, clRed);    // the border ring
  EXPECT_EQ(doc.Surface.Pixel(box.Right - 5, box.Bottom - 5) & 0xFFFFFF, clBlue);  // inside it
}

TEST(TableAttributes, PaddingAndSpacingAreHeldWithinTheirBounds) {
  struct Case {
    testing::Attributes Given;
    int Padding, Spacing;
  };
  const Case cases[] = {
      {{{CellPaddingSy, 80, "80"}, {CellSpacingSy, 60, "60"}}, 50, 40},
      {{{BorderSy, 1, "1"}, {CellSpacingSy, 0, "0"}}, 1, 2},
      {{{CellPaddingSy, -2147483647, "-2147483647"}, {CellSpacingSy, -2147483647, "-2147483647"}}, 0, 0},
      {{}, 1, 2},
  };
  for (const Case& c : cases) {
    TableDocument doc;
    ThtmlTable* table = doc.OpenTable(c.Given);
    EXPECT_EQ(table->CellPadding, c.Padding);
    EXPECT_EQ(table->CellSpacing, c.Spacing);
  }
}

TEST(TableWidths, TwoThirtyPercentColumnsTakeTheNarrowestWidthThatFits) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  for (int i = 0; i < 3; ++i) {
    // The first two cells ask for 30%, and the third gets no width.
    doc.Cell(i < 2 ? testing::Attributes{{WidthSy, 30, "30%"}} : testing::Attributes{});
    doc.Text("word");
  }
  doc.Layout(800);
  const int total = Sum(table->Widths);
  EXPECT_LT(total, 400);  // not the whole window
  EXPECT_EQ(table->Widths[0], table->Widths[1]);
  // Each 30% column comes to about 300/1000 of the total, within 10.
  EXPECT_NEAR(table->Widths[0] * 1000 / total, 300, 10);
}

TEST(TableWidths, PercentagesAboveAHundredScaleDownUntilTheColumnsFit) {
  for (const char* tableWidth : {"", "600"}) {
    TableDocument doc;
    ThtmlTable* table = doc.OpenTable({{WidthSy, 600, tableWidth}});
    doc.Row();
    for (int i = 0; i < 3; ++i) {
      // Three 60% cells ask for 180% in all.
      doc.Cell({{WidthSy, 60, "60%"}});
      doc.Text("word");
    }
    doc.Layout(700);
    // Whether or not the table is given a width, it fits the 700 window and no column collapses to
    // 0.
    EXPECT_LE(table->TableWidth, 700) << tableWidth;
    for (int width : table->Widths) EXPECT_GT(width, 0) << tableWidth;
  }
}

TEST(TableHeights, AHeightStretchesTheRowsTheLastTakingTheRounding) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable({{HeightSy, 302, "302"}});
  for (int i = 0; i < 3; ++i) {
    doc.Row();
    doc.Cell();
    doc.Text("row");
  }
  doc.Layout(800);
  const int r0 = table->Rows[0]->RowHeight, r2 = table->Rows[2]->RowHeight;
  EXPECT_EQ(r0, table->Rows[1]->RowHeight);
  EXPECT_GE(r2, r0);
  EXPECT_LE(r2 - r0, 2);
  // The rows share 302 minus the spacing: the first two are equal, and the last takes up to 2
  // extra from rounding.
  EXPECT_EQ(r0 + table->Rows[1]->RowHeight + r2, 302 - table->CellSpacing);
  EXPECT_EQ(table->SectionHeight, 302);

  TableDocument rowHeight;  // a row's HEIGHT holds for each of its cells
  ThtmlTable* tall = rowHeight.OpenTable();
  // The row's 80 overrides the cell's own 30.
  rowHeight.Row({{HeightSy, 80, "80"}});
  rowHeight.Cell();
  rowHeight.Text("row");
  rowHeight.Cell({{HeightSy, 30, "30"}});
  rowHeight.Layout(800);
  EXPECT_EQ(tall->Rows[0]->Cells[1]->SpecHt, 80);
  EXPECT_EQ(tall->Rows[0]->RowHeight, 80 + tall->CellSpacing);

  TableDocument empty;  // no rows to share the height
  ThtmlTable* none = empty.OpenTable({{HeightSy, 500, "500"}});
  empty.Layout(800);
  // Without rows, the height request is dropped and only the spacing remains.
  EXPECT_EQ(none->SectionHeight, none->CellSpacing);
}

TEST(TableCaption, AWiderCaptionCentresTheTableUnderIt) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  doc.Cell();
  doc.Text("x");
  doc.Caption();
  doc.Text("Supercalifragilisticexpialidocious");
  doc.Layout(800);
  EXPECT_GT(table->CaptionWidth, table->TableWidth);
  // The table is indented by half the width the caption has over it.
  EXPECT_EQ(table->Indent, (table->CaptionWidth - table->TableWidth) / 2);
  // The first row starts right below the caption.
  EXPECT_EQ(table->Rows[0]->Y, table->YValue + table->CaptionHeight);
}

TEST(TableRows, VerticalAlignmentPlacesContentInTheRowHeight) {
  TableDocument doc;
  doc.OpenTable();
  doc.Row();
  // A cell 100 high makes the row tall enough to leave room to align in.
  doc.Cell({{HeightSy, 100, "100"}});
  std::vector<TCellObj*> cells;
  // The second argument to Cell is the vertical alignment: 1 top, 2 middle, 3 bottom, 0 none.
  for (int vAlign : {1, 2, 3, 0}) {
    cells.push_back(doc.Cell({}, vAlign));
    doc.Text("x");
  }
  doc.Layout(800);
  const int room = cells[0]->Ht - cells[0]->VSize - (cells[0]->VSpace + 2);
  EXPECT_GT(room, 40);
  EXPECT_EQ(cells[0]->YIndent, 0);
  EXPECT_EQ(cells[1]->YIndent, room / 2);
  EXPECT_EQ(cells[2]->YIndent, room);
  EXPECT_EQ(cells[3]->YIndent, room / 2);  // no VALIGN: centred
  // The content was laid out where the alignment puts it.
  EXPECT_EQ(cells[2]->Cell->Items(0)->YValue, cells[2]->Y + cells[2]->ContentY(2));
}

TEST(TableRows, ARowSpanTallerThanItsRowsSpreadsOverThem) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  doc.Cell({{RowSpanSy, 2, "2"}, {HeightSy, 200, "200"}});
  doc.Cell();
  doc.Text("a");
  doc.Row();
  doc.Cell();
  doc.Text("b");
  doc.Layout(800);
  const int r0 = table->Rows[0]->RowHeight, r1 = table->Rows[1]->RowHeight;
  // A span of 2 with height 200 makes the two rows add up to 200 plus the spacing, split within 1
  // of each other.
  EXPECT_EQ(r0 + r1, 200 + table->CellSpacing);
  EXPECT_LE(std::abs(r0 - r1), 1);
}

TEST(TableRows, TopAlignedCellsAreLaidOutOnceAndMoveWhenARowSpanGrowsTheirRow) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  int layouts = 0;
  std::vector<std::pair<TCellObj*, TSectionBase*>> below;
  doc.Row();
  doc.Cell({{RowSpanSy, 2, "2"}, {HeightSy, 200, "200"}}, 1);
  doc.Cell({}, 1);
  // The section beside the span is counted with the two below it.
  doc.Current().Add(std::make_unique<testing::CountingSection>(&doc.List, &layouts));
  for (int row = 0; row < 2; ++row) {
    doc.Row();
    TCellObj* cell = doc.Cell({}, 1);
    auto section = std::make_unique<testing::CountingSection>(&doc.List, &layouts);
    below.emplace_back(cell, section.get());
    doc.Current().Add(std::move(section));
  }
  doc.Layout(800);
  // The spanning cell's height reaches the rows only after they were
  // measured: the cells below move down and are laid out again there.
  for (std::size_t r = 1; r < 3; ++r) {
    const auto [cell, section] = below[r - 1];
    EXPECT_EQ(section->YValue, table->Rows[r]->Y + cell->ContentY(table->CellSpacing)) << r;
  }
  EXPECT_GT(table->Rows[1]->Y, table->Rows[0]->Y + 100);
  // The section beside the span is laid out once; each of the two below is laid out twice, once
  // when measured and once after its row moves: 1 + 2 * 2.
  EXPECT_EQ(layouts, 1 + 2 * 2);
}

TEST(TableBoxes, CellBoxesTileTheBodyInsideTheSpacing) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable({{CellSpacingSy, 4, "4"}});
  doc.Row();
  doc.Cell({{RowSpanSy, 2, "2"}});
  doc.Text("tall");
  doc.Cell();
  doc.Text("b");
  doc.Row();
  doc.Cell();
  doc.Text("c");
  doc.Layout(800);
  const TRect body = table->BorderBox();
  const TRect tall = table->CellBorderBox(0, 0), right = table->CellBorderBox(0, 1), below = table->CellBorderBox(1, 1);
  EXPECT_EQ(tall.Left, body.Left + 4);
  EXPECT_EQ(tall.Top, body.Top + 4);
  EXPECT_EQ(right.Left, tall.Right + 4);
  EXPECT_EQ(below.Top, right.Bottom + 4);
  EXPECT_EQ(tall.Bottom, below.Bottom);  // the span reaches the second row's bottom
  EXPECT_EQ(body.Right, right.Right + 4);
  EXPECT_EQ(body.Bottom, below.Bottom + 4);
  EXPECT_EQ(table->CellBorderBox(1, 0).Width(), 0);  // covered by the span
}

TEST(TableQueries, HitTestsCaretFindAndCopyReachTheRightCell) {
  TableDocument doc;
  ThtmlTable* table = doc.OpenTable();
  doc.Row();
  doc.Cell();
  doc.Text("alpha");
  TCellObj* second = doc.Cell();
  doc.Text("beta");
  doc.Layout(800);
  int betaEnd = 0;
  const int beta = doc.List.FindString(0, "beta", false, betaEnd);
  EXPECT_EQ(beta, second->Cell->StartCurs);
  int x = 0, y = 0;
  ASSERT_TRUE(doc.List.CursorToXY(doc.Surface.Canvas(), beta + 1, x, y));
  const int columnLeft = table->Widths[0];
  EXPECT_GE(x, columnLeft);
  int xr = 0, yr = 0, caretHt = 0;
  bool inText = false;
  const int found = doc.List.FindCursor(doc.Surface.Canvas(), x + 1, y + 2, xr, yr, caretHt, inText);
  EXPECT_GE(found, beta + 1);
  EXPECT_LE(found, beta + 2);
  EXPECT_EQ(doc.List.FindCursor(doc.Surface.Canvas(), 2, y + 2, xr, yr, caretHt, inText), 0);
  std::string copied;
  SetClipboardWriter([&](const std::string& text) { copied = text; });
  doc.List.SelB = 0;
  doc.List.SelE = betaEnd;
  doc.List.CopyToClipboard();
  SetClipboardWriter(nullptr);
  EXPECT_NE(copied.find("beta"), std::string::npos);
  EXPECT_LT(copied.find("alpha"), copied.find("beta"));
}

TEST(TableLayout, NestedTablesLayTheInnermostCellOutAFixedNumberOfTimes) {
  std::vector<int> layouts;
  for (int depth : {1, 3, 10}) {
    TableDocument doc;
    // Each level puts a table in a cell with text beside it, and the counter goes into the
    // innermost cell.
    for (int level = 0; level < depth; ++level) {
      doc.OpenTable();
      doc.Row();
      doc.Cell();
      doc.Text("beside");
      doc.Cell();
    }
    int count = 0;
    doc.Current().Add(std::make_unique<testing::CountingSection>(&doc.List, &count));
    doc.Layout(800);
    layouts.push_back(count);
  }
  // The innermost content is laid out twice at every depth, so the count does not grow with
  // nesting.
  EXPECT_EQ(layouts[0], 2);  // measured once, placed once
  EXPECT_EQ(layouts[1], 2);
  EXPECT_EQ(layouts[2], 2);
}

TEST(TableLayout, NestedTopAlignedTablesInMovingRowsLayTheInnermostCellOutAFixedNumberOfTimes) {
  std::vector<int> layouts;
  for (int depth : {1, 3, 10}) {
    TableDocument doc;
    for (int level = 0; level < depth; ++level) {
      // The row holding the next table moves once the span spreads.
      doc.OpenTable();
      doc.Row();
      // A top-aligned span of 300 over two rows moves the second row, which holds the next level's
      // table.
      doc.Cell({{RowSpanSy, 2, "2"}, {HeightSy, 300, "300"}}, 1);
      doc.Cell({}, 1);
      doc.Text("beside");
      doc.Row();
      doc.Cell({}, 1);
    }
    int count = 0;
    doc.Current().Add(std::make_unique<testing::CountingSection>(&doc.List, &count));
    doc.Layout(800);
    layouts.push_back(count);
  }
  // Even when every level moves, the innermost content is still laid out only twice.
  EXPECT_EQ(layouts[0], 2);  // measured in place, moved, laid out again
  EXPECT_EQ(layouts[2], 2);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// Sets the document's first-baseline request when laid out, as a list item does.
class BaselineRequest : public TSectionBase {
 public:
  // Takes a counter that it points the list's FirstLineBaseline at, so the next item to answer
  // writes its value there.
  BaselineRequest(TSectionList* list, int* baseline) : TSectionBase(list), baseline_(baseline) {}
  int DrawLogic(TCanvas&, int, int y, int, int, int, int, IndentManager&, int&, int&) override {
    *baseline_ = 0;
    ParentSectionList->FirstLineBaseline = baseline_;
    // The request itself has no height: every edge is set to y.
    YValue = DrawTop = DrawBot = ContentTop = ContentBot = y;
    return 0;
  }

 private:
  int* baseline_;
};

// Records the table nesting count it is laid out at.
class NestingProbe : public testing::CountingSection {
 public:
  // The count CountingSection needs is held privately; only the nesting level goes out.
  NestingProbe(TSectionList* list, int* level) : CountingSection(list, &layouts_), level_(level) {}
  int DrawLogic(TCanvas& canvas, int x, int y, int xRef, int yRef, int aWidth, int aHeight, IndentManager& iMgr,
                int& maxWidth, int& curs) override {
    *level_ = ParentSectionList->TableNestLevel;
    return CountingSection::DrawLogic(canvas, x, y, xRef, yRef, aWidth, aHeight, iMgr, maxWidth, curs);
  }

 private:
  int layouts_ = 0;
  int* level_;
};

TEST(TableBox, ATableAnswersTheFirstBaselineWithItsBottomAndCountsItsNesting) {
  TableDocument doc;
  int baseline = -1, level = -1;
  doc.Current().Add(std::make_unique<BaselineRequest>(&doc.List, &baseline));
  ThtmlTable* outer = doc.OpenTable();
  doc.Row();
  doc.Cell();
  doc.Text("text inside does not answer");
  doc.OpenTable();
  doc.Row();
  doc.Cell();
  doc.Current().Add(std::make_unique<NestingProbe>(&doc.List, &level));
  doc.Layout(800);
  // The outer table answers with its content bottom, and the cell text inside it does not answer
  // first.
  EXPECT_EQ(baseline, outer->ContentBot);
  // A probe inside two tables sees 2, and the count is back to 0 once layout ends.
  EXPECT_EQ(level, 2);
  EXPECT_EQ(doc.List.TableNestLevel, 0);
}

TEST(TableBox, AFloatingTableTakesTheNextBlocksDefaultTopMargin) {
  for (const char* align : {"left", "center"}) {
    TableDocument doc;
    doc.OpenTable({{AlignSy, 0, align}});
    doc.CloseTable();
    TProperties props;
    props.PropTag = "p";
    props.SetProp(css::MarginTop, ParagraphSpace);
    auto block = std::make_unique<TBlock>(&doc.List, nullptr, props, &doc.Current(), "p");
    // After a left-aligned table, a new p block's top margin is 0; after a centred one, it keeps
    // ParagraphSpace.
    EXPECT_EQ(block->MarginTop == 0, std::string(align) == "left") << align;
  }
}

}  // namespace
}  // namespace lark
