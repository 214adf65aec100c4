// The real program as a person meets it: under a window manager, driven by
// real keys and mouse through the X server, read back from the screen and
// the X clipboard.
#include <string>

#include "tests/app_e2e/desktop_fixture.h"

namespace lark::test {
namespace {

// A page long enough to scroll a good many screens, each line different.
std::string LongPage(const std::string& extra = "") {
  std::string page = "<html><head><title>Long</title></head><body>" + extra;
  for (int line = 1; line <= 300; ++line) page += "<p>Line " + std::to_string(line) + " of the long page</p>\n";
  return page + "</body></html>";
}

class LarkspanInput : public LarkspanOnDesktop {
 protected:
  // Starts the program on a page of the program folder and finds where
  // its page area lies on the screen.
  void StartOn(const std::string& name, const std::string& bytes) {
    program->WriteProgramFile(name, bytes);
    Start({"/home=" + program->ProgramDir() + name});
    page_ = Bounds("FrameBrowser");
    // The middle of the page area, clear of the scroll bar.
    ASSERT_GT(page_.width, 100);
    ASSERT_GT(page_.height, 100);
  }
  [[nodiscard]] int MiddleX() const { return page_.left + page_.width / 3; }
  [[nodiscard]] int MiddleY() const { return page_.top + page_.height / 2; }
  // True when the page area shows something else after `act`.
  bool Moves(const std::function<void()>& act) {
    const ScreenPicture before = Screen(page_);
    act();
    return WaitForChange(page_, before, 5000);
  }

  ScreenRect page_;
};

TEST_F(LarkspanInput, TheWheelScrollsThePage) {
  StartOn("long.html", LongPage());
  EXPECT_TRUE(Moves([&] { ClickAt(MiddleX(), MiddleY(), 5); }));
  EXPECT_TRUE(Moves([&] { ClickAt(MiddleX(), MiddleY(), 4); }));
}

}  // namespace
}  // namespace lark::test
