// The real program as a person meets it: under a window manager, driven by
// real keys and mouse through the X server, read back from the screen and
// the X clipboard.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app_e2e/desktop_fixture.h"
#include "tests/net/nginx_peer.h"
#include "tests/support/loopback_port.h"
#include "tests/support/peer_process.h"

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
  // True when the area (the page area unless named) shows something else
  // after `act`.
  bool Moves(const std::function<void()>& act) { return Moves(page_, act); }
  bool Moves(const ScreenRect& area, const std::function<void()>& act) {
    const ScreenPicture before = Screen(area);
    act();
    return WaitForChange(area, before, 10000);
  }
  // Each key moves the page (Ctrl+End from the top); Home brings back
  // what the top showed.
  void ExpectKeysScroll(const std::string& when) { ExpectKeysScroll(page_, when); }
  void ExpectKeysScroll(const ScreenRect& area, const std::string& when) {
    const ScreenPicture top = Screen(area);
    for (const char* key : {"Next", "Down", "space", "End", "Home", "ctrl+End", "Home"})
      EXPECT_TRUE(Moves(area, [&] { Keys(key); })) << key << " " << when;
    EXPECT_EQ(Screen(area).DifferingPixels(top), 0u) << "Home " << when;
  }

  // Where the links of the page's first line lie (their text is the pure
  // blue of links): the middle of each run of columns with blue in them,
  // the letters of one link lying closer than kLetterGap.
  [[nodiscard]] std::vector<int> LinksOfTheFirstLine() const {
    constexpr int kLetterGap = 12;
    const ScreenPicture top = Screen({page_.left, page_.top, page_.width - 30, 70});
    std::vector<int> middles;
    int start = -1, last = -1;
    for (int x = 0; x < top.Width(); ++x) {
      bool blue = false;
      for (int y = 0; y < top.Height() && !blue; ++y) blue = top.Pixel(x, y) == kLinkBlue;
      if (!blue) continue;
      if (start >= 0 && x - last > kLetterGap) middles.push_back(page_.left + (start + last) / 2);
      if (start < 0 || x - last > kLetterGap) start = x;
      last = x;
    }
    if (start >= 0) middles.push_back(page_.left + (start + last) / 2);
    return middles;
  }
  // The first row of the page area showing `colour`, or -1.
  [[nodiscard]] int RowOf(std::uint32_t colour) const { return Screen(page_).FirstRowWith(colour).value_or(-1); }

  static constexpr std::uint32_t kLinkBlue = 0x0000ff;
  ScreenRect page_;
};

// The targets of the anchor journeys, each in a colour of its own, far
// apart in a long page.
struct Target {
  const char* name;
  std::uint32_t colour;
  std::string html;
};
const std::vector<Target>& Targets() {
  static const std::vector<Target> targets{
      {"aname", 0xff0000, "<a name=\"aname\"></a><h2><font color=\"#ff0000\">NAMED ANCHOR</font></h2>"},
      {"h2id", 0x00c000, "<h2 id=\"h2id\"><font color=\"#00c000\">HEADING WITH ID</font></h2>"},
      {"divid", 0xc000c0, "<div id=\"divid\"><font color=\"#c000c0\" size=6><b>DIVISION</b></font></div>"},
      {"cellid", 0x008080,
       "<table><tr><td id=\"cellid\"><font color=\"#008080\" size=6><b>TABLE CELL</b></font></td></tr></table>"}};
  return targets;
}
std::string AnchorPage(const std::string& linkPrefix) {
  std::string page = "<html><body><font size=7>";
  for (const Target& target : Targets()) page += "<a href=\"" + linkPrefix + "#" + target.name + "\">GO</a> &nbsp; ";
  page += "</font>";
  for (const Target& target : Targets()) {
    for (int line = 0; line < 80; ++line) page += "<p>filler line " + std::to_string(line) + "</p>\n";
    page += target.html;
  }
  for (int line = 0; line < 80; ++line) page += "<p>closing line " + std::to_string(line) + "</p>\n";
  return page + "</body></html>";
}

TEST_F(LarkspanInput, TheWheelScrollsThePage) {
  StartOn("long.html", LongPage());
  EXPECT_TRUE(Moves([&] { ClickAt(TextX(), TextY(), 5); }));
  EXPECT_TRUE(Moves([&] { ClickAt(TextX(), TextY(), 4); }));
}

// Keys scroll the page after clicks in it, after the address box was used,
// after a dialog closed and after Back; a click follows a link, Alt+Left
// and Alt+Right go back and forward.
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
  Keys("alt+Right");
  EXPECT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("OTHER PAGE") == std::string::npos; }, 10000));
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
  EXPECT_NE(addresses.find("\n0=" + program->ProgramDir() + "typed.html\n"), std::string::npos) << settings;
}

// F11 shows the page full screen and F11 again brings the window back, with
// no click in between.
TEST_F(LarkspanInput, F11EntersAndLeavesFullScreen) {
  StartOn("long.html", LongPage());
  const std::string mainWindow = ActiveWindow();
  Keys("F11");
  EXPECT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() == "yes"; }, 10000));
  // As a person presses F11 again once the full-screen window is in front:
  // a key sent while the window manager still moves the focus goes nowhere.
  ASSERT_FALSE(ActiveWindowOtherThan(mainWindow).empty())
      << program->Xdotool("getactivewindow getwindowname");
  Keys("F11");
  EXPECT_TRUE(WaitFor([&] { return program->Command("showing frmFullScreen").Text() != "yes"; }, 10000));
  EXPECT_EQ(program->Command("showing FrameBrowser").Text(), "yes");
}

}  // namespace
}  // namespace lark::test

namespace lark::test {
namespace {

// A link to "#name" and to "page.html#name" brings the target to the top of
// the window (within a line) for an A NAME, an ID on H2 and DIV, and a
// table cell's ID.
TEST_F(LarkspanInput, LinksToAnchorsBringTheirTargetToTheTop) {
  // Another page's links lead to a copy, whose links are not visited yet.
  program->WriteProgramFile("index.html", AnchorPage("target.html"));
  program->WriteProgramFile("target.html", AnchorPage(""));
  StartOn("long.html", AnchorPage(""));
  for (const bool otherPage : {false, true}) {
    if (otherPage) {
      ClickAt(Bounds("cbAddress").left + 20, Bounds("cbAddress").top + 5);
      Keys("ctrl+a");
      Type(program->ProgramDir() + "index.html");
      Keys("Return");
      ASSERT_TRUE(WaitFor([&] { return program->Command("text cbAddress").Text().find("index") != std::string::npos &&
                                       RowOf(kLinkBlue) >= 0; }, 10000));
    }
    const std::vector<int> links = LinksOfTheFirstLine();
    ASSERT_EQ(links.size(), Targets().size());
    for (std::size_t i = 0; i < links.size(); ++i) {
      const Target& target = Targets()[i];
      ASSERT_TRUE(Moves([&] { ClickAt(links[i], page_.top + 30); })) << target.name;
      ASSERT_TRUE(WaitFor([&] { return RowOf(target.colour) >= 0; }, 10000)) << target.name;
      const int row = RowOf(target.colour);
      EXPECT_LT(row, 40) << target.name << (otherPage ? " from another page" : "");
      // Back at the links (visited now, no longer blue).
      ASSERT_TRUE(Moves([&] { Keys(otherPage ? "alt+Left" : "Home"); })) << target.name;
      ASSERT_EQ(RowOf(target.colour), -1) << target.name;
    }
  }
}

// Ctrl+F finds a word far down and the page scrolls to it.
TEST_F(LarkspanInput, FindScrollsToTheWord) {
  StartOn("long.html", LongPage() + "<p><font color=\"#ff0000\"><b>MARK</b></font> needle</p>" + LongPage());
  ASSERT_EQ(RowOf(0xff0000), -1);
  Keys("ctrl+f");
  ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() == "Find"; }, 10000));
  Type("needle");
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return RowOf(0xff0000) >= 0; }, 10000));
  Keys("Escape");
}

// Text selected with the mouse and Ctrl+C arrives on the X clipboard as
// exactly that text, in UTF-8 also from an 8-bit page. (The drag starts in
// the page's margin, left of the first letter.)
TEST_F(LarkspanInput, SelectedTextGoesToTheClipboard) {
  program->WriteProgramFile("latin.html",
                            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                            "</head><body><font size=6>Caf\xe9 cr\xe8me br\xfbl\xe9" "e</font><p>next</p></body></html>");
  StartOn("plain.html", "<html><body><font size=6>Alpha Beta Gamma</font><p>next</p></body></html>");
  // Dragged past the end of the line: the line end comes along.
  for (const auto& page : {std::pair<std::string, std::string>{"plain.html", "Alpha Beta Gamma\r\n"},
                           {"latin.html", "Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e\r\n"}}) {
    const std::string& name = page.first;
    const std::string& expected = page.second;
    if (name == "latin.html") {
      ClickAt(Bounds("cbAddress").left + 20, Bounds("cbAddress").top + 5);
      Keys("ctrl+a");
      Type(program->ProgramDir() + name);
      Keys("Return");
      ASSERT_TRUE(WaitFor([&] { return program->Command("shown").Text().find("next") != std::string::npos &&
                                       program->Command("text cbAddress").Text().find("latin") != std::string::npos; },
                          10000));
    }
    DragFromTo(page_.left + 8, page_.top + 20, page_.left + page_.width / 2 + 150, page_.top + 20);
    Keys("ctrl+c");
    EXPECT_TRUE(WaitFor([&] { return Clipboard() == expected; }, 10000)) << name << ": " << Clipboard();
  }
}

// Escape stops a page that would drip for a minute.
TEST_F(LarkspanInput, EscapeStopsASlowLoad) {
  const int port = FreePort();
  TempDir logs;
  const std::string log = logs.File("pages.log");
  PeerProcess pages({"/usr/bin/python3", std::string(LARK_PAGE_FIXTURES) + "/page_fixture.py", std::to_string(port), log},
                    "python3", port);
  ASSERT_TRUE(pages.Started()) << pages.Error();
  const auto logged = [&](const std::string& text) {
    std::error_code missing;
    return std::filesystem::exists(log, missing) && ReadFile(log).find(text) != std::string::npos;
  };
  StartOn("long.html", LongPage());
  ClickAt(Bounds("cbAddress").left + 20, Bounds("cbAddress").top + 5);
  Keys("ctrl+a");
  Type("http://127.0.0.1:" + std::to_string(port) + "/drip");
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return logged("GET /drip"); }, 10000));
  Keys("Escape");
  EXPECT_TRUE(WaitFor([&] { return logged("dropped /drip"); }, 10000));
}

// In a frameset the keys go to the frame the user clicked, and the other
// frame stays as it was.
TEST_F(LarkspanInput, KeysGoToTheFrameClicked) {
  program->WriteProgramFile("left.html", LongPage());
  program->WriteProgramFile("right.html", LongPage());
  StartOn("frames.html", "<html><frameset cols=\"50%,50%\"><frame src=\"left.html\"><frame src=\"right.html\">"
                         "</frameset></html>");
  const ScreenRect left{page_.left, page_.top, page_.width / 2 - 30, page_.height};
  const ScreenRect right{page_.left + page_.width / 2 + 10, page_.top, page_.width / 2 - 40, page_.height};
  for (const auto& [clicked, other] : {std::pair{right, left}, std::pair{left, right}}) {
    ClickAt(clicked.left + 30, clicked.top + clicked.height / 2);
    const ScreenPicture otherBefore = Screen(other);
    ExpectKeysScroll(clicked, "in the frame clicked");
    EXPECT_EQ(Screen(other).DifferingPixels(otherBefore), 0u);
  }
}

}  // namespace
}  // namespace lark::test

namespace lark::test {
namespace {

// Typing in the toolkit's file dialog is the user at work: the window does
// not go home while the keys come, and goes home once they stop.
TEST_F(LarkspanInput, TypingInAFileDialogHoldsTheIdleReturn) {
  NginxPeer nginx;
  TempDir logs;
  nginx.ServerConfig = "    access_log " + logs.File("access.log") + ";\n";
  nginx.WriteFile("home.html", "<html><body>The home page</body></html>");
  nginx.Start();
  ASSERT_TRUE(nginx.Started()) << nginx.Error();
  const auto homeRequests = [&] {
    std::error_code missing;
    if (!std::filesystem::exists(logs.File("access.log"), missing)) return std::size_t{0};
    const std::string log = ReadFile(logs.File("access.log"));
    std::size_t count = 0;
    for (std::size_t at = log.find("GET /home.html"); at != std::string::npos; at = log.find("GET /home.html", at + 1))
      ++count;
    return count;
  };
  program->WriteProgramFile("larkspan.ini", "[HomePage]\nType=2\nAddress=" + nginx.Url("/home.html") +
                                                "\nLoadHomePageAfter=1\nSecondsIdleTime=1\n");
  StartOn("long.html", LongPage());
  ASSERT_TRUE(WaitFor([&] { return homeRequests() > 0; }, 10000));
  const std::string mainWindow = ActiveWindow();
  Keys("ctrl+o");
  ASSERT_FALSE(ActiveWindowOtherThan(mainWindow).empty())
      << program->Xdotool("getactivewindow getwindowname");
  const std::size_t before = homeRequests();
  // Three idle intervals of typing: no return home.
  for (int key = 0; key < 15; ++key) {
    Type("a");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(homeRequests(), before);
  Keys("Escape");
  EXPECT_TRUE(WaitFor([&] { return homeRequests() > before; }, 10000));
}

}  // namespace
}  // namespace lark::test
