#pragma once

#include <string>

namespace lark {

class TCustomForm;
class TLanguage;

// Text `id` of the language as a window's title, when the language has it.
// A title shows no accelerator marks: the menu text "&Proxy..." titles its
// dialog "Proxy...".
void TitleFromLanguage(TCustomForm& form, const TLanguage& language, const std::string& id);

}  // namespace lark
