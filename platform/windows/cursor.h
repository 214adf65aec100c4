#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/windows/control_types.h"

namespace lark {

class TControl;

// What the pointer shows over controls.

// Shows a control's cursor on the window it lies on (its own, or its
// parent's for a windowless control).
void ShowCursorOf(TControl* control);

// The hint window (hover.h decides when): a text below a screen point.
void ShowHintWindow(const std::string& text, TPoint screenPoint);
void HideHintWindow();

// The window system says the pointer left one of the program's top-level
// windows: the layer takes its position and looks again for the control under
// it.
void PointerLeftWindow();

// Makes a cursor drawn in text (as CursorFile reads it) the program's resource
// `resourceName` and the screen's cursor `id`. Safe to call more than once:
// the first drawing of a name is kept for the program's life.
void RegisterDrawnCursor(TCursor id, const std::string& resourceName, std::span<const std::string_view> picture,
                         int hotX, int hotY);

}  // namespace lark
