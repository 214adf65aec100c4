// The real program as a person sees it on a desktop: full screen, the tool
// bar in each style and language, and error boxes in front, with real keys
// and clicks through the X server and the screen read back.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app_e2e/desktop_fixture.h"
#include "tests/support/loopback_port.h"

namespace lark::test {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

constexpr const char* kToolButtons[] = {"tbBack", "tbForward", "tbStop", "tbReload",  "tbHome", "tbSearch",
                                        "tbAdd",  "tbOpen",    "tbSave", "tbPreview", "tbPrint"};

// A green page long enough to scroll: its scroll bar shows where the view's
// right edge is.
std::string LongGreenPage() {
  std::string page = "<html><head><title>Green</title></head><body bgcolor=\"#00ff00\">";
  for (int line = 1; line <= 200; ++line) page += "<p>Line " + std::to_string(line) + "</p>\n";
  return page + "</body></html>";
}

class LarkspanScreen : public LarkspanOnDesktop {
 protected:
  void StartOn(const std::string& bytes, const std::string& settings = "") {
    program->WriteProgramFile("page.html", bytes);
    if (!settings.empty()) program->WriteProgramFile("larkspan.ini", settings);
    Start({"/home=" + Page()});
  }
  void Settle() { ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok); }
  // Clicks into the page, so that the window has the keyboard.
  void ClickIntoPage() {
    const ScreenRect page = Bounds("FrameBrowser");
    ClickAt(page.left + page.width / 3, page.top + page.height / 2);
    Settle();
  }
  // Every tool button lies whole inside the bar, none over another, and
  // shows its caption: dark pixels in its lower part.
  void ExpectWholeButtons(const ScreenRect& bar) {
    int right = bar.left;
    for (const char* name : kToolButtons) {
      const ScreenRect button = Bounds(name);
      EXPECT_GE(button.left, right) << name;
      EXPECT_LE(button.left + button.width, bar.left + bar.width) << name << " is cut at the bar's end";
      EXPECT_LE(button.top + button.height, bar.top + bar.height) << name << " is cut at the bar's bottom";
      right = button.left + button.width;
      const ScreenPicture face = Screen({button.left, button.top + button.height / 2, button.width, button.height / 2});
      int dark = 0;
      for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x) dark += Darker(face.Pixel(x, y), 0xA0);
      EXPECT_GT(dark, 4) << name << " shows no caption";
    }
  }
  // Text, black or greyed, against the button face.
  static bool Darker(std::uint32_t pixel, std::uint32_t limit) {
    return (pixel & 0xFF) < limit && ((pixel >> 8) & 0xFF) < limit && ((pixel >> 16) & 0xFF) < limit;
  }
  // Columns of a row, from `from` on, that show `colour`.
  static int ColumnsOf(const ScreenPicture& picture, std::uint32_t colour, int row, int from) {
    int count = 0;
    for (int x = from; x < picture.Width(); ++x) count += picture.Pixel(x, row) == colour;
    return count;
  }
};

// F11 shows the page alone on the whole screen at once, its scroll bar at
// the screen's right edge; Escape brings the window back as it was.
TEST_F(LarkspanScreen, FullScreenFillsTheScreenAtOnceAndEscapeComesBack) {
  StartOn(LongGreenPage());
  const ScreenRect windowed = Bounds("FrameBrowser");
  ClickIntoPage();
  const ScreenPicture before = Screen({});
  Keys("F11");
  ASSERT_TRUE(WaitForChange({}, before));
  const ScreenPicture screen = Screen({});
  const ScreenRect full = Bounds("FrameBrowser");
  EXPECT_EQ(full.left, 0);
  EXPECT_EQ(full.top, 0);
  EXPECT_EQ(full.width, screen.Width());
  EXPECT_EQ(full.height, screen.Height());
  // The page's green runs right of the text to the scroll bar at the right
  // edge, on every row, down to the bottom.
  for (int row : {screen.Height() / 4, screen.Height() / 2, screen.Height() - 8}) {
    EXPECT_GE(ColumnsOf(screen, kGreen, row, 100), screen.Width() - 100 - 24) << "row " << row;
    EXPECT_NE(screen.Pixel(screen.Width() - 8, row), kGreen) << "no scroll bar at the right edge, row " << row;
  }
  Keys("Escape");
  Settle();
  ASSERT_TRUE(WaitFor([&] { return Bounds("FrameBrowser").width == windowed.width; }, 10000));
  EXPECT_EQ(Bounds("FrameBrowser").height, windowed.height);
}

// The tool bar in English and German: each button as wide as its caption,
// all of them on the bar; in "Captions only", chosen from the bar's menu
// with the mouse and keys, the buttons are as high as the bar and the busy
// animation is gone.
TEST_F(LarkspanScreen, ToolButtonsShowWholeInEveryStyleAndLanguage) {
  for (const std::string language : {"1", "2"}) {
    SCOPED_TRACE("language " + language);
    StartOn("<html><body>Tools</body></html>", "[FormMain]\nLanguage=" + language + "\n");
    Settle();
    ScreenRect bar = Bounds("tbInternetButtons");
    ExpectWholeButtons(bar);
    const ScreenRect stop = Bounds("tbStop");
    ClickAt(bar.left + bar.width - 20, stop.top + stop.height / 2, 3);
    Settle();
    Keys("Down Down Down Return");
    Settle();
    bar = Bounds("tbInternetButtons");
    ExpectWholeButtons(bar);
    const ScreenRect cool = Bounds("CoolBar");
    EXPECT_LE(bar.top + bar.height, cool.top + cool.height);
    EXPECT_LE(Bounds("tbStop").height, 24);
    const ScreenRect animation = Bounds("Animate");
    EXPECT_LE(animation.top + animation.height, cool.top) << "the busy animation still shows";
    CloseAndWait();
    // The style was kept.
    EXPECT_NE(ReadFile(Settings()).find("StyleButtons=2"), std::string::npos);
    std::filesystem::remove(Settings());
  }
}

// A failed fetch says so in a box that belongs to the window the user works
// in: it opens in front of it with the keyboard, and Return answers it.
TEST_F(LarkspanScreen, AnErrorBoxOpensInFrontOfItsWindow) {
  StartOn("<html><head><title>Start</title></head><body>Start</body></html>");
  // Without "error.html" a fetch that fails with nothing to show says
  // "URL not found" in a box.
  std::filesystem::remove(program->ProgramDir() + "error.html");
  ClickIntoPage();
  const std::string window = ActiveWindow();
  const ScreenRect address = Bounds("cbAddress");
  ClickAt(address.left + address.width / 2, address.top + address.height / 2);
  Keys("ctrl+a");
  Type("http://127.0.0.1:" + std::to_string(FreePort()) + "/nothing.html");
  const ScreenRect go = Bounds("tbGo");
  ClickAt(go.left + go.width / 2, go.top + go.height / 2);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() != window; }, 20000)) << "no box took the keyboard";
  const std::string box = ActiveWindow();
  EXPECT_EQ(program->Xdotool("getwindowname " + box), "Larkspan\n");
  // Owned by the window, and above it.
  std::ostringstream owner;
  owner << std::hex << std::stoul(window);
  EXPECT_NE(X("xprop -id " + box + " WM_TRANSIENT_FOR").find("0x" + owner.str()), std::string::npos);
  const std::vector<std::string> stack = Stacking();
  const auto boxAt = std::find(stack.begin(), stack.end(), box),
             windowAt = std::find(stack.begin(), stack.end(), window);
  ASSERT_NE(boxAt, stack.end());
  ASSERT_NE(windowAt, stack.end());
  EXPECT_GT(std::distance(stack.begin(), boxAt), std::distance(stack.begin(), windowAt));
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == window; }, 10000));
}

}  // namespace
}  // namespace lark::test
