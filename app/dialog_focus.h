#pragma once

#include <functional>

namespace lark {

class TCustomForm;
class TWinControl;

// A dialog opens ready to type: at the first activation after each show
// (not when the user comes back to it from another window), `field` takes
// the focus and `selectText` selects what it holds, so that typing
// replaces a pre-filled text. Chains the form's OnShow and OnActivate as
// they are when it is called: call it once the form's own handlers are set.
void OpenReadyToType(TCustomForm& form, TWinControl& field, std::function<void()> selectText);

}  // namespace lark
