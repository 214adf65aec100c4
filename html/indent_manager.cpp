/*
 * Tracks the left and right edges of the text at each Y in one cell. Open blocks' indents live in
 * L and R, relative to LfEdge, and apply only while their owner is CurrentID or when they have no
 * owner; floats live in two TFloatIndents lists. LeftIndent and RightSide take the innermost block
 * or float edge at a Y, and FloatTop and Update use them to place a new float no higher than
 * earlier floats and past float bottoms until it fits. SaveState and RestoreState trim all of
 * these back after a layout that fails part-way.
 */
#include "html/indent_manager.h"

#include <algorithm>

#include "html/document_coordinates.h"
#include "html/floating_object.h"

namespace lark {

void IndentManagerBasic::Clear() {
  L.clear();
  R.clear();
  leftFloats_.Clear();
  rightFloats_.Clear();
  CurrentID = nullptr;
  lastFloatTop_ = kNoFloatTop;
}

// The indents and floats stay; only the edges and the owner change.
void IndentManagerBasic::Reset(int lf, int rt) {
  LfEdge = lf;
  RtEdge = rt;
  CurrentID = nullptr;
}

bool IndentManagerBasic::BlockLeft(int y, int& x) const {
  bool found = false;
  for (const IndentRec& rec : L)
    if (Applies(rec, y) && (!found || rec.X > x)) {
      x = rec.X;
      found = true;
    }
  return found;
}

bool IndentManagerBasic::BlockRight(int y, int& x) const {
  bool found = false;
  for (const IndentRec& rec : R)
    if (Applies(rec, y) && (!found || rec.X < x)) {
      x = rec.X;
      found = true;
    }
  return found;
}

// Edges are found or not: no X stands for "none", so boxes far out to the
// side keep their room.
int IndentManagerBasic::LeftIndent(int y) const {
  int x = 0, edge = 0;
  const bool block = BlockLeft(y, x);
  // With both a block edge and a float edge, the one further into the line wins.
  if (leftFloats_.EdgeAt(y, edge)) x = block ? std::max(x, edge) : edge;
  return SumCoordinates(x, LfEdge);
}

int IndentManagerBasic::RightSide(int y) const {
  int x = 0, edge = 0;
  const bool block = BlockRight(y, x);
  const bool floats = rightFloats_.EdgeAt(y, edge);
  if (floats) x = block ? std::min(x, edge) : edge;
  // With nothing applying, the text runs to RtEdge itself.
  if (!block && !floats) return RtEdge;
  return SumCoordinates(x, LfEdge);
}

int IndentManagerBasic::ImageBottom() const {
  return std::max({0, leftFloats_.LowestBottom(0), rightFloats_.LowestBottom(0)});
}

void IndentManagerBasic::GetClearY(int& cl, int& cr) const {
  cl = SumCoordinates(leftFloats_.LowestBottom(-1), 1);
  cr = SumCoordinates(rightFloats_.LowestBottom(-1), 1);
}

int IndentManagerBasic::GetNextWiderY(int y) const {
  // none lies past every band end, so a minimum equal to none means no float ends below y.
  const int none = IndentRec::kOpen + 1;
  const int next = std::min(leftFloats_.NextBottomBelow(y, none), rightFloats_.NextBottomBelow(y, none));
  return next == none ? y : next;
}

int IndentManagerBasic::FloatTop(int y, int width) const {
  int top = std::max(y, lastFloatTop_);
  int left = 0, right = 0;
  const int blockLeft = BlockLeft(top, left) ? SumCoordinates(left, LfEdge) : LfEdge;
  const int blockRight = BlockRight(top, right) ? SumCoordinates(right, LfEdge) : RtEdge;
  // A float wider than the room without floats could never fit, so it is not pushed down. Example:
  // 500 pixels of room and width 600 keep the float at top.
  if (width > std::int64_t{blockRight} - blockLeft) return top;
  // Each step passes a float bottom, and later floats start no higher.
  while (width > std::int64_t{RightSide(top)} - LeftIndent(top)) {
    const int next = GetNextWiderY(top);
    if (next == top) break;
    top = next;
  }
  return top;
}

int IndentManagerBasic::FloatBottomSince(const TState& state, int none) const {
  int bottom = none;
  for (std::size_t k = state.LeftFloats; k < leftFloats_.Count(); ++k) bottom = std::max(bottom, leftFloats_[k].YB);
  for (std::size_t k = state.RightFloats; k < rightFloats_.Count(); ++k)
    bottom = std::max(bottom, rightFloats_[k].YB);
  return bottom;
}

std::size_t IndentManagerBasic::AddLeft(int x, int y) {
  // X is stored relative to LfEdge, with the band open down to kOpen and owned by CurrentID.
  L.push_back({SumCoordinates(x, -static_cast<std::int64_t>(LfEdge)), y, IndentRec::kOpen, CurrentID, false});
  return L.size() - 1;
}

std::size_t IndentManagerBasic::AddRight(int x, int y) {
  R.push_back({SumCoordinates(x, -static_cast<std::int64_t>(LfEdge)), y, IndentRec::kOpen, CurrentID, false});
  return R.size() - 1;
}

void IndentManagerBasic::DeleteLeft(std::size_t index) {
  if (index < L.size()) L.erase(L.begin() + static_cast<std::ptrdiff_t>(index));
}

void IndentManagerBasic::DeleteRight(std::size_t index) {
  if (index < R.size()) R.erase(R.begin() + static_cast<std::ptrdiff_t>(index));
}

void IndentManagerBasic::RestoreState(const TState& state) {
  // Only trims: what was added since the save goes, earlier entries stay.
  if (L.size() > state.LeftCount) L.resize(state.LeftCount);
  if (R.size() > state.RightCount) R.resize(state.RightCount);
  leftFloats_.Truncate(state.LeftFloats);
  rightFloats_.Truncate(state.RightFloats);
  CurrentID = state.CurrentID;
  lastFloatTop_ = state.LastFloatTop;
}

void IndentManagerBasic::AddFloat(bool left, int x, int yt, int yb) {
  (left ? leftFloats_ : rightFloats_).Add({x, yt, yb});
  // Later floats then start no higher than this one, as FloatTop requires.
  lastFloatTop_ = std::max(lastFloatTop_, yt);
}

int ClearSpace(const IndentManagerBasic& iMgr, int clear, int y) {
  int cl = 0, cr = 0;
  iMgr.GetClearY(cl, cr);
  // Example: left floats ending at 149 give cl 150; at y 100 the room is 150 - 100 - 1 = 49, and
  // at or below the floats it is 0.
  const int left = std::max(0, SumCoordinates(cl, -static_cast<std::int64_t>(y), -1));
  const int right = std::max(0, SumCoordinates(cr, -static_cast<std::int64_t>(y), -1));
  switch (clear) {
    case 1: return left;
    case 2: return right;
    case 3: return std::max(left, right);
    default: return 0;
  }
}

int IndentManager::Update(int y, TFloatingObj& image) {
  // Width and height include the image's spacing; a non-floating image leaves y unchanged.
  const int w = SumCoordinates(image.ImageWidth, image.HSpaceL, image.HSpaceR);
  const int h = SumCoordinates(image.ImageHeight, image.VSpaceT, image.VSpaceB);
  if (!image.Floats()) return y;
  const int top = FloatTop(y, w);
  if (image.ObjAlign == aLeft) {
    // A left float's band runs to x + w, and its picture stands HSpaceL in from x.
    const int x = SumCoordinates(LeftIndent(top), -static_cast<std::int64_t>(LfEdge));
    image.Indent = SumCoordinates(x, image.HSpaceL);
    AddFloat(true, SumCoordinates(x, w), top, SumCoordinates(top, h));
  } else {
    // Example: right side 800, LfEdge 0 and w 120 give x 680, where the band on the right begins.
    const int x = SumCoordinates(RightSide(top), -static_cast<std::int64_t>(LfEdge), -static_cast<std::int64_t>(w));
    image.Indent = SumCoordinates(x, image.HSpaceL);
    AddFloat(false, x, top, SumCoordinates(top, h));
  }
  return top;
}

void IndentManager::AddFloatBlock(int y, int x, int height, TFloatSide side) {
  // x becomes relative to LfEdge, as every float's edge is stored.
  AddFloat(side == TFloatSide::Left, SumCoordinates(x, -static_cast<std::int64_t>(LfEdge)), y,
           SumCoordinates(y, height));
}

}  // namespace lark
