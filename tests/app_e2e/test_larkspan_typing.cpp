// Dialogs open ready to type, as a person meets them under a window manager
// with real keys: the first field has the keyboard, a text it holds from
// before is selected (typing replaces it), and Escape closes the dialog.
#include "tests/app_e2e/desktop_fixture.h"

namespace lark::test {
namespace {

class LarkspanTyping : public LarkspanOnDesktop {
 protected:
  void SetUp() override {
    LarkspanOnDesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Start({"/home=" + Page()});
    ASSERT_TRUE(WaitFor([&] { return !(mainWindow_ = ActiveWindow()).empty(); }, 10000));
  }
  // Opens a dialog with `open`, types `text` into it and expects it in
  // `field`; then Escape closes it and the main window has the keyboard
  // again.
  void TypeIntoDialog(const std::function<void()>& open, const std::string& text, const std::string& field) {
    open();
    ASSERT_FALSE(ActiveWindowOtherThan(mainWindow_).empty())
        << program->Xdotool("getactivewindow getwindowname");
    Type(text);
    EXPECT_TRUE(WaitFor([&] { return program->Command("text " + field).Text() == text; }, 5000))
        << field << ": " << program->Command("text " + field).raw;
    Keys("Escape");
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == mainWindow_; }, 10000))
        << field << ": " << program->Xdotool("getactivewindow getwindowname");
  }
  void ClickButton(const std::string& name) {
    const ScreenRect button = Bounds(name);
    ClickAt(button.left + button.width / 2, button.top + button.height / 2);
  }

  std::string mainWindow_;
};

TEST_F(LarkspanTyping, LocalSearchTakesTheKeywordsAndEscapeClosesIt) {
  TypeIntoDialog([&] { ClickButton("tbSearch"); }, "larkspan", "cbKeyword");
  // Opened again, the keywords of last time are selected.
  TypeIntoDialog([&] { ClickButton("tbSearch"); }, "second", "cbKeyword");
}

TEST_F(LarkspanTyping, FindAndAddBookmarkReplaceWhatTheyHold) {
  TypeIntoDialog([&] { Keys("ctrl+f"); }, "Hello", "FindWhat");
  TypeIntoDialog([&] { Keys("ctrl+f"); }, "page", "FindWhat");
  // The bookmark's name comes filled with the page's title.
  TypeIntoDialog([&] { Keys("ctrl+d"); }, "Mine", "edNameBookmark");
}

}  // namespace
}  // namespace lark::test
