/*
 * Draws and lays out the bar controls: a status line painted as panels or as one simple text, tool
 * buttons that paint their own face, picture and caption and track the press and the pointer, a
 * tool bar that places its buttons in wrapping rows, and a cool bar that places one child per band
 * in rows. Changes to a button's size, style, caption or pictures, and to the bar's image lists,
 * all go through the tool bar's ButtonsChanged, which realigns the bar and repaints every child.
 * Each cool band holds a pointer to its bar and calls Realign on it whenever one of its properties
 * is set.
 */
#include "platform/windows/bars.h"

#include <algorithm>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/gdi.h"
#include "platform/windows/action.h"
#include "platform/windows/menus.h"
#include "platform/core/exception.h"

namespace lark {

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimpleText(const std::string& text) {
  simple_text_ = text;
  Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_.at(static_cast<size_t>(i)).Width;
  bool last = index == static_cast<int>(panels_.size()) - 1;
  int right = last ? ClientWidth() : left + panels_.at(static_cast<size_t>(index)).Width;
  return Rect(left, 0, std::max(left, right), ClientHeight());
}

// The background is filled first, then the brush is made clear so the text does not paint over the
// edges. BF_ADJUST shrinks r inside the sunken edge, so the text is drawn within the border.
void TStatusBar::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = Color();
  canvas.FillRect(ClientRect());
  canvas.SetFont(Font());
  canvas.Brush().Style = bsClear;
  if (SimplePanel) {
    TRect r = ClientRect();
    DrawEdge(canvas, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    DrawText(canvas, simple_text_, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  for (int i = 0; i < static_cast<int>(panels_.size()); ++i) {
    TRect r = PanelRect(i);
    DrawEdge(canvas, r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const TStatusPanel& panel = panels_[static_cast<size_t>(i)];
    // Maps the panel's alignment to DrawText flags; any other value draws left-aligned.
    unsigned align = panel.Alignment == TAlignment::taCenter ? DT_CENTER
                     : panel.Alignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
    DrawText(canvas, panel.Text, r, align | DT_VCENTER | DT_SINGLELINE);
  }
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(int index) {
  if (index == image_index_) return;
  image_index_ = index;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle style) {
  if (style == style_) return;
  style_ = style;
  // Separators and dividers get a fixed width of 8. ToolBar is null while the button has no tool
  // bar as its parent, and then no realign is asked for.
  if (IsSeparator()) SetWidth(8);
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
  Invalidate();
}

void TToolButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  Invalidate();
}

void TToolButton::Click() {
  // A check button toggles Down before the base Click runs, so click handlers already see the new
  // state.
  if (style_ == TToolButtonStyle::tbsCheck) SetDown(!down_);
  TGraphicControl::Click();
}

void TToolButton::ActionChange(TBasicAction* sender, bool checkDefaults) {
  TGraphicControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // With checkDefaults, the action's picture and check state are taken only while the button still
  // has its defaults (no picture, not down); otherwise they are always taken.
  if (!checkDefaults || image_index_ == -1) SetImageIndex(action->ImageIndex());
  if (!checkDefaults || !down_) SetDown(action->Checked());
  if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
}

void TToolButton::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
  if (menu == dropdown_menu_) return;
  // The free notification is moved to the new menu, so that Notification clears the pointer if the
  // menu is freed.
  if (dropdown_menu_) RemoveFreeNotification(dropdown_menu_);
  dropdown_menu_ = menu;
  if (menu) FreeNotification(menu);
  Invalidate();
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == dropdown_menu_) dropdown_menu_ = nullptr;
}

// The arrow part is the rightmost kDropdownArrowWidth pixels: on a button 37 wide, x from 23 to
// 36.
bool TToolButton::OnArrowPart(int x) const {
  return style_ == TToolButtonStyle::tbsDropDown && x >= Width() - kDropdownArrowWidth;
}

// The menu opens under the button's left edge; the press that opened it
// clicks nothing.
void TToolButton::DropDown() {
  // Clearing csLButtonDown also stops MouseMove from showing the button pressed. This runs before
  // the null check, so a press on the arrow clicks nothing even when there is no menu.
  ControlState &= ~(csLButtonDown | csClicked);
  SetMouseCapture(false);
  if (!dropdown_menu_) return;
  dropdown_menu_->PopupComponent = this;
  TPoint below = ClientToScreen(Point(0, Height()));
  dropdown_menu_->Popup(below.X, below.Y);
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A press on the arrow part returns without calling the base handler and without setting
  // pressed_.
  if (button == TMouseButton::mbLeft && OnArrowPart(x)) {
    DropDown();
    return;
  }
  if (button == TMouseButton::mbLeft && !IsSeparator()) SetPressed(true);
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseMove(TShiftState shift, int x, int y) {
  // While the left button is held, the face shows pushed only while the pointer is inside the
  // button; moving off shows it raised again.
  if (ControlState & csLButtonDown) SetPressed(!IsSeparator() && ClientRect().Contains(Point(x, y)));
  TGraphicControl::MouseMove(shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Any release clears the pushed look, wherever the pointer is.
  SetPressed(false);
  TGraphicControl::MouseUp(button, shift, x, y);
}

void TToolButton::WndProc(TMessage& message) {
  if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
    // hot_ follows the pointer entering and leaving; a flat bar draws an edge only on a hot,
    // enabled button.
    hot_ = message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TGraphicControl::WndProc(message);
  // A button is as wide as its caption.
  if (message.Msg == CM_TEXTCHANGED)
    if (TToolBar* bar = ToolBar()) bar->ButtonsChanged();
}

void TToolButton::Paint() {
  TCanvas& canvas = Canvas();
  TRect face = ClientRect();
  // A divider is an etched vertical line two pixels wide at the centre; a separator paints
  // nothing.
  if (style_ == TToolButtonStyle::tbsDivider) {
    TRect line = Rect(face.Width() / 2 - 1, face.Top, face.Width() / 2 + 1, face.Bottom);
    DrawEdge(canvas, line, EDGE_ETCHED, BF_LEFT);
    return;
  }
  if (IsSeparator()) return;
  TToolBar* bar = ToolBar();
  bool pushed = pressed_ || down_;
  bool flat = !bar || bar->Flat;
  // A button that is not flat is always edged; on a flat bar, only while pushed or while hot and
  // enabled.
  bool edged = pushed || !flat || (hot_ && Enabled());
  if (style_ == TToolButtonStyle::tbsDropDown) {
    TRect arrow = Rect(face.Right - kDropdownArrowWidth, face.Top, face.Right, face.Bottom);
    face.Right = arrow.Left;
    if (edged) DrawEdge(canvas, arrow, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    // The arrow stays in place while pushed (offset 0); only the picture and caption move.
    PaintArrow(canvas, arrow, 0);
  }
  if (pushed) DrawEdge(canvas, face, BDR_SUNKENOUTER, BF_RECT);
  else if (edged) DrawEdge(canvas, face, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  PaintPicture(canvas, face, pushed ? 1 : 0);
}

// A small downward triangle in the middle of the part, in the font colour
// (the shadow colour while disabled).
void TToolButton::PaintArrow(TCanvas& canvas, TRect part, int offset) {
  // Example: a part from 23 to 37 and from 0 to 22 gives x = 30, y = 10, and the triangle (28,10),
  // (32,10), (30,12).
  int x = (part.Left + part.Right) / 2 + offset, y = (part.Top + part.Bottom) / 2 - 1 + offset;
  TColor colour = Enabled() ? Font().Color() : clBtnShadow;
  canvas.Pen().Color = colour;
  canvas.Brush().Color = colour;
  canvas.Brush().Style = bsSolid;
  canvas.Polygon({Point(x - 2, y), Point(x + 2, y), Point(x, y + 2)});
}

// The picture centred across the face (at the top when a caption follows),
// the caption centred below it; both one pixel right and down while pushed.
void TToolButton::PaintPicture(TCanvas& canvas, TRect face, int offset) {
  TToolBar* bar = ToolBar();
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  // Hot images replace the normal list only while the pointer is on an enabled button of a bar
  // that has them.
  if (bar && hot_ && Enabled() && bar->HotImages()) images = bar->HotImages();
  bool showCaption = bar && bar->ShowCaptions();
  int textTop = face.Top + 3;
  // An index outside the list draws no picture, and the caption then starts 3 pixels below the
  // face top.
  if (images && image_index_ >= 0 && image_index_ < images->Count()) {
    int x = (face.Width() - images->Width()) / 2 + offset;
    // Example: a face 22 high with 16-pixel images and no caption puts the picture at y = 3, or 4
    // while pushed.
    int y = (showCaption ? face.Top + 3 : (face.Height() - images->Height()) / 2) + offset;
    images->Draw(canvas, x, y, image_index_, Enabled());
    textTop = y + images->Height() + 1;
  }
  if (!showCaption) return;
  canvas.SetFont(Font());
  canvas.Brush().Style = bsClear;
  TRect text = Rect(face.Left + offset, textTop, face.Right + offset, face.Bottom);
  // The caption is top-aligned whenever the bar has an image list, even when this button draws no
  // picture.
  unsigned format = DT_CENTER | DT_SINGLELINE | (images ? DT_TOP : DT_VCENTER);
  // A disabled caption is drawn once, one pixel right and down, in the highlight colour, then in
  // place in the shadow colour, which gives an etched look.
  if (!Enabled()) {
    TRect highlight = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    canvas.Font().SetColor(clBtnHighlight);
    DrawText(canvas, Caption(), highlight, format);
    canvas.Font().SetColor(clBtnShadow);
  }
  DrawText(canvas, Caption(), text, format);
}

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetBounds(0, 0, 150, 29);
  // Any change in either image list places and repaints the buttons.
  images_link_.OnChange = [this](TObject*) { ButtonsChanged(); };
  hot_images_link_.OnChange = [this](TObject*) { ButtonsChanged(); };
}

void TToolBar::SetButtonWidth(int width) {
  if (width == button_width_) return;
  button_width_ = width;
  ButtonsChanged();
}

void TToolBar::SetButtonHeight(int height) {
  if (height == button_height_) return;
  button_height_ = height;
  ButtonsChanged();
}

TSize TToolBar::ButtonSize() const {
  TSize size{button_width_, button_height_};
  if (!show_captions_) return size;
  // A 1x1 bitmap only gives a canvas on which to measure text in the bar's font. Example: images
  // 16 high and text 13 high give 16 + 13 + 7 = 36, which beats the default 22.
  TBitmap scratch(1, 1);
  TCanvas& canvas = scratch.Canvas();
  canvas.SetFont(Font());
  int pictureHeight = images_ ? images_->Height() : 0;
  size.cy = std::max(size.cy, pictureHeight + canvas.TextHeight("Ag") + 7);
  return size;
}

int TToolBar::ButtonWidthOf(const TToolButton& button) const {
  // Separators and dividers keep the width they were given.
  if (button.IsSeparator()) return button.Width();
  int width = button_width_;
  if (show_captions_) {
    // Measured as it is drawn: an "&" marks the letter underlined.
    TBitmap scratch(1, 1);
    scratch.Canvas().SetFont(Font());
    TRect text = Rect(0, 0, 0, 0);
    DrawText(scratch.Canvas(), button.Caption(), text, DT_CALCRECT | DT_SINGLELINE);
    // Example: a caption 40 pixels wide gives 48 instead of 23; as a drop-down button, 62.
    width = std::max(width, text.Width() + 8);
  }
  if (button.Style() == TToolButtonStyle::tbsDropDown) width += TToolButton::kDropdownArrowWidth;
  return width;
}

void TToolBar::SetImages(TCustomImageList* images) {
  if (images == images_) return;
  ChangeImageList(*this, images_, &images_link_, images);
  ButtonsChanged();
}

void TToolBar::SetHotImages(TCustomImageList* images) {
  if (images == hot_images_) return;
  ChangeImageList(*this, hot_images_, &hot_images_link_, images);
  ButtonsChanged();
}

void TToolBar::SetShowCaptions(bool show) {
  if (show == show_captions_) return;
  show_captions_ = show;
  ButtonsChanged();
}

void TToolBar::SetEdgeBorders(TEdgeBorders borders) {
  if (borders == edge_borders_) return;
  edge_borders_ = borders;
  Realign();
  Invalidate();
}

void TToolBar::ButtonsChanged() {
  // Does nothing while the bar is being destroyed, when list and button notifications may still
  // arrive.
  if (HasState(csDestroying)) return;
  Realign();
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Only removals matter here; other components leave the buttons unchanged.
  if (operation != TOperation::opRemove) return;
  // A list being freed is forgotten, never called.
  if (component == images_) images_ = nullptr;
  else if (component == hot_images_) hot_images_ = nullptr;
  else return;
  ButtonsChanged();
}

void TToolBar::AdjustClientRect(TRect& rect) const {
  TCustomControl::AdjustClientRect(rect);
  // Each etched edge takes two pixels.
  if (edge_borders_ & ebLeft) rect.Left += 2;
  if (edge_borders_ & ebTop) rect.Top += 2;
  if (edge_borders_ & ebRight) rect.Right -= 2;
  if (edge_borders_ & ebBottom) rect.Bottom -= 2;
}

void TToolBar::Paint() {
  TCanvas& canvas = Canvas();
  // Maps each TEdgeBorders flag to the DrawEdge side flag of the same edge.
  unsigned sides = ((edge_borders_ & ebLeft) ? BF_LEFT : 0) | ((edge_borders_ & ebTop) ? BF_TOP : 0) |
                   ((edge_borders_ & ebRight) ? BF_RIGHT : 0) | ((edge_borders_ & ebBottom) ? BF_BOTTOM : 0);
  TRect r = ClientRect();
  if (sides) DrawEdge(canvas, r, EDGE_ETCHED, sides);
  TCustomControl::Paint();
}

// Left to right in z order (the order the controls were added), wrapping to
// a new row of the button height when Wrapable; aligned children keep the
// usual rules.
void TToolBar::AlignControls(TControl* control, TRect& rect) {
  // The base places the children that have an Align; the loop then places the rest within rect.
  TCustomControl::AlignControls(control, rect);
  const int rowHeight = ButtonSize().cy;
  int x = rect.Left, y = rect.Top, bottom = rect.Top;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() || c->Align() != TAlign::alNone) continue;
    int width = c->Width(), height = c->Height();
    if (auto* tool = dynamic_cast<TToolButton*>(c)) {
      width = ButtonWidthOf(*tool);
      height = rowHeight;
    }
    // A control wraps only when it is not first on its row, so a control wider than the bar still
    // gets a row of its own. Example: a rect from 0 to 100 with buttons 23 wide puts four on the
    // row (to 92); the fifth would end at 115 and moves to the next row, one row height down.
    if (Wrapable && x > rect.Left && x + width > rect.Right) {
      x = rect.Left;
      y += rowHeight;
    }
    c->SetBounds(x, y, width, height);
    x += width;
    bottom = std::max(bottom, y + height);
  }
  // The bar grows or shrinks by the difference between the rows' height and rect: rows using 44
  // pixels in a rect 25 high add 19 to the height.
  if (AutoSize && bottom - rect.Top != rect.Height()) SetHeight(Height() + (bottom - rect.Top) - rect.Height());
}

void TCoolBand::SetVisible(bool visible) {
  // The setters do not compare with the old value, so each call asks the bar for a realign.
  visible_ = visible;
  Changed();
}

void TCoolBand::SetBreak(bool value) {
  break_ = value;
  Changed();
}

void TCoolBand::SetWidth(int width) {
  // A negative width is clamped to 0, which makes the band share out what its row leaves.
  width_ = std::max(0, width);
  Changed();
}

void TCoolBand::Changed() {
  if (bar_) bar_->Realign();
}

TCoolBar::TCoolBar(TComponent* owner) : TCustomControl(owner) {
  ControlStyle |= csAcceptsControls;
  SetBounds(0, 0, 150, 75);
}

TCoolBand& TCoolBar::Bands(int index) {
  // The list grows on demand, so any non-negative index is valid; new bands start visible, with
  // Break and width 0, and point to this bar. A reference returned here can be invalidated by a
  // later call that grows the list, since the bands live in a vector.
  if (index < 0) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  while (static_cast<int>(bands_.size()) <= index) {
    bands_.emplace_back();
    bands_.back().bar_ = this;
  }
  return bands_[static_cast<size_t>(index)];
}

void TCoolBar::SetBands(const std::vector<TCoolBand>& bands) {
  for (size_t i = 0; i < bands.size(); ++i) {
    TCoolBand& band = Bands(static_cast<int>(i));
    // The fields are copied directly rather than through the setters, so only one realign runs, at
    // the end.
    band.visible_ = bands[i].visible_;
    band.break_ = bands[i].break_;
    band.width_ = bands[i].width_;
  }
  Realign();
}

std::vector<std::pair<TControl*, TCoolBand>> TCoolBar::ShownBands() {
  std::vector<std::pair<TControl*, TCoolBand>> shown;
  for (int i = 0; i < ControlCount(); ++i) {
    // Bands(i) also creates the bands of controls that have none yet; the pairs hold copies of the
    // bands.
    const TCoolBand& band = Bands(i);
    if (Controls(i)->Visible() && band.Visible()) shown.emplace_back(Controls(i), band);
  }
  return shown;
}

void TCoolBar::PlaceRow(const std::vector<std::pair<TControl*, TCoolBand>>& row, const TRect& rect, int top,
                        int height) {
  // Fixed widths are summed, and the bands of width 0 are counted to share what is left. Example:
  // a row 300 wide with widths 100, 0 and 0 gives a share of 100; the last band takes 300 - 200 =
  // 100 whatever its own width.
  int fixed = 0, shared = 0;
  for (const auto& [control, band] : row) {
    fixed += band.Width();
    if (band.Width() == 0) ++shared;
  }
  int share = shared ? std::max(0, rect.Width() - fixed) / shared : 0;
  int x = rect.Left;
  for (size_t i = 0; i < row.size(); ++i) {
    const auto& [control, band] = row[i];
    int width = i + 1 == row.size() ? rect.Right - x : (band.Width() ? band.Width() : share);
    // Each control is inset by BandBorder on every side and keeps its own height up to the row's
    // height.
    control->SetBounds(x + BandBorder, top + BandBorder, std::max(0, width - 2 * BandBorder),
                       std::min(control->Height(), height));
    x += width;
  }
}

void TCoolBar::AlignControls(TControl*, TRect& rect) {
  // The control argument is ignored; every band is placed again each time.
  AdjustClientRect(rect);
  auto shown = ShownBands();
  int y = rect.Top;
  for (size_t first = 0; first < shown.size();) {
    // A row runs up to the next shown band with Break; the row's first band starts it whatever its
    // own Break.
    size_t end = first + 1;
    while (end < shown.size() && !shown[end].second.Break()) ++end;
    std::vector<std::pair<TControl*, TCoolBand>> row(shown.begin() + first, shown.begin() + end);
    const auto rowHeight = [&row] {
      int highest = 0;
      for (const auto& entry : row) highest = std::max(highest, entry.first->Height());
      return highest;
    };
    int height = rowHeight();
    PlaceRow(row, rect, y, height);
    // A control may grow as it takes its width (a tool bar that wraps its
    // buttons onto another line): the row grows with it.
    if (const int grown = rowHeight(); grown > height) {
      height = grown;
      PlaceRow(row, rect, y, height);
    }
    // Each row takes its height plus a border above and below: controls 22 and 30 high make a row
    // of 30, and y moves on by 34 with BandBorder 2.
    y += height + 2 * BandBorder;
    first = end;
  }
  // The control of a hidden band keeps its Visible, which is the program's,
  // but goes out of sight above the bar, as the desktop's bar hides the
  // band's window; its size stays for when the band shows again.
  for (int i = 0; i < ControlCount(); ++i)
    if (TControl* c = Controls(i); c->Visible() && !Bands(i).Visible())
      c->SetBounds(c->Left(), -c->Height(), c->Width(), c->Height());
  // The new height is the non-client part plus the rows: Height 75 with ClientHeight 71 and rows
  // using 34 gives 38.
  if (AutoSize && y - rect.Top != ClientHeight()) {
    int height = Height() - ClientHeight() + (y - rect.Top);
    SetBounds(Left(), Top(), Width(), height);
  }
}

}  // namespace lark
