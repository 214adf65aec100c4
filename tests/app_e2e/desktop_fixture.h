#pragma once

// The real program on its desktop (see LarkspanTest), driven only by real X
// input (xdotool through XTest, as a keyboard and a mouse
// would), and read back from the screen and the X clipboard.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
  using LarkspanTest::LarkspanTest;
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

  // The window that has the keyboard, as xdotool names it (a decimal id).
  // Empty while no window is active: xdotool then prints an error instead
  // of an id (a window manager between two windows, a dialog mapping).
  [[nodiscard]] std::string ActiveWindow() const {
    std::string id = program->Xdotool("getactivewindow");
    id.erase(std::remove(id.begin(), id.end(), '\n'), id.end());
    const bool isId = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    return isId ? id : std::string();
  }
  // Waits until a window other than `other` is active and gives it; empty
  // when none came in time.
  [[nodiscard]] std::string ActiveWindowOtherThan(const std::string& other, int timeoutMs = 10000) const {
    std::string active;
    WaitFor([&] { return !(active = ActiveWindow()).empty() && active != other; }, timeoutMs);
    return active != other ? active : std::string();
  }
  std::string X(const std::string& command) const {
    return CommandOutput("DISPLAY=" + display_.Name() + " timeout 10 " + command + " 2>&1");
  }
  // The window manager's windows from the bottom of the stack to the top,
  // as decimal ids.
  [[nodiscard]] std::vector<std::string> Stacking() const {
    std::string list = X("xprop -root _NET_CLIENT_LIST_STACKING");
    list = list.substr(list.find('#') + 1);
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    std::vector<std::string> ids;
    for (std::string hex; in >> hex;) ids.push_back(std::to_string(std::stoul(hex, nullptr, 16)));
    return ids;
  }
  // Whether the window `above` is stacked above the window `below`.
  [[nodiscard]] bool StackedAbove(const std::string& above, const std::string& below) const {
    const std::vector<std::string> stack = Stacking();
    const auto a = std::find(stack.begin(), stack.end(), above), b = std::find(stack.begin(), stack.end(), below);
    return a != stack.end() && b != stack.end() && a > b;
  }

  static std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
};

}  // namespace lark::test
