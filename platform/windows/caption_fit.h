#pragma once

namespace lark {

class TComboBox;
class TControl;

// Whether captions show whole: what a control needs and what it has, each
// as the control draws (the toolkit's font on its own widgets, the control's
// font where the layer draws). Forms laid out for another system's fonts cut
// their texts; dialogs the layer builds size their controls by this.

// The width a control needs to show its whole caption on one line: a label's
// text, a check or radio box's mark and text, a button's picture and text
// inside its frame; a word-wrapped label needs its width, and more when the
// wrapped text runs past its height. 0 for a control without a caption of
// its own, or with an empty one.
[[nodiscard]] int CaptionWidthNeeded(TControl& control);

// The width a combo box needs to show its widest item whole beside its
// drop-down button, as the toolkit draws it; 0 without items.
[[nodiscard]] int ComboWidthNeeded(TComboBox& combo);

// The width the control has for it: its own (a label's may run to its
// parent's edge), inside its parent, up to the first shown window of its
// parent in its way (windows that overlap hide one another; a label is
// painted under them).
[[nodiscard]] int CaptionWidthAvailable(TControl& control);

}  // namespace lark
