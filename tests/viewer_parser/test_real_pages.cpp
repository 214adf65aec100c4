// Pages shaped like the manuals and old help pages found in the wild:
// anchors on inline elements, references in attributes of 8-bit pages,
// screen and print sheets, mismatched lists, a comment left open at the end,
// the XML declaration, BUTTON and TH, UTF-8 text.
#include <gtest/gtest.h>

#include "html/form_controls_simple.h"
#include "html/html_form.h"
#include "html/id_name_list.h"
#include "html/image_obj.h"
#include "html/text_collector.h"
#include "parsed_page.h"
#include "platform/core/code_page.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/edit.h"

namespace lark {
namespace {

using testing::ParsedPage;

struct TTextPlace {
  int x = -1, y = -1;
};

// Where the text starts: the left of its first character and the top of its line.
TTextPlace TextAt(ParsedPage& page, std::string_view text) {
  TSection* section = page.SectionWith(text);
  EXPECT_NE(section, nullptr) << text;
  TTextPlace at;
  if (section)
    section->CursorToXY(page.Surface.Canvas(), section->StartCurs + static_cast<int>(section->Text().find(text)),
                        at.x, at.y);
  return at;
}

int AnchorTop(const ParsedPage& page, const std::string& name) {
  int index = -1;
  if (!page.List.IDNameList->Find(name, index)) {
    ADD_FAILURE() << "no anchor " << name;
    return -1;
  }
  return static_cast<TIDObject*>(page.List.IDNameList->Objects(index))->GetYPosition();
}

std::string Filler(int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; ++i)
    text += "<p class=\"para\">Filler paragraph " + std::to_string(i) + " with a few words of running text.</p>\n";
  return text;
}

// A DocBook table of contents points at <a id> in titles, Sphinx at
// <section id> and <span id>; long pages put source and text positions far
// apart. Each anchor is where its element's text starts.
TEST(RealPages, AnchorsOnInlineAndUnknownElementsStandWhereTheirTextStarts) {
  ParsedPage page("<div class=\"toc\"><a href=\"#ch01s02\">Go to the section</a></div>\n" + Filler(30) +
                  "<div class=\"section\"><h2 class=\"title\"><a id=\"ch01s02\"></a>DocBook section</h2></div>\n" +
                  Filler(30) + "<p>Intro to <span id=\"index-term\">the inline term</span> in a sentence.</p>\n" +
                  Filler(30) + "</div>\n<section id=\"sphinx-section\">\n<h2>Sphinx section</h2>\n" + Filler(5) +
                  "</section>\n" + Filler(30) +
                  "<p><a name=\"named-target\">Named target</a> text</p>\n<table><tr><td>left cell</td>"
                  "<td id=\"cell-id\">right cell text</td></tr></table>\n" +
                  Filler(10) + "<article id=\"art\"><p>Article text</p></article>" + Filler(10));
  page.LayoutAndPaint(1024);
  EXPECT_EQ(AnchorTop(page, "ch01s02"), TextAt(page, "DocBook section").y);
  EXPECT_EQ(AnchorTop(page, "index-term"), TextAt(page, "the inline term").y);
  EXPECT_EQ(AnchorTop(page, "named-target"), TextAt(page, "Named target").y);
  EXPECT_EQ(AnchorTop(page, "cell-id"), TextAt(page, "right cell text").y);
  EXPECT_EQ(AnchorTop(page, "sphinx-section"), TextAt(page, "Sphinx section").y);
  EXPECT_EQ(AnchorTop(page, "art"), TextAt(page, "Article text").y);
}

// Script text is read apart from the markup; the tag right after it still
// anchors its ID.
TEST(RealPages, AnIdRightAfterAScriptIsAnAnchor) {
  ParsedPage page("<p>" + Filler(20) + "<script>var x = 1;</script><span id=\"after-script\">Scripted</span></p>" +
                  Filler(20));
  page.LayoutAndPaint(1024);
  EXPECT_EQ(AnchorTop(page, "after-script"), TextAt(page, "Scripted").y);
}

// Python's pages carry one ID in the header and again in the footer; texinfo
// indexes hold "index-pwd" beside "index-PWD". A name names its first
// element, and a name differing in case is another name.
TEST(RealPages, AnAnchorIsItsFirstElementAndNamesAreExact) {
  ParsedPage page("<div id=\"version\"><p>Header version</p></div>\n<p><a name=\"index-pwd\"></a>lower pwd</p>\n" +
                  Filler(20) + "<p><a id=\"index-PWD\"></a>upper PWD</p>\n" + Filler(20) +
                  "<div id=\"version\"><p>Footer version</p></div><p><span id=\"index-pwd\">again</span></p>");
  page.LayoutAndPaint(1024);
  EXPECT_EQ(AnchorTop(page, "version"), TextAt(page, "Header version").y);
  EXPECT_EQ(AnchorTop(page, "index-pwd"), TextAt(page, "lower pwd").y);
  EXPECT_EQ(AnchorTop(page, "index-PWD"), TextAt(page, "upper PWD").y);
  EXPECT_EQ(page.List.IDNameList->IndexOf("INDEX-PWD"), -1);
}

// An anchor that waits for its text, or that its block replaces, moves
// nothing on the page.
TEST(RealPages, IdsLeaveTheLayoutAsItWas) {
  const auto layout = [](const std::string& id) {
    ParsedPage page("<p>a</p>\n<div" + id + "><p>b</p></div><section" + id + "><h2>c</h2></section><p>d<span" + id +
                    "></span></p><table><tr><td" + id + ">e</td></tr></table><ul><li" + id + ">f</ul>");
    page.LayoutAndPaint(1024);
    std::vector<int> tops;
    for (const char* text : {"b", "c", "d", "e", "f"}) tops.push_back(TextAt(page, text).y);
    return tops;
  };
  EXPECT_EQ(layout(" id=\"x\""), layout(""));
}

class RealFormPages : public ::testing::Test {
 protected:
  void SetUp() override { Application(); }
};

// On an 8-bit page, a reference in an attribute is a character of the
// page's code page, like one in the text: the title, the ALT text and a
// control's value read back as the character, and the form sends it in the
// page's code page.
TEST_F(RealFormPages, ReferencesInAttributesOfEightBitPagesAreThePagesCharacters) {
  struct Case {
    const char* CharSet;
    const char* Reference;
    const char* Bytes;  // the character in that code page
    const char* Utf8;
  };
  for (const Case& c : {Case{"iso-8859-1", "caf&eacute;", "caf\xE9", "caf\xC3\xA9"},
                        Case{"windows-1251", "&#1046;&#1091;&#1082;", "\xC6\xF3\xEA", "\xD0\x96\xD1\x83\xD0\xBA"},
                        Case{"koi8-r", "&#1046;&#1091;&#1082;", "\xF6\xD5\xCB", "\xD0\x96\xD1\x83\xD0\xBA"}}) {
    const std::string ref = c.Reference;
    ParsedPage page(std::string("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=") + c.CharSet +
                    "\"><p title=\"" + ref + "\">Titled</p><img src=missing.gif alt=\"" + ref +
                    "\"><form><input name=q value=\"" + ref + "\"></form>");
    const TFontObj* titled = page.RunOf("Titled");
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(titled->Title(), c.Bytes) << c.CharSet;
    EXPECT_EQ(EncodeUtf32(DecodeToUtf32(titled->Title(), titled->CodePage()), CP_UTF8), c.Utf8) << c.CharSet;
    const TFloatingObj* image = page.SectionWith(std::string(1, kObjectChar))->Images[0];
    EXPECT_EQ(EncodeUtf32(DecodeToUtf32(image->Alt, image->TextCodePage), CP_UTF8), c.Utf8) << c.CharSet;
    auto& edit = static_cast<TEditFormControlObj&>(*page.List.FormControlList[0]);
    EXPECT_EQ(edit.Edit().GetText(), c.Utf8) << c.CharSet;
    EXPECT_EQ(static_cast<TDocumentForm&>(*page.List.FormList[0]).GetFormSubmission(),
              std::vector<std::string>{std::string("q=") + c.Bytes})
        << c.CharSet;
  }
}

// A search box of a manual's sidebar: BUTTON is a push button with its
// content as the caption, and a submit button by default.
TEST_F(RealFormPages, ButtonIsAPushButtonThatSubmitsItsForm) {
  ParsedPage page("<form class=\"search\" action=\"search.html\" method=\"get\"><input type=\"text\" name=\"q\" "
                  "value=\"sqlite\"><button name=\"go\" value=\"1\">Search <b>now</b></button>"
                  "<button type=\"button\">Plain</button><button type=reset>Again</button></form><p>after</p>");
  std::vector<std::string> sent;
  page.List.OnSubmitForm = [&](TObject*, const std::string&, const std::string&, const std::string&,
                               const std::string&, std::vector<std::string> pairs) { sent = std::move(pairs); };
  std::vector<TButtonFormControlObj*> buttons;
  for (TFormControlObj* control : page.List.FormControlList)
    if (auto* button = dynamic_cast<TButtonFormControlObj*>(control)) buttons.push_back(button);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->Button().Caption(), "Search now");
  EXPECT_EQ(buttons[1]->Which, TButtonFormControlObj::Plain);
  EXPECT_EQ(buttons[2]->Which, TButtonFormControlObj::Reset);
  EXPECT_NE(page.SectionWith("after"), nullptr);
  buttons[0]->Button().Click();
  EXPECT_EQ(sent, (std::vector<std::string>{"q=sqlite", "go=1"}));

  // A server manual's header: a menu button of a picture alone takes its
  // ALT text, one of an SVG without text no caption, and one its sheet does
  // not display is no button at all.
  ParsedPage header("<style>.mobile { display: none }</style><p>top<button><img src=\"menu.png\" alt=\"Menu\">"
                    "</button><button><svg viewBox=\"0 0 8 8\"><path d=\"M0 0h8\"/></svg></button>"
                    "<button class=\"mobile\">Hidden</button><button style=\"display:none\">Gone</button>after");
  std::vector<std::string> captions;
  for (TFormControlObj* control : header.List.FormControlList)
    if (auto* button = dynamic_cast<TButtonFormControlObj*>(control)) captions.push_back(button->Button().Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"Menu", ""}));
  EXPECT_NE(header.SectionWith("after"), nullptr);
}

TEST(RealPages, HeaderCellsAreBoldAndCentred) {
  ParsedPage page("<table width=\"600\" border=\"1\"><tr><th>Head</th><td>data</td></tr>"
                  "<tr><td>Left</td><td>more</td></tr><tr align=\"left\"><th>Row aligned</th><td>x</td></tr></table>");
  page.LayoutAndPaint(1024);
  EXPECT_GT(TextAt(page, "Head").x, TextAt(page, "Left").x + 40);
  EXPECT_EQ(TextAt(page, "Row aligned").x, TextAt(page, "Left").x);
  EXPECT_TRUE(page.RunOf("Head")->Font().Style() & fsBold);
}

TColor ColorOf(const ParsedPage& page, std::string_view text) { return page.RunOf(text)->Font().Color() & 0xFFFFFF; }

// A manual's sheet: print and narrow-screen rules, a font face, notes and
// a table of contents styled by descendant rules, an important colour, and
// rules this reader cannot match, which must not reach other elements.
TEST(RealPages, StyleSheetsOfManuals) {
  ParsedPage page(
      "<style type=\"text/css\">\n"
      "@import url(\"basic.css\");\n"
      "@media print { div.body { display: none } p { color: #ff00ff } }\n"
      "@media screen and (max-width: 875px) { p { color: #00ffff } }\n"
      "@font-face { font-family: X; src: url(x.woff) format(\"woff\"); }\n"
      "p.first { color: #800000 }\n"
      "@media screen, print { h1 { color: #0000ff } }\n"
      "div.note p.tip { color: #ff0000 }\n"
      "#toc a:link { color: #00ff00 }\n"
      "p.warn { color: #000080 !important; }\n"
      "div.body p.warn { color: #808000 }\n"
      "ul > li { color: #ff00ff } a[href] { color: #ff00ff } h1 + p { color: #ff00ff }\n"
      "</style>\n"
      "<div id=\"toc\"><a href=\"#x\">toc link</a></div><div class=\"body\"><h1>Title</h1>"
      "<p class=\"first\">first text</p><div class=\"note\"><p class=\"tip\">tip text</p></div>"
      "<p>body text</p><p class=\"warn\">warn text</p><ul><li>item text</li></ul></div>");
  EXPECT_EQ(ColorOf(page, "Title"), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(ColorOf(page, "first text"), static_cast<TColor>(0x000080));
  EXPECT_EQ(ColorOf(page, "tip text"), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(ColorOf(page, "toc link"), static_cast<TColor>(0x00FF00));
  EXPECT_EQ(ColorOf(page, "body text"), clBlack);
  EXPECT_EQ(ColorOf(page, "warn text"), static_cast<TColor>(0x800000));
  EXPECT_EQ(ColorOf(page, "item text"), clBlack);
}

// Sphinx and DocBook give elements several classes ("reference internal");
// a rule for any one of them applies, also as an ancestor's.
TEST(RealPages, EachOfSeveralClassesMatches) {
  ParsedPage page(
      "<style>.internal { color: #ff0000 } p.note { color: #00ff00 } .toc .entry { color: #0000ff }</style>"
      "<a class=\"reference internal\" href=\"#x\">ref link</a><p class=\"admonition\tnote\">note text</p>"
      "<div class=\"toc contents\"><span class=\"line entry\">toc entry</span></div>");
  EXPECT_EQ(ColorOf(page, "ref link"), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(ColorOf(page, "note text"), static_cast<TColor>(0x00FF00));
  EXPECT_EQ(ColorOf(page, "toc entry"), static_cast<TColor>(0xFF0000));
}

// Sphinx hides the "¶" link after each heading (visibility: hidden): its
// room stays, its ink does not.
TEST(RealPages, HiddenTextKeepsItsRoomUnseen) {
  const auto inkIn = [](ParsedPage& page, std::string_view text) {
    TSection* section = page.SectionWith(text);
    int x = 0, y = 0, right = 0, unused = 0;
    const int at = section->StartCurs + static_cast<int>(section->Text().find(text));
    section->CursorToXY(page.Surface.Canvas(), at, x, y);
    section->CursorToXY(page.Surface.Canvas(), at + static_cast<int>(text.size()), right, unused);
    int ink = 0;
    for (int px = x; px < right; ++px)
      for (int py = y; py < y + 16; ++py) ink += (page.Surface.Canvas().Pixel(px, py) & 0xFFFFFF) != 0xFFFFFF;
    return std::pair{ink, right};
  };
  const std::string sheet = "<style>a.headerlink { visibility: hidden }</style>";
  ParsedPage hidden(sheet + "<h2>Title<a class=\"headerlink\" href=\"#t\">MMMM</a> after</h2>");
  ParsedPage shown("<h2>Title<a class=\"headerlink\" href=\"#t\">MMMM</a> after</h2>");
  hidden.LayoutAndPaint(1024);
  shown.LayoutAndPaint(1024);
  EXPECT_EQ(inkIn(hidden, "MMMM").first, 0);
  EXPECT_GT(inkIn(shown, "MMMM").first, 0);
  EXPECT_GT(inkIn(hidden, "after").first, 0);
  EXPECT_EQ(inkIn(hidden, "after").second, inkIn(shown, "after").second);
}

// Sphinx's related-pages bar is a list whose items are inline: one line.
TEST(RealPages, InlineListItemsRunOnInOneLine) {
  ParsedPage page("<style>div.related li { display: inline }</style><div class=\"related\"><ul>"
                  "<li><a href=\"a.html\">index</a></li>\n<li><a href=\"b.html\">next</a> |</li></ul></div>"
                  "<ul><li>block item</li><li>second item</li></ul>");
  page.LayoutAndPaint(1024);
  EXPECT_EQ(TextAt(page, "index").y, TextAt(page, "next").y);
  EXPECT_GT(TextAt(page, "next").x, TextAt(page, "index").x);
  EXPECT_GT(TextAt(page, "second item").y, TextAt(page, "block item").y);
}

// A stray end tag of an enclosing list closes the lists up to it; one of a
// list that is not open changes nothing. Either way the page after the
// lists stands at the body's margin.
TEST(RealPages, MismatchedListEndsCloseOnlyWhatTheyMatch) {
  ParsedPage page("<p>Intro</p><ul><li>Chapter<ol><li>step one<li>step two</ul><p>After the lists</p>"
                  "<ol><li>first</ul><li>second</ol><p>Closing words</p>");
  page.LayoutAndPaint(1024);
  const int margin = TextAt(page, "Intro").x;
  EXPECT_EQ(TextAt(page, "After the lists").x, margin);
  EXPECT_EQ(TextAt(page, "Closing words").x, margin);
  EXPECT_EQ(TextAt(page, "second").x, TextAt(page, "first").x);
}

// A page whose footer comment is never closed: everything before it stays,
// with the title and base it named.
TEST(RealPages, ACommentLeftOpenAtTheEndKeepsThePageBeforeIt) {
  ParsedPage page("<html><head><title>Kept title</title><base href=\"http://h/docs/\"></head><body>"
                  "<h1>Heading</h1><p>Last paragraph.</p>\n<!-- footer\n<p>hidden</p>\n</body></html>\n");
  EXPECT_EQ(page.Info.Title, "Kept title");
  EXPECT_EQ(page.Info.Base, "http://h/docs/");
  EXPECT_NE(page.SectionWith("Last paragraph."), nullptr);
  EXPECT_EQ(page.SectionWith("hidden"), nullptr);
  EXPECT_GT(page.LayoutAndPaint(1024), 0);
}

TEST(RealPages, AnXmlDeclarationIsNotText) {
  ParsedPage page("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                  "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                  "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                  "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Guide</title></head>"
                  "<body><p>First words</p></body></html>");
  EXPECT_EQ(page.Info.Title, "Guide");
  for (TSection* section : page.Sections()) EXPECT_EQ(section->Text().find("xml"), std::string::npos);
  EXPECT_NE(page.SectionWith("First words"), nullptr);
}

// Greek, Cyrillic and CJK in a UTF-8 page, declared by META in either form
// or not at all (as when only the HTTP header names it): every character
// is one whole character of the run, and copying gives the text back.
TEST(RealPages, Utf8PagesKeepGreekCyrillicAndCjk) {
  const std::string text = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "  // Ελληνικά
                           "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 "          // Русский
                           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";                              // 日本語
  std::string copied;
  SetClipboardWriter([&](const std::string& clip) { copied = clip; });
  for (const char* head : {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">",
                           "<meta charset=\"utf-8\">", ""}) {
    ParsedPage page(std::string(head) + "<p>" + text + "</p>");
    TSection* section = page.SectionWith(text);
    ASSERT_NE(section, nullptr) << head;
    EXPECT_EQ(section->Fonts.GetFontObjAt(0)->CodePage(), CP_UTF8) << head;
    page.LayoutAndPaint(1024);
    EXPECT_LT(TextAt(page, "\xCE\xBB").x, TextAt(page, "\xE6\x97\xA5").x) << head;
    page.List.SelB = section->StartCurs;
    page.List.SelE = section->StartCurs + section->Len;
    page.List.CopyToClipboard();
    EXPECT_EQ(copied.substr(0, copied.find('\r')), text) << head;
  }
  SetClipboardWriter(nullptr);
}

}  // namespace
}  // namespace lark
