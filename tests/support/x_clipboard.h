#pragma once

#include <string>

namespace lark::test {

// The text on an X display's clipboard (the CLIPBOARD selection) as UTF-8,
// read by xclip as another program would paste it; "" when the clipboard
// is empty or its owner does not answer within a few seconds.
[[nodiscard]] std::string ClipboardText(const std::string& display);

}  // namespace lark::test
