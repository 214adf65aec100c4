/*
 * Tests how HTML tables paint on screen and print to pages: cell backgrounds, the border colour in
 * the spacing, row and cell pictures, and where a printed page ends around rows that break or
 * would be cut. Screen tests build a TableDocument, lay it out and read pixels back from its
 * surface. Print tests copy the section list with TSectionList's copy constructor, lay the copy
 * out with DoLogic, set PageBottom to the page height and call Draw. They then read the PageBottom
 * that Draw left, or the records of a metafile page. One test prints through the system's PDF
 * printer and checks the rendered pages with pdfinfo and pdftoppm.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/printer.h"
#include "table_document.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

using testing::TableDocument;

// One row of two cells, the first blue, with red between the cells.
ThtmlTable* ColouredTable(TableDocument& doc, bool withBreak = false) {
  // The border colour is red and the cell spacing is 10 pixels, so red shows in every gap around
  // and between the cells.
  ThtmlTable* table = doc.OpenTable({{BorderColorSy, 0, "red"}, {CellSpacingSy, 10, "10"}});
  // Builds three rows, each with a blue 40-pixel-high cell holding "x" followed by a plain cell
  // holding "y".
  for (int row = 0; row < 3; ++row) {
    TCellList* cells = doc.Row();
    // Only the second row (index 1) is flagged to break before, so a printed page can end between
    // row 0 and row 1.
    cells->BreakBefore = withBreak && row == 1;
    doc.Cell({{BGColorSy, 0, "blue"}, {HeightSy, 40, "40"}});
    doc.Text("x");
    doc.Cell();
    doc.Text("y");
  }
  return table;
}

// A paint of a few rows of a long table looks at those rows and their cells only.
TEST(TablePaint, APaintOfAFewRowsOfALongTableDrawsTheirCellsOnly) {
  TableDocument doc;
  doc.OpenTable({{BorderColorSy, 0, "red"}});
  for (int row = 0; row < 5000; ++row) {
    doc.Row();
    // Rows 0, 100, 200 and so on begin with a cell spanning three rows, so the long table mixes
    // spanning cells with plain ones.
    doc.Cell(row % 100 == 0 ? testing::Attributes{{RowSpanSy, 3, "3"}} : testing::Attributes{});
    doc.Text("row " + std::to_string(row));
    doc.Cell();
    doc.Text("y");
  }
  const int height = doc.Layout(800);
  // Scrolls to half the laid-out height, which puts the painted window in the middle of the 5000
  // rows.
  doc.List.SetYOffset(height / 2);
  doc.Paint();
  // At most 200 and more than 10 visits: the paint reaches the rows in view but does not walk all
  // 5000.
  EXPECT_LE(doc.List.PaintVisits, 200u);
  EXPECT_GT(doc.List.PaintVisits, 10u);
}

TEST(TablePaint, BorderColorFillsTheGapsAndCellsKeepTheirBackground) {
  TableDocument doc;
  ThtmlTable* table = ColouredTable(doc);
  doc.Layout(800);
  doc.Paint();
  const TCellObj& first = *table->Rows[0]->Cells[0];
  // Pixel positions are taken from the table's drawn left edge and the first row's top.
  const int left = table->DrawX, top = table->Rows[0]->Y;
  EXPECT_EQ(doc.Surface.Pixel(left + 5, top + 5) & 0xFFFFFF, clRed);                       // above the cells
  EXPECT_EQ(doc.Surface.Pixel(left + first.Wd + 5, top + 20) & 0xFFFFFF, clRed);           // between them
  EXPECT_EQ(doc.Surface.Pixel(left + table->TableWidth - 5, top + 20) & 0xFFFFFF, clRed);  // right edge
  // A point two pixels inside the first cell's bottom-right corner must show the cell's own blue,
  // not the red around it.
  EXPECT_EQ(doc.Surface.Pixel(left + first.Wd - 2, top + first.Ht - 2) & 0xFFFFFF, clBlue);
}

TEST(TablePrint, ACopyKeepsColoursOnlyWithPrintTableBackground) {
  for (bool keep : {false, true}) {
    TableDocument doc;
    ColouredTable(doc);
    doc.List.PrintTableBackground = keep;
    // The copy is what gets printed; whether it keeps the table and cell colours depends on the
    // flag set just before it is made.
    TSectionList copy(doc.List);
    const auto* box = static_cast<const TTableBlock*>(copy.Items(0));
    ASSERT_NE(box->Table, nullptr);
    EXPECT_EQ(box->Table->BorderColor == clRed, keep);
    EXPECT_EQ(box->Table->Rows[0]->Cells[0]->BgColor == clBlue, keep);
    // The third row still has both of its cells, so the copy carries every row over and not only
    // the colours.
    EXPECT_EQ(box->Table->Rows[2]->Cells.size(), 2u);
  }
}

TEST(TablePrint, APrintedPageRecordsTheCellTextInOrderAndFillsOnlyWithTableBackgrounds) {
  for (bool keep : {false, true}) {
    TableDocument doc;
    ColouredTable(doc);
    doc.List.PrintTableBackground = keep;
    TSectionList copy(doc.List);
    const ThtmlTable* table = static_cast<const TTableBlock*>(copy.Items(0))->Table;
    TMetafile page;
    {
      // The canvas lives in its own block so it is destroyed before the page's records are read.
      TMetafileCanvas canvas(page, nullptr);
      int scrollWidth = 0, curs = 0;
      // The copy is laid out 800 wide on the metafile canvas, and then one page 1000 high is
      // drawn.
      copy.DoLogic(canvas, 0, 800, 1000, scrollWidth, curs);
      copy.PageBottom = 1000;
      copy.Draw(canvas, Rect(0, 0, 800, 1000), 800, 0, 0, 0, 0);
    }
    std::string text;
    int blueFills = 0, redFills = 0, secondColumnX = -1;
    for (int i = 0; i < page.RecordCount(); ++i) {
      const TMetafileRecord record = page.Record(i);
      // Text records are joined in recording order, so "xyxyxy" means three rows, each drawn with
      // x before y.
      if (record.RecordKind == TMetafileRecord::Kind::Text) {
        text += record.Text;
        // The left edge of the first "y" is where the second column starts, so it must be at or
        // past the first column's width.
        if (record.Text == "y" && secondColumnX < 0) secondColumnX = record.Bounds.Left;
      }
      if (record.RecordKind == TMetafileRecord::Kind::Fill && record.Color == clBlue) ++blueFills;
      if (record.RecordKind == TMetafileRecord::Kind::Fill && record.Color == clRed) ++redFills;
    }
    EXPECT_EQ(text, "xyxyxy");
    EXPECT_GE(secondColumnX, table->Widths[0]);
    // One blue fill per blue cell, which is three over the three rows, but only when table
    // backgrounds are printed.
    EXPECT_EQ(blueFills, keep ? 3 : 0);
    EXPECT_EQ(redFills > 0, keep);
  }
}

TEST(TablePrint, ARowThatBreaksBeforeEndsThePageAboveIt) {
  TableDocument doc;
  ColouredTable(doc, true);
  TSectionList copy(doc.List);
  int scrollWidth = 0, curs = 0;
  copy.DoLogic(doc.Surface.Canvas(), 0, 800, 1000, scrollWidth, curs);
  const auto* table = static_cast<const TTableBlock*>(copy.Items(0))->Table;
  copy.PageBottom = 1000;
  copy.Draw(doc.Surface.Canvas(), Rect(0, 0, 800, 1000), 800, 0, 0, 0, 0);
  // The page is 1000 high and the table fits, yet the page ends at row 1's top because row 1
  // breaks before.
  EXPECT_EQ(copy.PageBottom, table->Rows[1]->Y);
}

// Where the first printed page, `height` pixels tall, ends once the copy's
// table is drawn on it, below `linesAbove` lines of text; `mark` sets break
// flags on the copy's rows.
int FirstPageBottom(int height, int linesAbove, const std::function<void(ThtmlTable&)>& mark) {
  // Each Text call before the table adds one item, so the table is item number linesAbove in the
  // copy.
  TableDocument doc;
  for (int i = 0; i < linesAbove; ++i) doc.Text("line");
  ColouredTable(doc);
  TSectionList copy(doc.List);
  int scrollWidth = 0, curs = 0;
  // Layout comes before mark, so break flags set on the copy change only where Draw ends the page,
  // not the layout.
  copy.DoLogic(doc.Surface.Canvas(), 0, 800, 1000, scrollWidth, curs);
  mark(*static_cast<TTableBlock*>(copy.Items(static_cast<std::size_t>(linesAbove)))->Table);
  copy.PageBottom = height;
  copy.Draw(doc.Surface.Canvas(), Rect(0, 0, 800, height), 800, 0, 0, 0, 0);
  return copy.PageBottom;
}

TEST(TablePrint, RowsAndTablesThatWouldBeCutOrBreakAfterMoveThePageBottom) {
  TableDocument doc;
  const ThtmlTable* table = ColouredTable(doc);
  doc.Layout(800);
  const TCellList& first = *table->Rows[0];
  // cutInRow1 is two pixels above row 1's bottom, so a page of that height cuts row 1 just above
  // its end.
  const int row1 = table->Rows[1]->Y, cutInRow1 = row1 + table->Rows[1]->RowHeight - 2;
  // For example, a page 150 high has its last third starting at 100, and row 1 must begin above
  // that.
  ASSERT_LT(row1, cutInRow1 - cutInRow1 / 3);  // above the page's last third
  const auto none = [](ThtmlTable&) {};
  // Above the page's last third a cut row stays cut (below its text), unless
  // it avoids a break inside; in the last third a row that fits moves down.
  EXPECT_EQ(FirstPageBottom(cutInRow1, 0, none), cutInRow1);
  // With AvoidBreakInside on row 1, the same cut moves the page bottom up to row 1's top.
  EXPECT_EQ(FirstPageBottom(cutInRow1, 0, [](ThtmlTable& t) { t.Rows[1]->AvoidBreakInside = true; }), row1);
  // A page only 20 pixels into row 1 puts the cut in the page's last third, so the page ends at
  // row 1's top.
  EXPECT_EQ(FirstPageBottom(row1 + 20, 0, none), row1);
  // A row that breaks after ends the page at its bottom.
  EXPECT_EQ(FirstPageBottom(1000, 0, [](ThtmlTable& t) { t.Rows[0]->BreakAfter = true; }), first.Y + first.RowHeight);
  // A table that fits a page and starts in its last third moves down whole.
  TableDocument lower;
  // Twelve lines of text push the table down the page.
  for (int i = 0; i < 12; ++i) lower.Text("line");
  const ThtmlTable* moved = ColouredTable(lower);
  lower.Layout(800);
  // The page ends 30 pixels below the table's top, and the two asserts that follow check that the
  // table starts in the last third and fits on one page.
  const int height = moved->YValue + 30;
  ASSERT_GT(moved->YValue, height * 2 / 3);
  ASSERT_LT(moved->SectionHeight, height);
  // So the page bottom moves up to the table's top, and the whole table goes to the next page.
  EXPECT_EQ(FirstPageBottom(height, 12, none), moved->YValue);
}

// A page that pdftoppm rendered as a binary PPM.
struct PageImage {
  // Reads the header fields (magic, width, height, depth) as text. The get() then skips the single
  // whitespace byte after the depth, which is where the binary RGB data begins.
  explicit PageImage(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int depth = 0;
    file >> magic >> Width >> Height >> depth;
    file.get();
    // Three bytes per pixel, one each for red, green and blue, in row order.
    Rgb.resize(static_cast<std::size_t>(Width) * Height * 3);
    file.read(Rgb.data(), static_cast<std::streamsize>(Rgb.size()));
  }
  TColor Pixel(int x, int y) const {
    // Points outside the image read as clNone, so a short or missing page never matches a real
    // colour.
    if (x < 0 || y < 0 || x >= Width || y >= Height) return clNone;
    // The bytes are cast to unsigned char so values above 127 do not turn negative before RGB
    // packs them.
    const auto* at = reinterpret_cast<const unsigned char*>(Rgb.data()) + (static_cast<std::size_t>(y) * Width + x) * 3;
    return RGB(at[0], at[1], at[2]);
  }
  int Width = 0, Height = 0;
  std::vector<char> Rgb;
};

// The print pass as the viewer runs it: a copy laid out once at the page's
// width in 96-dpi units, each page drawn from where the previous one ended.
void PrintToPdf(const TSectionList& document, const std::string& file) {
  TSystemPrinter printer;
  printer.OutputFileName = file;
  printer.SetPrinterIndex(static_cast<int>(printer.Printers().size()) - 1);  // the PDF printer
  const int dpi = GetDeviceCaps(printer.Canvas(), LOGPIXELSY);
  // Converts the page size from device pixels to 96-dpi units: 2480 pixels at 300 dpi gives 2480 *
  // 96 / 300 = 793.
  const int pageWidth = printer.PageWidth() * 96 / dpi, pageHeight = printer.PageHeight() * 96 / dpi;
  TSectionList copy(document);
  TBitmap measure(1, 1);
  int scrollWidth = 0, curs = 0;
  // Lays the copy out once, and keeps the document's total height to know when the last page has
  // been drawn.
  const int height = copy.DoLogic(measure.Canvas(), 0, pageWidth, pageHeight, scrollWidth, curs);
  printer.BeginDoc();
  for (int top = 0, pages = 1; pages <= 10; ++pages) {  // a page that ends nowhere stops at 10
    TCanvas& canvas = printer.Canvas();
    // Maps 96 logical units onto dpi device pixels, so each page is drawn in the same 96-dpi units
    // the layout used.
    SetMapMode(canvas, MM_ANISOTROPIC);
    SetWindowExtEx(canvas, 96, 96);
    SetViewportExtEx(canvas, dpi, dpi);
    // Each page starts drawing at the y where Draw ended the previous page.
    copy.YOff = top;
    copy.Draw(canvas, Rect(0, 0, pageWidth, pageHeight), pageWidth, 0, 0, 0, 0);
    // Draw may have moved PageBottom up to a row break, so it, and not top plus the page height,
    // is where the next page begins.
    top = copy.PageBottom;
    if (top >= height) break;
    printer.NewPage();
  }
  printer.EndDoc();
}

TEST(TablePrint, ThePdfPrinterGetsTheRowBreakAndBackgroundsOnlyWithPrintTableBackground) {
  ASSERT_TRUE(test::HaveTool("pdftoppm") && test::HaveTool("pdfinfo"));
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    TableDocument doc;
    const ThtmlTable* table = ColouredTable(doc, true);
    doc.List.PrintTableBackground = keep;
    doc.Layout(700);
    const test::TempDir dir;
    const std::string pdf = dir.File("table.pdf");
    PrintToPdf(doc.List, pdf);
    // pdfinfo's report goes to a file so the page count can be read from it.
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + dir.File("info") + "'").c_str()), 0);
    const std::string info = test::ReadFile(dir.File("info"));
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // Skips the six characters of "Pages:"; atoi skips the spaces after them. The second row's
    // break before must give two pages.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    // Renders the pages at 96 dpi, the layout's own units, with antialiasing off so edge pixels
    // keep exact colours; the files are then read as page-1.ppm and page-2.ppm.
    ASSERT_EQ(std::system(("pdftoppm -r 96 -aa no -aaVector no '" + pdf + "' '" + dir.File("page") + "'").c_str()), 0);
    const PageImage first(dir.File("page-1.ppm")), second(dir.File("page-2.ppm"));
    ASSERT_GT(second.Height, 0);
    const TCellObj& cell = *table->Rows[0]->Cells[0];
    // The test point lies two pixels inside the first cell's bottom-right corner, taken from the
    // table's border box.
    const int left = table->BorderBox().Left, inCellX = left + cell.Wd - 2, inCellBottom = cell.Ht - 2;
    EXPECT_EQ(first.Pixel(inCellX, table->Rows[0]->Y + inCellBottom), keep ? clBlue : clWhite);
    EXPECT_EQ(first.Pixel(left + 5, table->Rows[0]->Y + 5), keep ? clRed : clWhite);               // the gap
    EXPECT_EQ(first.Pixel(inCellX, table->Rows[1]->Y + inCellBottom), clWhite);                  // the next row waits
    // On page 2 the second row starts at the page top, so the same point inside its cell is
    // measured from y = 0.
    EXPECT_EQ(second.Pixel(inCellX, inCellBottom), keep ? clBlue : clWhite);                     // and starts page 2
  }
}

TEST(TablePaint, CellAndRowPicturesAreTiledInTheCellsAndFetchedOnce) {
  TableDocument doc;
  int requests = 0;
  // Every request is counted and answered with a 4×4 lime bitmap.
  doc.List.OnBitmapRequest = [&](TObject*, const std::string&, std::unique_ptr<TBitmap>& bitmap, TColor&) {
    ++requests;
    bitmap = std::make_unique<TBitmap>(4, 4);
    bitmap->Canvas().Brush().Color = clLime;
    bitmap->Canvas().FillRect(Rect(0, 0, 4, 4));
  };
  ThtmlTable* table = doc.OpenTable({{CellSpacingSy, 10, "10"}});
  // The picture is set on the row, not on the cells, and each cell is 80 wide and 60 high.
  doc.Row({{BackgroundSy, 0, "tile.bmp"}});
  for (int i = 0; i < 2; ++i) {
    doc.Cell({{HeightSy, 60, "60"}, {WidthSy, 80, "80"}});
    doc.Text(".");
  }
  doc.Layout(800);
  doc.Paint();
  // Both cells take the same picture, but only one request reaches the handler.
  EXPECT_EQ(requests, 1);  // the cache serves the second cell
  for (const auto& cell : table->Rows[0]->Cells) {
    ASSERT_NE(cell, nullptr);
    // The second cell is measured from the first column's width past the table's left edge.
    const int left = table->DrawX + (cell == table->Rows[0]->Cells[0] ? 0 : table->Widths[0]);
    EXPECT_EQ(doc.Surface.Pixel(left + cell->Wd - 3, table->Rows[0]->Y + cell->Ht - 3) & 0xFFFFFF, clLime);
  }
  // A point in the spacing above the first cell stays white: the row's picture fills only the
  // cells.
  EXPECT_EQ(doc.Surface.Pixel(table->DrawX + 5, table->Rows[0]->Y + 5) & 0xFFFFFF, clWhite);  // the spacing
  // Printed, the picture goes tile by tile into the cells, only when table
  // backgrounds are printed.
  for (bool keep : {false, true}) {
    doc.List.PrintTableBackground = keep;
    TSectionList copy(doc.List);
    TMetafile page;
    {
      TMetafileCanvas canvas(page, nullptr);
      int scrollWidth = 0, curs = 0;
      copy.DoLogic(canvas, 0, 800, 1000, scrollWidth, curs);
      copy.PageBottom = 1000;
      copy.Draw(canvas, Rect(0, 0, 800, 1000), 800, 0, 0, 0, 0);
    }
    const ThtmlTable& printed = *static_cast<const TTableBlock*>(copy.Items(0))->Table;
    int tiles = 0;
    for (int i = 0; i < page.RecordCount(); ++i) {
      const TMetafileRecord record = page.Record(i);
      if (record.RecordKind != TMetafileRecord::Kind::Image) continue;
      ++tiles;
      // Each image record is at most 4 pixels wide, so the picture is printed as one record per
      // tile rather than stretched.
      EXPECT_LE(record.Bounds.Right - record.Bounds.Left, 4);
      EXPECT_GE(record.Bounds.Top, printed.Rows[0]->Y);
    }
    // Two cells of 80×60 need many 4×4 tiles, so more than two image records appear when
    // backgrounds print and none otherwise.
    EXPECT_EQ(tiles > 2, keep);
    EXPECT_EQ(tiles == 0, !keep);
  }
}

}  // namespace
}  // namespace lark
