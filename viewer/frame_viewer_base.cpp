/*
 * Holds the display settings shared by every frame viewer and passes each change on to all viewers
 * through ForEachViewer, while ApplySettings copies every stored setting and event handler onto
 * one viewer. Focus, copy, select-all and find go to ActiveViewer(), so they do nothing, or return
 * false, when there is none. Busy state comes from the processing flag and the list of busy
 * viewers. Each change to either reads Busy() before and after, and OnProcessing fires only when
 * that answer differs.
 */
#include "viewer/frame_viewer_base.h"

#include <algorithm>

#include "platform/core/string_routines.h"
#include "platform/windows/messages.h"

namespace lark {
namespace {

// The clipboard buffer the copy fills; a selection this long would be cut.
constexpr int kClipboardBufferBytes = 32000;

}  // namespace

// Answering WM_ERASEBKGND with 1 marks the background as erased without painting it. Every other
// message goes on to TWinControl.
void TFrameViewerBase::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return;
  }
  TWinControl::WndProc(message);
}

TFVBase::TFVBase(TComponent* owner) : TFrameViewerBase(owner) {}

// ViewerCount() is read again on each pass, and null slots from Viewers(i) are skipped.
void TFVBase::ForEachViewer(const std::function<void(THTMLViewer&)>& action) const {
  for (int i = 0; i < ViewerCount(); ++i)
    if (THTMLViewer* viewer = Viewers(i)) action(*viewer);
}

// Matches by pointer only, against the viewers listed right now.
bool TFVBase::IsOwnViewer(const THTMLViewer* viewer) const {
  for (int i = 0; i < ViewerCount(); ++i)
    if (Viewers(i) == viewer) return true;
  return false;
}

// Falls back to focusing this control itself when there is no active viewer or it cannot take
// focus.
void TFVBase::SetFocus() {
  THTMLViewer* viewer = ActiveViewer();
  if (viewer && viewer->CanFocus())
    viewer->SetFocus();
  else
    TFrameViewerBase::SetFocus();
}

// An empty selection does nothing. std::abs lets a negative selection length be checked the same
// way: a length of 32000 or -32000 throws, while 31999 copies.
void TFVBase::CopyToClipboard() {
  THTMLViewer* viewer = ActiveViewer();
  if (!viewer || viewer->GetSelLength() == 0) return;
  if (std::abs(viewer->GetSelLength()) >= kClipboardBufferBytes)
    throw EBufferTooSmall("Selected text exceeds buffer size");
  viewer->CopyToClipboard();
}

void TFVBase::SelectAll() {
  if (THTMLViewer* viewer = ActiveViewer()) viewer->SelectAll();
}

bool TFVBase::Find(const std::string& text, bool matchCase) {
  THTMLViewer* viewer = ActiveViewer();
  return viewer && viewer->Find(text, matchCase);
}

bool TFVBase::InsertImage(THTMLViewer* viewer, const std::string& src, TMemoryStream& stream) {
  // The application may answer for a viewer a later page has dropped.
  if (!IsOwnViewer(viewer)) return false;
  // An exception from the viewer's InsertImage is reported as false instead of being passed on.
  try {
    return viewer->InsertImage(src, stream);
  } catch (const std::exception&) {
    return false;
  }
}

void TFVBase::SetViewerCursor(TCursor cursor) {
  cursor_ = cursor;
  ForEachViewer([cursor](THTMLViewer& v) { v.SetCursor(cursor); });
}

// A change made while Busy() is dropped, not queued: the stored value stays as it was, so calling
// again later with the same value still applies it.
void TFVBase::SetViewImages(bool value) {
  if (value == viewImages_ || Busy()) return;
  viewImages_ = value;
  ForEachViewer([value](THTMLViewer& v) { v.SetViewImages(value); });
}

void TFVBase::SetImageCacheCount(int count) {
  if (count == imageCacheCount_ || Busy()) return;
  imageCacheCount_ = count;
  ForEachViewer([count](THTMLViewer& v) { v.SetImageCacheCount(count); });
}

void TFVBase::SetNoSelect(bool value) {
  if (value == noSelect_) return;
  noSelect_ = value;
  ForEachViewer([value](THTMLViewer& v) { v.SetNoSelect(value); });
}

void TFVBase::SetDefBackground(TColor color) {
  if (color == defBackground_) return;
  defBackground_ = color;
  ForEachViewer([color](THTMLViewer& v) { v.SetDefBackground(color); });
  // The control's own color follows the default background as well.
  SetColor(color);
}

void TFVBase::SetDefFontName(const std::string& name) {
  if (SameText(name, defFontName_)) return;
  defFontName_ = name;
  ForEachViewer([&name](THTMLViewer& v) { v.DefFontName = name; });
}

void TFVBase::SetDefPreFontName(const std::string& name) {
  if (SameText(name, defPreFontName_)) return;
  defPreFontName_ = name;
  ForEachViewer([&name](THTMLViewer& v) { v.SetDefPreFontName(name); });
}

void TFVBase::SetDefFontSize(int size) {
  if (size == defFontSize_) return;
  defFontSize_ = size;
  ForEachViewer([size](THTMLViewer& v) { v.SetDefFontSize(size); });
}

void TFVBase::SetDefFontColor(TColor color) {
  if (color == defFontColor_) return;
  defFontColor_ = color;
  ForEachViewer([color](THTMLViewer& v) { v.DefFontColor = color; });
}

void TFVBase::SetDefHotSpotColor(TColor color) {
  if (color == defHotSpotColor_) return;
  defHotSpotColor_ = color;
  ForEachViewer([color](THTMLViewer& v) { v.SetDefHotSpotColor(color); });
}

void TFVBase::SetDefVisitedLinkColor(TColor color) {
  if (color == defVisitedLinkColor_) return;
  defVisitedLinkColor_ = color;
  ForEachViewer([color](THTMLViewer& v) { v.SetDefVisitedLinkColor(color); });
}

void TFVBase::SetDefOverLinkColor(TColor color) {
  if (color == defOverLinkColor_) return;
  defOverLinkColor_ = color;
  ForEachViewer([color](THTMLViewer& v) { v.SetDefOverLinkColor(color); });
}

void TFVBase::SetMarginWidth(int value) {
  if (value == marginWidth_) return;
  marginWidth_ = value;
  ForEachViewer([value](THTMLViewer& v) { v.MarginWidth = value; });
}

void TFVBase::SetMarginHeight(int value) {
  if (value == marginHeight_) return;
  marginHeight_ = value;
  ForEachViewer([value](THTMLViewer& v) { v.MarginHeight = value; });
}

void TFVBase::SetCharSet(int value) {
  if (value == charSet_) return;
  charSet_ = value;
  ForEachViewer([value](THTMLViewer& v) { v.CharSet = value; });
}

void TFVBase::SetPrintMargins(double left, double right, double top, double bottom) {
  printMargins_[0] = left, printMargins_[1] = right, printMargins_[2] = top, printMargins_[3] = bottom;
  ForEachViewer([&](THTMLViewer& v) {
    v.PrintMarginLeft = left, v.PrintMarginRight = right, v.PrintMarginTop = top, v.PrintMarginBottom = bottom;
  });
}

// Negative counts become 0. Entries are deleted from the end until the count fits, so 5 entries
// with a count of 3 lose indexes 4 and 3. A count of 0 also calls VisitedCleared and repaints.
void TFVBase::SetVisitedMaxCount(int count) {
  count = std::max(count, 0);
  if (count == visitedMaxCount_) return;
  visitedMaxCount_ = count;
  while (visited_.Count() > count) visited_.Delete(visited_.Count() - 1);
  if (count == 0) {
    VisitedCleared();
    Repaint();
  }
}

// Negative counts are ignored. Any real change clears this control's history and each viewer's
// history before the viewer gets the new limit.
void TFVBase::SetHistoryMaxCount(int count) {
  if (count == historyMaxCount_ || count < 0) return;
  historyMaxCount_ = count;
  ClearHistory();
  ForEachViewer([count](THTMLViewer& v) {
    v.ClearHistory();
    v.SetHistoryMaxCount(count);
  });
}

void TFVBase::SetViewerEvents(const THTMLViewerEvents& events) {
  viewerEvents_ = events;
  ForEachViewer([this](THTMLViewer& v) { ApplyEvents(v); });
}

void TFVBase::SetDocumentEvents(const THTMLDocumentEvents& events) {
  documentEvents_ = events;
  ForEachViewer([this](THTMLViewer& v) { v.SetDocumentEvents(documentEvents_); });
}

void TFVBase::ApplyEvents(THTMLViewer& v) const {
  // Copies only the THTMLViewerEvents part of the viewer. The mouse and key handlers set below
  // then overwrite those entries.
  static_cast<THTMLViewerEvents&>(v) = viewerEvents_;
  // Called when they happen, so that handlers the host sets later are heard.
  const auto mouse = [this](TMouseEvent TControl::*event) {
    return [this, event](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
      if (this->*event) (this->*event)(sender, button, shift, x, y);
    };
  };
  v.OnMouseDown = mouse(&TControl::OnMouseDown);
  v.OnMouseUp = mouse(&TControl::OnMouseUp);
  // Mouse move and key press have different signatures, so each gets its own lambda.
  v.OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(sender, shift, x, y);
  };
  const auto key = [this](TKeyEvent TWinControl::*event) {
    return [this, event](TObject* sender, unsigned short& key, TShiftState shift) {
      if (this->*event) (this->*event)(sender, key, shift);
    };
  };
  v.OnKeyDown = key(&TWinControl::OnKeyDown);
  v.OnKeyUp = key(&TWinControl::OnKeyUp);
  v.OnKeyPress = [this](TObject* sender, char& key) {
    if (OnKeyPress) OnKeyPress(sender, key);
  };
}

// Gives a viewer every stored setting. Unlike SetHistoryMaxCount, it sets the history limit
// without clearing the viewer's history. printMargins_ holds left, right, top and bottom in that
// order.
void TFVBase::ApplySettings(THTMLViewer& v) const {
  v.SetViewImages(viewImages_);
  v.SetImageCacheCount(imageCacheCount_);
  v.SetNoSelect(noSelect_);
  v.SetDefBackground(defBackground_);
  v.DefFontName = defFontName_;
  v.SetDefPreFontName(defPreFontName_);
  v.SetDefFontSize(defFontSize_);
  v.DefFontColor = defFontColor_;
  v.SetDefHotSpotColor(defHotSpotColor_);
  v.SetDefVisitedLinkColor(defVisitedLinkColor_);
  v.SetDefOverLinkColor(defOverLinkColor_);
  v.CharSet = charSet_;
  v.SetCursor(cursor_);
  v.SetHistoryMaxCount(historyMaxCount_);
  v.PrintMarginLeft = printMargins_[0], v.PrintMarginRight = printMargins_[1];
  v.PrintMarginTop = printMargins_[2], v.PrintMarginBottom = printMargins_[3];
  ApplyEvents(v);
  v.SetDocumentEvents(documentEvents_);
}

// Example: with two viewers busy, one finishing leaves Busy() true, so no event fires. Only when
// the last one finishes does OnProcessing get false.
void TFVBase::ReportBusyChange(bool wasBusy) {
  if (Busy() != wasBusy && OnProcessing) OnProcessing(this, Busy());
}

void TFVBase::SetBusy(bool value) {
  const bool was = Busy();
  processing_ = value;
  ReportBusyChange(was);
}

void TFVBase::ForgetBusyViewers() {
  const bool was = Busy();
  busyViewers_.clear();
  ReportBusyChange(was);
}

// Marking a viewer busy twice adds it once, and clearing a viewer that is not listed changes
// nothing.
void TFVBase::ViewerProcessing(THTMLViewer* viewer, bool on) {
  const bool was = Busy();
  const auto at = std::find(busyViewers_.begin(), busyViewers_.end(), viewer);
  if (on && at == busyViewers_.end()) busyViewers_.push_back(viewer);
  if (!on && at != busyViewers_.end()) busyViewers_.erase(at);
  ReportBusyChange(was);
}

}  // namespace lark
