// Pages through the parser, checked on the document it builds.
#include <gtest/gtest.h>

#include "html/id_name_list.h"
#include "html/parser_state.h"
#include "parsed_page.h"
#include "viewer/box_dump.h"

namespace lark {
namespace {

using testing::ParsedPage;

// True only for a run that exists and whose font has any bit of the style set, so a text that was
// never found fails the check instead of dereferencing null.
bool Styled(const TFontObj* run, TFontStyles style) { return run && (run->Font().Style() & style) != 0; }

TEST(HtmlParser, ClosingOutOfOrderRefillsTheElementsAbove) {
  ParsedPage page("<b>one<i>two</b>three</i>four");
  EXPECT_TRUE(Styled(page.RunOf("two"), fsBold));
  EXPECT_TRUE(Styled(page.RunOf("three"), fsItalic));
  EXPECT_FALSE(Styled(page.RunOf("three"), fsBold));
  EXPECT_FALSE(Styled(page.RunOf("four"), fsItalic));
}

TEST(HtmlParser, ParagraphsHeadersAndCentre) {
  ParsedPage page("<p><p><p align=middle>one<h2>head<p>inside</h2>after<center>mid</center>");
  const TCellBasic& body = *page.Body().MyCell;
  ASSERT_EQ(body.Count(), 4u);  // p, h2, the text after, the centred text
  const auto* p = dynamic_cast<TBlock*>(body[0]);
  ASSERT_TRUE(p && p->MyCell->Count() == 1);
  // Of the three P starts, only the third carries align=middle, and "one" must come out centred.
  EXPECT_EQ(page.SectionWith("one")->Style.Justify, TJustify::Centre);
  const auto* h2 = dynamic_cast<TBlock*>(body[1]);
  ASSERT_TRUE(h2 && h2->MyCell->Count() == 2);  // "head" and the P block inside
  EXPECT_TRUE(dynamic_cast<TBlock*>((*h2->MyCell)[1]));
  EXPECT_EQ(page.SectionWith("after")->Style.Justify, TJustify::Left);
  EXPECT_EQ(page.SectionWith("mid")->Style.Justify, TJustify::Centre);
  // The CENTER element gives centred text without becoming a block in the body.
  EXPECT_FALSE(dynamic_cast<TBlock*>(body[3]));
}

TEST(HtmlParser, TextBeforeTheFirstBodyStaysAndASecondBodyIsIgnored) {
  // Only the first BODY counts: its text=red colours "more", and the second BODY's blue is
  // ignored; its margins are limited.
  ParsedPage page("<title>T</title>before<body marginwidth=500 marginheight=-5 text=red>after"
                  "<body text=blue>more");
  EXPECT_EQ(page.Info.Title, "T");
  EXPECT_EQ(page.Body().DocumentTitle, "T");
  EXPECT_NE(page.SectionWith("before"), nullptr);
  EXPECT_EQ(page.RunOf("more")->Font().Color() & 0xFFFFFF, clRed);
  // marginwidth=500 comes back as 200 and marginheight=-5 as 0.
  EXPECT_EQ(*AsInt(page.Body().MarginArray()[css::MarginLeft]), 200);
  EXPECT_EQ(*AsInt(page.Body().MarginArray()[css::MarginTop]), 0);
}

TEST(HtmlParser, FontSizesAreClampedBeforeAdding) {
  ParsedPage page("<font size=+2>a</font><font size=9>b</font><font size=+2147483647>c</font>"
                  "<basefont size=-2147483647><font size=+1>d");
  // Traced: +2 from the base size gives 5, 9 is held at 7, +2147483647 is held at 7 without
  // overflow, and after BASEFONT -2147483647 the base is clamped before +1 is added, giving 2.
  EXPECT_EQ(page.RunOf("a")->Font().Size(), static_cast<int>(FontConv(5)));
  EXPECT_EQ(page.RunOf("b")->Font().Size(), static_cast<int>(FontConv(7)));
  EXPECT_EQ(page.RunOf("c")->Font().Size(), static_cast<int>(FontConv(7)));
  EXPECT_EQ(page.RunOf("d")->Font().Size(), static_cast<int>(FontConv(2)));
}

TEST(HtmlParser, LinksAnchorsAndBreaks) {
  // The second A opens before the first ends; each link keeps its own URL and a distinct ID, and
  // name=#top is found in the ID list as "top".
  ParsedPage page("<a href=x.html>one<a href=y.html target=t>two</a> plain<a name=#top>top</a>"
                  "<br clear=all>cleared");
  const TFontObj* one = page.RunOf("one");
  const TFontObj* two = page.RunOf("two");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->UrlTarget().URL, "x.html");
  EXPECT_EQ(two->UrlTarget().URL, "y.html");
  EXPECT_EQ(two->UrlTarget().Target, "t");
  EXPECT_NE(one->UrlTarget().ID, two->UrlTarget().ID);
  EXPECT_FALSE(page.RunOf("plain")->IsLink());
  EXPECT_GE(page.List.IDNameList->IndexOf("top"), 0);
  EXPECT_TRUE(page.SectionWith("top")->HasAnchor);
  // clear=all on BR maps to clearing both sides.
  EXPECT_EQ(page.SectionWith("cleared")->Style.ClearAttr, ClearBothSides);
}

TEST(HtmlParser, ListsAndEmptyLists) {
  // The list starts at 2147483647, so the second item would pass the int range if it were
  // incremented plainly.
  ParsedPage page("<ul></ul><ol start=2147483647 type=a><li>x<li>y<ul><li>z</ul></ol><li>alone<dd>term<p>para");
  const TCellBasic& body = *page.Body().MyCell;
  ASSERT_EQ(body.Count(), 5u);  // a P ends an item outside any list
  const auto* empty = dynamic_cast<TBlock*>(body[0]);
  ASSERT_TRUE(empty);
  const auto* ol = dynamic_cast<TBlock*>(body[1]);
  ASSERT_TRUE(ol && ol->MyCell->Count() == 2);
  EXPECT_GE(ol->MarginTop, 14);  // the empty list's fixed space, collapsed with the next margin
  const auto* second = dynamic_cast<TBlockLI*>((*ol->MyCell)[1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ListNumber, 2147483647);  // saturates, never wraps
  EXPECT_EQ(second->MyCell->Count(), 2u);     // "y" and the nested list
  const auto* alone = dynamic_cast<TBlockLI*>(body[2]);
  ASSERT_TRUE(alone);
  // An LI with no list around it is still a list item, placed outside.
  EXPECT_EQ(alone->ListType, TListType::Outside);
}

TEST(HtmlParser, PreformattedTextKeepsItsLines) {
  // Each line of the PRE is its own section, and an element inside a line keeps its style.
  ParsedPage page("<pre>\nfirst  line\n<b>second</b>\n</pre>after");
  const std::vector<TSection*> sections = page.Sections();
  ASSERT_GE(sections.size(), 3u);
  EXPECT_TRUE(sections[0]->Preformatted || dynamic_cast<TPreFormated*>(sections[0]));
  EXPECT_EQ(sections[0]->Text(), "first  line");  // no empty first line
  EXPECT_EQ(sections[1]->Text(), "second");
  EXPECT_TRUE(Styled(page.RunOf("second"), fsBold));
  EXPECT_EQ(sections.back()->Text(), "after");
}

TEST(HtmlParser, PlainTextGivesOneSectionPerLine) {
  TSectionList list(nullptr, nullptr);
  // Plain text keeps markup as characters; "\n\r" and "\r\n" each end one line, which gives three
  // sections.
  ParseTextDocument("one <b><!--\n\rtwo\r\nthree", list);
  std::vector<TSection*> sections;
  ParsedPage::Collect(list, sections);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0]->Text(), "one <b><!--");
  EXPECT_NE(dynamic_cast<TPreFormated*>(sections[2]), nullptr);
}

TEST(HtmlParser, ScriptsReachTheHookWhole) {
  TSectionList list(nullptr, nullptr);
  std::string seen, language;
  // The hook receives the LANGUAGE attribute and the script body as a single string.
  list.OnScript = [&](TObject*, const std::string&, const std::string& lang, const std::string& script) {
    seen = script;
    language = lang;
  };
  // Neither "</div>" nor "</SCRIPT >" with its space ends the script, so the body runs to the end
  // of input with "\n" widened to "\r\n".
  ParseHTMLDocument("<script language=js>if (a<b) x = '</div>';\nend</SCRIPT >after", list);
  EXPECT_EQ(language, "js");
  EXPECT_EQ(seen, "if (a<b) x = '</div>';\r\nend</SCRIPT >after");  // only "</script>" ends it
  // The list is cleared before it is used for the second parse.
  list.Clear();
  ParseHTMLDocument("<script>a</script>after", list);
  EXPECT_EQ(seen, "a");
}

TEST(HtmlParser, MapsNeedTheirEndTag) {
  // The first map is closed and kept, with its name upper-cased; the second is never closed and is
  // not listed, yet the text after it is still parsed.
  ParsedPage page("<map name=m><area shape=rect coords=0,0,5,5 href=a></map>"
                  "<map name=lost><area shape=rect coords=0,0,5,5 href=b><b><i><u>text");
  ASSERT_EQ(page.List.MapList.Count(), 1u);
  EXPECT_EQ(page.List.MapList[0]->MapName, "M");
  EXPECT_NE(page.SectionWith("text"), nullptr);
}

TEST(HtmlParser, HeadElementsReachTheirHooks) {
  std::vector<std::string> calls;
  THtmlParserHooks hooks;
  hooks.OnSoundRequest = [&](TObject*, const std::string& src, int loop, bool terminate) {
    calls.push_back(src + " " + std::to_string(loop) + (terminate ? " stop" : ""));
  };
  hooks.OnMeta = [&](TObject*, const std::string& httpEq, const std::string& name, const std::string& content) {
    calls.push_back(httpEq + "|" + name + "|" + content);
  };
  // A BGSOUND without src makes no call, a missing loop counts as 1, and a META after body text
  // still reaches its hook with an empty name or http-equiv.
  ParsedPage page("<bgsound src=a.mid><bgsound src=b.wav loop=3><bgsound loop=2>"
                  "<meta name=author content='Me'><p>text<meta http-equiv=Refresh content=5>", hooks);
  const std::vector<std::string> expected = {"a.mid 1", "b.wav 3", "|author|Me", "Refresh||5"};
  EXPECT_EQ(calls, expected);
}

TEST(HtmlParser, EveryExitIsClean) {
  THtmlParserHooks hooks;
  hooks.OnMeta = [&](TObject*, const std::string&, const std::string&, const std::string&) {
    TSectionList inner(nullptr, nullptr);
    // A parse started from inside a hook of a running parse makes the outer call throw
    // EParseError.
    ParseHTMLDocument("x", inner);  // a parse inside a parse is refused
  };
  TSectionList second(nullptr, nullptr);
  EXPECT_THROW(ParseHTMLDocument("<b>text<meta name=a>", second, hooks), EParseError);
  // After the throw, parser state such as NoBreak must already be reset, and a new parse must run.
  EXPECT_EQ(ParserState().NoBreak, false);
  ParsedPage after("<nobr>again");  // the parser is free again
  EXPECT_NE(after.SectionWith("again"), nullptr);
}

TEST(HtmlParser, BoxDumpReportsBlocksWithIDs) {
  // With zero body margins the box sits at its 10px margin, and its width traced is 100 + 2×5
  // padding + 2×2 border = 114.
  ParsedPage page("<body marginwidth=0 marginheight=0>"
                  "<div id=box style='margin:10px;width:100px;padding:5px;border:2px solid black'>x</div>"
                  "<ul><li id=item>y</ul>");
  // Boxes have positions only after layout, so layout runs before DumpBoxes.
  page.LayoutAndPaint(800);
  const std::vector<TBoxEntry> boxes = DumpBoxes(page.List);
  // Only the two elements with IDs are reported; the UL itself is not.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].ID, "box");
  EXPECT_EQ(boxes[0].Box.Left, 10);
  EXPECT_EQ(boxes[0].Box.Top, 10);
  EXPECT_EQ(boxes[0].Box.Right - boxes[0].Box.Left, 114);
  EXPECT_EQ(boxes[1].ID, "item");
  EXPECT_GT(boxes[1].Box.Top, boxes[0].Box.Bottom);
}

}  // namespace
}  // namespace lark
