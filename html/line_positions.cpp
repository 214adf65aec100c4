/*
 * Measures the X of bytes within a paragraph's laid-out lines without walking from the start of
 * long ones. The section keeps extent marks, recorded lazily at character starts about
 * kMarkSpacing bytes apart, each holding the paragraph's accumulated width up to it; ExtentAt adds
 * the width from the nearest mark. TLinePositions restarts at a mark near the byte or X asked
 * about, subtracts base_ (the extent at the line's start) and measures forward piece by piece. It
 * keeps the X of bytes from_ through measured_ in x_, with the justification shift already added.
 */
#include "html/line_positions.h"

#include <algorithm>
#include <string_view>

#include "html/document_coordinates.h"
#include "html/paragraph_section.h"
#include "platform/core/code_page.h"
#include "platform/graphics/gdi.h"

namespace lark {

namespace {

// Bytes one measuring call takes at least while walking a line: few calls,
// little measured past what is asked for.
constexpr int kWalkPiece = 256;

}  // namespace

// A character's length is decoded only within its font run, with the run's code page or UTF-8
// where no run covers it. The view ends at the run's end, or at least one byte past index. An
// object byte is one character, and a decode of zero length still advances one byte.
int TSection::CharEnd(int index) const {
  if (Buff[static_cast<std::size_t>(index)] == kObjectChar) return index + 1;
  const TFontObj* run = Fonts.GetFontObjAt(index);
  const int runStart = run ? run->Pos : 0;
  const int runEnd = runStart + Fonts.GetFontCountAt(runStart, Len);
  const std::string_view text(Buff.data(), static_cast<std::size_t>(std::max(runEnd, index + 1)));
  return index + static_cast<int>(
                     std::max<std::size_t>(1, DecodeChar(text, static_cast<std::size_t>(index),
                                                         run ? run->CodePage() : CP_UTF8).Length));
}

int TSection::CharStartFrom(int from, int target) const {
  if (target >= Len) return Len;
  if (target <= from) return from;
  const TFontObj* run = Fonts.GetFontObjAt(target);
  const int codePage = run ? run->CodePage() : CP_UTF8;
  int start = 0;
  // Outside double-byte code pages a start is found by looking back from target. In a double-byte
  // page a trail byte can look like a lead byte, so starts are walked forward from the later of
  // from and the run's start.
  if (!IsDoubleByteCodePage(ResolveCodePage(codePage))) {
    start = CharStartAtOrBefore(target);
  } else {
    start = std::max(from, run ? run->Pos : 0);
    for (int next = CharEnd(start); next <= target; next = CharEnd(start)) start = next;
  }
  // The result always lies past from. When no start falls in (from, target], the character after
  // from is taken, which may end past target. Example: with a two-byte character at 10, from 10
  // and target 11 give 12.
  return start > from ? start : CharEnd(from);
}

// Adds object widths byte by byte and measures text in PieceEnd-bounded pieces, each with its own
// font selected. The bytes measured are counted in placedBytes_.
std::int64_t TSection::SpanWidth(TCanvas& canvas, int from, int to) {
  std::int64_t width = 0;
  for (int i = from; i < to;) {
    if (Buff[static_cast<std::size_t>(i)] == kObjectChar) {
      width += ObjectWidth(i);
      ++i;
      continue;
    }
    const int end = PieceEnd(i, to);
    Fonts.GetFontObjAt(i)->Select(canvas);
    TSize size;
    GetTextExtentExPoint(canvas, Buff.data() + i, end - i, 0, nullptr, nullptr, &size);
    placedBytes_ += static_cast<std::size_t>(end - i);
    width += size.cx;
    i = end;
  }
  return width;
}

void TSection::RecordMarks(TCanvas& canvas, bool fromExtents) {
  marks_.clear();
  marksValid_ = true;
  // A section no longer than kMarkSpacing keeps no marks, so ExtentAt measures it from its start.
  if (Len <= kMarkSpacing) {
    marks_.shrink_to_fit();
    return;
  }
  // Stored extents are used only when they hold Len + 1 values, one per byte boundary. Otherwise
  // widths are measured and accumulated span by span.
  fromExtents = fromExtents && extents_.size() == static_cast<std::size_t>(Len) + 1;
  std::int64_t extent = 0;
  for (int at = 0;;) {
    const int next = CharStartFrom(at, at + kMarkSpacing);
    if (next >= Len) break;
    extent = fromExtents ? extents_[static_cast<std::size_t>(next)] : extent + SpanWidth(canvas, at, next);
    marks_.push_back({next, extent});
    at = next;
  }
}

std::int64_t TSection::ExtentAt(TCanvas& canvas, int i) {
  if (!marksValid_) RecordMarks(canvas, false);
  // Uses the last mark whose Index is at most i. Before the first mark, the width is measured from
  // 0.
  const auto after =
      std::upper_bound(marks_.begin(), marks_.end(), i, [](int index, const TExtentMark& m) { return index < m.Index; });
  if (after == marks_.begin()) return SpanWidth(canvas, 0, i);
  const TExtentMark& mark = *(after - 1);
  return mark.Extent + SpanWidth(canvas, mark.Index, i);
}

TLinePositions::TLinePositions(TSection& section, TCanvas& canvas, const LineRec& line)
    : s_(section),
      canvas_(canvas),
      line_(line),
      end_(line.Start + line.Ln),
      justified_(line.Spaces > 0 && line.Extra > 0) {
  // Only a long line gets a base, and its X values are paragraph extents minus it. A short line is
  // always measured from its start, where plain_ is 0.
  if (line.Ln > kMarkSpacing) base_ = s_.ExtentAt(canvas, line.Start);
  Restart(line.Start);
}

std::int64_t TLinePositions::ShiftAfter(int blanks) const {
  if (!justified_) return 0;
  // As the device spreads it: each blank Extra div Spaces, the first Extra
  // mod Spaces one pixel more.
  const std::int64_t b = std::min(blanks, line_.Spaces);
  // Example: Extra 10 over 4 Spaces gives 2 each, and the first 2 blanks get 1 more. After 3
  // blanks the shift is 3*2 + 2 = 8; after all 4 it is 10.
  return b * (line_.Extra / line_.Spaces) + std::min<std::int64_t>(b, line_.Extra % line_.Spaces);
}

void TLinePositions::Restart(int from) {
  from_ = measured_ = from;
  plain_ = from == line_.Start ? 0 : s_.ExtentAt(canvas_, from) - base_;
  // Blanks before from are counted so that bytes measured later carry the shift of the skipped
  // part.
  blanks_ = justified_ ? static_cast<int>(std::count(s_.Buff.begin() + line_.Start, s_.Buff.begin() + from, ' ')) : 0;
  x_.assign(1, ClampCoordinate(plain_ + ShiftAfter(blanks_)));
}

void TLinePositions::SeekIndex(int i) {
  // Short lines, or sections without marks, are measured from the line's start. Staying put when
  // already there keeps the X values measured so far.
  if (line_.Ln <= kMarkSpacing || s_.marks_.empty()) {
    if (from_ != line_.Start) Restart(line_.Start);
    return;
  }
  const auto& marks = s_.marks_;
  const auto after = std::upper_bound(marks.begin(), marks.end(), i,
                                      [](int index, const TSection::TExtentMark& m) { return index < m.Index; });
  // A mark at or before the line's start lies on an earlier line, so the line's start is used.
  const int from = after != marks.begin() && (after - 1)->Index > line_.Start ? (after - 1)->Index : line_.Start;
  if (from != from_) Restart(from);
}

void TLinePositions::SeekX(int x) {
  if (line_.Ln <= kMarkSpacing || s_.marks_.empty()) {
    if (from_ != line_.Start) Restart(line_.Start);
    return;
  }
  const auto& marks = s_.marks_;
  const auto byIndex = [](const TSection::TExtentMark& m, int index) { return m.Index < index; };
  const auto first = std::upper_bound(marks.begin(), marks.end(), line_.Start,
                                      [](int index, const TSection::TExtentMark& m) { return index < m.Index; });
  // Only marks strictly inside the line are candidates: first lies past its start and last at its
  // end.
  const auto last = std::lower_bound(first, marks.end(), end_, byIndex);
  // A mark surely left of x even with the whole justification before it.
  const std::int64_t reach = std::int64_t{x} - (justified_ ? line_.Extra : 0);
  // Extents grow along the marks, so the partition point is just past the last mark whose plain X
  // is at most reach.
  const auto past = std::partition_point(first, last, [&](const TSection::TExtentMark& m) {
    return m.Extent - base_ <= reach;
  });
  const int from = past != first ? (past - 1)->Index : line_.Start;
  if (from != from_) Restart(from);
}

void TLinePositions::MeasureTo(int i) {
  const std::string& buff = s_.Buff;
  while (measured_ < std::min(i, end_)) {
    const int m = measured_;
    if (buff[static_cast<std::size_t>(m)] == kObjectChar) {
      plain_ += s_.ObjectWidth(m);
      // An object takes one byte and its width; the value pushed is the X of the byte after it.
      x_.push_back(ClampCoordinate(plain_ + ShiftAfter(blanks_)));
      measured_ = m + 1;
      continue;
    }
    // A piece runs at least kWalkPiece bytes, or to i when that is farther. It ends at a character
    // start within the line and is cut by PieceEnd.
    const int end = s_.PieceEnd(m, s_.CharStartFrom(m, std::min(end_, std::max(i, m + kWalkPiece))));
    const int n = end - m;
    s_.Fonts.GetFontObjAt(m)->Select(canvas_);
    scratch_.resize(static_cast<std::size_t>(n));
    TSize size;
    GetTextExtentExPoint(canvas_, buff.data() + m, n, 0, nullptr, scratch_.data(), &size);
    s_.placedBytes_ += static_cast<std::size_t>(n);
    const std::size_t at = x_.size();
    x_.resize(at + static_cast<std::size_t>(n));
    int* x = x_.data() + at;
    // scratch_[k] is the width through byte k, so x[k] is the X of byte m + k + 1. A blank counted
    // here therefore shifts the bytes after it, not itself.
    for (int k = 0; k < n; ++k) {
      if (justified_ && buff[static_cast<std::size_t>(m + k)] == ' ') ++blanks_;
      x[k] = ClampCoordinate(plain_ + scratch_[static_cast<std::size_t>(k)] + ShiftAfter(blanks_));
    }
    plain_ += size.cx;
    measured_ = end;
  }
}

int TLinePositions::X(int i) {
  // Far ahead or behind: start again from the mark before it.
  if (i < from_ || i > measured_ + 2 * kMarkSpacing) SeekIndex(i);
  MeasureTo(i);
  // Bytes past the line's end get the end's X, since measuring stops there.
  return x_[static_cast<std::size_t>(std::min(i, measured_) - from_)];
}

int TLinePositions::NextChar(int i) const { return std::min(s_.CharEnd(i), end_); }

int TLinePositions::FirstEndingPast(int left, int limit) {
  SeekX(left);
  // SeekX leaves from_ at a character start left of left, so walking characters from it finds the
  // first whose right edge passes left.
  for (int p = std::max(from_, line_.Start); p < limit;) {
    const int next = NextChar(p);
    if (X(next) > left) return p;
    p = next;
  }
  return limit;
}

int TLinePositions::FirstStartingAtOrPast(int right, int from, int limit) {
  if (from >= limit) return limit;
  if (X(from) >= right) return from;
  // X never falls along a line and stays put across a character's bytes, so
  // the first byte at or past `right` is a character start: a binary search
  // of each measured piece finds it, with nothing decoded on the way.
  for (int searched = from + 1;;) {
    const int reach = std::min(measured_, limit);
    const auto begin = x_.begin() + (searched - from_);
    const auto end = x_.begin() + (reach - from_) + 1;
    // Each round searches, up to limit and including it, the X values not yet searched. A hit may
    // therefore be limit itself.
    if (const auto hit = std::lower_bound(begin, end, right); hit != end)
      return from_ + static_cast<int>(hit - x_.begin());
    // If measuring has reached the line's end or limit without a hit, the answer is limit.
    if (reach >= std::min(limit, end_)) return limit;
    searched = reach + 1;
    MeasureTo(reach + 1);  // the next piece
  }
}

}  // namespace lark
