/*
 * Lays out and paints the block boxes of an HTML document. A TBlock owns a TBlockCell of child
 * sections. DrawLogic resolves margins and width, places the box (static, relative, absolute or
 * floating), registers its edges with the IndentManager, and lays out the cell through DoLogicX.
 * It then stores the heights, the border edges and a list of children sorted by z-index for Draw.
 * Draw handles page breaks on copies, paints background and border, then draws the children the
 * paint index selects. Margins collapse at construction against the previous sibling. TBodyBlock
 * and TBlockLI change the width and add list markers.
 */
#include "html/block.h"

#include <algorithm>
#include <climits>

#include "html/attribute_list.h"
#include "html/document_coordinates.h"
#include "html/image_obj.h"
#include "html/indent_manager.h"
#include "html/section_list.h"
#include "html/section_style.h"
#include "html/table_box.h"
#include "html/url_target.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/gdi.h"

namespace lark {

namespace {

// An auto value counts as 0.
int Resolved(int value) { return value == AutoValue ? 0 : value; }

// An absolute box's left offset from its reference: `left` when given, else
// what `right` leaves of the reference width beside the whole outer box, else
// where the flow had it.
int AbsoluteLeft(const TMarginArray& m, int flowLeft, int refWidth, int outerWidth) {
  if (m[css::Left] != AutoValue) return m[css::Left];
  // For example, a reference width of 600, right 20 and an outer width of 200 give a left offset
  // of 380.
  if (m[css::Right] != AutoValue)
    return SumCoordinates(refWidth, -static_cast<std::int64_t>(m[css::Right]), -static_cast<std::int64_t>(outerWidth));
  return flowLeft;
}

bool IsAbsoluteBlock(const TSectionBase* section) {
  // Absolute boxes are skipped when the cell's content bottom is found and when a previous sibling
  // is looked for in margin collapsing.
  const auto* block = dynamic_cast<const TBlock*>(section);
  return block && block->Positioning == TPositioning::Absolute;
}

}  // namespace

int TBlockCell::DoLogicX(TCanvas& canvas, int x, int y, int xRef, int yRef, int width, int aHeight,
                         IndentManager& iMgr, int& maxWidth, int& curs) {
  // Each section is placed at y plus the heights of those before it. TextureTop starts at the
  // largest coordinate so that the first section's DrawTop replaces it.
  YValue = y;
  StartCurs = curs;
  TextureTop = kMaxDocumentCoordinate;  // no section yet: nothing painted above the block
  TextureBot = 0;
  CellContentBot = y;
  int total = 0;
  std::size_t i = 0;
  while (i < Count()) {
    int sectionMax = 0;
    int height = 0;
    // When LayOutSection returns false, i is not advanced, and the same index is laid out again.
    if (!LayOutSection(i, canvas, iMgr, x, SumCoordinates(y, total), xRef, yRef, width, aHeight, sectionMax, curs,
                       height))
      continue;
    const TSectionBase* section = Items(i);
    maxWidth = std::max(maxWidth, sectionMax);
    TextureTop = std::min(TextureTop, section->DrawTop);
    TextureBot = std::max(TextureBot, section->DrawBot);
    if (!IsAbsoluteBlock(section)) CellContentBot = std::max(CellContentBot, section->ContentBot);
    total = SumCoordinates(total, height);
    ++i;
  }
  // Len is how far the cursor position moved across all sections.
  Len = curs - StartCurs;
  return total;
}

TBlock::TBlock(TSectionList* masterList, TAttributeList* attributes, TProperties& props, TCellBasic* ownerCell,
               const std::string& tag, TMarginCollapse collapse)
    : TSectionBase(masterList),
      MyCell(std::make_unique<TBlockCell>(masterList)),
      OwnerCell(ownerCell ? ownerCell->AddTarget() : nullptr) {
  MyCell->OwnersTag = tag;
  MyCell->NestIn(ownerCell);
  // The margin array is shared with the properties. SetMarginValue copies it before any write.
  marginArray_ = props.SharedVMarginArray();
  EmSize = props.EmSize();
  ExSize = props.ExSize();
  AlignmentType align = ANone;
  if (props.GetFloat(align)) Floating = align == ALeft ? TFloating::Left : align == ARight ? TFloating::Right : TFloating::None;
  if (!props.GetClear(ClearAttr)) ClearAttr = ClearNone;
  Positioning = static_cast<TPositioning>(props.GetPosition());
  // The CSS z-index is scaled by 10; for example, 2 becomes 20 and -1 becomes -10. An absolute or
  // floating box left at 0 gets 1, so the stable sort in DrawLogic paints it after flow boxes at
  // 0.
  ZIndex = 10 * props.GetZIndex();
  if (ZIndex == 0 && (Positioning == TPositioning::Absolute || Floating != TFloating::None)) ZIndex = 1;
  Hidden = props.IsHidden();
  DisplayNone = props.DisplayNone();
  BreakBefore = props.GetPageBreakBefore();
  BreakAfter = props.GetPageBreakAfter();
  AvoidBreakInside = props.GetPageBreakInside();
  BgColor = props.GetBackgroundColor();
  std::string image;
  // The body never gets a background image object here.
  if (tag != "body" && props.GetBackgroundImage(image) && !image.empty()) {
    PositionRec px, py;
    props.GetBackgroundPos(EmSize, ExSize, px, py);
    Background = std::make_unique<TBlockBackground>(image, px, py);
  }
  const int* border = AsInt(props.Props(css::BorderColor));
  BorderColor = border ? *border : clNone;
  const TColor color = props.GetColor();
  TextColor = color == NoColor ? clBlack : color;
  Title = props.PropTitle;
  // For example, an owner cell tagged "li" and the tag "p" give "li.p".
  TagClass = (ownerCell ? ownerCell->OwnersTag : std::string()) + "." + tag;
  if (attributes && masterList && masterList->IDNameList) masterList->IDNameList->AddIDOf(*attributes, this);
  // Margin collapsing reads the owner cell's last section, so it needs the siblings before this
  // block to be in the cell already.
  if (collapse == TMarginCollapse::Now) InitMargins();
}

TBlock::TBlock(TSectionList* masterList, TAttributeList* attributes, TProperties& props, TCellBasic* ownerCell,
               const std::string& tag)
    : TBlock(masterList, attributes, props, ownerCell, tag, TMarginCollapse::Now) {}

void TBlock::SetMarginValue(int index, TPropValue value) {
  // A copy is written, so other blocks that share the old array keep their values.
  auto own = std::make_shared<TVMarginArray>(*marginArray_);
  (*own)[static_cast<std::size_t>(index)] = std::move(value);
  marginArray_ = std::move(own);
}

void TBlock::InitMargins() {
  // Converted with a provisional width: percentages of the real width are
  // not known before layout.
  const TBoxValues box = ConvMargArray(MarginArray(), 400, 0, EmSize, ExSize);
  MarginTop = box.M[css::MarginTop];
  MarginBottom = box.M[css::MarginBottom];
  CollapseBottomMargin = box.ParagraphSpaceBottom;
  if (Positioning == TPositioning::Absolute) {
    // An absolute box drops only a default top margin and never collapses with siblings. A float
    // keeps both margins as given.
    if (box.ParagraphSpaceTop) MarginTop = 0;
  } else if (Floating == TFloating::None) {
    CollapseMargins(box);
  }
}

TBlock::TBlock(TSectionList* masterList, const TBlock& source)
    : TSectionBase(masterList, source),
      MyCell(std::make_unique<TBlockCell>(masterList, *source.MyCell)),
      OwnerCell(nullptr),
      EmSize(source.EmSize),
      ExSize(source.ExSize),
      MarginTop(source.MarginTop),
      MarginBottom(source.MarginBottom),
      CollapseBottomMargin(source.CollapseBottomMargin),
      MinimumIndent(source.MinimumIndent),
      Floating(source.Floating),
      ClearAttr(source.ClearAttr),
      Positioning(source.Positioning),
      Hidden(source.Hidden),
      DisplayNone(source.DisplayNone),
      BreakBefore(source.BreakBefore),
      BreakAfter(source.BreakAfter),
      AvoidBreakInside(source.AvoidBreakInside),
      BgColor(source.BgColor),
      Background(source.Background ? std::make_unique<TBlockBackground>(*source.Background) : nullptr),
      BorderColor(source.BorderColor),
      TextColor(source.TextColor),
      Title(source.Title),
      TagClass(source.TagClass),
      marginArray_(source.marginArray_) {}

std::unique_ptr<TSectionBase> TBlock::CreateCopy(TSectionList* masterList) const {
  return std::make_unique<TBlock>(masterList, *this);
}

void TBlock::CollapseMargins(const TBoxValues& box) {
  const bool defaultTop = box.ParagraphSpaceTop;
  const std::string& ownerTag = OwnerCell ? OwnerCell->OwnersTag : std::string();
  // The previous sibling is the last non-absolute section in the owner cell.
  TSectionBase* previous = nullptr;
  if (OwnerCell)
    for (std::size_t i = OwnerCell->Count(); i-- > 0;)
      if (!IsAbsoluteBlock(OwnerCell->Items(i))) {
        previous = OwnerCell->Items(i);
        break;
      }
  const auto* tableBox = dynamic_cast<const TTableBlock*>(previous);
  if (tableBox && tableBox->Floating != TFloating::None && defaultTop) {
    MarginTop = 0;  // a floating table does not push the next block's default margin down
  } else if (auto* block = dynamic_cast<TBlock*>(previous)) {
    const int b = block->MarginBottom;
    const int t = MarginTop;
    // Both positive: the larger one wins, so 10 and 20 give 20. Both negative: the more negative
    // one wins. Mixed signs add up, so 10 and -4 give 6. The previous bottom margin becomes 0, so
    // the gap is counted only once.
    if (t >= 0 && b >= 0) MarginTop = std::max(t, b);
    else if (t < 0 && b < 0) MarginTop = std::min(t, b);
    else MarginTop = t + b;
    block->MarginBottom = 0;
  } else if (previous) {
    if (defaultTop && ownerTag == "li" && (TagClass.rfind("ul.", 0) == 0 || TagClass.rfind("ol.", 0) == 0))
      MarginTop = 0;
  } else if (defaultTop && (ownerTag == "li" || (ownerTag != "default" && ownerTag != "body"))) {
    MarginTop = 0;
  }
}

int TBlock::BorderAndPaddingWidth() const {
  const TMarginArray& m = MargArray;
  return m[css::BorderLeftWidth] + m[css::BorderRightWidth] + m[css::PaddingLeft] + m[css::PaddingRight];
}

// A box in the flow takes the room it is given or the width it asks for,
// never the width of its widest content: a long preformatted line or a
// picture sticks out of it (and widens the scroll range) while the text
// beside it wraps at the window's width. Tables size their columns from
// their content's minimum themselves; an absolutely placed box shrinks to
// its content.
int TBlock::FindWidth(TCanvas& canvas, int aWidth, int autoCount, int) {
  // Only positioned boxes measure their content. A static box keeps min at 0, so its content never
  // widens it.
  int min = 0, max = 0;
  if (Positioned()) MyCell->GetMinMaxWidth(canvas, min, max);  // the sections' widths are cached for the pass
  TMarginArray& m = MargArray;
  const bool leftAuto = m[css::MarginLeft] == AutoValue;
  const bool rightAuto = m[css::MarginRight] == AutoValue;
  const int width = m[css::Width];
  const int bpw = BorderAndPaddingWidth();
  // The room is the widest content for a positioned box, or else what the given width leaves after
  // margins, border and padding.
  const int room = Positioned() ? max
                                : SumCoordinates(aWidth, -static_cast<std::int64_t>(Resolved(m[css::MarginLeft])),
                                                 -static_cast<std::int64_t>(Resolved(m[css::MarginRight])),
                                                 -static_cast<std::int64_t>(bpw));
  int contentWidth = 0;
  switch (autoCount) {
    case 0: contentWidth = std::max(width, min); break;
    case 1:
      if (width != AutoValue) {
        contentWidth = std::max(width, min);
        // With one auto margin and a set width, that margin takes the rest. For example, aWidth
        // 600, width 400, border and padding 20 and the other margin 30 give 150. An auto right
        // margin on a float becomes 0.
        const int spare =
            SumCoordinates(aWidth, -static_cast<std::int64_t>(contentWidth), -static_cast<std::int64_t>(bpw),
                           -static_cast<std::int64_t>(Resolved(leftAuto ? m[css::MarginRight] : m[css::MarginLeft])));
        if (leftAuto) m[css::MarginLeft] = spare;
        if (rightAuto) m[css::MarginRight] = Floating != TFloating::None ? 0 : spare;
      } else {
        contentWidth = std::max(min, room);
      }
      break;
    case 2:
      if (width != AutoValue) {
        contentWidth = std::max(width, min);
        // With both margins auto and a set width, the box is centred. For example, aWidth 600,
        // width 400 and border and padding 20 give 90 on each side, never less than 0.
        m[css::MarginLeft] = m[css::MarginRight] =
            std::max(0, SumCoordinates(aWidth, -static_cast<std::int64_t>(width), -static_cast<std::int64_t>(bpw))) / 2;
      } else {
        contentWidth = std::max(min, room);
      }
      break;
    default:
      // With three or more autos, the margins become 0 and the content fills what border and
      // padding leave.
      m[css::MarginLeft] = m[css::MarginRight] = 0;
      contentWidth = std::max(min, SumCoordinates(aWidth, -static_cast<std::int64_t>(bpw)));
      break;
  }
  // Any auto left unassigned becomes 0, so later sums use plain numbers.
  m[css::MarginLeft] = Resolved(m[css::MarginLeft]);
  m[css::MarginRight] = Resolved(m[css::MarginRight]);
  return contentWidth;
}

int TBlock::DrawLogic(TCanvas& canvas, int x, int y, int xRef, int yRef, int aWidth, int aHeight, IndentManager& iMgr,
                      int& maxWidth, int& curs) {
  YValue = ContentTop = y;
  StartCurs = curs;
  if (DisplayNone) {
    // A display:none block takes no space, draws nothing and consumes no cursor positions.
    SectionHeight = DrawHeight = 0;
    DrawTop = DrawBot = ContentBot = y;
    maxWidth = 0;
    Len = 0;
    return 0;
  }
  ClearAddon = ClearSpace(iMgr, ClearAttr, y);
  // Margins are converted again here against the real width, replacing the values from the
  // provisional width.
  const TBoxValues box = ConvMargArray(MarginArray(), aWidth, aHeight, EmSize, ExSize);
  MargArray = box.M;
  TMarginArray& m = MargArray;
  ContentWidth = FindWidth(canvas, aWidth, box.AutoCount, aHeight);
  const int leftSpace = m[css::MarginLeft] + m[css::BorderLeftWidth] + m[css::PaddingLeft];
  const int rightSpace = m[css::MarginRight] + m[css::BorderRightWidth] + m[css::PaddingRight];
  int boxX = x;
  int boxY = y;
  if (Positioning == TPositioning::Relative) {
    // A relative box only moves its drawing position; y is still its place in the flow.
    LeftP = Resolved(m[css::Left]);
    TopP = Resolved(m[css::Top]);
    boxX = SumCoordinates(boxX, LeftP);
    boxY = SumCoordinates(boxY, TopP);
  } else if (Positioning == TPositioning::Absolute) {
    // Without a top, an absolute box stays where the flow reached, measured from yRef.
    TopP = m[css::Top] == AutoValue ? SumCoordinates(y, -static_cast<std::int64_t>(yRef)) : m[css::Top];
    LeftP = AbsoluteLeft(m, SumCoordinates(x, -static_cast<std::int64_t>(xRef)), iMgr.RefWidth,
                         SumCoordinates(leftSpace, ContentWidth, rightSpace));
    boxX = SumCoordinates(xRef, LeftP);
    boxY = SumCoordinates(yRef, TopP);
  }
  int clearY = SumCoordinates(y, ClearAddon);
  // A float goes below the floats already there when it does not fit beside them.
  int floatDrop = 0;
  if (Floating != TFloating::None) {
    floatDrop = SumCoordinates(iMgr.FloatTop(clearY, SumCoordinates(leftSpace, ContentWidth, rightSpace)),
                               -static_cast<std::int64_t>(clearY));
    ClearAddon = SumCoordinates(ClearAddon, floatDrop);
    clearY = SumCoordinates(clearY, floatDrop);
  }
  int contentX = SumCoordinates(boxX, leftSpace);
  // A left float starts no further left than the left indent at its cleared top.
  if (Floating == TFloating::Left) contentX = SumCoordinates(std::max(iMgr.LeftIndent(clearY), boxX), leftSpace);
  // A right float ends at the nearer of the right indent and the box's right edge.
  if (Floating == TFloating::Right)
    contentX = SumCoordinates(std::min<std::int64_t>(iMgr.RightSide(clearY), std::int64_t{boxX} + aWidth),
                              -static_cast<std::int64_t>(rightSpace), -static_cast<std::int64_t>(ContentWidth));
  if (MinimumIndent) {
    // The content starts at least 35 past the left indent. For example, an indent of 100 and
    // contentX 120 give a shift of 15: contentX becomes 135 and the width shrinks by 15.
    const int shift = std::max(0, SumCoordinates(iMgr.LeftIndent(y), 35, -static_cast<std::int64_t>(contentX)));
    contentX = SumCoordinates(contentX, shift);
    ContentWidth = std::max(0, ContentWidth - shift);
  }
  ContentLeft = contentX;
  ContentY = SumCoordinates(boxY, ClearAddon, MarginTop, m[css::BorderTopWidth], m[css::PaddingTop]);

  const void* savedOwner = iMgr.CurrentID;
  iMgr.CurrentID = this;
  // The indent state, CurrentID and RefWidth are set for the children and restored after them. A
  // positioned box becomes the reference for absolute boxes inside it.
  const IndentManagerBasic::TState before = iMgr.SaveState();
  const std::size_t leftIndent = iMgr.AddLeft(contentX, ContentY);
  const std::size_t rightIndent = iMgr.AddRight(SumCoordinates(contentX, ContentWidth), ContentY);
  const bool positioned = Positioning != TPositioning::Static;
  const int outerRefWidth = iMgr.RefWidth;
  if (positioned) iMgr.RefWidth = ContentWidth;
  int contentMax = 0;
  const int height = MyCell->DoLogicX(canvas, contentX, ContentY, positioned ? contentX : xRef,
                                      positioned ? ContentY : yRef, ContentWidth, aHeight, iMgr, contentMax, curs);
  iMgr.RefWidth = outerRefWidth;
  maxWidth = SumCoordinates(contentMax, leftSpace, rightSpace);
  int bottom = SumCoordinates(ContentY, height);
  // The bottom extends past floats the children added since the saved state, so the box encloses
  // them.
  bottom = iMgr.FloatBottomSince(before, bottom);
  // A set height raises the bottom but never lowers it.
  if (m[css::Height] > 0) bottom = std::max(bottom, SumCoordinates(ContentY, m[css::Height]));
  iMgr.DeleteRight(rightIndent);
  iMgr.DeleteLeft(leftIndent);
  iMgr.CurrentID = savedOwner;
  if (Background) Background->Fetch(*ParentSectionList);

  // A relatively positioned box is drawn shifted but keeps its place in the flow.
  const int shiftY = Positioning == TPositioning::Relative ? TopP : 0;
  // The full height runs from y to the end of the bottom margin, less the relative shift, which
  // was applied to the drawing only.
  const int full = SumCoordinates(bottom, m[css::PaddingBottom], m[css::BorderBottomWidth], MarginBottom,
                                  -static_cast<std::int64_t>(y), -static_cast<std::int64_t>(shiftY));
  SectionHeight = full;
  if (Floating != TFloating::None) {
    // A float adds no height to the flow. Its band, starting below floatDrop, is given to the
    // IndentManager so that later lines wrap around it.
    SectionHeight = 0;
    DrawHeight = full;
    const int bandTop = SumCoordinates(y, floatDrop);
    const int band = SumCoordinates(full, -static_cast<std::int64_t>(floatDrop));
    if (Floating == TFloating::Left)
      iMgr.AddFloatBlock(bandTop, SumCoordinates(contentX, ContentWidth, rightSpace), band, TFloatSide::Left);
    else
      iMgr.AddFloatBlock(bandTop, SumCoordinates(contentX, -static_cast<std::int64_t>(leftSpace)), band,
                         TFloatSide::Right);
  } else if (Positioning == TPositioning::Absolute) {
    // An absolute box takes no flow height and no draw height.
    SectionHeight = 0;
    DrawHeight = 0;
  } else {
    // DrawHeight also reaches down to the lowest image bottom the IndentManager reports, counted
    // from y.
    DrawHeight = std::max(SectionHeight, SumCoordinates(iMgr.ImageBottom(), -static_cast<std::int64_t>(y)));
  }
  DrawTop = std::min(y, MyCell->TextureTop);
  DrawBot = std::max(SumCoordinates(y, DrawHeight), MyCell->TextureBot);
  ContentBot = SumCoordinates(y, SectionHeight);
  Len = curs - StartCurs;
  // The paint order: negative z-indices first, then the flow, then the rest.
  DrawList.clear();
  for (const auto& section : *MyCell) DrawList.push_back(section.get());
  // A stable sort keeps document order among sections with equal z-index.
  std::stable_sort(DrawList.begin(), DrawList.end(),
                   [](const TSectionBase* a, const TSectionBase* b) { return a->ZIndex < b->ZIndex; });
  paintIndex_.Build(DrawList.size(), [this](std::size_t i) -> const TSectionBase& { return *DrawList[i]; });
  // Draw shifts everything by x minus this value when the block is drawn at another x.
  layoutX_ = x;
  // The border box's outer edges, without margins, used by page breaks and DrawBox.
  boxTop_ = SumCoordinates(boxY, ClearAddon, MarginTop);
  boxBottom_ = SumCoordinates(bottom, m[css::PaddingBottom], m[css::BorderBottomWidth]);
  return SectionHeight;
}

bool TBlock::HandlePageBreaks(TSectionList& list, int pageHeight) {
  // Page breaks apply only on a copy of the list, and never to absolute boxes. A true result means
  // the block is not drawn in this pass.
  if (!list.IsCopy || Positioning == TPositioning::Absolute) return false;
  const int top = boxTop_;
  const int pageTop = SumCoordinates(list.PageBottom, -static_cast<std::int64_t>(pageHeight));
  // For example, with PageBottom 3000 and pageHeight 1000, pageTop is 2000. A break-before box
  // whose top is at 2500 ends the page at 2500.
  if (BreakBefore && top > pageTop) {
    list.PageBottom = std::min(list.PageBottom, top);
    return true;
  }
  // A box that would fit on one page but crosses the page bottom moves the page end to its top.
  if (AvoidBreakInside && top > pageTop && top < list.PageBottom && boxBottom_ > list.PageBottom &&
      std::int64_t{boxBottom_} - top < pageHeight) {
    list.PageBottom = top;
    return true;
  }
  if (BreakAfter && boxBottom_ > pageTop && boxBottom_ < list.PageBottom) list.PageBottom = boxBottom_;
  return false;
}

void TBlock::DrawBox(TCanvas& canvas, const TRect& aRect, int dx, int yOff) {
  const TMarginArray& m = MargArray;
  const std::int64_t up = -static_cast<std::int64_t>(yOff);
  // The padding box is moved by dx and up by yOff. BoxRect keeps the border box in document
  // coordinates for GetURL.
  TRect padding = Rect(SumCoordinates(ContentLeft, -static_cast<std::int64_t>(m[css::PaddingLeft]), dx),
                       SumCoordinates(boxTop_, m[css::BorderTopWidth], up),
                       SumCoordinates(ContentLeft, ContentWidth, m[css::PaddingRight], dx),
                       SumCoordinates(boxBottom_, -static_cast<std::int64_t>(m[css::BorderBottomWidth]), up));
  const TRect border = Rect(SumCoordinates(padding.Left, -static_cast<std::int64_t>(m[css::BorderLeftWidth])),
                            SumCoordinates(padding.Top, -static_cast<std::int64_t>(m[css::BorderTopWidth])),
                            SumCoordinates(padding.Right, m[css::BorderRightWidth]),
                            SumCoordinates(padding.Bottom, m[css::BorderBottomWidth]));
  BoxRect = border;
  BoxRect.Top = SumCoordinates(BoxRect.Top, yOff);
  BoxRect.Bottom = SumCoordinates(BoxRect.Bottom, yOff);
  TRect visible;
  if (!IntersectRect(visible, border, aRect)) return;
  const TSectionList& list = *ParentSectionList;
  const TBrush oldBrush = canvas.Brush();
  canvas.Brush().Style = bsSolid;
  // A copy paints backgrounds only when PrintTableBackground is set.
  const bool backgrounds = !list.IsCopy || list.PrintTableBackground;
  if (BgColor != clNone && backgrounds) {
    canvas.Brush().Color = BgColor;
    canvas.FillRect(padding);
  }
  if (Background && backgrounds) Background->Draw(canvas, padding, aRect, list.IsCopy, BgColor == clNone);
  if (SumCoordinates(m[css::BorderLeftWidth], m[css::BorderTopWidth], m[css::BorderRightWidth],
                     m[css::BorderBottomWidth]) > 0) {
    // The border is painted as four filled strips between the border and padding rectangles. Its
    // colour falls back to the text colour.
    canvas.Brush().Color = BorderColor != clNone ? BorderColor : TextColor;
    canvas.FillRect(Rect(border.Left, border.Top, border.Right, padding.Top));
    canvas.FillRect(Rect(border.Left, padding.Bottom, border.Right, border.Bottom));
    canvas.FillRect(Rect(border.Left, padding.Top, padding.Left, padding.Bottom));
    canvas.FillRect(Rect(padding.Right, padding.Top, border.Right, padding.Bottom));
  }
  canvas.SetBrush(oldBrush);
}

int TBlock::Draw(TCanvas& canvas, const TRect& aRect, IndentManager& iMgr, int x, int xRef, int yRef) {
  if (DisplayNone) return 0;
  TSectionList& list = *ParentSectionList;
  // The result is the block's bottom in the flow, returned even when nothing is painted.
  const int result = SumCoordinates(ContentTop, SectionHeight);
  if (HandlePageBreaks(list, aRect.Bottom - aRect.Top)) return result;
  // A hidden block paints neither itself nor its children, but keeps its space.
  if (Hidden) return result;
  const int dx = SumCoordinates(x, -static_cast<std::int64_t>(layoutX_));
  DrawBox(canvas, aRect, dx, list.YOff);
  // Only the range the paint index selects for aRect is drawn.
  const auto [first, last] = paintIndex_.ToDraw(&list, DrawList.size(), aRect);
  for (std::size_t i = first; i < last; ++i)
    DrawList[i]->Draw(canvas, aRect, iMgr, SumCoordinates(ContentLeft, dx), xRef, yRef);
  list.PaintVisits += last - first;
  return result;
}

void TBlock::MinMaxWidth(TCanvas& canvas, int& min, int& max) {
  if (DisplayNone) {
    min = max = 0;
    return;
  }
  const TBoxValues box = ConvMargArray(MarginArray(), 0, 0, EmSize, ExSize);
  const TMarginArray& m = box.M;
  const int sides = Resolved(m[css::MarginLeft]) + Resolved(m[css::MarginRight]) + m[css::BorderLeftWidth] +
                    m[css::BorderRightWidth] + m[css::PaddingLeft] + m[css::PaddingRight];
  MyCell->GetMinMaxWidth(canvas, min, max);
  // A set width fixes both extremes. For example, content min 50 and max 300 with width 200 give
  // 200 for both, before the sides are added.
  if (m[css::Width] != AutoValue && m[css::Width] > 0) min = max = std::max(min, m[css::Width]);
  min = SumCoordinates(min, sides);
  max = SumCoordinates(max, sides);
}

TGuResultType TBlock::GetURL(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                             TFormControlObj*& formControl, std::string& title) {
  if (DisplayNone) return 0;
  TGuResultType result = MyCell->GetURL(canvas, x, y, urlTarget, formControl, title);
  // The block's own title is used only when no inner section gave one and the point lies in the
  // border box.
  if (!(result & guTitle) && !Title.empty() && BoxRect.Contains(Point(x, y))) {
    title = Title;
    result |= guTitle;
  }
  return result;
}

bool TBlock::PtInObject(int x, int y, TObject*& obj, int& ix, int& iy) {
  return !DisplayNone && MyCell->PtInObject(x, y, obj, ix, iy);
}

int TBlock::FindCursor(TCanvas& canvas, int x, int y, int& xr, int& yr, int& caretHt, bool& inText) {
  return DisplayNone ? -1 : MyCell->FindCursor(canvas, x, y, xr, yr, caretHt, inText);
}

int TBlock::FindString(int from, const std::string& toFind, bool matchCase, int& matchEnd) {
  return DisplayNone ? -1 : MyCell->FindString(from, toFind, matchCase, matchEnd);
}

int TBlock::FindSourcePos(int docPos) { return DisplayNone ? -1 : MyCell->FindSourcePos(docPos); }

int TBlock::FindDocPos(int sourcePos, bool prev) { return DisplayNone ? -1 : MyCell->FindDocPos(sourcePos, prev); }

bool TBlock::CursorToXY(TCanvas& canvas, int cursor, int& x, int& y) {
  return !DisplayNone && MyCell->CursorToXY(canvas, cursor, x, y);
}

bool TBlock::GetChAtPos(int pos, char32_t& ch, TObject*& obj) {
  return !DisplayNone && MyCell->GetChAtPos(pos, ch, obj);
}

void TBlock::CopyToClipboard() {
  if (!DisplayNone) MyCell->CopyToClipboard();
}

void TBlock::AddSectionsToList() {
  for (const auto& section : *MyCell) section->AddSectionsToList();
}

std::unique_ptr<TSectionBase> TBodyBlock::CreateCopy(TSectionList* masterList) const {
  auto copy = std::make_unique<TBodyBlock>(masterList, *this);
  copy->DocumentTitle = DocumentTitle;
  return copy;
}

int TBodyBlock::FindWidth(TCanvas&, int aWidth, int, int) {
  TMarginArray& m = MargArray;
  m[css::MarginLeft] = Resolved(m[css::MarginLeft]);
  m[css::MarginRight] = Resolved(m[css::MarginRight]);
  // The body ignores the auto count and fills the available width, never less than 0.
  return std::max(0, aWidth - m[css::MarginLeft] - m[css::MarginRight] - BorderAndPaddingWidth());
}

int TBodyBlock::DrawLogic(TCanvas& canvas, int x, int y, int, int, int aWidth, int aHeight, IndentManager& iMgr,
                          int& maxWidth, int& curs) {
  // Absolutely positioned boxes inside the body are placed from its origin.
  return TBlock::DrawLogic(canvas, x, y, 0, 0, aWidth, aHeight, iMgr, maxWidth, curs);
}

// At INT_MAX the number stays where it is instead of overflowing.
int NextListNumber(int n) { return n == INT_MAX ? n : n + 1; }

std::string ListMarkerText(ListBulletType style, int n) {
  static const char* const kRoman[] = {"i",   "ii",   "iii",  "iv", "v",   "vi",  "vii",  "viii", "ix",  "x",
                                       "xi",  "xii",  "xiii", "xiv", "xv",  "xvi", "xvii", "xviii", "xix", "xx"};
  // Numbers below 1 are always decimal.
  if (n < 1) return IntToStr(n) + ".";
  switch (style) {
    // Letters stop at the 26th, so 27 in lower alpha gives "z.". Roman numerals stop at the 20th;
    // 3 in upper roman gives "III.".
    case lbLowerAlpha: return std::string(1, static_cast<char>('a' + std::min(n, 26) - 1)) + ".";
    case lbUpperAlpha: return std::string(1, static_cast<char>('A' + std::min(n, 26) - 1)) + ".";
    case lbLowerRoman: return std::string(kRoman[std::min(n, 20) - 1]) + ".";
    case lbUpperRoman: return UpperCase(kRoman[std::min(n, 20) - 1]) + ".";
    default: return IntToStr(n) + ".";
  }
}

namespace {

ListBulletType OrderedStyle(char typeChar) {
  switch (typeChar) {
    case 'A': return lbUpperAlpha;
    case 'I': return lbUpperRoman;
    case 'a': return lbLowerAlpha;
    case 'i': return lbLowerRoman;
    default: return lbDecimal;
  }
}

ListBulletType BulletOfLevel(int level) {
  // The bullet cycles with nesting level: 1 disc, 2 circle, 3 square, 4 disc again.
  switch (level % 3) {
    case 1: return lbDisc;
    case 2: return lbCircle;
    default: return lbSquare;
  }
}

}  // namespace

TBlockLI::TBlockLI(TSectionList* masterList, TAttributeList* attributes, TProperties& props, TCellBasic* ownerCell,
                   const std::string& tag, TListType listType, char listTypeChar, bool plain, int listNumber,
                   int level)
    : TBlock(masterList, attributes, props, ownerCell, tag), ListType(listType), ListNumber(listNumber) {
  switch (listType) {
    case TListType::Ordered: ListStyle = OrderedStyle(listTypeChar); break;
    case TListType::Unordered: ListStyle = plain ? lbNone : BulletOfLevel(level); break;
    case TListType::Definition: ListStyle = lbNone; break;
    case TListType::Outside: {
      ListStyle = lbDisc;
      const TPropValue& left = MarginArray()[css::MarginLeft];
      const int* value = AsInt(left);
      // An outside list item with no left margin, or with 0 or NullValue, gets 16 so there is room
      // for the marker.
      if (IsEmpty(left) || (value && (*value == 0 || *value == NullValue))) SetMarginValue(css::MarginLeft, 16);
      break;
    }
  }
  const ListBulletType styled = props.GetListStyleType();
  // A list-style-type other than lbBlank overrides the style chosen from the list type.
  if (styled != lbBlank) ListStyle = styled;
  BulletFont = RunFontOf(props).Font;
  if (const std::string image = props.GetListStyleImage(); !image.empty() && masterList)
    Image = TImageObj::SimpleCreate(*masterList, image);
}

TBlockLI::TBlockLI(TSectionList* masterList, const TBlockLI& source)
    : TBlock(masterList, source),
      ListType(source.ListType),
      ListStyle(source.ListStyle),
      ListNumber(source.ListNumber),
      BulletFont(source.BulletFont) {
  if (source.Image)
    Image.reset(static_cast<TImageObj*>(source.Image->CreateCopy(*masterList).release()));
}

TBlockLI::~TBlockLI() = default;

std::unique_ptr<TSectionBase> TBlockLI::CreateCopy(TSectionList* masterList) const {
  return std::make_unique<TBlockLI>(masterList, *this);
}

int TBlockLI::DrawLogic(TCanvas& canvas, int x, int y, int xRef, int yRef, int aWidth, int aHeight,
                        IndentManager& iMgr, int& maxWidth, int& curs) {
  TSectionList& list = *ParentSectionList;
  // The list's baseline pointer is pointed at FirstLineY during layout, so the first laid-out line
  // can record its baseline there. The old pointer is restored afterwards for enclosing list
  // items.
  int* previous = list.FirstLineBaseline;
  FirstLineY = 0;
  list.FirstLineBaseline = &FirstLineY;
  if (Image) {
    Image->DrawLogic(list, canvas, nullptr, 0);
    if (Image->Broken()) Image.reset();  // the style's marker instead
  }
  const int height = TBlock::DrawLogic(canvas, x, y, xRef, yRef, aWidth, aHeight, iMgr, maxWidth, curs);
  list.FirstLineBaseline = previous;
  return height;
}

int TBlockLI::Draw(TCanvas& canvas, const TRect& aRect, IndentManager& iMgr, int x, int xRef, int yRef) {
  const int result = TBlock::Draw(canvas, aRect, iMgr, x, xRef, yRef);
  // No marker is drawn when no first line recorded a baseline (FirstLineY stays 0), or for
  // definition items.
  if (DisplayNone || Hidden || FirstLineY <= 0 || ListType == TListType::Definition) return result;
  const int baseline = SumCoordinates(FirstLineY, -static_cast<std::int64_t>(ParentSectionList->YOff));
  // Baselines within 50 of the clip rectangle still draw, so markers at its edges are not cut off.
  if (baseline < aRect.Top - 50 || baseline > aRect.Bottom + 50) return result;
  DrawMarker(canvas, SumCoordinates(ContentLeft, x, -static_cast<std::int64_t>(layoutX_)), baseline);
  return result;
}

void TBlockLI::DrawMarker(TCanvas& canvas, int contentX, int baseline) {
  if (Image && !Image->ShowsPlaceholder()) {
    // Bottom on the baseline, 5 pixels left of the content.
    Image->Draw(canvas, contentX - Image->ImageWidth - 5, 0, baseline + ParentSectionList->YOff, nullptr);
    return;
  }
  const TFont oldFont = canvas.Font();
  const TBrush oldBrush = canvas.Brush();
  const TPen oldPen = canvas.Pen();
  const TColor color = BulletFont.Color();
  switch (ListStyle) {
    case lbNone:
    case lbBlank: break;
    case lbCircle:
      canvas.Pen().Color = color;
      canvas.Brush().Style = bsClear;
      // Shapes sit left of the content and end on or just above the baseline. The disc and the
      // square are 5 wide and end 10 left of the content.
      canvas.Ellipse(contentX - 16, baseline - 7, contentX - 9, baseline);
      break;
    case lbDisc:
      canvas.Pen().Color = color;
      canvas.Brush().Color = color;
      canvas.Brush().Style = bsSolid;
      canvas.Ellipse(contentX - 15, baseline - 6, contentX - 10, baseline - 1);
      break;
    case lbSquare:
      canvas.Brush().Color = color;
      canvas.Brush().Style = bsSolid;
      canvas.FillRect(Rect(contentX - 15, baseline - 6, contentX - 10, baseline - 1));
      break;
    default: {
      canvas.SetFont(BulletFont);
      // The number is right-aligned on the baseline, 10 left of the content. The alignment, the
      // background mode and the canvas font, brush and pen are all restored afterwards.
      const unsigned oldAlign = SetTextAlign(canvas, TA_BASELINE | TA_RIGHT);
      const int oldMode = SetBkMode(canvas, TRANSPARENT);
      const std::string text = ListMarkerText(ListStyle, ListNumber);
      TextOut(canvas, contentX - 10, baseline, text.data(), static_cast<int>(text.size()));
      SetBkMode(canvas, oldMode);
      SetTextAlign(canvas, oldAlign);
      break;
    }
  }
  canvas.SetFont(oldFont);
  canvas.SetBrush(oldBrush);
  canvas.SetPen(oldPen);
}

}  // namespace lark
