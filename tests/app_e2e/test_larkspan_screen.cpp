// The real program as a person sees it on a desktop: full screen, the tool
// bar in each style and language, and error boxes in front, with real keys
// and clicks through the X server and the screen read back.
#include <string>

#include "tests/app_e2e/desktop_fixture.h"

namespace lark::test {
namespace {

constexpr std::uint32_t kGreen = 0x00FF00;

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

}  // namespace
}  // namespace lark::test
