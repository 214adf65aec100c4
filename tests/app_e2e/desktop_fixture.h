#pragma once

// The real program on its desktop (see LarkspanTest), driven only by real X
// input (xdotool through XTest, as a keyboard and a mouse
// would), and read back from the screen and the X clipboard.
#include <memory>
#include <sstream>
#include <string>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/support/screen_picture.h"
#include "tests/support/x_clipboard.h"

namespace lark::test {

// A rectangle of the screen.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class LarkspanOnDesktop : public LarkspanTest {
 protected:
  void SetUp() override {
    LarkspanTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!HaveTool("xdotool") || !HaveTool("xclip")) GTEST_SKIP() << "xdotool and xclip are not installed";
  }

  // Where a control's client area lies on the screen now (the test
  // control reads it; nothing is sent to the program's input).
  ScreenRect Bounds(const std::string& control) {
    ScreenRect rect;
    const ControlReply reply = program->Command("bounds " + control);
    EXPECT_TRUE(reply.ok) << control << ": " << reply.raw;
    std::istringstream(reply.Text()) >> rect.left >> rect.top >> rect.width >> rect.height;
    return rect;
  }
  // Keys as xdotool names them ("Page_Down", "ctrl+f", "alt+Left"), to
  // whichever window the window system gives the keyboard.
  void Keys(const std::string& keys) { program->Xdotool("key --delay 30 " + keys); }
  void Type(const std::string& text) { program->Xdotool("type --delay 20 -- '" + text + "'"); }
  // The pointer moves to a screen point and the button is pressed there
  // (1 left, 3 right, 4 and 5 the wheel up and down). The server plays
  // XTest events in order, so no "--sync" is needed (under openbox it
  // waits for ever when the pointer is there already).
  void ClickAt(int x, int y, int button = 1) {
    program->Xdotool("mousemove " + Point(x, y) + " click " + std::to_string(button));
  }
  // Presses the left button at one point and lets it go at another.
  void DragFromTo(int x1, int y1, int x2, int y2) {
    program->Xdotool("mousemove " + Point(x1, y1) + " mousedown 1 sleep 0.1 mousemove " +
                     Point((x1 + x2) / 2, (y1 + y2) / 2) + " sleep 0.1 mousemove " + Point(x2, y2) +
                     " sleep 0.1 mouseup 1");
  }
  [[nodiscard]] ScreenPicture Screen(const ScreenRect& rect) const {
    return ScreenPicture::Take(display_.Name(), rect.left, rect.top, rect.width, rect.height);
  }
  // Waits until the rectangle shows something else than `before`, then
  // until it has stopped changing (the page has painted); false when it
  // never changes in `timeoutMs`.
  bool WaitForChange(const ScreenRect& rect, const ScreenPicture& before, int timeoutMs = 10000) {
    if (!WaitFor([&] { return Screen(rect).DifferingPixels(before) > 0; }, timeoutMs)) return false;
    ScreenPicture last = Screen(rect);
    WaitFor([&] {
      ScreenPicture now = Screen(rect);
      const bool still = now.DifferingPixels(last) == 0;
      last = std::move(now);
      return still;
    }, timeoutMs);
    return true;
  }
  [[nodiscard]] std::string Clipboard() const { return ClipboardText(display_.Name()); }

  static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
};

}  // namespace lark::test
