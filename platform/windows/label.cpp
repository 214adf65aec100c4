/*
 * TLabel draws its caption text with DrawText, optionally word-wrapped and aligned. With AutoSize,
 * any text change measures the caption on a scratch bitmap and resizes the label to fit. An
 * accelerator key in the caption moves focus to a linked control. A free notification on that
 * control clears the pointer when the control is removed.
 */
#include "platform/windows/label.h"

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi.h"
#include "platform/windows/button.h"
#include "platform/windows/menus.h"

namespace lark {

std::string LabelText(const std::string& caption) { return StripHotkey(caption); }

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  ControlStyle |= csReplicatable;
  SetParentColor(true);
  // The default size is 65×17 until auto size or the resource changes it.
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool value) {
  auto_size_ = value;
  AdjustBounds();
}

void TLabel::SetText(const std::string& text) {
  TGraphicControl::SetText(text);
  AdjustBounds();
}

unsigned TLabel::DrawFlags() const {
  unsigned flags = WordWrap ? DT_WORDBREAK : 0;
  if (Alignment == TAlignment::taCenter) flags |= DT_CENTER;
  if (Alignment == TAlignment::taRightJustify) flags |= DT_RIGHT;
  // DT_NOPREFIX is always set: ampersands are either stripped beforehand by LabelText or drawn
  // literally.
  return flags | DT_NOPREFIX;
}

TSize TLabel::TextExtent() {
  // Measured off the window: taking the window's canvas would end drawing
  // in progress there.
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(Font());
  // Without WordWrap, a 0x7FFF width lets the text measure as one unbroken line. With WordWrap,
  // the current width is kept and only the height grows.
  TRect r = Rect(0, 0, WordWrap ? Width() : 0x7FFF, 0);
  DrawText(scratch.Canvas(), ShowAccelChar ? LabelText(Caption()) : Caption(), r, DrawFlags() | DT_CALCRECT);
  return TSize{r.Width(), r.Height()};
}

void TLabel::AdjustBounds() {
  // Resizing is skipped while loading or when there is no parent, so the size stays as set until a
  // later text or AutoSize change.
  if (!auto_size_ || HasState(csLoading) || !Parent()) return;
  const TSize extent = TextExtent();
  SetBounds(Left(), Top(), extent.cx, extent.cy);
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  TRect r = ClientRect();
  if (!Transparent) {
    canvas.Brush().Color = Color();
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(r);
  }
  canvas.Brush().Style = bsClear;
  canvas.SetFont(Font());
  // A disabled label is drawn in the system gray text color.
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  DrawText(canvas, ShowAccelChar ? LabelText(Caption()) : Caption(), r, DrawFlags());
}

void TLabel::WndProc(TMessage& message) {
  // CM_DIALOGCHAR never reaches the base class; Result is set to 1 only when focus actually moved.
  if (message.Msg == CM_DIALOGCHAR) {
    if (focus_control_ && ShowAccelChar && Enabled() &&
        IsAccel(static_cast<unsigned>(message.WParam), Caption()) && focus_control_->CanFocus()) {
      focus_control_->SetFocus();
      message.Result = 1;
    }
    return;
  }
  TGraphicControl::WndProc(message);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == focus_control_) focus_control_ = nullptr;
}

void TLabel::SetFocusControl(TWinControl* control) {
  // The notification on the old control is dropped before switching to the new one.
  if (focus_control_) RemoveFreeNotification(focus_control_);
  focus_control_ = control;
  if (control) FreeNotification(control);
}

}  // namespace lark
