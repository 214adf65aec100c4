/*
 * A dialog for picking a page number, loaded from its form resource. SetRange bounds the spin edit
 * and sets its start value, and Value reads the choice back. Entering the edit selects its text so
 * that typing replaces it, and Return there acts as the OK button.
 */
#include "app/go_page_form.h"

#include "app/form_texts.h"
#include "app/language.h"
#include "platform/windows/button.h"
#include "platform/windows/form_reader.h"
#include "platform/windows/small_controls.h"

namespace lark {

TfrmGoPage::TfrmGoPage(TComponent* owner) : TForm(owner) {
  LoadFormResource(this, "frmGoPage");
  PageNum = dynamic_cast<TSpinEdit*>(FindComponent("PageNum"));
  OKBtn = dynamic_cast<TButton*>(FindComponent("OKBtn"));
  CancelBtn = dynamic_cast<TButton*>(FindComponent("CancelBtn"));
}

void TfrmGoPage::ApplyLanguage(const TLanguage& language) {
  std::string text;
  TitleFromLanguage(*this, language, "28");
  // Each caption changes only when the language has its text.
  if (language.GetText("4", text)) OKBtn->SetCaption(text);
  if (language.GetText("5", text)) CancelBtn->SetCaption(text);
}

void TfrmGoPage::SetRange(int pageCount, int value) {
  PageNum->SetMaxValue(pageCount);
  PageNum->SetValue(value);
}

int TfrmGoPage::Value() const { return PageNum->Value(); }

void TfrmGoPage::PageNumEnter(TObject*) { PageNum->SelectAll(); }

void TfrmGoPage::PageNumKeyDown(TObject*, unsigned short& key, TShiftState) {
  if (key != VK_RETURN) return;
  // Zeroed so the edit does nothing more with the Return key.
  key = 0;
  OKBtn->Click();
}

}  // namespace lark
