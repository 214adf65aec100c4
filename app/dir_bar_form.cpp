/*
 * Edits ten directory buttons, each backed by a caption and an HTML file in the options. The
 * constructor labels the buttons of filled slots and loads slot 0 into the edits. A button click
 * loads its slot into the edits. Apply writes the edits to the slot of the button that is down, or
 * clears that slot when either edit is empty.
 */
#include "app/dir_bar_form.h"

#include "app/dialog_focus.h"
#include "app/language.h"
#include "app/options.h"
#include "platform/core/text_cut.h"
#include "platform/windows/button.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/edit.h"
#include "platform/windows/form_reader.h"
#include "platform/windows/label.h"
#include "platform/windows/panel.h"
#include "platform/windows/small_controls.h"

namespace lark {

constexpr std::size_t kShownCaptionCharacters = 8;

std::string DirectoryButtonCaption(const std::string& caption) {
  return CutToCharacters(caption, kShownCaptionCharacters);
}

TfrmDirBar::TfrmDirBar(TComponent* owner, TOptions* options) : TForm(owner), options_(options) {
  LoadFormResource(this, "frmDirBar");
  gbDirBtns = dynamic_cast<TGroupBox*>(FindComponent("gbDirBtns"));
  // Components btDB1 to btDB10 become indices 0 to 9.
  for (int i = 0; i < 10; ++i) btDB[i] = dynamic_cast<TSpeedButton*>(FindComponent("btDB" + std::to_string(i + 1)));
  lbCaption = dynamic_cast<TLabel*>(FindComponent("lbCaption"));
  lbHTMLFile = dynamic_cast<TLabel*>(FindComponent("lbHTMLFile"));
  edCaption = dynamic_cast<TEdit*>(FindComponent("edCaption"));
  edHTMLFile = dynamic_cast<TEdit*>(FindComponent("edHTMLFile"));
  btBrowse = dynamic_cast<TButton*>(FindComponent("btBrowse"));
  btApply = dynamic_cast<TButton*>(FindComponent("btApply"));
  btClose = dynamic_cast<TButton*>(FindComponent("btClose"));
  OpenDialog = dynamic_cast<TOpenDialog*>(FindComponent("OpenDialog"));
  for (int i = 0; i < 10; ++i) {
    std::string caption, file;
    options_->ReadDirectory(i, caption, file);
    // A slot missing its caption or file leaves its button as the form resource made it.
    if (!caption.empty() && !file.empty()) ShowButton(i, caption, file);
  }
  ShowEntry(0);
  OpenReadyToType(*this, *edCaption, [this] { edCaption->SelectAll(); });
}

void TfrmDirBar::ApplyLanguage(const TLanguage& language) {
  std::string text;
  const auto caption = [&](const char* id, TControl* control) {
    if (language.GetText(id, text)) control->SetCaption(text);
  };
  caption("12", lbCaption), caption("13", lbHTMLFile), caption("14", btApply), caption("15", btClose);
  caption("16", btBrowse);
}

void TfrmDirBar::ShowButton(int index, const std::string& caption, const std::string& file) {
  TSpeedButton* button = btDB[index];
  button->SetCaption(DirectoryButtonCaption(caption));
  // The hint shows the full caption and file on two lines, since the button shows only the first
  // eight characters.
  button->Hint = caption.empty() ? std::string() : caption + "\r\n" + file;
  button->SetShowHint(!caption.empty());
}

void TfrmDirBar::ShowEntry(int index) {
  std::string caption, file;
  options_->ReadDirectory(index, caption, file);
  edCaption->SetText(caption);
  edHTMLFile->SetText(file);
}

int TfrmDirBar::DownIndex() const {
  for (int i = 0; i < 10; ++i)
    if (btDB[i]->Down()) return i;
  // With no button down, slot 0 is used, the same slot the edits start with.
  return 0;
}

// The slot index comes from the sender's Tag.
void TfrmDirBar::btDBClick(TObject* sender) { ShowEntry(int(dynamic_cast<TComponent*>(sender)->Tag)); }

void TfrmDirBar::btApplyClick(TObject*) {
  changed_ = true;
  const int index = DownIndex();
  const std::string caption = edCaption->GetText(), file = edHTMLFile->GetText();
  // Only a slot with both a caption and a file is written. Any empty edit turns Apply into a
  // delete of that slot.
  if (!caption.empty() && !file.empty()) {
    options_->WriteDirectory(index, caption, file);
    options_->UpdateFile();
    ShowButton(index, caption, file);
    return;
  }
  ShowButton(index, "", "");
  edCaption->SetText("");
  edHTMLFile->SetText("");
  options_->DeleteDirectory(index);
}

void TfrmDirBar::btBrowseClick(TObject*) {
  if (OpenDialog->Execute()) edHTMLFile->SetText(OpenDialog->FileName);
}

}  // namespace lark
