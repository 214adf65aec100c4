/*
 * Lays out an HTML table. The constructor reads the table's attributes, and Initialize turns the
 * rows into a grid once by spreading column and row spans into empty slots. It then indexes the
 * cells by span width and by span height. MinMaxWidth gives the surrounding layout the table's
 * width range. DrawLogic finds the column widths, turns them into column starts, works out row
 * heights, places cells and lays out the caption. Percents, Widths and the two span indexes are
 * shared state that the width passes rebuild on every call, and a thread-local depth tells a
 * nested table whether it is only being measured.
 */
#include "html/table.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

#include "html/attribute_list.h"
#include "html/colors.h"
#include "html/document_coordinates.h"
#include "html/properties.h"
#include "html/section_list.h"
#include "html/table_math.h"

namespace lark {

namespace {

// Set while a table measures its cells: a table met inside works out its
// height only and leaves placing its cells to the layout that follows, so
// each nesting level costs one measuring and one placing layout per cell.
thread_local int measuringDepth = 0;

// Raises measuringDepth for as long as it lives. DrawLogic places cells for good only when the
// depth is zero, so a table laid out inside this scope stops after its heights.
struct TMeasuring {
  TMeasuring() { ++measuringDepth; }
  ~TMeasuring() { --measuringDepth; }
  TMeasuring(const TMeasuring&) = delete;
  TMeasuring& operator=(const TMeasuring&) = delete;
};

// The table nesting count and the first-baseline request, held while a
// table lays out and given back however it ends.
struct TTableLayoutScope {
  // Takes the first-baseline request out of the list while the table lays out, so cells and nested
  // tables cannot answer it. Also counts this table in TableNestLevel. With a null list it does
  // nothing.
  explicit TTableLayoutScope(TSectionList* list)
      : list_(list), request_(list ? std::exchange(list->FirstLineBaseline, nullptr) : nullptr) {
    if (list_) ++list_->TableNestLevel;
  }
  // Gives the request back and lowers the nesting count on every way out, the throw in DrawLogic
  // included.
  ~TTableLayoutScope() {
    if (!list_) return;
    --list_->TableNestLevel;
    list_->FirstLineBaseline = request_;
  }
  TTableLayoutScope(const TTableLayoutScope&) = delete;
  TTableLayoutScope& operator=(const TTableLayoutScope&) = delete;
  // Writes the baseline only when a request was taken and is still zero, so an answer already
  // given stays.
  void Answer(int baseline) const {
    if (request_ && *request_ == 0) *request_ = baseline;
  }

 private:
  TSectionList* list_;
  int* request_;
};

// Sums `count` values from `first` in 64 bits, then clamps the total to a coordinate. The caller
// keeps first + count within the vector; IndexCells clamps ColSpan so that this holds.
int SumRange(const std::vector<int>& values, int first, int count) {
  return ClampCoordinate(std::accumulate(values.begin() + first, values.begin() + first + count, std::int64_t{0}));
}

}  // namespace

// The caption cell gets zero padding, so its content spans the whole caption width.
ThtmlTable::ThtmlTable(TSectionList* masterList, TAttributeList* attributes, TCellBasic* ownerCell)
    : TSectionBase(masterList),
      CaptionCell(std::make_unique<TCellObj>(masterList, nullptr, nullptr, 1, ownerCell)) {
  CaptionCell->Padding = {0, 0, 0, 0};
  bool borderColorSet = false, lightSet = false, darkSet = false;
  if (attributes)
    for (const auto& attribute : *attributes) {
      switch (attribute->Which) {
        // A BORDER attribute given without a value (empty name) counts as a border, as does any
        // positive width.
        case BorderSy: HasBorder = attribute->Value > 0 || attribute->Name.empty(); break;
        case CellPaddingSy: CellPadding = std::clamp(attribute->Value, 0, 50); break;
        case CellSpacingSy: CellSpacing = std::clamp(attribute->Value, 0, 40); break;
        case BorderColorSy: borderColorSet = ColorFromString(attribute->Name, false, BorderColor); break;
        case BorderColorLightSy: lightSet = ColorFromString(attribute->Name, false, BorderColorLight); break;
        case BorderColorDarkSy: darkSet = ColorFromString(attribute->Name, false, BorderColorDark); break;
        default: break;
      }
    }
  // Without BORDERCOLOR the colour is clNone. A given BORDERCOLOR also stands in for a light or
  // dark colour that is missing or does not parse.
  if (!borderColorSet) BorderColor = clNone;
  if (borderColorSet && !lightSet) BorderColorLight = BorderColor;
  if (borderColorSet && !darkSet) BorderColorDark = BorderColor;
  // With a border, the spacing grows by 2 with a floor of 1; for example, CELLSPACING=0 gives 2.
  if (HasBorder) CellSpacing = std::max(1, CellSpacing + 2);
}

ThtmlTable::ThtmlTable(TSectionList* masterList, const ThtmlTable& source)
    : TSectionBase(masterList, source),
      TopCaption(source.TopCaption),
      Initialized(source.Initialized),
      NumCols(source.NumCols),
      HasBorder(source.HasBorder),
      CellPadding(source.CellPadding),
      CellSpacing(source.CellSpacing),
      Width(source.Width),
      AsPercent(source.AsPercent),
      Height(source.Height),
      HasFixedCellWidth(source.HasFixedCellWidth),
      Widths(source.Widths),
      Percents(source.Percents),
      TableWidth(source.TableWidth),
      CaptionWidth(source.CaptionWidth),
      CaptionMinWidth(source.CaptionMinWidth),
      Indent(source.Indent),
      CaptionHeight(source.CaptionHeight),
      BodyHeight(source.BodyHeight),
      tooManyColumns_(source.tooManyColumns_),
      colStarts_(source.colStarts_),
      layoutX_(source.layoutX_) {
  // The copy's own settings are not set yet while its sections are copied:
  // the document copied from decides.
  const bool withColors = source.ParentSectionList && source.ParentSectionList->PrintTableBackground;
  // The border and background colours are copied only when the source document prints table
  // backgrounds. The cells and rows below follow the same choice.
  if (withColors) {
    BorderColor = source.BorderColor;
    BorderColorLight = source.BorderColorLight;
    BorderColorDark = source.BorderColorDark;
    BgColor = source.BgColor;
  }
  CaptionCell = std::make_unique<TCellObj>(masterList, *source.CaptionCell, withColors);
  Rows.reserve(source.Rows.size());
  for (const auto& row : source.Rows) Rows.push_back(std::make_unique<TCellList>(masterList, *row, withColors));
  // The span indexes hold pointers into the source's cells, so an initialized copy indexes its own
  // cells again.
  if (Initialized) IndexCells();
}

std::unique_ptr<TSectionBase> ThtmlTable::CreateCopy(TSectionList* masterList) const {
  return std::make_unique<ThtmlTable>(masterList, *this);
}

void ThtmlTable::GiveCellsDefaults() {
  for (const auto& row : Rows)
    for (const auto& cell : row->Cells) {
      if (!cell) continue;
      // The row's colour is tried before the table's, so a row colour wins over the table colour
      // for cells that have none.
      if (cell->BgColor == clNone) cell->BgColor = row->BgColor;
      for (int& padding : cell->Padding)
        if (padding < 0) padding = CellPadding;
      // The horizontal space uses the padding and border entries 1 and 3, and the vertical space
      // below uses entries 0 and 2.
      cell->HzSpace = cell->Padding[3] + cell->Border[3] + cell->Border[1] + cell->Padding[1];
      cell->VSpace = cell->Padding[0] + cell->Border[0] + cell->Border[2] + cell->Padding[2];
      if (cell->BgColor == clNone) cell->BgColor = BgColor;
      if (!cell->Background && !row->BackgroundName.empty())
        cell->Background = std::make_unique<TBlockBackground>(row->BackgroundName, row->BackgroundX, row->BackgroundY);
    }
}

// Rebuilds row `row` with its spans spread: a column span becomes covered
// slots after the cell, and slots that row spans from above cover come in
// at their columns. Each cell takes the next free slot, and a column span
// that would run into a slot covered from above is cut short there, so
// overlapping spans never lose the table. pendingRows[c] counts the rows
// column c is still covered.
bool ThtmlTable::ExpandRow(std::size_t row, std::vector<int>& pendingRows) {
  // The count is 64-bit so that huge COLSPAN values add up without overflow before the limit is
  // checked.
  std::int64_t columns = 0;
  for (const auto& cell : Rows[row]->Cells) columns += cell ? cell->ColSpan : 1;
  if (columns > kMaxTableColumns) return false;  // before anything is made for the spans
  std::vector<std::unique_ptr<TCellObj>> source = std::move(Rows[row]->Cells);
  std::vector<std::unique_ptr<TCellObj>>& out = Rows[row]->Cells;
  // Row spans are cut to the rows that remain, so pendingRows never covers rows past the table's
  // end.
  const int rowsLeft = static_cast<int>(Rows.size() - row);
  std::size_t next = 0;
  auto covered = [&](std::size_t c) { return c < pendingRows.size() && pendingRows[c] > 0; };
  // Columns at or past the one being filled keep their counts from the rows
  // above until they are reached, so the last covered one is known now.
  std::size_t coveredEnd = pendingRows.size();
  while (coveredEnd > 0 && pendingRows[coveredEnd - 1] == 0) --coveredEnd;
  // The loop keeps going after the source cells run out until every column still covered from
  // above has its empty slot.
  while (next < source.size() || out.size() < coveredEnd) {
    if (out.size() >= kMaxTableColumns + 1) return false;
    const std::size_t c = out.size();
    // A covered slot, or a gap before the last covered column, becomes an empty slot, and a
    // covered column uses up one of its pending rows.
    if (covered(c) || next >= source.size()) {
      if (covered(c)) --pendingRows[c];
      out.push_back(nullptr);
      continue;
    }
    std::unique_ptr<TCellObj> cell = std::move(source[next++]);
    // A null source cell still takes a slot of its own.
    if (!cell) {
      out.push_back(nullptr);
      continue;
    }
    cell->RowSpan = std::min(cell->RowSpan, rowsLeft);
    const int span = cell->ColSpan;
    const int rowSpan = cell->RowSpan;
    out.push_back(std::move(cell));
    TCellObj& placed = *out.back();
    for (int i = 0; i < span; ++i) {
      const std::size_t column = c + static_cast<std::size_t>(i);
      if (i > 0) {
        // A row span from above holds this slot: the column span stops
        // short of it rather than overlap, and the slot stays the other's.
        if (covered(column)) {
          placed.ColSpan = i;
          break;
        }
        if (out.size() > kMaxTableColumns) return false;
        out.push_back(nullptr);
      }
      // Each column the cell covers records rowSpan - 1 pending rows. For example, a cell at
      // column 1 with COLSPAN=2 and ROWSPAN=3 sets columns 1 and 2 to 2, so the next two rows get
      // empty slots there.
      if (pendingRows.size() <= column) pendingRows.resize(column + 1, 0);
      pendingRows[column] = std::max(pendingRows[column], rowSpan - 1);
    }
  }
  // The pushes are checked against kMaxTableColumns + 1, so the final size is checked against the
  // real limit here.
  return out.size() <= kMaxTableColumns;
}

void ThtmlTable::Initialize() {
  if (Initialized) return;
  // The flag is set first, so a table with too many columns is not expanded again. It keeps
  // tooManyColumns_ set, with no index and NumCols unchanged.
  Initialized = true;
  GiveCellsDefaults();
  std::vector<int> pendingRows;
  for (std::size_t r = 0; r < Rows.size(); ++r)
    if (!ExpandRow(r, pendingRows)) {
      tooManyColumns_ = true;
      return;
    }
  // The widest expanded row sets the column count, and shorter rows simply end early.
  NumCols = 0;
  for (const auto& row : Rows) NumCols = std::max(NumCols, static_cast<int>(row->Cells.size()));
  IndexCells();
}

void ThtmlTable::IndexCells() {
  byColSpan_.clear();
  HasFixedCellWidth = false;
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r]->Cells.size(); ++c)
      if (TCellObj* cell = Rows[r]->Cells[c].get()) {
        // Clamping the span keeps every cell's columns inside Widths, which CellWidth and SumRange
        // depend on.
        cell->ColSpan = std::min(cell->ColSpan, NumCols - static_cast<int>(c));
        byColSpan_.push_back({cell, static_cast<int>(r), static_cast<int>(c)});
        HasFixedCellWidth = HasFixedCellWidth || (cell->SpecWd > 0 && !cell->SpecWdAsPercent);
      }
  // Both indexes start in row-major order, and stable sorts keep that order among equal spans.
  // Single-column cells then come before wider spans, and single-row cells before cells that span
  // rows.
  byRowSpan_ = byColSpan_;
  std::stable_sort(byColSpan_.begin(), byColSpan_.end(),
                   [](const TGridCell& a, const TGridCell& b) { return a.Cell->ColSpan < b.Cell->ColSpan; });
  std::stable_sort(byRowSpan_.begin(), byRowSpan_.end(),
                   [](const TGridCell& a, const TGridCell& b) { return a.Cell->RowSpan < b.Cell->RowSpan; });
}

void ThtmlTable::MinMaxWidth(TCanvas& canvas, int& min, int& max) {
  Initialize();
  min = max = 0;
  // A table whose columns could not be expanded reports 0 for both widths.
  if (tooManyColumns_) return;
  std::vector<int> mins, maxs;
  std::int64_t minTotal = 0, maxTotal = 0;
  // The pass with percentages is used unless some cell has a pixel width and the table has no
  // width. A percentage table width is passed to it as 0.
  if (!HasFixedCellWidth || Width > 0) {
    GetMinMaxWidths(canvas, minTotal, AsPercent ? 0 : Width, mins, maxs, maxTotal);
    // The box around gives the table no more than its maximum: percentage
    // columns need room for their share.
    const std::int64_t pctSum = std::accumulate(Percents.begin(), Percents.end(), std::int64_t{0});
    std::int64_t noPctMax = 0;
    // Percents are in thousandths of the width (1000 is the whole). For example, a column with a
    // maximum of 100 at 250 needs a table 400 wide, so the maximum is raised to that, capped at
    // MaxLength.
    if (Width <= 0 && pctSum > 0 && pctSum <= 1000)
      maxTotal = std::max(maxTotal, std::min<std::int64_t>(PercentTableWidth(maxs, pctSum, noPctMax), MaxLength));
  } else
    GetMinMaxAbs(canvas, minTotal, mins, maxs, maxTotal);
  // Each column's width already carries one spacing, so one more closes the right edge.
  minTotal += CellSpacing;
  maxTotal += CellSpacing;
  // A pixel table width is a floor for both the minimum and the maximum.
  if (Width > 0 && !AsPercent) {
    minTotal = std::max<std::int64_t>(minTotal, Width);
    maxTotal = std::max<std::int64_t>(maxTotal, Width);
  }
  int captionMin = 0, captionMax = 0;
  CaptionCell->Cell->GetMinMaxWidth(canvas, captionMin, captionMax);
  CaptionMinWidth = captionMin;
  // The caption's minimum width is a floor for both results.
  min = ClampCoordinate(std::max<std::int64_t>(minTotal, captionMin));
  max = ClampCoordinate(std::max<std::int64_t>(maxTotal, captionMin));
}

void ThtmlTable::GetMinMaxAbs(TCanvas& canvas, std::int64_t& minTotal, std::vector<int>& mins,
                              std::vector<int>& maxs, std::int64_t& maxTotal) {
  ColumnPass(canvas, 0, false, mins, maxs);
  minTotal = std::accumulate(mins.begin(), mins.end(), std::int64_t{0});
  maxTotal = std::accumulate(maxs.begin(), maxs.end(), std::int64_t{0});
}

void ThtmlTable::GetMinMaxWidths(TCanvas& canvas, std::int64_t& minTotal, int theWidth, std::vector<int>& mins,
                                 std::vector<int>& maxs, std::int64_t& maxTotal) {
  ColumnPass(canvas, theWidth, true, mins, maxs);
  minTotal = std::accumulate(mins.begin(), mins.end(), std::int64_t{0});
  maxTotal = std::accumulate(maxs.begin(), maxs.end(), std::int64_t{0});
}

void ThtmlTable::ColumnPass(TCanvas& canvas, int theWidth, bool withPercents, std::vector<int>& mins,
                            std::vector<int>& maxs) {
  const auto columns = static_cast<std::size_t>(NumCols);
  mins.assign(columns, 0);
  maxs.assign(columns, 0);
  // Percents is rebuilt on every pass, so the changes FitPercentColumns makes last only until the
  // next measuring.
  Percents.assign(columns, 0);
  // Cells come by span width, so single columns set their widths before wider spans are spread
  // over them.
  for (const TGridCell& grid : byColSpan_) CellSpanWidths(canvas, grid, theWidth, withPercents, mins, maxs);
}

void ThtmlTable::CellSpanWidths(TCanvas& canvas, const TGridCell& grid, int theWidth, bool withPercents,
                                std::vector<int>& mins, std::vector<int>& maxs) {
  TCellObj& cell = *grid.Cell;
  const int c = grid.Col, span = cell.ColSpan;
  int cellMin = 0, cellMax = 0;
  cell.Cell->GetMinMaxWidth(canvas, cellMin, cellMax);
  // The cell's widths include one cell spacing and its own padding and borders.
  const std::int64_t spaces = std::int64_t{CellSpacing} + cell.HzSpace;
  int min = ClampCoordinate(cellMin + spaces), max = ClampCoordinate(cellMax + spaces);
  const bool pixelWidth = cell.SpecWd > 0 && !cell.SpecWdAsPercent;
  int percent = 0;
  if (withPercents) {
    if (cell.SpecWdAsPercent) percent = cell.SpecWd;
    else if (pixelWidth && theWidth > 0) percent = std::min(1000, MulDiv(cell.SpecWd, 1000, theWidth));
  }
  const auto col = static_cast<std::size_t>(c);
  if (span == 1) {
    // A single column's pixel width raises its maximum, but never above what the content needs as
    // a minimum.
    if (pixelWidth) max = std::max({max, ClampCoordinate(cell.SpecWd + spaces), min});
    mins[col] = std::max(mins[col], min);
    maxs[col] = std::max(maxs[col], max);
    if (withPercents) Percents[col] = std::max(Percents[col], percent);
    return;
  }
  if (pixelWidth) {
    min = std::max(min, cell.SpecWd);
    max = std::max(max, cell.SpecWd);
  }
  const TColumnSpan columns{c, span};
  if (!withPercents) {
    GrowToAtLeast(mins, columns, min, mins, TZeroSum::ToFirst);
    GrowToAtLeast(maxs, columns, max, maxs, TZeroSum::ToFirst);
    return;
  }
  // Splits the spanned columns into those that already hold a percentage (their sum) and those
  // that do not (their count).
  const std::int64_t pctSum = SumPositive(Percents, columns);
  const int unset = CountZero(Percents, columns);
  // When neither the cell nor its columns have a percentage, the span is handled as in the pass
  // without percentages, but with TZeroSum::Equal.
  if (percent < 1 && pctSum < 1) {
    GrowToAtLeast(maxs, columns, max, maxs, TZeroSum::Equal);
    GrowToAtLeast(mins, columns, min, mins, TZeroSum::Equal);
    return;
  }
  // The cell's percentage reaches its columns in one of two ways. If every spanned column already
  // holds one and the cell asks for more, they are scaled to it. Otherwise the remainder is shared
  // equally among the unset columns: 600 over three columns, one at 200, gives the other two 200
  // each. A remainder smaller than the unset count gives nothing.
  if (unset == 0 && percent > pctSum) {
    ScaleTo(Percents, columns, percent);
  } else if (unset > 0 && (percent - pctSum) / unset > 0) {
    const int share = static_cast<int>((percent - pctSum) / unset);
    for (int i = c; i < c + span; ++i)
      if (Percents[static_cast<std::size_t>(i)] == 0) Percents[static_cast<std::size_t>(i)] = share;
  }
  if (unset == 0) {
    GrowToAtLeast(maxs, columns, max, Percents, TZeroSum::Equal);
    GrowToAtLeast(mins, columns, min, Percents, TZeroSum::Equal);
  } else {
    GrowToAtLeast(maxs, columns, max, mins, TZeroSum::Equal);
    GrowUnsetToAtLeast(mins, columns, min, Percents);
  }
}

int ThtmlTable::DrawLogic(TCanvas& canvas, int x, int y, int, int, int, int aHeight, IndentManager& iMgr,
                          int& maxWidth, int& curs) {
  TTableLayoutScope scope(ParentSectionList);
  YValue = DrawTop = ContentTop = y;
  StartCurs = curs;
  layoutX_ = x;
  // The room is the distance between the indents' right side and the left indent at y.
  const int available = SumCoordinates(iMgr.RightSide(y), -static_cast<std::int64_t>(iMgr.LeftIndent(y)));
  int newWidth = available;
  // A percentage width is in thousandths: 500 of an 800 room gives 400. The outer spacing then
  // comes off it, with a floor of 20.
  if (Width > 0) newWidth = AsPercent ? MulDiv(available, Width, 1000) : std::min(Width, MaxLength);
  newWidth = std::max(newWidth - CellSpacing, 20);
  Initialize();
  if (tooManyColumns_) throw EProcessError("Table has too many Columns");
  FindColumnWidths(canvas, newWidth);
  colStarts_.assign(1, 0);
  // The column starts are running sums of the widths: widths {100, 200} give {0, 100, 300}.
  for (int width : Widths) colStarts_.push_back(SumCoordinates(colStarts_.back(), width));
  TableWidth = SumCoordinates(CellSpacing, colStarts_.back());
  int captionMax = 0;
  CaptionCell->Cell->GetMinMaxWidth(canvas, CaptionMinWidth, captionMax);
  CaptionWidth = std::max(CaptionMinWidth, TableWidth);
  SectionHeight = 0;
  CaptionHeight = 0;
  // A top caption is laid out first, and the rows start below it.
  if (TopCaption) CaptionHeight = SectionHeight = LayOutCaption(canvas, y, aHeight, curs);
  const bool final = measuringDepth == 0;
  const int rowsTop = SumCoordinates(y, SectionHeight);
  // Inside a measuring layout the rows get no top, so they are only measured. PlaceCells then sets
  // positions without laying the cells out.
  RowHeights(canvas, aHeight, final ? std::optional<int>(rowsTop) : std::nullopt, curs);
  PlaceCells(canvas, rowsTop, aHeight, curs, final);
  // The body height is one spacing plus the row heights, since each row height already carries one
  // spacing.
  BodyHeight = CellSpacing;
  for (const auto& row : Rows) BodyHeight = SumCoordinates(BodyHeight, row->RowHeight);
  SectionHeight = SumCoordinates(SectionHeight, BodyHeight);
  if (!TopCaption) {
    CaptionHeight = LayOutCaption(canvas, SumCoordinates(y, SectionHeight), aHeight, curs);
    SectionHeight = SumCoordinates(SectionHeight, CaptionHeight);
  }
  // Centres the table under a wider caption: a caption 500 wide over a table 300 wide indents the
  // table by 100.
  Indent = CaptionWidth > TableWidth ? (CaptionWidth - TableWidth) / 2 : 0;
  Len = curs - StartCurs;
  maxWidth = CaptionWidth;
  DrawHeight = SectionHeight;
  ContentBot = DrawBot = SumCoordinates(y, SectionHeight);
  // The table answers a pending first-baseline request with its bottom.
  scope.Answer(ContentBot);
  return SectionHeight;
}

int ThtmlTable::LayOutCaption(TCanvas& canvas, int y, int aHeight, int& curs) {
  // An empty caption takes no height and is not laid out.
  if (CaptionCell->Cell->Empty()) return 0;
  CaptionCell->Wd = CaptionWidth;
  CaptionCell->Ht = CaptionCell->LayOut(canvas, y, CaptionWidth, aHeight, curs, true);
  CaptionCell->Y = y;
  return CaptionCell->Ht;
}

// The span's column widths summed, each of which includes one cell spacing.
int ThtmlTable::CellWidth(const TGridCell& grid) const { return SumRange(Widths, grid.Col, grid.Cell->ColSpan); }

void ThtmlTable::RowHeights(TCanvas& canvas, int aHeight, std::optional<int> rowsTop, int curs) {
  for (const auto& row : Rows) row->RowHeight = 0;
  // Cells come row by row until the first that spans rows. While each is
  // top-aligned, the rows above it have their heights and the cursor runs
  // as placing will run it, so the cell is measured where it will be
  // placed, and placing it again finds the layout made. A print copy
  // measures apart: its page breaks answer to the page bottom of the moment.
  bool inPlace = rowsTop.has_value() && !(ParentSectionList && ParentSectionList->IsCopy);
  int rowTop = rowsTop.value_or(0);
  std::size_t rowsAbove = 0;
  for (const TGridCell& grid : byRowSpan_) {
    TCellObj& cell = *grid.Cell;
    cell.Wd = CellWidth(grid);
    // The content width leaves out the cell's padding, borders and one spacing, with a floor of 0.
    const int width = std::max(0, cell.Wd - cell.HzSpace - CellSpacing);
    // Once a cell spans rows or is not top-aligned (VAlign 1), every cell after it is measured
    // apart.
    inPlace = inPlace && cell.RowSpan == 1 && cell.VAlign == 1;
    if (inPlace) {
      // Single-row cells come in row order, so the tops of the rows above add up one row at a
      // time.
      for (; rowsAbove < static_cast<std::size_t>(grid.Row); ++rowsAbove)
        rowTop = SumCoordinates(rowTop, Rows[rowsAbove]->RowHeight);
      cell.YIndent = 0;
      cell.VSize = cell.LayOut(canvas, SumCoordinates(rowTop, cell.ContentY(CellSpacing)), width, aHeight, curs, true);
    } else {
      // Measured at the table's top with a scratch cursor and a non-final layout, so the real
      // cursor does not move and nested tables only measure.
      TMeasuring measuring;
      int scratchCurs = StartCurs;
      cell.VSize = cell.LayOut(canvas, YValue, width, aHeight, scratchCurs, false);
    }
    // A row needs the content and vertical space, or the cell's given height if that is larger,
    // plus one spacing.
    const int needed = SumCoordinates(std::max(SumCoordinates(cell.VSize, cell.VSpace), cell.SpecHt), CellSpacing);
    const auto first = static_cast<std::size_t>(grid.Row);
    if (cell.RowSpan == 1) {
      Rows[first]->RowHeight = std::max(Rows[first]->RowHeight, needed);
      continue;
    }
    std::int64_t have = 0;
    for (int i = 0; i < cell.RowSpan; ++i) have += Rows[first + static_cast<std::size_t>(i)]->RowHeight;
    // Single-row cells have already set their rows, so a spanning cell adds only its shortfall,
    // shared over the rows it covers.
    if (needed > have) SpreadOverRows(grid.Row, cell.RowSpan, needed - have);
  }
  std::int64_t total = 0;
  for (const auto& row : Rows) total += row->RowHeight;
  // A given table height fills any room left: Height 300 over rows of 100 and 100 with spacing 4
  // adds 96, or 48 to each row.
  const std::int64_t extra = std::int64_t{std::min(Height, MaxLength)} - total - CellSpacing;
  if (extra > 0 && !Rows.empty()) SpreadOverRows(0, static_cast<int>(Rows.size()), extra);
}

// Adds `extra` evenly to rows first..first+count-1, the last taking the rest.
void ThtmlTable::SpreadOverRows(int first, int count, std::int64_t extra) {
  // For example, 10 over 3 rows gives 3, 3 and 4. `count` must be positive.
  const std::int64_t each = extra / count;
  for (int i = 0; i < count; ++i) {
    TCellList& row = *Rows[static_cast<std::size_t>(first + i)];
    const std::int64_t add = i + 1 < count ? each : extra - each * (count - 1);
    row.RowHeight = SumCoordinates(row.RowHeight, add);
  }
}

void ThtmlTable::PlaceCells(TCanvas& canvas, int y, int aHeight, int& curs, bool final) {
  int rowY = y;
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    TCellList& row = *Rows[r];
    row.Y = rowY;
    // A row's reach starts at its own height and grows with cells that span past it.
    row.SpannedHeight = row.RowHeight;
    for (std::size_t c = 0; c < row.Cells.size(); ++c) {
      TCellObj* cell = row.Cells[c].get();
      if (!cell) continue;
      std::int64_t height = 0;
      for (int i = 0; i < cell->RowSpan; ++i) height += Rows[r + static_cast<std::size_t>(i)]->RowHeight;
      cell->Ht = ClampCoordinate(height);
      cell->Y = rowY;
      row.SpannedHeight = std::max(row.SpannedHeight, cell->Ht);
      const int room = std::max(0, cell->Ht - cell->VSize - (cell->VSpace + CellSpacing));
      // VAlign 1 is top, 3 and above sit at the bottom, and anything else is centred. For example,
      // Ht 100, VSize 60, VSpace 10 and spacing 4 leave room 26, so a centred cell is indented 13.
      cell->YIndent = cell->VAlign == 1 ? 0 : cell->VAlign >= 3 ? room : room / 2;
      // A measuring layout sets sizes and offsets only, with no cell layout and no background
      // fetch.
      if (!final) continue;
      cell->LayOut(canvas, SumCoordinates(rowY, cell->ContentY(CellSpacing)),
                   std::max(0, cell->Wd - cell->HzSpace - CellSpacing), aHeight, curs, true);
      if (cell->Background && ParentSectionList && ParentSectionList->ShowImages)
        cell->Background->Fetch(*ParentSectionList);
    }
    rowY = SumCoordinates(rowY, row.RowHeight);
  }
  // The reach is a running maximum of the row bottoms, spans included, so it never goes down. For
  // example, a row at 0 that spans to 200, followed by a row at 100 that is 50 high, gives {200,
  // 200}.
  rowsReach_.clear();
  for (const auto& row : Rows)
    rowsReach_.push_back(std::max(rowsReach_.empty() ? row->Y : rowsReach_.back(),
                                  SumCoordinates(row->Y, row->SpannedHeight)));
}

void ThtmlTable::FindColumnWidths(TCanvas& canvas, int newWidth) {
  std::vector<int> mins, maxs;
  std::int64_t minTotal = 0, maxTotal = 0;
  // With pixel cell widths and no table width, the columns get their minima when even those do not
  // fit and their maxima when those fit. Between the two, the widths are found by Interpolate.
  if (HasFixedCellWidth && Width <= 0) {
    GetMinMaxAbs(canvas, minTotal, mins, maxs, maxTotal);
    if (minTotal >= newWidth) Widths = mins;
    else if (maxTotal <= newWidth) Widths = maxs;
    else Widths = Interpolate(mins, maxs, minTotal, maxTotal, newWidth);
    return;
  }
  GetMinMaxWidths(canvas, minTotal, newWidth, mins, maxs, maxTotal);
  if (minTotal >= newWidth) {
    Widths = mins;
    return;
  }
  if (Width > 0) {
    DistributePercentages(newWidth, mins, maxs);
    return;
  }
  const std::int64_t pctSum = std::accumulate(Percents.begin(), Percents.end(), std::int64_t{0});
  // FitPercentColumns may fix percentage columns in mins, maxs and the totals and still return
  // false. The steps below then work with those changed values.
  if (pctSum > 0 && FitPercentColumns(newWidth, pctSum, mins, maxs, minTotal, maxTotal)) return;
  if (maxTotal > newWidth && maxTotal != minTotal) Widths = Interpolate(mins, maxs, minTotal, maxTotal, newWidth);
  else Widths = maxs;
}

// The narrowest width that gives each percentage column its maximum as its
// share and the other columns their maxima in what is left.
std::int64_t ThtmlTable::PercentTableWidth(const std::vector<int>& maxs, std::int64_t pctSum,
                                           std::int64_t& noPctMax) const {
  std::int64_t pctNeed = 0;
  noPctMax = 0;
  for (std::size_t c = 0; c < maxs.size(); ++c) {
    // Each percentage column needs its maximum divided by its share: a maximum of 100 at 250 needs
    // 400.
    if (Percents[c] > 0) pctNeed = std::max<std::int64_t>(pctNeed, MulDiv(maxs[c], 1000, Percents[c]));
    else noPctMax += maxs[c];
  }
  // The other columns need their combined maximum over the share that is left: 300 with 250 taken
  // needs 400. When the percentages take it all, any other content asks for 30000.
  const std::int64_t rest = pctSum < 1000 ? MulDiv(noPctMax, 1000, 1000 - pctSum) : noPctMax < 1 ? 0 : 30000;
  return std::max(pctNeed, rest);
}

// Without a table width: the narrowest width that gives the percentage
// columns their share and every column its maximum; when that is too wide,
// percentages that cannot be met are dropped or scaled down and the
// percentage columns fixed at their pixel widths. True when Widths is set.
bool ThtmlTable::FitPercentColumns(int newWidth, std::int64_t pctSum, std::vector<int>& mins,
                                   std::vector<int>& maxs, std::int64_t& minTotal, std::int64_t& maxTotal) {
  const auto columns = static_cast<std::size_t>(NumCols);
  if (pctSum <= 1000) {
    std::int64_t noPctMax = 0;
    const std::int64_t width = PercentTableWidth(maxs, pctSum, noPctMax);
    // When that width fits, the shares are handed out. With width 400, Percents {250, 0} and maxs
    // {100, 300}, the widths are {100, 300}.
    if (width <= newWidth) {
      const int others = MulDiv(width, 1000 - pctSum, 1000);
      Widths.assign(columns, 0);
      for (std::size_t c = 0; c < columns; ++c)
        Widths[c] = Percents[c] > 0 ? MulDiv(width, Percents[c], 1000)
                    : noPctMax < 1  ? 0
                                    : MulDiv(others, maxs[c], noPctMax);
      return true;
    }
  }
  // Each pass drops a percentage or shrinks the room, which is bounded; the
  // cap only guards against a pass that changes nothing.
  std::int64_t previousRoom = std::numeric_limits<std::int64_t>::max();
  for (int pass = 0; pass < 4 * kMaxTableColumns; ++pass) {
    bool anyPercent = false;
    std::int64_t otherMins = 0, pixelSum = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      // A percentage whose pixels fall below its column's minimum is dropped.
      if (Percents[c] > 0 && MulDiv(newWidth, Percents[c], 1000) < mins[c]) Percents[c] = 0;
      if (Percents[c] > 0) {
        anyPercent = true;
        pixelSum += MulDiv(newWidth, Percents[c], 1000);
      } else {
        otherMins += mins[c];
      }
    }
    if (!anyPercent) return false;
    // Overcommitted percentages are scaled to the room the other minima leave. Percents {600, 600}
    // with one other column at minimum 200 on a width of 1000 gives room 800, so each becomes 400.
    // The room must shrink on every pass.
    if (pixelSum + otherMins > newWidth) {
      std::int64_t room = std::min(newWidth - otherMins, previousRoom - 1);
      if (pixelSum < 1 || room < 1) return false;
      for (int& percent : Percents) percent = MulDiv(percent, room, pixelSum);
      previousRoom = room;
      continue;
    }
    // The percentage columns are fixed at their pixels in both mins and maxs, and false hands them
    // to the caller's interpolation.
    for (std::size_t c = 0; c < columns; ++c)
      if (Percents[c] > 0) mins[c] = maxs[c] = MulDiv(newWidth, Percents[c], 1000);
    minTotal = std::accumulate(mins.begin(), mins.end(), std::int64_t{0});
    maxTotal = std::accumulate(maxs.begin(), maxs.end(), std::int64_t{0});
    return false;
  }
  return false;
}

// With a table width: percentage columns take their share of `total`, the
// others their minimum, and what is over or left is evened out.
void ThtmlTable::DistributePercentages(int total, const std::vector<int>& mins, const std::vector<int>& maxs) {
  const auto columns = static_cast<std::size_t>(NumCols);
  Widths.assign(columns, 0);
  std::vector<bool> fixed(columns, false);
  std::int64_t remainingPct = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    if (Percents[c] > 0) {
      // A share below the column's minimum takes the minimum and is fixed, so it leaves the
      // percentages that still share.
      Widths[c] = MulDiv(total, Percents[c], 1000);
      if (Widths[c] < mins[c]) {
        Widths[c] = mins[c];
        fixed[c] = true;
      } else {
        remainingPct += Percents[c];
      }
    } else {
      Widths[c] = mins[c];
    }
  }
  auto isOpenPercent = [&](std::size_t c) { return Percents[c] > 0 && !fixed[c]; };
  std::int64_t excess = std::accumulate(Widths.begin(), Widths.end(), std::int64_t{0}) - total;
  if (excess > 0) {
    // Up to four passes fix any open column that its share of the excess would push below its
    // minimum. Each fixed column gives up what it had above its minimum.
    for (int pass = 0; pass < 4; ++pass) {
      bool newlyFixed = false;
      for (std::size_t c = 0; c < columns; ++c) {
        if (!isOpenPercent(c) || remainingPct < 1) continue;
        if (Widths[c] - MulDiv(excess, Percents[c], remainingPct) >= mins[c]) continue;
        excess -= Widths[c] - mins[c];
        remainingPct -= Percents[c];
        Widths[c] = mins[c];
        fixed[c] = newlyFixed = true;
      }
      if (!newlyFixed) break;
    }
    // What remains is taken from the open percentage columns in proportion to their percentages.
    if (remainingPct > 0) {
      const std::int64_t shrink = excess;
      for (std::size_t c = 0; c < columns; ++c)
        if (isOpenPercent(c)) Widths[c] -= MulDiv(shrink, Percents[c], remainingPct);
    }
  } else if (excess < 0) {
    const std::int64_t room = -excess;
    std::int64_t flexible = 0;
    int plainColumns = 0;
    for (std::size_t c = 0; c < columns; ++c)
      if (Percents[c] <= 0) {
        ++plainColumns;
        flexible += maxs[c] - mins[c];
      }
    for (std::size_t c = 0; c < columns; ++c) {
      if (plainColumns == 0) {
        if (isOpenPercent(c) && remainingPct > 0) Widths[c] += MulDiv(room, Percents[c], remainingPct);
      } else if (Percents[c] <= 0) {
        // Spare room goes to the plain columns by their max - min slack when half the room fits in
        // the slack, and in equal parts otherwise. For example, room 500 with slacks 200 and 100
        // gives 333 and 166.
        Widths[c] += room / 2 <= flexible && flexible > 0 ? MulDiv(room, maxs[c] - mins[c], flexible)
                                                          : static_cast<int>(room / plainColumns);
      }
    }
  }
  const std::int64_t sum = std::accumulate(Widths.begin(), Widths.end(), std::int64_t{0});
  // Rounding leaves the sum a little off. A shortfall goes to the first column, and an overshoot
  // comes off the first column that is not fixed, with a floor of 0.
  if (columns == 0 || sum == total) return;
  if (sum < total) {
    Widths[0] += static_cast<int>(total - sum);
    return;
  }
  for (std::size_t c = 0; c < columns; ++c)
    if (!fixed[c]) {
      Widths[c] = std::max(0, static_cast<int>(Widths[c] - (sum - total)));
      return;
    }
}

}  // namespace lark
