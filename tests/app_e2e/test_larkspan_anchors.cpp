// The real program following addresses with a fragment to IDs on inline
// and unknown elements, as manuals' tables of contents do: the element
// comes to the top of the window.
#include <optional>
#include <string>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/support/screen_picture.h"

namespace lark::test {
namespace {

std::string Filler(int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i)
    text += "<p>Filler paragraph " + std::to_string(i) + " with some words of running text in it.</p>\n";
  return text;
}

// Each target is a coloured box of text; whatever the page shows at the
// window's top left tells where the jump went.
std::string AnchorPage() {
  return "<html><head><title>Manual</title></head><body>\n"
         "<div class=\"toc\"><a href=\"#term\"><span style=\"background-color: #ff00ff\">"
         "<font size=\"7\">TERM LINK</font></span></a></div>\n" +
         Filler(120) +
         "<div class=\"chapter\"><h2 class=\"title\" style=\"background-color: #00ff00; margin-top: 0\">"
         "<a id=\"ch01\"></a>Chapter one</h2></div>\n" +
         Filler(120) +
         "<p><span id=\"term\" style=\"background-color: #ff0000\"><font size=\"7\">TERM TERM</font></span>"
         " defined here.</p>\n" +
         Filler(120) +
         "<section id=\"sec\"><h2 style=\"background-color: #0000ff; margin-top: 0\">Section</h2>\n" +
         Filler(120) + "</section></body></html>\n";
}

class LarkspanAnchors : public LarkspanTest {
 protected:
  // Types the address into the address box with real keys and opens it.
  void Open(const std::string& address) {
    ASSERT_TRUE(program->Command("click cbAddress").ok);  // the driver gives the box the focus
    ASSERT_TRUE(program->Command("idle").ok);
    program->Xdotool("key --delay 20 End shift+Home");
    program->Xdotool("type --delay 5 " + address);
    program->Xdotool("key Return");
    ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok);
  }
  std::string TopLeftPixel() { return program->Command("pixel FrameBrowser 40 12").Text(); }

  // The middle of the screen's magenta area, as the X server shows it.
  std::optional<std::pair<int, int>> MagentaOnScreen() {
    const ScreenPicture screen = ScreenPicture::Take(display_.Name());
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x)
        if (screen.Pixel(x, y) == 0xff00ff) sumX += x, sumY += y, ++count;
    if (count == 0) return std::nullopt;
    return std::pair{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
  }
};

// A table of contents at the top of a manual: a real click on its link
// brings the <span id> it names to the top of the window.
TEST_F(LarkspanAnchors, AClickedTableOfContentsLinkReachesAnInlineId) {
  program->WriteProgramFile("manual.html", AnchorPage());
  Start({"/home=" + program->ProgramDir() + "manual.html"});
  std::optional<std::pair<int, int>> link;
  ASSERT_TRUE(WaitFor([&] { return (link = MagentaOnScreen()).has_value(); }, kIdleMs)) << "no link on the screen";
  program->Xdotool("mousemove --sync " + std::to_string(link->first) + " " + std::to_string(link->second) +
                   " click 1");
  EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == "ff0000"; }, 10000)) << TopLeftPixel();
}

TEST_F(LarkspanAnchors, FragmentsReachIdsOnInlineAndUnknownElements) {
  program->WriteProgramFile("manual.html", AnchorPage());
  Start({"/home=" + Page()});
  const std::string window = program->Xdotool("search --sync --limit 1 --onlyvisible --name .");
  ASSERT_FALSE(window.empty());
  program->Xdotool("windowfocus --sync " + window.substr(0, window.find('\n')));
  const std::string manual = "file://" + program->ProgramDir() + "manual.html";
  for (const auto& [fragment, expected] : {std::pair{"#ch01", "00ff00"}, std::pair{"#term", "ff0000"},
                                           std::pair{"#sec", "0000ff"}}) {
    const std::string colour = expected;  // a binding cannot be captured by clang 14's lambdas
    Open(manual + fragment);
    EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == colour; }, 5000)) << fragment << " " << TopLeftPixel();
  }
}

}  // namespace
}  // namespace lark::test
