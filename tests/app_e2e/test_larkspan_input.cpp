// The real program as a person meets it: under a window manager, driven by
// real keys and mouse through the X server, read back from the screen and
// the X clipboard.
#include <string>

#include "tests/app_e2e/desktop_fixture.h"

namespace lark::test {
namespace {

// A page long enough to scroll many screens, each line different.
std::string LongPage(const std::string& top = "") {
  std::string page = "<html><head><title>Long</title></head><body>" + top;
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
    ASSERT_GT(page_.width, 100);
    ASSERT_GT(page_.height, 100);
  }
  // A point in the page's text, clear of links and the scroll bar.
  [[nodiscard]] int TextX() const { return page_.left + 40; }
  [[nodiscard]] int TextY() const { return page_.top + page_.height / 2; }
  // True when the page area shows something else after `act`.
  bool Moves(const std::function<void()>& act) {
    const ScreenPicture before = Screen(page_);
    act();
    return WaitForChange(page_, before, 5000);
  }
  // Each key moves the page; Home brings back what the top showed.
  void ExpectKeysScroll(const std::string& when) {
    const ScreenPicture top = Screen(page_);
    for (const char* key : {"Next", "Down", "space", "End", "ctrl+End"}) {
      if (std::string(key) == "ctrl+End") Keys("Home");
      EXPECT_TRUE(Moves([&] { Keys(key); })) << key << " " << when;
    }
    EXPECT_TRUE(Moves([&] { Keys("Home"); })) << "Home " << when;
    EXPECT_EQ(Screen(page_).DifferingPixels(top), 0u) << "Home " << when;
  }

  ScreenRect page_;
};

TEST_F(LarkspanInput, TheWheelScrollsThePage) {
  StartOn("long.html", LongPage());
  EXPECT_TRUE(Moves([&] { ClickAt(TextX(), TextY(), 5); }));
  EXPECT_TRUE(Moves([&] { ClickAt(TextX(), TextY(), 4); }));
}

// Keys scroll the page after clicks in it, after the address box was used,
// after a dialog closed and after Back.
TEST_F(LarkspanInput, KeysScrollThePageAfterClicksDialogsAndBack) {
  program->WriteProgramFile("other.html", LongPage());
  StartOn("long.html", LongPage("<a href=\"other.html\"><font size=7>OTHER PAGE</font></a>"));
  ClickAt(TextX(), TextY());
  ClickAt(TextX(), TextY() + 30);
  ExpectKeysScroll("after clicks in the page");

  const ScreenRect address = Bounds("cbAddress");
  ClickAt(address.left + 20, address.top + address.height / 2);
  ClickAt(TextX(), TextY());
  ExpectKeysScroll("after the address box");

  Keys("ctrl+f");
  ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() == "Find"; }, 10000));
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() != "Find"; }, 10000));
  ExpectKeysScroll("after a dialog closed");

  ClickAt(page_.left + 60, page_.top + 20);  // the link
  ASSERT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("OTHER PAGE") == std::string::npos; }, 10000));
  Keys("alt+Left");
  ASSERT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("OTHER PAGE") != std::string::npos; }, 10000));
  ExpectKeysScroll("after Back");
}

// An address typed into the address box and Enter loads it, puts it at the
// top of the address list, and the list is saved at exit.
TEST_F(LarkspanInput, AnAddressTypedAndEnterLoadsItAndJoinsTheHistory) {
  program->WriteProgramFile("typed.html", "<html><body>The typed page</body></html>");
  StartOn("long.html", LongPage());
  const ScreenRect address = Bounds("cbAddress");
  ClickAt(address.left + 20, address.top + address.height / 2);
  Keys("ctrl+a");
  Type(program->ProgramDir() + "typed.html");
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("The typed page") != std::string::npos; },
                      10000))
      << program->Command("shown").Text();
  CloseAndWait();
  const std::string settings = ReadFile(Settings());
  const std::size_t section = settings.find("[Address]\n");
  ASSERT_NE(section, std::string::npos) << settings;
  const std::string addresses = settings.substr(section, settings.find("\n[", section) - section);
  EXPECT_NE(addresses.find("=" + program->ProgramDir() + "typed.html\n"), std::string::npos) << settings;
}

// F11 shows the page full screen and F11 again brings the window back, with
// no click in between.
TEST_F(LarkspanInput, F11EntersAndLeavesFullScreen) {
  StartOn("long.html", LongPage());
  Keys("F11");
  EXPECT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() == "yes"; }, 10000));
  Keys("F11");
  EXPECT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() != "yes"; }, 10000));
  EXPECT_EQ(program->Command("showing FrameBrowser").Text(), "yes");
}

}  // namespace
}  // namespace lark::test
