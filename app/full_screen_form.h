#pragma once

#include "platform/windows/form.h"

namespace lark {

class TButton;

// A window without frame or caption over the whole screen, for the page
// view that the main window lends it; its button (and Escape) closes it.
// Whenever it is active, the page has the keyboard: the first key after
// F11 scrolls it.
class TfrmFullScreen : public TForm {
 public:
  explicit TfrmFullScreen(TComponent* owner);

  TButton* btClose = nullptr;

 private:
  void FocusPage();
};

}  // namespace lark
