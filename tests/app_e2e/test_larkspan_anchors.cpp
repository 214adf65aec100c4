// The real program following addresses with a fragment to IDs on inline
// and unknown elements, as manuals' tables of contents do: the element
// comes to the top of the window.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/support/test_files.h"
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

// A paragraph long enough to wrap in any window.
std::string Wrapping(const std::string& words) {
  std::string text = "<p>" + words;
  for (int i = 0; i < 8; ++i) text += " and a sentence of running text that makes the paragraph wrap";
  return text + ".</p>";
}

std::string WrappingParagraphs(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Wrapping("Paragraph " + std::to_string(i)) + "\n";
  return text;
}

// The shapes manuals' generators write: DocBook's section DIV right after a
// wrapped paragraph, Sphinx's body floating at the full width, an inline
// target on a later line of a wrapped paragraph.
std::string GeneratedManual() {
  return "<html><head><title>Generated</title></head><body>\n" + WrappingParagraphs(60) +
         Wrapping("The last one before the section ends with functions. ") +
         "<div class=\"sect2\" id=\"t\"><h3 style=\"background-color: #00ff00; margin-top: 0\">"
         "<font size=\"7\">Target</font></h3>\n" +
         WrappingParagraphs(60) + "</div>\n" + WrappingParagraphs(20) +
         "<p>Words before the target that wrap, and wrap again, and wrap once more in a window of any width"
         " a reader uses, so that the target stands on a later line of its paragraph:<br>"
         "<span id=\"s3\" style=\"background-color: #ff0000\"><font size=\"7\">Term</font></span> here.</p>\n" +
         WrappingParagraphs(60) + "</body></html>\n";
}

std::string SphinxManual() {
  return "<html><head><title>Sphinx</title></head><body><div style=\"float:left;width:100%\"><div class=\"body\">\n" +
         WrappingParagraphs(60) + "<section id=\"s2\"><h2 style=\"background-color: #0000ff; margin-top: 0\">"
         "<font size=\"7\">Section</font></h2>\n" + WrappingParagraphs(60) + "</section></div></div></body></html>\n";
}

// A table of contents whose links name sections of other pages; each link
// is a box of its own colour, to be found on the screen.
std::string Contents() {
  std::string page = "<html><head><title>Contents</title></head><body>\n";
  for (const auto& [href, colour] : {std::pair{"generated.html#t", "#ff00ff"}, std::pair{"sphinx.html#s2", "#ffff00"},
                                     std::pair{"generated.html#s3", "#00ffff"}})
    page += std::string("<p><a href=\"") + href + "\"><span style=\"background-color: " + colour +
            "\"><font size=\"7\">GO</font></span></a></p>\n";
  return page + "</body></html>\n";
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

  // The middle of the screen's area of one colour, as the X server shows it.
  std::optional<std::pair<int, int>> ColourOnScreen(std::uint32_t rgb = 0xff00ff) {
    const ScreenPicture screen = ScreenPicture::Take(display_.Name());
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x)
        if (screen.Pixel(x, y) == rgb) sumX += x, sumY += y, ++count;
    if (count == 0) return std::nullopt;
    return std::pair{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
  }
  // A real click on the box of that colour.
  void ClickColour(std::uint32_t rgb) {
    std::optional<std::pair<int, int>> at;
    ASSERT_TRUE(WaitFor([&] { return (at = ColourOnScreen(rgb)).has_value(); }, kIdleMs)) << "not on the screen";
    program->Xdotool("mousemove --sync " + std::to_string(at->first) + " " + std::to_string(at->second) +
                     " click 1");
  }
};

// A table of contents at the top of a manual: a real click on its link
// brings the <span id> it names to the top of the window.
TEST_F(LarkspanAnchors, AClickedTableOfContentsLinkReachesAnInlineId) {
  program->WriteProgramFile("manual.html", AnchorPage());
  Start({"/home=" + program->ProgramDir() + "manual.html"});
  std::optional<std::pair<int, int>> link;
  ASSERT_TRUE(WaitFor([&] { return (link = ColourOnScreen()).has_value(); }, kIdleMs)) << "no link on the screen";
  program->Xdotool("mousemove --sync " + std::to_string(link->first) + " " + std::to_string(link->second) +
                   " click 1");
  EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == "ff0000"; }, 10000)) << TopLeftPixel();
}

// Contents links to sections of other pages, as generated manuals write
// them: each click brings its section to the window's top, the address box
// shows the section's address, and Add bookmark (Ctrl+D) keeps it.
TEST_F(LarkspanAnchors, ContentsLinksToOtherPagesLandOnTheirSections) {
  program->WriteProgramFile("generated.html", GeneratedManual());
  program->WriteProgramFile("sphinx.html", SphinxManual());
  program->WriteProgramFile("contents.html", Contents());
  Start({"/home=" + program->ProgramDir() + "contents.html"});
  const std::string dir = "file://" + program->ProgramDir();
  for (const auto& [link, target, address] :
       {std::tuple{0xff00ffu, "00ff00", "generated.html#t"}, std::tuple{0xffff00u, "0000ff", "sphinx.html#s2"},
        std::tuple{0x00ffffu, "ff0000", "generated.html#s3"}}) {
    const std::string colour = target, expected = dir + address;
    if (program->Command("text cbAddress").Text() != dir + "contents.html") {
      program->Xdotool("key alt+Left");
      ASSERT_TRUE(WaitFor([&] { return program->Command("text cbAddress").Text() == dir + "contents.html"; }, kIdleMs));
    }
    ClickColour(link);
    EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == colour; }, 10000)) << address << " " << TopLeftPixel();
    EXPECT_TRUE(WaitFor([&] { return program->Command("text cbAddress").Text() == expected; }, 5000))
        << program->Command("text cbAddress").Text();
  }
  program->Xdotool("key ctrl+d");
  ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() == "Add bookmark"; }, kIdleMs));
  program->Xdotool("key Return");
  ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() != "Add bookmark"; }, kIdleMs));
  CloseAndWait();
  EXPECT_NE(test::ReadFile(Settings()).find("=" + dir + "generated.html#s3\n"), std::string::npos)
      << test::ReadFile(Settings());
}

// A start page named by its path with a section after "#" opens at it.
TEST_F(LarkspanAnchors, AStartPageWithAFragmentOpensAtItsSection) {
  program->WriteProgramFile("generated.html", GeneratedManual());
  Start({"/home=" + program->ProgramDir() + "generated.html#s3"});
  EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == "ff0000"; }, 10000)) << TopLeftPixel();
  EXPECT_EQ(program->Command("text cbAddress").Text(), "file://" + program->ProgramDir() + "generated.html#s3");
}

TEST_F(LarkspanAnchors, FragmentsReachIdsOnInlineAndUnknownElements) {
  program->WriteProgramFile("manual.html", AnchorPage());
  program->WriteProgramFile("generated.html", GeneratedManual());
  Start({"/home=" + Page()});
  const std::string window = program->Xdotool("search --sync --limit 1 --onlyvisible --name .");
  ASSERT_FALSE(window.empty());
  program->Xdotool("windowfocus --sync " + window.substr(0, window.find('\n')));
  const std::string dir = "file://" + program->ProgramDir();
  for (const auto& [address, expected] :
       {std::pair{"manual.html#ch01", "00ff00"}, std::pair{"manual.html#term", "ff0000"},
        std::pair{"manual.html#sec", "0000ff"}, std::pair{"generated.html#t", "00ff00"},
        std::pair{"generated.html#s3", "ff0000"}}) {
    const std::string colour = expected;  // a binding cannot be captured by clang 14's lambdas
    Open(dir + address);
    EXPECT_TRUE(WaitFor([&] { return TopLeftPixel() == colour; }, 5000)) << address << " " << TopLeftPixel();
    EXPECT_EQ(program->Command("text cbAddress").Text(), dir + address);
  }
}

}  // namespace
}  // namespace lark::test
