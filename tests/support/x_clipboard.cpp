#include "tests/support/x_clipboard.h"

#include "tests/support/test_files.h"

namespace lark::test {

std::string ClipboardText(const std::string& display) {
  // xclip asks for UTF8_STRING; it waits for ever on an owner that never answers.
  return CommandOutput("DISPLAY=" + display + " timeout 10 xclip -o -selection clipboard 2>/dev/null");
}

}  // namespace lark::test
