#include "html/page_break.h"

#include "html/section_list.h"

namespace lark {

// A break this close to the page top would leave an empty page.
constexpr int kPageTopSlack = 5;

std::unique_ptr<TSectionBase> TPage::CreateCopy(TSectionList* masterList) const {
  return std::make_unique<TPage>(masterList, *this);
}

// It shows nothing, so it asks for no width: the whole width of the page
// around it, margins included, would widen the page past its window or
// paper.
int TPage::DrawLogic(TCanvas& canvas, int x, int y, int xRef, int yRef, int aWidth, int aHeight, IndentManager& iMgr,
                     int& maxWidth, int& curs) {
  const int height = TSectionBase::DrawLogic(canvas, x, y, xRef, yRef, aWidth, aHeight, iMgr, maxWidth, curs);
  maxWidth = 0;
  return height;
}

int TPage::Draw(TCanvas& canvas, const TRect& aRect, IndentManager& iMgr, int x, int xRef, int yRef) {
  TSectionList& list = *ParentSectionList;
  if (list.IsCopy) {
    const std::int64_t pageTop = std::int64_t{list.PageBottom} - (aRect.Bottom - aRect.Top);
    if (YValue > pageTop + kPageTopSlack && YValue < list.PageBottom) list.PageBottom = YValue;
  }
  return TSectionBase::Draw(canvas, aRect, iMgr, x, xRef, yRef);
}

}  // namespace lark
