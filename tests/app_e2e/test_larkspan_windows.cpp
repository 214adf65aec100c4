// The program's windows as the window manager (openbox) sees them: dialogs
// owned by the window that opened them, a window that stays where the user
// put it and comes back there, maximised within the screen, and full
// screen that has the keyboard at once. Real X input, X properties read back.
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app_e2e/desktop_fixture.h"
#include "tests/support/loopback_port.h"

namespace lark::test {
namespace {

std::string LongPage() {
  std::string page = "<html><head><title>Long</title></head><body>";
  for (int line = 1; line <= 300; ++line) page += "<p>Line " + std::to_string(line) + " of the long page</p>\n";
  return page + "</body></html>";
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class LarkspanWindows : public LarkspanOnDesktop {
 protected:
  using LarkspanOnDesktop::LarkspanOnDesktop;

  void SetUp() override {
    LarkspanOnDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!HaveTool("xprop") || !HaveTool("xwininfo") || !HaveTool("wmctrl")) GTEST_SKIP() << "x11-utils and wmctrl are needed";
  }
  // Starts the program on the long page and finds its main window: the one
  // the window manager gave the keyboard.
  void StartMain() {
    program->WriteProgramFile("page.html", LongPage());
    Start({"/home=" + Page()});
    ASSERT_TRUE(WaitFor([&] { return !ActiveWindow().empty(); }, 10000));
    main_ = ActiveWindow();
  }
  void Settle() { ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok); }
  // The window's client area on the screen, as the X server has it.
  ScreenRect Place(const std::string& window) const {
    const std::string info = X("xwininfo -id " + window);
    auto value = [&](const std::string& key) {
      const std::size_t at = info.find(key);
      return at == std::string::npos ? -99999 : std::stoi(info.substr(at + key.size()));
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:")};
  }
  bool Mapped(const std::string& window) const {
    return X("xwininfo -id " + window).find("IsViewable") != std::string::npos;
  }
  static std::string Hex(const std::string& window) {
    std::ostringstream hex;
    hex << "0x" << std::hex << std::stoul(window);
    return hex.str();
  }
  // Waits for a window of the program other than the main window to take
  // the keyboard, and names it.
  std::string NewActiveWindow() {
    std::string window = ActiveWindowOtherThan(main_, 20000);
    EXPECT_FALSE(window.empty()) << "no window took the keyboard";
    return window;
  }
  // The whole window, frame included, lies on the screen; so does the status bar.
  void ExpectOnScreen(const std::string& window, int screenWidth, int screenHeight) {
    const std::string extents = X("xprop -id " + window + " _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, bottom = 0;
    char comma;
    std::istringstream(extents.substr(extents.find('=') + 1)) >> left >> comma >> right >> comma >> top >> comma >> bottom;
    const ScreenRect client = Place(window);
    EXPECT_GE(client.left - left, 0);
    EXPECT_GE(client.top - top, 0);
    EXPECT_LE(client.left + client.width + right, screenWidth);
    EXPECT_LE(client.top + client.height + bottom, screenHeight);
    const ScreenRect status = Bounds("StatusBar");
    EXPECT_LE(status.top + status.height, client.top + client.height) << "the status bar is cut";
  }
  bool Maximised(const std::string& window) const {
    const std::string state = X("xprop -id " + window + " _NET_WM_STATE");
    return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  }
  // Maximises the window as its frame's button does, checks it on a screen
  // of that size, and again after the program has been started anew.
  void ExpectMaximisedWithin(int screenWidth, int screenHeight) {
    StartMain();
    X("wmctrl -i -r " + main_ + " -b add,maximized_vert,maximized_horz");
    EXPECT_TRUE(WaitFor([&] { return Maximised(main_) && Place(main_).width > screenWidth / 2 + 100; }, 10000))
        << X("xprop -id " + main_ + " _NET_WM_STATE");
    Settle();
    Pause(500);
    EXPECT_TRUE(Maximised(main_)) << "the program took the maximised state back";
    ExpectOnScreen(main_, screenWidth, screenHeight);
    CloseAndWait();
    EXPECT_NE(ReadFile(Settings()).find("WindowState=2"), std::string::npos);
    Start({"/home=" + Page()});
    ASSERT_TRUE(WaitFor([&] { return !ActiveWindow().empty(); }, 10000));
    main_ = ActiveWindow();
    EXPECT_TRUE(WaitFor([&] { return Maximised(main_); }, 10000)) << "a saved maximised window starts normal";
    Settle();
    ExpectOnScreen(main_, screenWidth, screenHeight);
  }

  std::string main_;
};

// Fonts and colours, the print preview and a message box: each is owned by
// the main window, and a click on the main window (disabled meanwhile)
// leaves it mapped and in front, where the user can answer it.
TEST_F(LarkspanWindows, DialogsStayInFrontOfTheWindowThatOpenedThem) {
  StartMain();
  // Without "error.html" a fetch that fails says so in a message box.
  std::filesystem::remove(program->ProgramDir() + "error.html");
  const ScreenRect page = Bounds("FrameBrowser");
  const std::vector<std::pair<std::string, std::function<void()>>> openers = {
      {"Fonts and colours", [&] { Keys("alt+o f"); }},
      {"print preview",
       [&] {
         const ScreenRect button = Bounds("tbPreview");
         ClickAt(button.left + button.width / 2, button.top + button.height / 2);
         ASSERT_TRUE(WaitFor([&] { return program->Command("showing ZoomBox").Text() == "yes"; }, 20000));
       }},
      {"message box",
       [&] {
         const ScreenRect address = Bounds("cbAddress");
         ClickAt(address.left + address.width / 2, address.top + address.height / 2);
         Keys("ctrl+a");
         Type("http://127.0.0.1:" + std::to_string(FreePort()) + "/nothing.html");
         Keys("Return");
       }},
  };
  for (const auto& [name, open] : openers) {
    SCOPED_TRACE(name);
    open();
    const std::string dialog = NewActiveWindow();
    ASSERT_FALSE(dialog.empty());
    Pause(300);
    if (name == "Fonts and colours") {
      // A dialog the user cannot size has no sizing border: its frame's
      // bottom is as thin as its sides.
      const std::string extents = X("xprop -id " + dialog + " _NET_FRAME_EXTENTS");
      int left = 0, right = 0, top = 0, bottom = 0;
      char comma;
      std::istringstream(extents.substr(extents.find('=') + 1)) >> left >> comma >> right >> comma >> top >> comma >> bottom;
      EXPECT_EQ(bottom, left) << extents;
    }
    EXPECT_NE(X("xprop -id " + dialog + " WM_TRANSIENT_FOR").find(Hex(main_)), std::string::npos)
        << X("xprop -id " + dialog + " WM_TRANSIENT_FOR");
    // A corner of the page that the dialog does not cover.
    const ScreenRect over = Place(dialog);
    const int x = over.left > page.left + 40 ? page.left + 20 : page.left + page.width - 40;
    const int y = over.top > page.top + 40 ? page.top + 20 : page.top + page.height - 20;
    ClickAt(x, y);
    Pause(700);
    EXPECT_TRUE(Mapped(dialog));
    EXPECT_TRUE(StackedAbove(dialog, main_)) << "the dialog went behind the main window";
    // The close box answers it.
    X("wmctrl -i -c " + dialog);
    ASSERT_TRUE(WaitFor([&] { return !Mapped(dialog); }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main_; }, 10000));
    Settle();
  }
}

// Moved by the window manager, the window stays there through a dialog and
// a navigation, and the next start opens it there.
TEST_F(LarkspanWindows, TheWindowStaysWhereItIsPut) {
  StartMain();
  const ScreenRect before = Place(main_);
  X("xdotool windowmove " + main_ + " 150 110");
  ASSERT_TRUE(WaitFor([&] { return Place(main_).left != before.left; }, 10000));
  Settle();
  const ScreenRect put = Place(main_);
  Keys("ctrl+f");
  NewActiveWindow();
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main_; }, 10000));
  Settle();
  EXPECT_EQ(Place(main_).left, put.left);
  EXPECT_EQ(Place(main_).top, put.top);
  const ScreenRect address = Bounds("cbAddress");
  ClickAt(address.left + address.width / 2, address.top + address.height / 2);
  Keys("ctrl+a");
  program->WriteProgramFile("other.html", "<html><body>Another page</body></html>");
  Type(program->ProgramDir() + "other.html");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("Another page") != std::string::npos; }, 20000));
  Settle();
  EXPECT_EQ(Place(main_).left, put.left);
  EXPECT_EQ(Place(main_).top, put.top);
  CloseAndWait();
  Start({"/home=" + Page()});
  ASSERT_TRUE(WaitFor([&] { return !ActiveWindow().empty(); }, 10000));
  const ScreenRect again = Place(ActiveWindow());
  EXPECT_EQ(again.left, put.left);
  EXPECT_EQ(again.top, put.top);
  EXPECT_EQ(again.width, put.width);
  EXPECT_EQ(again.height, put.height);
}

TEST_F(LarkspanWindows, MaximiseKeepsTheWholeWindowOnTheScreen) { ExpectMaximisedWithin(1280, 1024); }

class LarkspanSmallScreen : public LarkspanWindows {
 protected:
  LarkspanSmallScreen() : LarkspanWindows(1024, 768) {}
};

TEST_F(LarkspanSmallScreen, MaximiseKeepsTheWholeWindowOnTheScreen) { ExpectMaximisedWithin(1024, 768); }

// The first key after F11 reaches the page, pressed at once or a while
// later, with no click: Page Down has scrolled, so Home changes the screen.
TEST_F(LarkspanWindows, FullScreenTakesTheKeyboardAtOnce) {
  StartMain();
  for (const int delayMs : {300, 3000}) {
    SCOPED_TRACE("Page Down " + std::to_string(delayMs) + " ms after F11");
    Keys("F11");
    Pause(delayMs);
    Keys("Next");
    ASSERT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() == "yes"; }, 10000));
    Settle();
    Pause(300);
    const ScreenPicture scrolled = Screen({});
    Keys("Home");
    EXPECT_TRUE(WaitForChange({}, scrolled, 5000)) << "Page Down did not scroll the page";
    Keys("F11");
    ASSERT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() != "yes"; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main_; }, 10000));
    Settle();
  }
}

}  // namespace
}  // namespace lark::test
