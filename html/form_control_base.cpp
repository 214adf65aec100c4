// What every form control shares: registration in the document, the window
// control's placement and parking, focus and clicks.
#include "html/form_control_base.h"

#include <algorithm>

#include "html/attribute_list.h"
#include "html/html_form.h"
#include "html/id_name_list.h"
#include "html/properties.h"
#include "html/section_list.h"
#include "platform/core/code_page.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/gdi.h"
#include "platform/windows/win_control.h"

namespace lark {

namespace {

// Before its first layout a window control waits above the panel's top.
constexpr int kParkedTop = -400;
// While a control has the focus, windows not painted wait left of the panel
// so that Tab still reaches them.
constexpr int kReachableLeft = -4000;

}  // namespace

// Keeps the canvas and its current font in old_ before selecting the window control's font, so the
// canvas's own font is held while the control's text is measured or drawn.
TControlFont::TControlFont(TCanvas& canvas, const TWinControl& control) : canvas_(canvas), old_(canvas.Font()) {
  canvas.SetFont(control.Font());
}

// Centred text starts at half the box's spare width: box 10..110 with a 40-pixel extent gives x =
// (10 + 110 - 40) / 2 = 40. Otherwise the text starts 4 pixels in from the left. Text is always
// centred vertically, clipped to the box shrunk by 4 on every side, and drawn with a transparent
// background; the old mode is put back afterwards.
void DrawControlText(TCanvas& canvas, const TRect& box, const std::string& text, bool centred) {
  const TSize extent = canvas.TextExtent(text);
  const int x = centred ? (box.Left + box.Right - extent.cx) / 2 : box.Left + 4;
  const int y = (box.Top + box.Bottom - extent.cy) / 2;
  const int oldMode = SetBkMode(canvas, TRANSPARENT);
  canvas.TextRect(Rect(box.Left + 4, box.Top + 4, box.Right - 4, box.Bottom - 4), x, y, text);
  SetBkMode(canvas, oldMode);
}

// NAME, VALUE and ONCLICK are read for every control. A print copy stops there and joins neither
// the form control list nor the ID/name list. An unnamed control can still be found by its ID.
THtmlFormControl::THtmlFormControl(TSectionList& masterList, const TAttributeList& attributes, int codePage)
    : MasterList(&masterList), CodePage(codePage) {
  if (const TAttribute* name = attributes.Find(NameSy)) FName = name->Name;
  if (const TAttribute* value = attributes.Find(ValueSy)) Value = value->Name;
  if (const TAttribute* click = attributes.Find(OnClickSy)) OnClickMessage = click->Name;
  if (masterList.IsCopy) return;
  masterList.FormControlList.push_back(this);
  if (masterList.IDNameList) {
    if (!FName.empty()) masterList.IDNameList->AddObject(FName, this);
    masterList.IDNameList->AddIDOf(attributes, this);
  }
}

// Takes itself out of the document's lists so that none of them keeps a pointer to a freed
// control.
THtmlFormControl::~THtmlFormControl() {
  MasterList->FormControlList.Remove(this);
  MasterList->ForgetObject(this);
}

// Passes through UTF-32: the page's bytes in CodePage become UTF-8 for the window, and FromWidget
// goes the other way.
std::string THtmlFormControl::ToWidget(const std::string& bytes) const {
  return EncodeUtf32(DecodeToUtf32(bytes, CodePage), CP_UTF8);
}

std::string THtmlFormControl::FromWidget(const std::string& text) const {
  return EncodeUtf32(DecodeToUtf32(text, CP_UTF8), CodePage);
}

// Takes 64 bits so that a product such as a character width times a character count cannot
// overflow before it is clamped to 0..kMaxControlSide.
int THtmlFormControl::ClampSide(std::int64_t size) {
  return static_cast<int>(std::clamp<std::int64_t>(size, 0, kMaxControlSide));
}

// The control must not be null. It waits at kParkedTop until PlaceControl first positions it, and
// it gets a parent only when PPanel is a window control.
void THtmlFormControl::SetControl(std::unique_ptr<TWinControl> control) {
  control_ = std::move(control);
  control_->SetTop(kParkedTop);
  if (auto* panel = dynamic_cast<TWinControl*>(MasterList->PPanel)) control_->SetParent(panel);
  WireFocus(*control_);
}

// The handlers capture this, so they must not be called after this object is gone; control_, which
// it owns, holds the window.
void THtmlFormControl::WireFocus(TWinControl& window) {
  window.OnEnter = [this](TObject*) { Entered(); };
  window.OnExit = [this](TObject*) { Exited(); };
}

// Keys reach the form only when MyForm is a TDocumentForm; otherwise the handler does nothing.
void THtmlFormControl::WireKeyPress(TWinControl& window) {
  window.OnKeyPress = [this](TObject*, char& key) {
    if (auto* form = dynamic_cast<TDocumentForm*>(MyForm)) form->ControlKeyPress(*this, key);
  };
}

void THtmlFormControl::WireKeyDown(TWinControl& window) {
  window.OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
    if (auto* form = dynamic_cast<TDocumentForm*>(MyForm)) form->ControlKeyDown(*this, key);
  };
}

// Null, auto and paragraph-space values count as 0. Width and height change only when positive, so
// a zero leaves any earlier style size. Only top, middle, bottom and baseline set FormAlign.
void THtmlFormControl::ProcessProperties(const TProperties& prop) {
  const TBoxValues box = prop.GetBoxValues(200, 200);
  auto given = [&](int index) {
    const int value = box.M[static_cast<std::size_t>(index)];
    return value == NullValue || value == AutoValue || value == ParagraphSpace ? 0 : value;
  };
  HSpaceL = std::clamp(given(css::MarginLeft), 0, kMaxControlSide);
  HSpaceR = std::clamp(given(css::MarginRight), 0, kMaxControlSide);
  if (const int width = given(css::Width); width > 0) StyleWidth = ClampSide(width);
  if (const int height = given(css::Height); height > 0) StyleHeight = ClampSide(height);
  AlignmentType align = ANone;
  if (prop.GetVertAlign(align)) {
    if (align == ATop) FormAlign = aTop;
    else if (align == AMiddle) FormAlign = aMiddle;
    else if (align == ABottom) FormAlign = aBottom;
    else if (align == ABaseline) FormAlign = aBaseline;
  }
}

int THtmlFormControl::Width() const { return control_ ? control_->Width() : 0; }
int THtmlFormControl::Height() const { return control_ ? control_->Height() : 0; }

// Keeps the window's size, moves it to (x, y) and shows it.
void THtmlFormControl::PlaceControl(int x, int y) {
  if (!control_) return;
  control_->SetBounds(x, y, control_->Width(), control_->Height());
  control_->Show();
}

// A reachable window is shown but moved far left, out of view, so Tab still stops on it; otherwise
// it is hidden.
void THtmlFormControl::HideWindow(bool keepReachable) {
  if (!control_) return;
  if (keepReachable) {
    control_->SetLeft(kReachableLeft);
    control_->Show();
  } else {
    control_->Hide();
  }
}

bool THtmlFormControl::HasFocus() const { return control_ && control_->Focused(); }

void THtmlFormControl::ObjectClick() {
  if (MasterList->OnObjectClick) MasterList->OnObjectClick(MasterList->TheOwner, this, OnClickMessage);
}

// Copies ignore focus. After notifying the owner, every control not painted (ShowIt false) is
// moved off to the left and shown, so Tab can move through them while this one is focused.
void THtmlFormControl::Entered() {
  if (MasterList->IsCopy) return;
  Active = true;
  if (MasterList->PPanel) MasterList->PPanel->Invalidate();
  if (MasterList->OnControlEnter) MasterList->OnControlEnter(MasterList->TheOwner, this);
  for (TFormControlObj* control : MasterList->FormControlList)
    if (!control->ShowIt) control->HideWindow(true);
}

// Hides those windows again and repaints the panel.
void THtmlFormControl::Exited() {
  Active = false;
  for (TFormControlObj* control : MasterList->FormControlList)
    if (!control->ShowIt) control->HideWindow(false);
  if (MasterList->PPanel) MasterList->PPanel->Invalidate();
}

}  // namespace lark
