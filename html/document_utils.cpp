/*
 * Drawing helpers for the HTML document: measuring text, word-wrapping text inside a rectangle,
 * 3-D frames for placeholders and form controls whose colours depend on printing and on the page
 * background, and stretching bitmaps onto a printer canvas, optionally through a mask that is
 * turned into a clip region row by row. The functions do not depend on one another's state. The
 * drawing ones put back the brush, pen and clip settings they change.
 */
#include "html/document_utils.h"

#include <vector>

#include "html/url_helpers.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/gdi.h"

namespace lark {

void ReplaceCharInString(char oldChar, char newChar, std::string& s) {
  for (char& c : s)
    if (c == oldChar) c = newChar;
}

// `count` is clamped to 0..text.size(). For example, a count of 10 on "abc" measures 3 bytes, and
// a negative count measures nothing.
int TextExtentWidth(TCanvas& canvas, std::string_view text, int count) {
  TSize size;
  const int n = IntMax(0, IntMin(count, static_cast<int>(text.size())));
  GetTextExtentPoint32(canvas, text.data(), n, &size);
  return size.cx;
}

namespace {

// Splits on single spaces only. Runs of blanks give empty pieces, which are dropped, and Trim
// strips other whitespace. For example, "a  b" gives the pieces "a", "" and "b", and so the words
// {"a", "b"}. The loop runs while start equals the size, so the last word is taken.
std::vector<std::string> BlankSeparatedWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) blank = text.size();
    std::string word = Trim(text.substr(start, blank - start));
    if (!word.empty()) words.push_back(std::move(word));
    start = blank + 1;
  }
  return words;
}

}  // namespace

// Greedy wrapping. Words join the current line while it fits; the line is drawn only when the next
// word does not fit, or at the end. The line height is the height of "A", and each line is clipped
// to the rectangle by TextRect.
void WrapTextRect(TCanvas& canvas, int left, int top, std::string_view text, int bottom, int right) {
  const TBrushStyle oldStyle = canvas.Brush().Style;
  canvas.Brush().Style = bsClear;
  SetTextAlign(canvas, TA_LEFT | TA_TOP);
  const int lineHeight = canvas.TextHeight("A");
  const TRect box = Rect(left, top, right, bottom);
  int y = top;
  std::string line;
  auto flush = [&]() {
    canvas.TextRect(box, left, y, line);
    y += lineHeight;
  };
  for (const std::string& word : BlankSeparatedWords(text)) {
    const std::string longer = line.empty() ? word : line + " " + word;
    // An empty line takes the word whatever its width, so an over-wide word gets a line of its own
    // and is clipped.
    if (line.empty() || canvas.TextWidth(longer) <= right - left) {
      line = longer;
      continue;
    }
    // A line that would end below `bottom` is not drawn, and neither are any words after it.
    if (y + lineHeight > bottom) break;
    flush();
    line = word;
  }
  if (!line.empty() && y + lineHeight <= bottom) flush();
  canvas.Brush().Style = oldStyle;
}

bool IsMonochromeDevice(TCanvas& canvas) {
  return GetDeviceCaps(canvas, BITSPIXEL) * GetDeviceCaps(canvas, PLANES) <= 1;
}

namespace {

// Printing counts as white. The system colour clWindow is resolved through ColorToRGB first. A
// literal colour counts as white when its low 24 bits are all set.
bool OnWhitePage(const TPageLook& look) {
  if (look.Printing) return true;
  if (look.Background == clWindow) return (ColorToRGB(clWindow) & 0xFFFFFF) == 0xFFFFFF;
  return (look.Background & 0xFFFFFF) >= 0xFFFFFF;
}

}  // namespace

void DrawRaisedBoxColors(TCanvas& canvas, int left, int top, int right, int bottom, TColor light, TColor dark,
                         bool raised) {
  top = IntMax(top, -200);
  bottom = IntMin(bottom, 3000);
  const TBrushStyle oldStyle = canvas.Brush().Style;
  const TColor oldPen = canvas.Pen().Color;
  canvas.Brush().Style = bsSolid;
  // Raised draws the light pen on the left and top edges and the dark pen on the right and bottom;
  // sunken swaps them. Both are drawn as one path starting at the bottom-left corner.
  canvas.Pen().Color = raised ? light : dark;
  canvas.MoveTo(left, bottom);
  canvas.LineTo(left, top);
  canvas.LineTo(right, top);
  canvas.Pen().Color = raised ? dark : light;
  canvas.LineTo(right, bottom);
  canvas.LineTo(left, bottom);
  canvas.Pen().Color = oldPen;
  canvas.Brush().Style = oldStyle;
}

void DrawRaisedBox(const TPageLook& look, TCanvas& canvas, int left, int top, int right, int bottom,
                   bool raised) {
  TColor light = OnWhitePage(look) ? clSilver : clBtnHighlight;
  TColor dark = clBtnShadow;
  // On a monochrome printer both edges are black, so the box prints as a plain outline.
  if (look.Printing && IsMonochromeDevice(canvas)) light = dark = clBlack;
  DrawRaisedBoxColors(canvas, left, top, right, bottom, light, dark, raised);
}

void DrawControlFrame(TCanvas& canvas, int left, int top, int right, int bottom, bool raised, bool printing) {
  const TBrush oldBrush = canvas.Brush();
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = bsSolid;
  // The fill stops one pixel short of the right and bottom edges, where the frame lines are drawn.
  canvas.FillRect(Rect(left, top, right - 1, bottom - 1));
  canvas.SetBrush(oldBrush);

  const TPen oldPen = canvas.Pen();
  canvas.Pen().Style = psInsideFrame;
  if (printing && IsMonochromeDevice(canvas)) {
    canvas.Pen().Width = 1;
    canvas.Pen().Color = clBlack;
    canvas.MoveTo(left, bottom - 1);
    canvas.LineTo(left, top);
    canvas.LineTo(right - 1, top);
    canvas.LineTo(right - 1, bottom - 1);
    canvas.LineTo(left, bottom - 1);
  } else {
    const TColor topLeft = raised ? clSilver : clBtnShadow;
    const TColor bottomRight = raised ? clBtnShadow : clSilver;
    canvas.Pen().Width = 2;
    canvas.Pen().Color = topLeft;
    canvas.MoveTo(left, bottom - 1);
    canvas.LineTo(left, top);
    canvas.LineTo(right - 1, top);
    canvas.Pen().Color = bottomRight;
    canvas.LineTo(right - 1, bottom - 1);
    canvas.LineTo(left, bottom - 1);
  }
  canvas.SetPen(oldPen);
}

void PrintBitmap(TCanvas& canvas, int x, int y, const TBitmap& bitmap, int w, int h) {
  canvas.StretchDraw(Rect(x, y, x + w, y + h), bitmap);
}

// Each row is scanned for runs of pixels whose RGB differs from the key, and each run becomes a
// rectangle one pixel high. For example, with a white key, row 3 = W B B W B gives (1,3,3,4) and
// (4,3,5,4).
TRegion BitmapToRegion(const TBitmap& bitmap, TColor transparentColor) {
  // Regions are joined every 2000 runs so that no single rectangle list
  // grows with the picture's size.
  constexpr std::size_t kBatch = 2000;
  const TColor key = transparentColor & 0xFFFFFF;
  TRegion result;
  std::vector<TRect> runs;
  auto flushRuns = [&]() {
    if (runs.empty()) return;
    CombineRgn(result, result, ExtCreateRegion(runs), RGN_OR);
    runs.clear();
  };
  for (int y = 0; y < bitmap.Height(); ++y) {
    int x = 0;
    while (x < bitmap.Width()) {
      while (x < bitmap.Width() && (ColorToRGB(bitmap.Pixel(x, y)) & 0xFFFFFF) == key) ++x;
      const int start = x;
      while (x < bitmap.Width() && (ColorToRGB(bitmap.Pixel(x, y)) & 0xFFFFFF) != key) ++x;
      if (x > start) runs.push_back(Rect(start, y, x, y + 1));
      if (runs.size() >= kBatch) flushRuns();
    }
  }
  flushRuns();
  return result;
}

void PrintTransparentBitmap(TCanvas& canvas, int x, int y, int w, int h, const TBitmap& bitmap,
                            const TBitmap& mask) {
  // The size is converted to device pixels because clip regions are in device coordinates, and the
  // mask is stretched to that size so the clip matches the stretched picture.
  if (w <= 0 || h <= 0) return;
  TPoint corners[2] = {Point(x, y), Point(x + w, y + h)};
  LPtoDP(canvas, corners, 2);
  const int deviceW = corners[1].X - corners[0].X;
  const int deviceH = corners[1].Y - corners[0].Y;
  if (deviceW <= 0 || deviceH <= 0) return;

  TBitmap scaledMask(deviceW, deviceH);
  scaledMask.Canvas().StretchDraw(Rect(0, 0, deviceW, deviceH), mask);
  TRegion clip = BitmapToRegion(scaledMask, clWhite);
  OffsetRgn(clip, corners[0].X, corners[0].Y);

  TRegion previous;
  const bool hadClip = GetClipRgn(canvas, previous) == HAS_CLIP_REGION;
  // The clip is intersected with the caller's clip so drawing never passes it, and afterwards the
  // previous clip, or no clip, is selected again.
  if (hadClip) CombineRgn(clip, clip, previous, RGN_AND);
  SelectClipRgn(canvas, &clip);
  canvas.StretchDraw(Rect(x, y, x + w, y + h), bitmap);
  SelectClipRgn(canvas, hadClip ? &previous : nullptr);
}

}  // namespace lark
