// The real program following addresses with a fragment to IDs on inline
// and unknown elements, as manuals' tables of contents do: the element
// comes to the top of the window.
#include <cstdio>
#include <optional>
#include <string>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/support/test_files.h"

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
    TempDir dir;
    const std::string shot = dir.File("screen.ppm");
    CommandOutput("import -display " + display_.Name() + " -window root -depth 8 ppm:" + shot + " 2>&1");
    const std::string ppm = ReadFile(shot);
    int width = 0, height = 0, maxValue = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &header) != 3 || maxValue != 255)
      return std::nullopt;
    const auto* pixels = reinterpret_cast<const unsigned char*>(ppm.data()) + header + 1;
    if (ppm.size() < static_cast<std::size_t>(header) + 1 + std::size_t(width) * height * 3) return std::nullopt;
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = pixels + (std::size_t(y) * width + x) * 3;
        if (p[0] == 255 && p[1] == 0 && p[2] == 255) sumX += x, sumY += y, ++count;
      }
    if (count == 0) return std::nullopt;
    return std::pair{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
  }
};

// A table of contents at the top of a manual: a real click on its link
// brings the <span id> it names to the top of the window.
TEST_F(LarkspanAnchors, AClickedTableOfContentsLinkReachesAnInlineId) {
  if (!HaveTool("/usr/bin/import")) GTEST_SKIP() << "ImageMagick's import is not installed";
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
  for (const auto& [fragment, colour] : {std::pair{"#ch01", "00ff00"}, std::pair{"#term", "ff0000"},
                                         std::pair{"#sec", "0000ff"}}) {
    Open(manual + fragment);
    EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == colour; }, 5000)) << fragment << " " << TopLeftPixel();
  }
}

}  // namespace
}  // namespace lark::test
