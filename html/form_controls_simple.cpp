// Hidden inputs, edits, buttons, check boxes and radio buttons.
#include "html/form_controls_simple.h"

#include <algorithm>
#include <cstdlib>

#include "html/attribute_list.h"
#include "html/document_utils.h"
#include "html/html_form.h"
#include "html/section_list.h"
#include "platform/core/code_page.h"
#include "platform/core/string_routines.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/edit.h"
#include "platform/windows/messages.h"
#include "platform/windows/panel.h"

namespace lark {

// A check box and a radio button keep the arrow keys: a radio group moves
// its focus with them.
template <typename Button>
class TArrowKeysButton : public Button {
 public:
  using Button::Button;

 protected:
  // Answering WM_GETDLGCODE with DLGC_WANTARROWS, without passing it on, keeps the arrow keys from
  // being taken for dialog navigation. Every other message goes to the base class.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_GETDLGCODE) {
      message.Result = DLGC_WANTARROWS;
      return;
    }
    Button::WndProc(message);
  }
};

class TFormCheckBox : public TArrowKeysButton<TCheckBox> {
 public:
  using TArrowKeysButton::TArrowKeysButton;
};

class TFormRadioButton : public TArrowKeysButton<TRadioButton> {
 public:
  using TArrowKeysButton::TArrowKeysButton;
};

namespace {

// Pixel sizes used until SetHeightWidth runs; kDefaultSizeText is the SIZE used when none can be
// read.
constexpr int kEditWidth = 120, kEditHeight = 20;
constexpr int kBoxSide = 13;
constexpr int kRadioHeight = 14;
constexpr int kDefaultSizeText = 20;

// Joins with '=' as given, with no escaping: Pair("q", "x y") gives "q=x y".
std::string Pair(const std::string& name, const std::string& value) { return name + "=" + value; }

// SIZE written as "30, 2" or "30 2": the number before the earlier of the
// blank and the comma; 20 when nothing can be read.
int EditSizeFromText(std::string text) {
  // The text is cut only when both a blank and a comma occur; with just one, strtoll stops there
  // anyway. For "30, 2" the comma at 2 precedes the blank at 3, so "30" gives 30. For ", 5" the
  // cut would be at 0, so none is made, strtoll reads no digits, and 20 is returned.
  const auto blank = text.find(' '), comma = text.find(',');
  if (blank != std::string::npos && comma != std::string::npos) {
    const auto cut = std::min(blank, comma);
    if (cut > 0) text.resize(cut);
  }
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || number < 1) return kDefaultSizeText;
  return static_cast<int>(std::min<long long>(number, kMaxControlChars));
}

}  // namespace

// Only index 0 yields a pair; any other index returns false.
bool THiddenFormControlObj::GetSubmission(int index, std::string& pair) {
  if (index != 0) return false;
  pair = Pair(FName, Value);
  return true;
}

// The index is ignored; the value simply replaces Value.
void THiddenFormControlObj::SetData(int, const std::string& value) { Value = value; }

TEditFormControlObj::TEditFormControlObj(TSectionList& masterList, const TAttributeList& attributes, int codePage)
    : THtmlFormControl(masterList, attributes, codePage) {
  auto edit = std::make_unique<TEdit>(nullptr);
  edit->SetBounds(0, 0, kEditWidth, kEditHeight);
  // A numeric SIZE of 1 or more is used, capped at kMaxControlChars; otherwise the text is parsed.
  if (const TAttribute* size = attributes.Find(SizeSy))
    EditSize = size->Value >= 1 ? std::min(size->Value, kMaxControlChars) : EditSizeFromText(size->Name);
  // A negative MAXLENGTH becomes 0.
  if (const TAttribute* maxLength = attributes.Find(MaxLengthSy)) edit->SetMaxLength(std::max(0, maxLength->Value));
  if (const TAttribute* type = attributes.Find(TypeSy); type && SameText(type->Name, "password"))
    edit->SetPasswordChar('*');
  edit->SetText(ToWidget(Value));
  WireKeyPress(*edit);
  SetControl(std::move(edit));
}

TEdit& TEditFormControlObj::Edit() const { return static_cast<TEdit&>(*GetControl()); }

// Without a style width the width is the width of "0" times EditSize plus 5: a 7-pixel zero and 15
// characters give 110. A style height never makes the edit shorter than it is.
void TEditFormControlObj::SetHeightWidth(TCanvas& canvas) {
  TControlFont font(canvas, Edit());
  const int width = StyleSize(StyleWidth) ? StyleWidth
                                          : ClampSide(std::int64_t{canvas.TextWidth("0")} * EditSize + 5);
  const int height = StyleSize(StyleHeight) ? std::max(Edit().Height(), StyleHeight) : Edit().Height();
  Edit().SetBounds(Edit().Left(), Edit().Top(), width, height);
}

void TEditFormControlObj::ResetToValue() { Edit().SetText(ToWidget(Value)); }

bool TEditFormControlObj::GetSubmission(int index, std::string& pair) {
  if (index != 0) return false;
  // The widget's UTF-8 text is converted back to the page's code page before pairing.
  pair = Pair(FName, FromWidget(Edit().GetText()));
  return true;
}

void TEditFormControlObj::SetData(int, const std::string& value) { Edit().SetText(ToWidget(value)); }

void TEditFormControlObj::Draw(TCanvas& canvas, int x1, int y1) {
  const TRect box = Rect(x1, y1, x1 + Width(), y1 + Height());
  DrawControlFrame(canvas, box.Left, box.Top, box.Right, box.Bottom, false, true);
  std::string text = Edit().GetText();
  // One mask character per decoded character, so a multi-byte UTF-8 character shows a single mask.
  if (Edit().PasswordChar()) text.assign(DecodeToUtf32(text, CP_UTF8).size(), Edit().PasswordChar());
  TControlFont font(canvas, Edit());
  DrawControlText(canvas, box, text, false);
}

TButtonFormControlObj::TButtonFormControlObj(TSectionList& masterList, const TAttributeList& attributes, int codePage)
    : THtmlFormControl(masterList, attributes, codePage) {
  // TYPE is lowercased. Any non-empty TYPE, even an unknown one (which leaves Plain), sets
  // hasType_, so TakeButtonElement will not turn the button into Submit.
  const TAttribute* type = attributes.Find(TypeSy);
  const std::string kind = type ? LowerCase(type->Name) : std::string();
  Which = kind == "submit" ? Submit : kind == "reset" ? Reset : Plain;
  hasType_ = !kind.empty();
  auto button = std::make_unique<TButton>(nullptr);
  const char* caption = Which == Submit ? "Submit" : Which == Reset ? "Reset" : "Button";
  // A VALUE attribute, even an empty one, replaces the default caption.
  button->SetCaption(attributes.Find(ValueSy) ? ToWidget(Value) : caption);
  button->OnClick = [this](TObject*) { Clicked(); };
  SetControl(std::move(button));
}

void TButtonFormControlObj::TakeButtonElement(const std::string& label) {
  if (Which == Plain && !hasType_) Which = Submit;
  Button().SetCaption(ToWidget(label));
}

TButton& TButtonFormControlObj::Button() const { return static_cast<TButton&>(*GetControl()); }

// ObjectClick runs before the form acts. Submit sends the button's own pair only when it has a
// name, and an empty string otherwise.
void TButtonFormControlObj::Clicked() {
  ObjectClick();
  auto* form = dynamic_cast<TDocumentForm*>(MyForm);
  if (!form) return;
  if (Which == Submit) form->SubmitTheForm(FName.empty() ? std::string() : Pair(FName, Value));
  else if (Which == Reset) form->ResetControls();
}

void TButtonFormControlObj::SetHeightWidth(TCanvas& canvas) {
  TControlFont font(canvas, Button());
  const int letter = canvas.TextHeight("A");
  // A style height is used only if it is at least the height of "A"; otherwise the height is that
  // height plus 8. A 50-pixel caption gives width 70.
  const int height = StyleSize(StyleHeight) && letter <= StyleHeight ? StyleHeight : letter + 8;
  const int width = StyleSize(StyleWidth) ? StyleWidth : ClampSide(std::int64_t{canvas.TextWidth(Button().Caption())} + 20);
  Button().SetBounds(Button().Left(), Button().Top(), width, height);
}

void TButtonFormControlObj::Draw(TCanvas& canvas, int x1, int y1) {
  const TRect box = Rect(x1, y1, x1 + Width(), y1 + Height());
  DrawControlFrame(canvas, box.Left, box.Top, box.Right, box.Bottom, true, true);
  TControlFont font(canvas, Button());
  DrawControlText(canvas, box, Button().Caption(), true);
}

TCheckBoxFormControlObj::TCheckBoxFormControlObj(TSectionList& masterList, const TAttributeList& attributes,
                                                 int codePage)
    : THtmlFormControl(masterList, attributes, codePage) {
  // VALUE defaults to "on". IsChecked keeps the page's CHECKED so that ResetToValue can restore
  // it.
  if (!attributes.Find(ValueSy)) Value = "on";
  FormAlign = aBottom;
  IsChecked = attributes.Find(CheckedSy) != nullptr;
  auto box = std::make_unique<TFormCheckBox>(nullptr);
  box->SetBounds(0, 0, kBoxSide, kBoxSide);
  box->SetChecked(IsChecked);
  box->OnClick = [this](TObject*) { ObjectClick(); };
  SetControl(std::move(box));
}

TCheckBox& TCheckBoxFormControlObj::CheckBox() const { return static_cast<TCheckBox&>(*GetControl()); }
void TCheckBoxFormControlObj::ResetToValue() { CheckBox().SetChecked(IsChecked); }

bool TCheckBoxFormControlObj::GetSubmission(int index, std::string& pair) {
  // An unchecked box submits nothing.
  if (index != 0 || !CheckBox().Checked()) return false;
  pair = Pair(FName, Value);
  return true;
}

// Clears the box first, so the SetData calls that follow check it only on a case-insensitive
// match; SetData never unchecks it.
void TCheckBoxFormControlObj::SetDataInit() { CheckBox().SetChecked(false); }

void TCheckBoxFormControlObj::SetData(int, const std::string& value) {
  if (SameText(value, Value)) CheckBox().SetChecked(true);
}

void TCheckBoxFormControlObj::Draw(TCanvas& canvas, int x1, int y1) {
  DrawControlFrame(canvas, x1, y1, x1 + Width(), y1 + Height(), false, true);
  if (!CheckBox().Checked()) return;
  const TPen oldPen = canvas.Pen();
  canvas.Pen().Color = clBlack;
  canvas.Pen().Width = 1;
  // Draws the tick about the vertical middle: with Height 13, m = y1 + 6, and the pen goes from
  // (x1+3, m) down to (x1+5, m+2) and up to (x1+9, m-2).
  const int m = y1 + Height() / 2;
  canvas.MoveTo(x1 + 3, m);
  canvas.LineTo(x1 + 5, m + 2);
  canvas.LineTo(x1 + 9, m - 2);
  canvas.SetPen(oldPen);
}

TRadioButtonFormControlObj::TRadioButtonFormControlObj(TSectionList& masterList, const TAttributeList& attributes,
                                                       int codePage)
    : THtmlFormControl(masterList, attributes, codePage) {
  FormAlign = aBottom;
  IsChecked = attributes.Find(CheckedSy) != nullptr;
  // The panel owns the button. Focus and key-down handlers go on the button itself, since it, not
  // the panel, takes the focus; SetControl wires focus on the panel as well.
  auto panel = std::make_unique<TPanel>(nullptr);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetBevelInner(TBevelCut::bvNone);
  panel->SetBounds(0, 0, kBoxSide, kRadioHeight);
  button_ = new TFormRadioButton(nullptr);  // the panel frees it
  button_->SetParent(panel.get());
  button_->SetBounds(0, 0, kBoxSide, kRadioHeight);
  button_->SetChecked(IsChecked);
  button_->OnClick = [this](TObject*) { Clicked(); };
  WireFocus(*button_);
  WireKeyDown(*button_);
  SetControl(std::move(panel));
}

bool TRadioButtonFormControlObj::Checked() const { return button_->Checked(); }
void TRadioButtonFormControlObj::SetChecked(bool checked) { button_->SetChecked(checked); }
TWinControl* TRadioButtonFormControlObj::FocusTarget() const { return button_; }
bool TRadioButtonFormControlObj::HasFocus() const { return button_->Focused(); }
void TRadioButtonFormControlObj::ResetToValue() { SetChecked(IsChecked); }

// DoRadios settles the group before the owner's click handler sees it.
void TRadioButtonFormControlObj::Clicked() {
  if (auto* form = dynamic_cast<TDocumentForm*>(MyForm)) form->DoRadios(*this);
  ObjectClick();
}

bool TRadioButtonFormControlObj::GetSubmission(int index, std::string& pair) {
  if (index != 0 || !Checked()) return false;
  pair = Pair(FName, Value);
  return true;
}

// Unlike a check box, this both checks and clears: the button is checked only when value matches
// Value.
void TRadioButtonFormControlObj::SetData(int, const std::string& value) { SetChecked(SameText(value, Value)); }

void TRadioButtonFormControlObj::Draw(TCanvas& canvas, int x1, int y1) {
  const bool mono = IsMonochromeDevice(canvas);
  const TPen oldPen = canvas.Pen();
  const TBrush oldBrush = canvas.Brush();
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = bsSolid;
  canvas.Pen().Color = clWhite;
  // A white 14-pixel disc. The first arc runs counter-clockwise from the top-right to the
  // bottom-left over the upper-left half, 2 pixels wide in shadow colour (1 pixel, black, on a
  // monochrome device). The second arc covers the lower-right half. A checked button gets a
  // 4-pixel black dot at the centre, and the pen and brush are restored afterwards.
  canvas.Ellipse(x1, y1, x1 + 14, y1 + 14);
  canvas.Pen().Width = mono ? 1 : 2;
  canvas.Pen().Color = mono ? clBlack : clBtnShadow;
  canvas.Arc(x1, y1, x1 + 14, y1 + 14, x1 + 14, y1, x1, y1 + 14);
  canvas.Pen().Color = mono ? clBlack : TColor{0xC0C0C0};
  canvas.Arc(x1, y1, x1 + 14, y1 + 14, x1, y1 + 14, x1 + 14, y1);
  if (Checked()) {
    canvas.Pen().Width = 1;
    canvas.Pen().Color = clBlack;
    canvas.Brush().Color = clBlack;
    canvas.Ellipse(x1 + 5, y1 + 5, x1 + 9, y1 + 9);
  }
  canvas.SetPen(oldPen);
  canvas.SetBrush(oldBrush);
}

}  // namespace lark
