/*
 * Keeps a cell's sections in order and passes layout, painting, hit tests, searches, cursor
 * mapping and copying down to them one by one. Layout stacks the sections top to bottom and
 * records each one's band (DrawTop to DrawBot); hit tests use that band to skip sections. Freeing
 * goes through Release, which frees nested cells one after another instead of inside each other.
 * Cells past the nesting limit hand everything they are given to an outer cell.
 */
#include "html/cell.h"

#include <algorithm>

#include "html/block.h"
#include "html/document_coordinates.h"
#include "html/nesting_limit.h"
#include "html/section_list.h"
#include "html/url_target.h"

namespace lark {

namespace {

// Sections of freed cells wait here for their turn: a block's destructor
// frees its cell, whose sections join the stack instead of being freed
// inside that destructor, so the stack of calls stays flat at any depth.
// Siblings are freed in order, first to last (they wait in reverse), each
// with what it holds before the next. The waiting list lives in the
// outermost call only: a thread_local one would be destroyed at exit before
// documents that static owners free after it.
using TReleaseStack = std::vector<std::unique_ptr<TSectionBase>>;

// Each freed section may call Release again from its destructor. That inner call only queues its
// sections, reversed, on the outer stack. The first child is then popped next, so what a section
// holds is freed before its next sibling.
void Release(std::vector<std::unique_ptr<TSectionBase>> sections) {
  thread_local TReleaseStack* draining = nullptr;
  if (draining) {  // the outer call frees them
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) draining->push_back(std::move(*it));
    return;
  }
  // Reversed so that back() is the first section, which pop_back takes first.
  std::reverse(sections.begin(), sections.end());
  TReleaseStack waiting = std::move(sections);
  draining = &waiting;
  while (!waiting.empty()) {
    std::unique_ptr<TSectionBase> next = std::move(waiting.back());
    waiting.pop_back();
    next.reset();
  }
  draining = nullptr;
}

}  // namespace

TCellBasic::TCellBasic(TSectionList* master) : MasterList(master) {}

TCellBasic::TCellBasic(TSectionList* master, const TCellBasic& source)
    : MasterList(master), OwnersTag(source.OwnersTag), Depth(source.Depth) {
  // Copies recurse, but only as deep as the nesting limit lets a cell be.
  for (const auto& section : source) TFreeList::Add(section->CreateCopy(master));
}

TCellBasic::~TCellBasic() {
  Release(TakeAll());
  Release(std::move(flattenedBoxes_));
}

void TCellBasic::Clear() {
  Release(TakeAll());
  // exchange leaves flattenedBoxes_ empty, so a cleared cell can be filled again.
  Release(std::exchange(flattenedBoxes_, {}));
}

// Depth counts from the cell content is really added to. Past kMaxNestingDepth, the cell forwards
// every Add to that target and takes its depth, so cells nested inside it also count from the
// target.
void TCellBasic::NestIn(TCellBasic* owner, int levels) {
  TCellBasic* target = owner ? owner->AddTarget() : nullptr;
  Depth = target ? target->Depth + levels : levels;
  if (Depth <= kMaxNestingDepth) return;
  FlatTarget = target;
  Depth = target->Depth;
}

void TCellBasic::Add(std::unique_ptr<TSectionBase> section) {
  if (!section) return;
  if (FlatTarget) {
    FlatTarget->Add(std::move(section));
    return;
  }
  if (const auto* block = dynamic_cast<const TBlock*>(section.get()); block && block->MyCell->FlatTarget) {
    // A box past the nesting limit is not shown: its content stands here
    // without it. It is kept only because whoever builds the document may
    // still add to its cell (which passes everything here).
    flattenedBoxes_.push_back(std::move(section));
    // Kept out of the section list, so layout, painting and searches never see the box itself.
    return;
  }
  // A section that declines is destroyed when `section` goes out of scope at return.
  if (!section->KeepInCell()) return;  // freed here; it takes itself out of the document's lists
  section->ParentSectionList = MasterList;
  TFreeList::Add(std::move(section));
}

bool TCellBasic::LayOutSection(std::size_t index, TCanvas& canvas, IndentManager& iMgr, int x, int y, int xRef,
                               int yRef, int width, int aHeight, int& maxWidth, int& curs, int& height) {
  // Saved before the call so a failed section leaves no floats or cursor advance behind.
  const TLayoutState saved = MasterList->SaveLayoutState(iMgr, curs);
  try {
    height = Items(index)->DrawLogic(canvas, x, y, xRef, yRef, width, aHeight, iMgr, maxWidth, curs);
    return true;
  } catch (const EProcessError& error) {
    MasterList->LayoutErrors.push_back(error.Message);
    // The failing section is removed, so the caller must not advance past `index`.
    Delete(index);
    MasterList->RestoreLayoutState(saved, iMgr, curs);
    return false;
  }
}

int TCellBasic::LayOutSections(TCanvas& canvas, IndentManager& iMgr, int y, int width, int aHeight, int& scrollWidth,
                               int& curs) {
  YValue = y;
  StartCurs = curs;
  int total = 0;
  std::size_t i = 0;
  while (i < Count()) {
    int maxWidth = 0;
    int height = 0;
    // On failure i stays the same: the next section has moved into slot i and is laid out at the
    // same y.
    if (!LayOutSection(i, canvas, iMgr, 0, SumCoordinates(y, total), 1000, 1000, width, aHeight, maxWidth, curs,
                       height))
      continue;
    scrollWidth = std::max(scrollWidth, maxWidth);
    total = SumCoordinates(total, height);
    ++i;
  }
  // Len is how far the cursor moved over all sections.
  Len = curs - StartCurs;
  return total;
}

// Sections stack vertically, so the cell needs only the widest minimum and the widest maximum of
// any one section.
void TCellBasic::GetMinMaxWidth(TCanvas& canvas, int& min, int& max) {
  min = max = 0;
  for (const auto& section : *this) {
    int sectionMin = 0, sectionMax = 0;
    section->CachedMinMaxWidth(canvas, sectionMin, sectionMax);
    min = std::max(min, sectionMin);
    max = std::max(max, sectionMax);
  }
}


TGuResultType TCellBasic::GetURL(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                                 TFormControlObj*& formControl, std::string& title) {
  for (const auto& section : *this) {
    // Only a section whose band [DrawTop, DrawBot) holds y is asked; the first nonzero answer
    // wins.
    if (section->DrawTop > y || y >= section->DrawBot) continue;
    const TGuResultType result = section->GetURL(canvas, x, y, urlTarget, formControl, title);
    if (result != 0) return result;
  }
  return 0;
}

bool TCellBasic::PtInObject(int x, int y, TObject*& obj, int& ix, int& iy) {
  for (const auto& section : *this)
    if (section->DrawTop <= y && y < section->DrawBot && section->PtInObject(x, y, obj, ix, iy)) return true;
  return false;
}

int TCellBasic::FindCursor(TCanvas& canvas, int x, int y, int& xr, int& yr, int& caretHt, bool& inText) {
  for (const auto& section : *this) {
    if (section->DrawTop > y || y >= section->DrawBot) continue;
    const int result = section->FindCursor(canvas, x, y, xr, yr, caretHt, inText);
    if (result >= 0) return result;
  }
  return -1;
}

int TCellBasic::FindString(int from, const std::string& toFind, bool matchCase, int& matchEnd) {
  for (const auto& section : *this) {
    const int result = section->FindString(from, toFind, matchCase, matchEnd);
    if (result >= 0) return result;
  }
  return -1;
}

int TCellBasic::FindSourcePos(int docPos) {
  for (const auto& section : *this) {
    const int result = section->FindSourcePos(docPos);
    if (result >= 0) return result;
  }
  return -1;
}

int TCellBasic::FindDocPos(int sourcePos, bool prev) {
  // With prev, the search runs from the last section back to the first.
  if (prev) {
    for (std::size_t i = Count(); i-- > 0;) {
      const int result = Items(i)->FindDocPos(sourcePos, prev);
      if (result >= 0) return result;
    }
    return -1;
  }
  for (const auto& section : *this) {
    const int result = section->FindDocPos(sourcePos, prev);
    if (result >= 0) return result;
  }
  return -1;
}

bool TCellBasic::CursorToXY(TCanvas& canvas, int cursor, int& x, int& y) {
  for (const auto& section : *this)
    if (section->CursorToXY(canvas, cursor, x, y)) return true;
  return false;
}

bool TCellBasic::GetChAtPos(int pos, char32_t& ch, TObject*& obj) {
  // The end StartCurs + Len is itself accepted.
  if (pos < StartCurs || pos > StartCurs + Len) return false;
  for (const auto& section : *this)
    if (section->GetChAtPos(pos, ch, obj)) return true;
  return false;
}

void TCellBasic::CopyToClipboard() {
  for (const auto& section : *this) {
    // Sections are in cursor order. With SelB 10 and SelE 20, a section at 5 with Len 6 ends at 11
    // and is copied; the first one starting at 20 stops the loop.
    if (section->StartCurs >= MasterList->SelE) break;
    if (section->StartCurs + section->Len > MasterList->SelB) section->CopyToClipboard();
  }
}

bool TCellBasic::ClearLastBottomMargin() {
  // Non-block sections and absolutely positioned blocks are skipped; only the last block in the
  // flow decides. A list item passes the question to its own cell.
  for (std::size_t i = Count(); i-- > 0;) {
    auto* block = dynamic_cast<TBlock*>(Items(i));
    if (!block) continue;
    if (block->Positioning == TPositioning::Absolute) continue;
    if (auto* item = dynamic_cast<TBlockLI*>(block)) return item->MyCell->ClearLastBottomMargin();
    // Only a margin marked as a default that may go is zeroed; true tells the caller it was.
    if (!block->CollapseBottomMargin) return false;
    block->MarginBottom = 0;
    return true;
  }
  return false;
}

int TCell::DoLogic(TCanvas& canvas, int y, int width, int aHeight, int& scrollWidth, int& curs) {
  IndentManager iMgr;
  iMgr.Reset(0, width);
  iMgr.Width = width;
  iMgr.RefWidth = width;
  Width = width;
  iMgr.CurrentID = this;
  // The edges start at 0 and `width` from y, so floats in the sections narrow them from there.
  iMgr.AddLeft(0, y);
  iMgr.AddRight(width, y);
  const int height = LayOutSections(canvas, iMgr, y, width, aHeight, scrollWidth, curs);
  paintIndex_.Build(Count(), [this](std::size_t i) -> const TSectionBase& { return *Items(i); });
  // Floats can hang below the flow: content of 300 with images ending at YValue + 420 gives 420.
  return std::max(height, SumCoordinates(iMgr.ImageBottom(), -static_cast<std::int64_t>(YValue)));
}

int TCell::Draw(TCanvas& canvas, const TRect& aRect, int clipWidth, int x, int y, int xRef, int yRef) {
  IndentManager iMgr;
  iMgr.Reset(x, x + Width);
  iMgr.ClipWidth = clipWidth;
  DrawYY = y;
  // Only the sections the last layout's index finds in aRect are painted.
  const auto [first, last] = paintIndex_.ToDraw(MasterList, Count(), aRect);
  int bottom = y;
  for (std::size_t i = first; i < last; ++i) bottom = Items(i)->Draw(canvas, aRect, iMgr, x, xRef, yRef);
  if (MasterList) MasterList->PaintVisits += last - first;
  // When later sections were not drawn, the bottom comes from the last section's layout, not from
  // the last one painted. With nothing drawn and none after, it stays y.
  if (last < Count()) bottom = SumCoordinates(Items(Count() - 1)->ContentTop, Items(Count() - 1)->SectionHeight);
  return bottom;
}

}  // namespace lark
