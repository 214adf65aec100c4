/*
 * Sets a form's title from the language text of an id, without hotkey marks, and leaves the title
 * unchanged when no text is found.
 */
#include "app/form_texts.h"

#include "app/language.h"
#include "platform/windows/form.h"
#include "platform/windows/menus.h"

namespace lark {

void TitleFromLanguage(TCustomForm& form, const TLanguage& language, const std::string& id) {
  std::string text;
  if (language.GetText(id, text)) form.SetCaption(StripHotkey(text));
}

}  // namespace lark
