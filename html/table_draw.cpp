/*
 * Paints a laid-out table and answers hit-test, cursor, search and clipboard queries by passing
 * them to its cells. Draw skips a table outside the clip, paints a top caption, fills the gaps in
 * BorderColor, draws each visible row's cells at DrawX plus the column start, then the outer
 * border and a bottom caption. On a print copy, Draw and HandleRowBreaks may move the list's
 * PageBottom so a page ends above the table or above a row. Row lookups binary-search rowsReach_,
 * which must be sorted and hold one entry per row, or they start at row 0. Queries that visit
 * cells go through ForEachCell: caption, rows, caption again, stopping at the first visit that
 * returns true.
 */
#include <algorithm>

#include "html/document_coordinates.h"
#include "html/document_utils.h"
#include "html/section_list.h"
#include "html/table.h"

namespace lark {

namespace {

// A cell's content lies this far right of the table's layout X.
int ContentOffset(const TCellObj& cell, int columnLeft, int cellSpacing) {
  return SumCoordinates(columnLeft, cellSpacing, cell.ContentX());
}

}  // namespace

// The result is always the table's bottom (YValue + SectionHeight), whether or not anything was
// painted, so the caller goes on below it.
int ThtmlTable::Draw(TCanvas& canvas, const TRect& aRect, IndentManager&, int x, int, int) {
  TSectionList& list = *ParentSectionList;
  const int bottom = SumCoordinates(YValue, SectionHeight);
  if (list.IsCopy) {
    const int pageHeight = aRect.Bottom - aRect.Top;
    // A table that starts in the page's lowest third, crosses its bottom and is shorter than a
    // page moves whole to the next page. Example: page height 900 and PageBottom 1800 give a limit
    // of 1500; Y 1600 and height 400 end at 2000, so PageBottom becomes 1600.
    const std::int64_t pageTop = std::int64_t{list.PageBottom} - pageHeight;
    if (!list.PageBottomFixed && YValue > pageTop + std::int64_t{pageHeight} * 2 / 3 && YValue < list.PageBottom &&
        bottom > list.PageBottom && SectionHeight < pageHeight) {
      list.PageBottom = YValue;
      return bottom;
    }
    // A table at or below the page bottom waits for a later page.
    if (YValue >= list.PageBottom) return bottom;
  }
  // From here on, coordinates are on screen: YOff is the scroll offset.
  const int top = SumCoordinates(YValue, -static_cast<std::int64_t>(list.YOff));
  if (SumCoordinates(top, SectionHeight) < aRect.Top || top > aRect.Bottom) return bottom;
  DrawX = SumCoordinates(x, Indent);
  DrawY = top;
  const int bodyTop = TopCaption ? SumCoordinates(top, CaptionHeight) : top;
  if (TopCaption && !CaptionCell->Cell->Empty())
    CaptionCell->Cell->Draw(canvas, aRect, CaptionWidth, x, top, 0, 0);
  // Gaps are painted before the cells.
  if (BorderColor != clNone) FillGaps(canvas, aRect, DrawX, bodyTop);
  // On a print copy FirstRowToDraw gives 0, so HandleRowBreaks sees every row.
  for (std::size_t r = FirstRowToDraw(aRect); r < Rows.size(); ++r) {
    const auto& row = Rows[r];
    ++list.PaintVisits;
    // Once a break moves the page bottom above this row, the rest of the table goes to the next
    // page.
    if (list.IsCopy && HandleRowBreaks(*row, aRect.Bottom - aRect.Top)) break;
    const int rowTop = SumCoordinates(row->Y, -static_cast<std::int64_t>(list.YOff));
    if (rowTop > aRect.Bottom) break;
    // SpannedHeight counts cells spanning lower rows, so a row still draws when only a tall cell
    // of it reaches the clip.
    if (SumCoordinates(rowTop, row->SpannedHeight) < aRect.Top) continue;
    for (std::size_t c = 0; c < row->Cells.size(); ++c)
      if (TCellObj* cell = row->Cells[c].get())
        cell->Draw(canvas, aRect, SumCoordinates(DrawX, colStarts_[c]), rowTop, CellSpacing, HasBorder,
                   BorderColorLight, BorderColorDark, CustomEdge());
  }
  if (HasBorder) {
    // The border covers only the body, not the caption; the box is drawn to Right - 1 and Bottom -
    // 1.
    const TRect edge = Rect(DrawX, bodyTop, SumCoordinates(DrawX, TableWidth), SumCoordinates(bodyTop, BodyHeight));
    if (CustomEdge())
      DrawRaisedBoxColors(canvas, edge.Left, edge.Top, edge.Right - 1, edge.Bottom - 1, BorderColorLight,
                          BorderColorDark, true);
    else
      DrawRaisedBox(list.PageLook(), canvas, edge.Left, edge.Top, edge.Right - 1, edge.Bottom - 1, true);
  }
  // A bottom caption goes after the border, just below the body.
  if (!TopCaption && !CaptionCell->Cell->Empty())
    CaptionCell->Cell->Draw(canvas, aRect, CaptionWidth, x, SumCoordinates(bodyTop, BodyHeight), 0, 0);
  return bottom;
}

// The gaps between cells in BorderColor: each cell's slot less the cell
// (its spacing strips above and to the left), slots no cell reaches, and
// the strips along the right and bottom; one pass over the rows painted.
void ThtmlTable::FillGaps(TCanvas& canvas, const TRect& clip, int x, int top) {
  const TSectionList& list = *ParentSectionList;
  canvas.Brush().Color = BorderColor;
  canvas.Brush().Style = bsSolid;
  const int right = SumCoordinates(x, TableWidth);
  const int bodyBottom = SumCoordinates(top, BodyHeight);
  for (std::size_t r = FirstRowToDraw(clip); r < Rows.size(); ++r) {
    const auto& row = Rows[r];
    const int rowTop = SumCoordinates(row->Y, -static_cast<std::int64_t>(list.YOff));
    if (rowTop > clip.Bottom) break;
    if (SumCoordinates(rowTop, row->SpannedHeight) < clip.Top) continue;
    // The loop runs over all NumCols slots of the grid, not just the row's cells.
    for (std::size_t c = 0; c < static_cast<std::size_t>(NumCols); ++c) {
      const int left = SumCoordinates(x, colStarts_[c]);
      TCellObj* cell = c < row->Cells.size() ? row->Cells[c].get() : nullptr;
      // Each cell gets the spacing strip along its top and its left. Example: spacing 2, left 10,
      // Wd 50, Ht 30 and rowTop 100 fill (10,100)-(60,102) and (10,102)-(12,130).
      if (cell) {
        const int cellRight = SumCoordinates(left, cell->Wd);
        const int cellBottom = SumCoordinates(rowTop, cell->Ht);
        canvas.FillRect(Rect(left, rowTop, cellRight, SumCoordinates(rowTop, CellSpacing)));
        canvas.FillRect(Rect(left, SumCoordinates(rowTop, CellSpacing), SumCoordinates(left, CellSpacing), cellBottom));
      } else if (c >= row->Cells.size()) {  // the row ends before the grid does
        canvas.FillRect(Rect(left, rowTop, SumCoordinates(right, -static_cast<std::int64_t>(CellSpacing)),
                             SumCoordinates(rowTop, row->RowHeight)));
        break;
      }
    }
  }
  // The right strip, then the bottom strip, of width CellSpacing.
  canvas.FillRect(Rect(SumCoordinates(right, -static_cast<std::int64_t>(CellSpacing)), top, right, bodyBottom));
  canvas.FillRect(Rect(x, SumCoordinates(bodyBottom, -static_cast<std::int64_t>(CellSpacing)), right, bodyBottom));
}

// The first row whose rowsReach_ entry is at or below y; 0 when the entries don't match the rows,
// so callers scan from the top.
std::size_t ThtmlTable::FirstRowReaching(int y) const {
  if (rowsReach_.size() != Rows.size()) return 0;
  return static_cast<std::size_t>(std::lower_bound(rowsReach_.begin(), rowsReach_.end(), y) - rowsReach_.begin());
}

std::size_t ThtmlTable::FirstRowToDraw(const TRect& clip) const {
  const TSectionList& list = *ParentSectionList;
  // clip.Top is turned into document Y by adding YOff.
  return list.IsCopy ? 0 : FirstRowReaching(SumCoordinates(clip.Top, list.YOff));
}

// Page breaks of a row on a print copy; true when the page ends above it.
bool ThtmlTable::HandleRowBreaks(TCellList& row, int pageHeight) {
  TSectionList& list = *ParentSectionList;
  const std::int64_t pageTop = std::int64_t{list.PageBottom} - pageHeight;
  const bool startsOnPage = row.Y > pageTop && row.Y < list.PageBottom;
  const bool cut = startsOnPage && std::int64_t{row.Y} + row.SpannedHeight > list.PageBottom;
  const bool fits = row.SpannedHeight < pageHeight;
  if (!list.PageBottomFixed) {
    // The page may end above a row for a BreakBefore, for an AvoidBreakInside row that is cut but
    // fits, or for any cut row that fits and starts in the lowest third. Example: page 900,
    // PageBottom 1800; Y 1550, SpannedHeight 300 is cut and lies past 1500, so PageBottom becomes
    // 1550.
    if ((row.BreakBefore && startsOnPage) || (row.AvoidBreakInside && cut && fits) ||
        (cut && fits && row.Y > list.PageBottom - std::int64_t{pageHeight} / 3)) {
      list.PageBottom = row.Y;
      return true;
    }
  }
  // BreakAfter ends the page at the row's own bottom and fixes it, so later rows can't move it.
  const int rowBottom = SumCoordinates(row.Y, row.RowHeight);
  if (row.BreakAfter && rowBottom > pageTop && rowBottom < list.PageBottom) {
    list.PageBottom = rowBottom;
    list.PageBottomFixed = true;
  }
  return false;
}

// Each visit gets the cell and the X its content starts at; the caption's is layoutX_ with no
// Indent. The result is true when some visit stopped the walk.
template <typename Visit>
bool ThtmlTable::ForEachCell(Visit visit) {
  const bool hasCaption = !CaptionCell->Cell->Empty();
  if (TopCaption && hasCaption && visit(*CaptionCell, layoutX_)) return true;
  for (const auto& row : Rows)
    for (std::size_t c = 0; c < row->Cells.size(); ++c)
      if (TCellObj* cell = row->Cells[c].get())
        if (visit(*cell, ContentOffset(*cell, SumCoordinates(layoutX_, Indent, colStarts_[c]), CellSpacing)))
          return true;
  return !TopCaption && hasCaption && visit(*CaptionCell, layoutX_);
}

// In layout coordinates, unscrolled; a top caption pushes the box down.
TRect ThtmlTable::BorderBox() const {
  const int left = SumCoordinates(layoutX_, Indent);
  const int top = TopCaption ? SumCoordinates(YValue, CaptionHeight) : YValue;
  return Rect(left, top, SumCoordinates(left, TableWidth), SumCoordinates(top, BodyHeight));
}

TRect ThtmlTable::CellBorderBox(std::size_t row, std::size_t col) const {
  const TCellObj* cell = row < Rows.size() && col < Rows[row]->Cells.size() ? Rows[row]->Cells[col].get() : nullptr;
  // Out of range or null gives an empty rect.
  if (!cell) return {};
  const int left = SumCoordinates(layoutX_, Indent, colStarts_[col]);
  // The inner box starts after the spacing strips that FillGaps paints.
  return Rect(SumCoordinates(left, CellSpacing), SumCoordinates(cell->Y, CellSpacing), SumCoordinates(left, cell->Wd),
              SumCoordinates(cell->Y, cell->Ht));
}

// The caption is matched by its Y range first. A row cell matches while y is above its bottom and
// x lies in its slot; cellX gets the content offset that callers subtract.
TCellObj* ThtmlTable::CellAt(int x, int y, int& cellX) {
  if (!CaptionCell->Cell->Empty() && y >= CaptionCell->Y && y < SumCoordinates(CaptionCell->Y, CaptionCell->Ht)) {
    cellX = layoutX_;
    return CaptionCell.get();
  }
  for (std::size_t r = FirstRowReaching(y); r < Rows.size(); ++r) {
    const auto& row = Rows[r];
    if (row->Y > y) break;
    if (SumCoordinates(row->Y, row->SpannedHeight) <= y) continue;
    for (std::size_t c = 0; c < row->Cells.size(); ++c) {
      TCellObj* cell = row->Cells[c].get();
      if (!cell || y >= SumCoordinates(cell->Y, cell->Ht)) continue;
      const int left = SumCoordinates(layoutX_, Indent, colStarts_[c]);
      if (x >= left && x < SumCoordinates(left, cell->Wd)) {
        cellX = ContentOffset(*cell, left, CellSpacing);
        return cell;
      }
    }
  }
  return nullptr;
}

TGuResultType ThtmlTable::GetURL(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                                 TFormControlObj*& formControl, std::string& title) {
  int cellX = 0;
  TCellObj* cell = CellAt(x, y, cellX);
  // Only x becomes cell-relative: cells keep document Y. No cell gives 0.
  return cell ? cell->Cell->GetURL(canvas, x - cellX, y, urlTarget, formControl, title) : 0;
}

bool ThtmlTable::PtInObject(int x, int y, TObject*& obj, int& ix, int& iy) {
  int cellX = 0;
  TCellObj* cell = CellAt(x, y, cellX);
  return cell && cell->Cell->PtInObject(x - cellX, y, obj, ix, iy);
}

int ThtmlTable::FindCursor(TCanvas& canvas, int x, int y, int& xr, int& yr, int& caretHt, bool& inText) {
  int cellX = 0;
  TCellObj* cell = CellAt(x, y, cellX);
  if (!cell) return -1;
  const int result = cell->Cell->FindCursor(canvas, x - cellX, y, xr, yr, caretHt, inText);
  // xr goes back to table coordinates only on success.
  if (result >= 0) xr = SumCoordinates(xr, cellX);
  return result;
}

bool ThtmlTable::CursorToXY(TCanvas& canvas, int cursor, int& x, int& y) {
  return ForEachCell([&](TCellObj& cell, int cellX) {
    if (!cell.Cell->CursorToXY(canvas, cursor, x, y)) return false;
    x = SumCoordinates(x, cellX);
    return true;
  });
}

// The result is the last cell's answer: -1 when no cell matched.
int ThtmlTable::FindString(int from, const std::string& toFind, bool matchCase, int& matchEnd) {
  int result = -1;
  ForEachCell([&](TCellObj& cell, int) {
    return (result = cell.Cell->FindString(from, toFind, matchCase, matchEnd)) >= 0;
  });
  return result;
}

int ThtmlTable::FindSourcePos(int docPos) {
  int result = -1;
  ForEachCell([&](TCellObj& cell, int) { return (result = cell.Cell->FindSourcePos(docPos)) >= 0; });
  return result;
}

int ThtmlTable::FindDocPos(int sourcePos, bool prev) {
  int result = -1;
  ForEachCell([&](TCellObj& cell, int) { return (result = cell.Cell->FindDocPos(sourcePos, prev)) >= 0; });
  return result;
}

bool ThtmlTable::GetChAtPos(int pos, char32_t& ch, TObject*& obj) {
  // Positions outside the table's cursor range, both ends included, need no walk.
  if (pos < StartCurs || pos > StartCurs + Len) return false;
  return ForEachCell([&](TCellObj& cell, int) { return cell.Cell->GetChAtPos(pos, ch, obj); });
}

void ThtmlTable::CopyToClipboard() {
  ForEachCell([](TCellObj& cell, int) {
    cell.Cell->CopyToClipboard();
    // Returning false makes every cell copy.
    return false;
  });
}

}  // namespace lark
