#include "platform/windows/caption_fit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/label.h"
#include "platform/windows/native_widget.h"
#include "platform/windows/small_controls.h"

namespace lark {
namespace {

// The toolkit's box or push button with the caption as it shows it.
int ToolkitButtonWidth(TWinControl& control) {
  control.HandleNeeded();
  auto* button = NativeWidget<QAbstractButton>(&control);
  if (!button || button->text().isEmpty()) return 0;
  // A check or radio box needs exactly its size hint: mark, gap, text.
  if (!dynamic_cast<TButton*>(&control)) return button->sizeHint().width();
  // A push button's hint holds a minimum width of the style's; the text
  // needs its own width and the frame's margins.
  const QStyle* style = button->style();
  const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
  return text + 2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// A button whose face the layer draws: picture and caption inside a frame
// two pixels wide.
int GlyphButtonWidth(TControl& control, const TButtonGlyph& glyph) {
  if (control.Caption().empty()) return 0;
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(control.Font());
  return glyph.FaceWidthFor(scratch.Canvas(), control.Caption()) + 4;
}

// The caption runs right from the control's left edge; the windows beside
// it on its rows cover it (a label is painted under them, and windows that
// overlap hide one another).
int WidthBeforeWindowsInTheWay(TControl& control, int right) {
  TWinControl* parent = control.Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* window = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!window || window == &control || !window->Visible()) continue;
    const bool sameRows =
        window->Top() < control.Top() + control.Height() && control.Top() < window->Top() + window->Height();
    // A window over the control's left edge hides it whole, on purpose: no
    // caption is cut there.
    if (sameRows && window->Left() > control.Left()) right = std::min(right, window->Left());
  }
  return std::max(0, right - control.Left());
}

// A left-aligned auto-sized label may run to its parent's edge; otherwise
// the text stays inside its bounds.
int LabelRight(TLabel& label) {
  const bool staysInside = label.WordWrap || (label.Alignment != TAlignment::taLeftJustify && !label.AutoSize());
  return staysInside ? std::min(label.Parent()->ClientWidth(), label.Left() + label.Width())
                     : label.Parent()->ClientWidth();
}

}  // namespace

int CaptionWidthNeeded(TControl& control) {
  if (auto* label = dynamic_cast<TLabel*>(&control)) {
    // Wrapped at its width, the text needs more only when it runs past the
    // label's height.
    if (!label->WordWrap) return label->TextExtent().cx;
    return label->TextExtent().cy <= label->Height() ? label->Width() : label->Width() + 1;
  }
  if (auto* bitButton = dynamic_cast<TBitBtn*>(&control)) return GlyphButtonWidth(control, *bitButton);
  if (auto* speedButton = dynamic_cast<TSpeedButton*>(&control)) return GlyphButtonWidth(control, *speedButton);
  if (dynamic_cast<TButton*>(&control) || dynamic_cast<TCheckBox*>(&control))
    return ToolkitButtonWidth(static_cast<TWinControl&>(control));
  return 0;
}

int ComboWidthNeeded(TComboBox& combo) {
  combo.HandleNeeded();
  auto* box = NativeWidget<QComboBox>(&combo);
  if (!box || box->count() == 0) return 0;
  int widest = 0;
  for (int i = 0; i < box->count(); ++i)
    widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
  // The toolkit's own sum: text, frame and the button beside it.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  const QSize text(widest, box->fontMetrics().height());
  return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width();
}

int CaptionWidthAvailable(TControl& control) {
  if (!control.Parent()) return control.Width();
  auto* label = dynamic_cast<TLabel*>(&control);
  // The parent's edge cuts what runs past it.
  const int right = label ? LabelRight(*label)
                          : std::min(control.Parent()->ClientWidth(), control.Left() + control.Width());
  return WidthBeforeWindowsInTheWay(control, right);
}

}  // namespace lark
