/*
 * Wraps a form's OnShow and OnActivate so that each still calls the handler it replaced.
 */
#include "app/dialog_focus.h"

#include <memory>
#include <utility>

#include "platform/windows/form.h"

namespace lark {

void OpenReadyToType(TCustomForm& form, TWinControl& field, std::function<void()> selectText) {
  auto shownSinceActive = std::make_shared<bool>(false);
  form.OnShow = [previous = std::move(form.OnShow), shownSinceActive](TObject* sender) {
    if (previous) previous(sender);
    *shownSinceActive = true;
  };
  form.OnActivate = [previous = std::move(form.OnActivate), shownSinceActive, &field,
                     selectText = std::move(selectText)](TObject* sender) {
    if (previous) previous(sender);
    // exchange clears the flag, so only the first activation after a show moves the focus.
    if (!std::exchange(*shownSinceActive, false) || !field.CanFocus()) return;
    field.SetFocus();
    selectText();
  };
}

}  // namespace lark
