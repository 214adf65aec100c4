/*
 * Paints a paragraph section's lines and answers hit tests, caret placement and clipboard copies
 * over them. Draw picks the lines that show, or those of the printed page, moving the page's
 * bottom above a line it would cut. DrawLine then draws only the characters meeting the visible
 * band of X, located through TLinePositions. Inline objects and form controls are drawn or placed
 * at their X, while floating objects are queued on the list's DrawList. Draw stores its X in
 * drawX_, which GetURL, FindCursor and CursorToXY use to turn window X into line X.
 */
#include <algorithm>
#include <cstring>

#include "html/form_control_image.h"
#include "html/image_obj.h"
#include "html/indent_manager.h"
#include "html/line_positions.h"
#include "html/paragraph_section.h"
#include "html/section_list.h"
#include "html/text_collector.h"
#include "platform/core/code_page.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/region.h"

namespace lark {

namespace {

// Characters at the end of a line that are neither drawn nor measured.
int VisibleLength(const std::string& buff, const std::string* brk, const LineRec& line) {
  int visible = line.Ln;
  while (visible > 0) {
    const int i = line.Start + visible - 1;
    // A trailing break character is always dropped. A trailing blank is dropped unless Brk exists
    // and holds 'n' at its byte, so without Brk every trailing blank goes.
    if (buff[i] != kBreakChar && !(buff[i] == ' ' && (!brk || (*brk)[i] != 'n'))) break;
    --visible;
  }
  return visible;
}

// Glyphs may reach past their advance (italics, accents): characters this
// close to the band are drawn too, so a paint of part of a line inks what a
// paint of all of it would. At least this many pixels, else the line's height.
constexpr int kMinInkMargin = 8;
// A band drawn of a line never takes more bytes than this per pixel of its
// width (besides a mark's stretch): what a flood of characters without
// width, which stack on one another, may cost a paint.
constexpr int kMaxBytesPerPixel = 32;

}  // namespace

// A linear scan that gives a line of zero height one pixel, so y can still hit it; -1 when no line
// holds y.
int TSection::LineAt(int y) const {
  for (std::size_t k = 0; k < lines_.size(); ++k)
    if (y >= lines_[k].Y && y < lines_[k].Y + std::max(lines_[k].Height(), 1)) return static_cast<int>(k);
  return -1;
}

void TSection::DrawPiece(TCanvas& canvas, const TFontObj& run, int start, int end, int x, int baseline,
                         TLinePositions& at, bool justified, bool selected) {
  if (run.Hidden) return;
  TSectionList& list = *ParentSectionList;
  run.Select(canvas);
  TColor textColor = run.Font().Color();
  // When printing in monochrome black, any text colour but white turns black. White text stays
  // white.
  if (list.IsCopy && list.PrintMonochromeBlack && GetDeviceCaps(canvas, NUMCOLORS) < 3 &&
      IsMonochromeDevice(canvas) && (ColorToRGB(textColor) & 0xFFFFFF) != 0xFFFFFF)
    textColor = clBlack;
  // Selected text is drawn on its own text colour, in the run's background or the RGB inverse of
  // the text colour. Example: text 0x0000FF is drawn in 0xFFFF00.
  if (selected) {
    SetBkMode(canvas, OPAQUE);
    SetBkColor(canvas, textColor);
    canvas.Font().SetColor(run.BgColor() != clNone ? run.BgColor()
                                                   : TColor((ColorToRGB(textColor) & 0xFFFFFF) ^ 0xFFFFFF));
  } else if (run.BgColor() != clNone) {
    SetBkMode(canvas, OPAQUE);
    SetBkColor(canvas, run.BgColor());
    canvas.Font().SetColor(textColor);
  } else {
    SetBkMode(canvas, TRANSPARENT);
    canvas.Font().SetColor(textColor);
  }
  int shift = 0;
  // Superscript rises by a third of the font height; subscript drops by half the descent plus one.
  if (run.SScript == TScript::Super) shift = -(run.FontHeight / 3);
  if (run.SScript == TScript::Sub) shift = run.Descent / 2 + 1;
  int i = start;
  while (i < end) {
    // Justified text is drawn word by word at the positions the line gives.
    int stop = end;
    // Without justification the whole piece goes in one TextOut with the device's own advances.
    // With it, each word and its trailing blank start at the X the line gives, so the spread
    // shows.
    if (justified)
      if (const void* blank = std::memchr(Buff.data() + i, ' ', static_cast<std::size_t>(end - i)))
        stop = static_cast<int>(static_cast<const char*>(blank) - Buff.data()) + 1;
    TextOut(canvas, SumCoordinates(x, at.X(i)), baseline + shift, Buff.data() + i, stop - i);
    list.DrawnTextBytes += static_cast<std::size_t>(stop - i);
    i = stop;
  }
}

// By default the control's bottom sits on the baseline; aTop and aMiddle align it to the line's
// top or middle. A print copy draws the control's image, while the screen moves the live control
// and marks it shown.
void TSection::DrawControl(TCanvas& canvas, TFormControlObj& control, int x, const LineRec& line, int baseline) {
  TSectionList& list = *ParentSectionList;
  int y = baseline - control.Height();  // baseline and bottom
  if (control.FormAlign == aTop) y = line.Y + line.SpaceBefore;
  if (control.FormAlign == aMiddle) y = line.Y + (line.Height() - control.Height()) / 2;
  if (list.IsCopy) {
    control.Draw(canvas, x, y - list.YOff);
  } else {
    control.PlaceControl(x, y - list.YOff);
    control.ShowIt = true;
  }
}

void TSection::DrawLine(TCanvas& canvas, LineRec& line, int x, int y, int bandLeft, int bandRight) {
  TSectionList& list = *ParentSectionList;
  const int lineX = x + line.LineIndent;
  line.DrawXX = lineX;
  line.DrawY = y;
  // baseline is in window Y for text. docBaseline is in layout Y for objects and controls, which
  // subtract YOff themselves.
  const int baseline = y + line.SpaceBefore + line.LineHt - line.Descent;
  const int docBaseline = line.Y + line.SpaceBefore + line.LineHt - line.Descent;
  const int end = line.Start + VisibleLength(Buff, Brk.get(), line);
  // Only the characters that meet the band (in the line's own X) are drawn.
  const int margin = std::max(line.LineHt, kMinInkMargin);
  // The band is moved into the line's own X and widened by the ink margin. Example: bandLeft 100,
  // lineX 40 and LineHt 20 give a margin of 20 and a left of 40.
  const int left = SumCoordinates(bandLeft, -std::int64_t{lineX}, -std::int64_t{margin});
  const int right = SumCoordinates(bandRight, -std::int64_t{lineX}, margin);
  TLinePositions at(*this, canvas, line);
  const int first = at.FirstEndingPast(left, end);
  // Example: a band 50 pixels wide allows kMarkSpacing + 1600 bytes past first.
  const std::int64_t most = kMarkSpacing + std::int64_t{kMaxBytesPerPixel} * std::max(0, right - left);
  const int last = at.FirstStartingAtOrPast(right, first, static_cast<int>(std::min<std::int64_t>(end, first + most)));
  const bool justified = line.Spaces > 0 && line.Extra > 0;
  // Selection bounds are relative to the section's buffer. On a copy both are 0, so nothing counts
  // as selected.
  const int selB = list.IsCopy ? 0 : list.SelB - StartCurs;
  const int selE = list.IsCopy ? 0 : list.SelE - StartCurs;
  int i = first;
  while (i < last) {
    // Controls are drawn or placed here. Floating objects are skipped, being queued by Draw, and
    // only inline objects are drawn at their X.
    if (Buff[i] == kObjectChar) {
      const int objectX = SumCoordinates(lineX, at.X(i));
      if (TFormControlObj* control = ControlAt(i)) {
        DrawControl(canvas, *control, objectX + control->HSpaceL, line, docBaseline);
      } else if (TFloatingObj* object = ObjectAt(i); object && !object->Floats()) {
        object->Draw(canvas, objectX + object->HSpaceL, line.Y, docBaseline, Fonts.GetFontObjAt(i));
      }
      ++i;
      continue;
    }
    const TFontObj* run = Fonts.GetFontObjAt(i);
    // A piece is cut at the selection's edges so that each DrawPiece call has one selection state.
    int stop = PieceEnd(i, last);
    const bool selected = i >= selB && i < selE;
    if (selected) stop = std::min(stop, selE);
    else if (selB > i && selB < stop) stop = selB;
    DrawPiece(canvas, *run, i, stop, lineX, baseline, at, justified, selected);
    i = stop;
  }
  // Controls outside first..last are still placed, so their windows stay where a full paint would
  // put them.
  PlaceControlsOutside(canvas, line, at, lineX, first, last);
}

void TSection::PlaceControlsOutside(TCanvas& canvas, const LineRec& line, TLinePositions& at, int lineX, int first,
                                    int last) {
  // A control's window shows wherever the band is: it is placed even when
  // the band misses it, as a paint of the whole line would.
  const int docBaseline = line.Y + line.SpaceBefore + line.LineHt - line.Descent;
  // The binary search requires FormControls to be ordered by Pos. The walk stops at the line's
  // end, and controls already drawn in first..last are skipped.
  auto it = std::lower_bound(FormControls.begin(), FormControls.end(), line.Start,
                             [](const TFormControlObj* control, int pos) { return control->Pos < pos; });
  for (; it != FormControls.end() && (*it)->Pos < line.Start + line.Ln; ++it) {
    TFormControlObj& control = **it;
    if (control.Pos >= first && control.Pos < last) continue;
    DrawControl(canvas, control, SumCoordinates(lineX, at.X(control.Pos), control.HSpaceL), line, docBaseline);
  }
}

int TSection::Draw(TCanvas& canvas, const TRect& aRect, IndentManager& iMgr, int x, int, int) {
  TSectionList& list = *ParentSectionList;
  // Hit tests and caret queries read drawX_ later to map window X to line X.
  drawX_ = x;
  const int top = ContentTop - list.YOff;
  // An empty section, or one outside the rectangle, draws nothing but still reports its bottom.
  if (Len == 0 || top > aRect.Bottom || top + DrawHeight < aRect.Top) return ContentTop + SectionHeight;
  // Text alignment, font and background mode are saved here and restored after the lines are
  // drawn.
  const unsigned oldAlign = SetTextAlign(canvas, TA_BASELINE | TA_LEFT);
  const TFont oldFont = canvas.Font();
  const int oldBkMode = GetBkMode(canvas);
  // The band of X that shows: the paint's rectangle on screen; on a printing
  // copy whatever the canvas's clip lets through, the page's margins too.
  TRect band;
  // An empty clip leaves an empty band. On screen the band is then narrowed to the paint's
  // rectangle.
  if (GetClipBox(canvas, band) == NULLREGION) band = TRect{};
  if (!list.IsCopy) {
    band.Left = std::max(band.Left, aRect.Left);
    band.Right = std::min(band.Right, aRect.Right);
  }
  auto first = lines_.begin();
  if (list.IsCopy) {
    // A page draws its own lines only: those of earlier pages would stay in
    // a PDF's text under the clip, and a long section would cost each page
    // all its lines. Lines stack, so their bottoms rise in order.
    const std::int64_t pageTop = std::int64_t{list.YOff} + aRect.Top;
    first = std::partition_point(lines_.begin(), lines_.end(), [pageTop](const LineRec& line) {
      return std::int64_t{line.Y} + line.Height() <= pageTop;
    });
  }
  for (auto it = first; it != lines_.end(); ++it) {
    LineRec& line = *it;
    const int lineTop = line.Y - list.YOff;
    const int height = line.Height();
    if (list.IsCopy) {
      // On a copy a line straddling PageBottom, shorter than a page and not under a fixed bottom,
      // moves PageBottom up to its top and is left for the next page. A taller line is drawn
      // across the break.
      if (line.Y >= list.PageBottom) break;  // the next page's
      const int pageHeight = aRect.Bottom - aRect.Top;
      if (line.Y < list.PageBottom && line.Y + height > list.PageBottom && height < pageHeight &&
          !list.PageBottomFixed) {
        list.PageBottom = line.Y;
        break;
      }
    } else if (lineTop + std::max(height, line.LineImgHt) < aRect.Top || lineTop > aRect.Bottom) {
      continue;
    }
    if (line.Ln > 0) DrawLine(canvas, line, x, lineTop, band.Left, band.Right);
  }
  // Laid-out floating objects are queued on DrawList with their left edge from the indent manager,
  // not drawn here.
  for (const auto& object : Images)
    if (object->Floats() && object->YValue != kNotLaidOut)
      list.DrawList.push_back({object.get(), iMgr.LfEdge + object->Indent, object->YValue, Fonts.GetFontObjAt(object->Pos)});
  SetTextAlign(canvas, oldAlign);
  SetBkMode(canvas, oldBkMode);
  canvas.SetFont(oldFont);
  return ContentTop + SectionHeight;
}

TGuResultType TSection::GetURL(TCanvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& urlTarget,
                               TFormControlObj*& formControl, std::string& title) {
  TSectionList& list = *ParentSectionList;
  TGuResultType result = 0;
  auto takeLink = [&](TFontObj* run) {
    if (!run || !run->IsLink()) return;
    urlTarget = std::make_unique<TUrlTarget>();
    urlTarget->Assign(run->UrlTarget());
    list.ActiveLink = run;
    result |= guUrl;
  };
  // Objects are tested first, and the first hit decides the result. An image with a form control
  // reports the control and the point relative to the image. Another image answers through its own
  // GetURL, and any other object takes its font run's link.
  for (const auto& object : Images) {
    if (!object->HitArea().Contains(Point(x, y))) continue;
    title = !object->Title.empty() ? object->Title : object->Alt;
    if (!title.empty()) result |= guTitle;
    list.ActiveImage = object.get();
    TFontObj* run = Fonts.GetFontObjAt(object->Pos);
    if (const auto* image = dynamic_cast<const TImageObj*>(object.get()); image && image->MyFormControl) {
      formControl = image->MyFormControl;
      image->MyFormControl->XTmp = x - image->DrawXX;
      image->MyFormControl->YTmp = y - image->DrawYY;
    } else if (image) {
      if (image->GetURL(x - image->DrawXX, y - image->DrawYY, run, urlTarget)) {
        result |= guUrl;
        if (run && run->IsLink()) list.ActiveLink = run;
      }
    } else {
      takeLink(run);
    }
    return result;
  }
  // For text, the hit character is the first whose right edge passes x. The result is zero left of
  // the indent, past the line's characters or over an object.
  const int k = LineAt(y);
  if (k < 0) return 0;
  const LineRec& line = lines_[static_cast<std::size_t>(k)];
  const int lineX = drawX_ + line.LineIndent;
  if (x < lineX) return 0;
  TLinePositions at(*this, canvas, line);
  const int end = line.Start + line.Ln;
  const int i = at.FirstEndingPast(x - lineX, end);
  if (i >= end || at.X(i) > x - lineX || Buff[i] == kObjectChar) return 0;
  TFontObj* run = Fonts.GetFontObjAt(i);
  takeLink(run);
  if (run && !run->Title().empty()) {
    title = run->Title();
    result |= guTitle;
  }
  return result;
}

bool TSection::PtInObject(int x, int y, TObject*& obj, int& ix, int& iy) {
  for (const auto& object : Images)
    if (object->HitArea().Contains(Point(x, y))) {
      obj = object.get();
      ix = x - object->DrawXX;
      iy = y - object->DrawYY;
      return true;
    }
  return false;
}

// Returns -1 without lines. A y on no line takes the last line, and zero-length lines are passed
// back over.
int TSection::FindCursor(TCanvas& canvas, int x, int y, int& xr, int& yr, int& caretHt, bool& inText) {
  if (lines_.empty()) return -1;
  int k = LineAt(y);
  if (k < 0) k = static_cast<int>(lines_.size()) - 1;
  while (k > 0 && lines_[static_cast<std::size_t>(k)].Ln == 0) --k;  // not a clearing spacer
  const LineRec& line = lines_[static_cast<std::size_t>(k)];
  const int lineX = drawX_ + line.LineIndent;
  TLinePositions at(*this, canvas, line);
  const int end = line.Start + VisibleLength(Buff, Brk.get(), line);
  yr = line.Y + line.SpaceBefore;
  caretHt = line.LineHt;
  inText = x >= lineX && x < SumCoordinates(lineX, at.X(end));
  int i = line.Start;
  if (x >= lineX) {
    // The caret goes before the character under x, or after it past its middle.
    i = at.FirstEndingPast(x - lineX, end);
    if (i < end) {
      const int next = std::min(at.NextChar(i), end);
      // Example: a character spanning X 10 to 20 with x at 15 puts the caret after it.
      if (x - lineX >= (std::int64_t{at.X(i)} + at.X(next)) / 2) i = next;
    }
  }
  xr = SumCoordinates(lineX, at.X(i));
  return StartCurs + i;
}

const LineRec* TSection::LineHolding(int cursor) const {
  const int i = cursor - StartCurs;
  if (i < 0 || i > Len) return nullptr;
  for (const LineRec& line : lines_) {
    if (line.Ln == 0 || i < line.Start || i > line.Start + line.Ln) continue;
    if (i == line.Start + line.Ln && i < Len) continue;  // the next line's start
    return &line;
  }
  return nullptr;
}

bool TSection::CursorToXY(TCanvas& canvas, int cursor, int& x, int& y) {
  const LineRec* line = LineHolding(cursor);
  if (!line) return false;
  TLinePositions at(*this, canvas, *line);
  x = SumCoordinates(drawX_, line->LineIndent, at.X(cursor - StartCurs));
  y = line->Y + line->SpaceBefore;
  return true;
}

bool TSection::LineTopAt(int cursor, int& y) const {
  const LineRec* line = LineHolding(cursor);
  if (!line) return false;
  y = line->Y;
  return true;
}

void TSection::CopyToClipboard() {
  TSectionList& list = *ParentSectionList;
  SelTextCount* collector = list.ClipBuf;
  if (!collector) return;
  for (const LineRec& line : lines_) {
    if (line.Ln == 0) continue;
    const int lineStart = StartCurs + line.Start;
    const int lineEnd = lineStart + line.Ln;
    if (lineEnd <= list.SelB || lineStart >= list.SelE) continue;
    // When the selection starts at or before the line, its indent becomes three blanks per 35
    // pixels. Example: an indent of 80 gives two groups.
    if (list.SelB <= lineStart)
      for (int blanks = line.LineIndent / 35; blanks > 0; --blanks) collector->AddText("   ", CP_UTF8);
    int i = std::max(list.SelB, lineStart) - StartCurs;
    const int end = std::min(list.SelE, lineEnd) - StartCurs;
    while (i < end) {
      const TFontObj* run = Fonts.GetFontObjAt(i);
      // Text is added run by run, each with its font's code page.
      const int stop = std::min(end, i + Fonts.GetFontCountAt(i, Len));
      collector->AddText(std::string_view(Buff).substr(static_cast<std::size_t>(i), static_cast<std::size_t>(stop - i)),
                         run->CodePage());
      i = stop;
    }
    // A line break is added only when the selection reaches the line's end.
    if (list.SelE >= lineEnd) collector->AddText("\r\n", CP_UTF8);
  }
}

}  // namespace lark
