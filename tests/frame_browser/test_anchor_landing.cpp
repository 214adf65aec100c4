// Section links land on their section: however the anchor is reached, the
// line holding the first words of the named element stands at the top of
// the window, on the page shapes manuals' generators write.
#include <gtest/gtest.h>

#include <string>

#include "html/section_list.h"
#include "platform/graphics/bitmap.h"
#include "tests/frame_browser/browser_fixture.h"
#include "viewer/frame_set.h"

namespace lark {
namespace {

std::string Wrapping(const std::string& words, int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i)
    text += "<p>" + words + " " + std::to_string(i) +
            " goes on long enough to wrap onto a second line in any window this test opens, "
            "and further still so that it surely takes two lines or three.</p>\n";
  return text;
}

// DocBook (PostgreSQL's manuals): a wrapped paragraph ends right before
// the section's DIV, with no white space between.
std::string DocBookPage() {
  return "<title>DocBook</title><div class=\"toc\"><a href=\"p.html#t\">to the section</a></div>" +
         Wrapping("Before", 40) +
         "<p>The last paragraph before the section wraps onto two lines, as this one does in a window "
         "of any width that a reader uses, ending with functions. </p><div class=\"sect2\" id=\"t\">"
         "<h3 class=\"title\">TARGETONE heading</h3>" +
         Wrapping("Inside", 30) + "</div>" + Wrapping("After", 40);
}

// Sphinx (Debian Policy): the body floats left at the full width, and the
// sections are among wrapping paragraphs inside it.
std::string SphinxPage() {
  return "<title>Sphinx</title><div style=\"float:left;width:100%\"><div class=\"body\">" +
         Wrapping("Before", 40) + "<section id=\"s2\">\n<span id=\"s2-1\"></span><h2>TARGETTWO heading</h2>" +
         Wrapping("Inside", 10) + "<p id=\"p2\">TARGETPARA among wrapping paragraphs, wrapping itself onto a second "
         "line in any window this test opens.</p>" + Wrapping("Inside", 30) + "</section>" + Wrapping("After", 40) +
         "</div></div>";
}

// An inline target inside a wrapping paragraph, and an empty A NAME.
std::string InlinePage() {
  return "<title>Inline</title>" + Wrapping("Before", 40) +
         "<p>Some words before the target that wrap, and wrap again, in any window this test opens, "
         "so that the target stands on a later line: <span id=\"s3\">TARGETTHREE</span> defined here.</p>" +
         Wrapping("Between", 40) + "<p><a id=\"a4\"></a>TARGETFOUR follows an empty anchor.</p>" +
         Wrapping("After", 40);
}

class AnchorLanding : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    browser->SetHistoryMaxCount(10);
    host.Pages["http://h/p.html"] = {DocBookPage()};
    host.Pages["http://h/s.html"] = {SphinxPage()};
    host.Pages["http://h/i.html"] = {InlinePage()};
    host.Pages["http://h/other.html"] = {"<title>Other</title><a href=\"p.html#t\">docbook</a>"};
  }
  THTMLViewer& Viewer() { return *browser->Viewers(0); }
  // Where the line of the first words of the element lies, in the layout
  // the window shows.
  static int LineOf(THTMLViewer& viewer, const std::string& words) {
    TSectionList& list = viewer.SectionList();
    int end = 0;
    const int at = list.FindString(0, words, true, end);
    EXPECT_GE(at, 0) << words;
    TBitmap scratch(1, 1);
    int x = 0, y = 0;
    // Its second character: the first is also the place after the text
    // before it, which the section before answers for.
    EXPECT_TRUE(list.CursorToXY(scratch.Canvas(), at + 1, x, y)) << words;
    return y;
  }
  // The window's top is at the element: at most its top margin above the
  // line of its first words, never below it.
  void ExpectAtTop(const std::string& words, const std::string& how) { ExpectAtTop(Viewer(), words, how); }
  void ExpectAtTop(THTMLViewer& viewer, const std::string& words, const std::string& how) {
    Drain();
    const int line = LineOf(viewer, words), top = viewer.VScrollBarPosition();
    EXPECT_LE(top, line) << how;
    EXPECT_GT(top, line - 40) << how << ": top " << top << ", line " << line;
  }
};

TEST_F(AnchorLanding, AddressesWithAFragmentLandOnTheirElement) {
  for (const auto& [address, words] :
       {std::pair{"http://h/p.html#t", "TARGETONE"}, std::pair{"http://h/s.html#s2", "TARGETTWO"},
        std::pair{"http://h/s.html#s2-1", "TARGETTWO"}, std::pair{"http://h/s.html#p2", "TARGETPARA"},
        std::pair{"http://h/i.html#s3", "TARGETTHREE"}, std::pair{"http://h/i.html#a4", "TARGETFOUR"}}) {
    browser->LoadURL("http://h/other.html");
    browser->LoadURL(address);
    ExpectAtTop(words, address);
  }
}

// Frames named with a fragment, in a frameset and in a frameset inside a
// frame, open at their sections too.
TEST_F(AnchorLanding, FramesNamedWithAFragmentOpenAtTheirSections) {
  host.Pages["http://h/top.html"] = {"<frameset cols=\"*,*\"><frame src=\"i.html#s3\"><frame src=\"inner.html\">"
                                     "</frameset>"};
  host.Pages["http://h/inner.html"] = {"<frameset rows=\"*,*\"><frame src=\"p.html#t\"><frame src=\"other.html\">"
                                       "</frameset>"};
  browser->LoadURL("http://h/top.html");
  int checked = 0;
  for (TbrFrame* frame : browser->CurFrameSet()->Frames) {
    if (!frame->Viewer() || frame->Destination.empty()) continue;
    ExpectAtTop(*frame->Viewer(), frame->Source == "http://h/i.html" ? "TARGETTHREE" : "TARGETONE", frame->Source);
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

// The page's address keeps the section it was brought to, through links on
// the page and steps back and forward; the page's history entry keeps it.
TEST_F(AnchorLanding, ThePageAddressKeepsItsFragmentThroughLinksAndHistory) {
  const auto click = [&](const std::string& link) {
    bool handled = false;
    Viewer().OnHotSpotClick(&Viewer(), link, handled);
  };
  browser->LoadURL("http://h/other.html");
  browser->LoadURL("http://h/i.html#s3");
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#s3");
  EXPECT_EQ(browser->HistoryURL(browser->HistoryIndex()), "http://h/i.html#s3");
  click("#a4");
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#a4");
  ExpectAtTop("TARGETFOUR", "#a4");
  browser->GoBack();  // a step inside the page
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#s3");
  browser->GoFwd();
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#a4");
  click("i.html#s3");  // the page's own name, as DocBook writes its links: the page again
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#s3");
  ExpectAtTop("TARGETTHREE", "i.html#s3");
  EXPECT_EQ(browser->HistoryURL(1), "http://h/i.html#a4");
  browser->GoBack();
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#a4");
  ExpectAtTop("TARGETFOUR", "back");
  browser->GoBack();
  EXPECT_EQ(browser->CurrentAddress(), "http://h/other.html");
  browser->GoFwd();
  browser->GoFwd();
  EXPECT_EQ(browser->CurrentAddress(), "http://h/i.html#s3");
  ExpectAtTop("TARGETTHREE", "forward");
  EXPECT_EQ(browser->CurrentFile(), "http://h/i.html");
}

}  // namespace
}  // namespace lark
