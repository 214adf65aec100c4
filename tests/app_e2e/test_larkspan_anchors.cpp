// The real program following addresses with a fragment to IDs on inline
// and unknown elements, as manuals' tables of contents do: the element
// comes to the top of the window.
#include <string>

#include "tests/app_e2e/larkspan_fixture.h"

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
         "<div class=\"toc\"><a href=\"#ch01\">Chapter</a> <a href=\"#term\">Term</a> "
         "<a href=\"#sec\">Section</a></div>\n" +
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
};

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
