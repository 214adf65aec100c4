#include "app/full_screen_form.h"

#include "platform/windows/button.h"
#include "platform/windows/form_reader.h"
#include "viewer/frame_viewer_base.h"

namespace lark {

TfrmFullScreen::TfrmFullScreen(TComponent* owner) : TForm(owner) {
  LoadFormResource(this, "frmFullScreen");
  btClose = dynamic_cast<TButton*>(FindComponent("btClose"));
  OnActivate = [this](TObject*) { FocusPage(); };
}

// The page view, not the browser around it, takes the keys: it is the
// browser's active viewer that scrolls.
void TfrmFullScreen::FocusPage() {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* browser = dynamic_cast<TFVBase*>(Controls(i)); browser && browser->Showing()) {
      browser->SetFocus();
      return;
    }
}

}  // namespace lark
