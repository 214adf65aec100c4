/*
 * Checks the CSS sheet reader, which is fed one character at a time from a string closure and
 * fills a TStyleList keyed by selector; single properties are read back as text through small
 * helpers. A STYLE element's sheet starts at the tag's '>' and reports the character it stopped
 * at, while a linked sheet is parsed whole and resolves url() values against its base address. The
 * HTML reader test drives the same parser through the reader's own character source. The attribute
 * test installs a global style attribute parser and sets it back to null at the end, so later
 * tests see none.
 */
#include "html/style_sheet_parser.h"

#include <gtest/gtest.h>

#include <map>

#include "html/attribute_list.h"
#include "html/colors.h"
#include "html/properties.h"
#include "html/style_list.h"
#include "reader/html_tokenizer.h"

namespace lark {
namespace {

// Yields each byte as an unsigned value so bytes above 127 are not negative, then EofChar on every
// later call; `reads`, if given, counts every call, including those past the end. The lambda keeps
// only the view, so the text must outlive the source.
TCharSource StringSource(std::string_view text, std::size_t* reads = nullptr) {
  return [text, next = std::size_t{0}, reads]() mutable -> int {
    if (reads) ++*reads;
    return next < text.size() ? static_cast<unsigned char>(text[next++]) : EofChar;
  };
}

// The sheet of a STYLE element, handed over as the HTML reader does, on the
// ">" of the tag; returns the character the sheet reader stopped at.
int ParseStyleElement(TStyleList& styles, std::string_view sheet) {
  // The parser takes the current character by reference and leaves the stopping character in it;
  // starting on '>' matches the reader's state just after the opening tag.
  int ch = '>';
  ParseStyleSheet(styles, ch, StringSource(sheet), "");
  return ch;
}

// Text is shown as stored and integers in decimal; NullValue and any other kind of value both read
// as "(unset)", so an unset box value and an empty value compare alike.
std::string Shown(const TPropValue& value) {
  if (const std::string* text = AsText(value)) return *text;
  if (const int* number = AsInt(value)) return *number == NullValue ? "(unset)" : std::to_string(*number);
  return "(unset)";
}

// One property of the rule for `key`, as text.
std::string Rule(const TStyleList& styles, const std::string& key, int index) {
  // A missing rule reads as "(no rule)", which never equals an expected value, so a dropped rule
  // fails visibly.
  const TProperties* entry = styles.Find(key);
  return entry ? Shown(entry->Props(index)) : "(no rule)";
}

// The descendant rule whose key starts with `element` and a blank.
const TProperties* DescendantRule(const TStyleList& styles, const std::string& element) {
  // rfind starting at position 0 only tests for a prefix; the first match in Items order is
  // returned.
  for (const auto& [key, props] : styles.Items())
    if (key.rfind(element + " ", 0) == 0) return props.get();
  return nullptr;
}

// Colours are compared as decimal text so they match what Shown gives for integer values; in these
// tests red is 0xFF and blue 0xFF0000.
std::string Color(TColor color) { return std::to_string(color); }

TEST(StyleSheetParser, CommaAndDescendantRules) {
  TStyleList styles;
  // The whole string is consumed, so the parser stops on EofChar; blanks inside selectors and
  // around commas are allowed.
  EXPECT_EQ(ParseStyleElement(styles, "h1, H2 ,h3{color:red} ul li { margin-left: 5px } div  p em {color: #00f}"),
            EofChar);
  // Each name in the comma list gets the same declarations, and H2 is found under its lowercased
  // key.
  for (const char* heading : {"h1", "h2", "h3"}) EXPECT_EQ(Rule(styles, heading, css::Color), Color(0xFF));
  const TProperties* item = DescendantRule(styles, "li");
  ASSERT_NE(item, nullptr);
  // The key begins "li " and ends in "ul ", so the last element of the selector comes first and
  // its ancestor follows, each with a trailing blank.
  EXPECT_EQ(item->PropTag.substr(item->PropTag.size() - 3), "ul ");
  EXPECT_EQ(Shown(item->Props(css::MarginLeft)), "5px");
  // A selector with two ancestors is also stored under a key that starts with its last element.
  EXPECT_NE(DescendantRule(styles, "em"), nullptr);
}

// Each case checks only the longhands listed. Two margin values give top and bottom from the first
// and right and left from the second; with three values the left repeats the second. A fifth
// padding value leaves the first four in place. border-top sets only the top side, and the left
// width stays unset. The font family list is rejoined without a blank after the comma. Hex and
// rgb() colours carry PalRelative, while named colours do not.
TEST(StyleSheetParser, Shorthands) {
  struct Case {
    std::string Declaration;
    std::map<int, std::string> Expected;
  } cases[] = {
      {"margin: 1px  2px",
       {{css::MarginTop, "1px"}, {css::MarginRight, "2px"}, {css::MarginBottom, "1px"}, {css::MarginLeft, "2px"}}},
      {"margin: 1px 2px 3px", {{css::MarginBottom, "3px"}, {css::MarginLeft, "2px"}}},
      {"padding: 1px 2px 3px 4px 5px", {{css::PaddingTop, "1px"}, {css::PaddingLeft, "4px"}}},
      {"border-width: thin", {{css::BorderTopWidth, "thin"}, {css::BorderLeftWidth, "thin"}}},
      {"font: italic bold 12pt/14pt Arial",
       {{css::FontStyle, "italic"}, {css::FontWeight, "bold"}, {css::FontSize, "12pt"}, {css::LineHeight, "14pt"},
        {css::FontFamily, "Arial"}}},
      {"font: 10px 'Times New Roman', serif", {{css::FontFamily, "'Times New Roman',serif"}}},
      {"border: thin solid #ff0000",
       {{css::BorderTopWidth, "thin"}, {css::BorderRightWidth, "thin"}, {css::BorderBottomWidth, "thin"},
        {css::BorderLeftWidth, "thin"}, {css::BorderStyle, "solid"}, {css::BorderLeftStyle, "solid"},
        {css::BorderColor, Color(PalRelative | 0xFF)}}},
      {"border-top: 2px dashed rgb(0, 0, 255)",
       {{css::BorderTopWidth, "2px"}, {css::BorderTopStyle, "dashed"}, {css::BorderLeftWidth, "(unset)"},
        {css::BorderColor, Color(PalRelative | 0xFF0000)}}},
      {"background: url(img/a b.gif) #fff no-repeat left top",
       {{css::BackgroundImage, "url(img/a b.gif)"}, {css::BackgroundColor, Color(PalRelative | 0xFFFFFF)},
        {css::BackgroundRepeat, "no-repeat"}, {css::BackgroundPosition, "left top"}}},
      {"background: none", {{css::BackgroundImage, "none"}, {css::BackgroundPosition, "(unset)"}}},
      {"list-style: square inside url(img/dot.gif)",
       {{css::ListStyleType, "square"}, {css::ListStyleImage, "url(img/dot.gif)"}}},
  };
  for (const Case& c : cases) {
    // A fresh list for each case keeps values from one shorthand out of another's checks.
    TStyleList styles;
    ParseStyleElement(styles, "p { " + c.Declaration + " }");
    for (const auto& [index, text] : c.Expected)
      EXPECT_EQ(Rule(styles, "p", index), text) << c.Declaration << " / " << PropertyName(index);
  }
}

TEST(StyleSheetParser, AtRulesAndCommentsAsWritten) {
  TStyleList imported;
  // The @import is passed over and the rule after it is still read.
  ParseStyleElement(imported, "@import url(x.css); p { color: blue }");
  EXPECT_EQ(Rule(imported, "p", css::Color), Color(0xFF0000));
  // "@media" for another medium is passed over whole, its inner blocks
  // too, and the rule after it stands; one for the screen is read.
  TStyleList media;
  ParseStyleElement(media, "@media print { p { color: red } } p { color: blue } h1 { color: red }");
  EXPECT_EQ(Rule(media, "p", css::Color), Color(0xFF0000));
  EXPECT_EQ(Rule(media, "h1", css::Color), Color(0xFF));
  // A comment holding "<" ends at it, and so does a STYLE element's sheet;
  // a fetched sheet goes on to its end.
  const std::string text = "p { color: red } /* a < b */ h1 { color: blue }";
  TStyleList commented;
  // The sheet stops at the '<' inside the comment and returns it, so the h1 rule after the comment
  // is never read.
  EXPECT_EQ(ParseStyleElement(commented, text), '<');
  EXPECT_EQ(Rule(commented, "p", css::Color), Color(0xFF));
  EXPECT_EQ(commented.Find("h1"), nullptr);
  TStyleList fetched;
  // The linked sheet takes the whole text and a base address instead of a character source, and
  // reads on past the comment.
  ParseLinkedStyleSheet(fetched, text, "http://h/s.css");
  EXPECT_EQ(Rule(fetched, "h1", css::Color), Color(0xFF0000));
}

TEST(StyleSheetParser, SelectorsOutsideTheUnderstoodOnesDropTheirRule) {
  TStyleList styles;
  // Rules using child, adjacent or general sibling, attribute or universal selectors are dropped
  // whole. A class, an uppercase element name and a pseudo-class survive, and the comment between
  // rules is skipped.
  ParseStyleElement(styles,
                    "body > div { display: none } p + p, a[href] { color: red } * { color: red }\n"
                    "div ~ p { color: red } .ok, H1 { color: green } /* x */ td:hover { color: red }");
  EXPECT_EQ(Rule(styles, ".ok", css::Color), Color(0x008000));
  EXPECT_EQ(Rule(styles, "h1", css::Color), Color(0x008000));
  EXPECT_EQ(Rule(styles, "td:hover", css::Color), Color(0xFF));
  // Exactly three rules confirms that nothing from the dropped selectors entered the list.
  EXPECT_EQ(styles.Count(), 3u);
}

TEST(StyleSheetParser, StyleElementsThroughTheHtmlReader) {
  THtmlReader reader;
  TReaderSetup setup;
  // The first sheet is wrapped in "<!--" and "-->" with CRLF line ends, and its rule is still
  // read. The second sheet is empty, and the third tag has a type attribute.
  setup.Text =
      "<style><!--\r\n p { color: red }\r\n--></style>after<style></style>kept"
      "<style type=text/css>h1{color:blue}</style>";
  reader.Begin(setup);
  TStyleList styles;
  // A failed ASSERT inside the lambda returns only from the lambda, not from the test. The
  // character the parser stopped at is handed back through ResumeAfterStyleSheet before
  // NextSymbol, so the reader resumes at the point where the sheet parser left the source.
  auto readSheet = [&] {
    ASSERT_EQ(reader.Sy(), StyleSy);
    int ch = reader.Ch();
    ParseStyleSheet(styles, ch, reader.StyleSheetSource(), "");
    reader.ResumeAfterStyleSheet(ch);
    reader.NextSymbol();
  };
  readSheet();
  EXPECT_EQ(reader.Sy(), StyleEndSy);
  reader.NextSymbol();
  EXPECT_EQ(reader.Buff().GetString(), "after");
  reader.NextSymbol();
  readSheet();  // an empty sheet: the reader goes on after its end tag
  EXPECT_EQ(reader.Sy(), TextSymbol);
  EXPECT_EQ(reader.Buff().GetString(), "kept");
  reader.NextSymbol();
  readSheet();
  EXPECT_EQ(reader.Sy(), StyleEndSy);
  // Rules from the first and third sheets collect in the same list.
  EXPECT_EQ(Rule(styles, "p", css::Color), Color(0xFF));
  EXPECT_EQ(Rule(styles, "h1", css::Color), Color(0xFF0000));
}

// Relative url() values are joined to the folder of the base, and quotes are removed. ".." steps
// up one folder from that folder. Absolute paths and full addresses are kept as written, and an
// empty base leaves the value unchanged.
TEST(StyleSheetParser, LinkedSheetsResolveAddressesAgainstTheirFolder) {
  struct Case {
    const char* Base;
    const char* Value;
    const char* Resolved;
  } cases[] = {
      {"/site/css/s.css", "url(img/x.gif)", "url(/site/css/img/x.gif)"},
      {"/site/css/s.css", "url('/abs/X.gif')", "url(/abs/X.gif)"},
      {"http://h/css/s.css", "url(\"../i/x.gif\")", "url(http://h/i/x.gif)"},
      {"http://h/css/s.css", "url(http://cdn/x.gif)", "url(http://cdn/x.gif)"},
      {"file:///d/css/s.css", "url(x.gif)", "url(file:///d/css/x.gif)"},
      {"", "url(img/x.gif)", "url(img/x.gif)"},
  };
  for (const Case& c : cases) {
    TStyleList styles;
    ParseLinkedStyleSheet(styles, std::string("p { background-image: ") + c.Value + " }", c.Base);
    EXPECT_EQ(Rule(styles, "p", css::BackgroundImage), c.Resolved) << c.Base << " " << c.Value;
  }
  TStyleList styles;
  // Shorthands in a linked sheet resolve their addresses too; line ends, including CRLF, separate
  // selectors, declarations and values.
  ParseLinkedStyleSheet(styles,
                        "div\n{ background: url(a.gif) red;\r\n list-style: url(b.gif) }\np\n{margin: 1px\n2px}",
                        "http://h/c/s.css");
  EXPECT_EQ(Rule(styles, "div", css::BackgroundImage), "url(http://h/c/a.gif)");
  EXPECT_EQ(Rule(styles, "div", css::ListStyleImage), "url(http://h/c/b.gif)");
  EXPECT_EQ(Rule(styles, "p", css::MarginRight), "2px");  // a line end parts values like a blank
}

TEST(StyleSheetParser, StyleAttributes) {
  TProperties props;
  // Property names and keywords are lowercased, and URL( becomes url( while the address keeps its
  // case. A lone quoted family loses its quotes, tabs separate values, and the unknown "junk"
  // entry is skipped without losing the visibility after it.
  ParseStyleAttribute(
      "COLOR: Red; Background: URL(Img/Bg.GIF) No-Repeat; FONT-FAMILY: 'Times New Roman';"
      "MARGIN:\t1PX 2PX; junk; visibility: HIDDEN",
      props);
  EXPECT_EQ(Shown(props.Props(css::Color)), Color(0xFF));
  EXPECT_EQ(Shown(props.Props(css::BackgroundImage)), "url(Img/Bg.GIF)");
  EXPECT_EQ(Shown(props.Props(css::BackgroundRepeat)), "no-repeat");
  EXPECT_EQ(Shown(props.Props(css::FontFamily)), "Times New Roman");
  EXPECT_EQ(Shown(props.Props(css::MarginTop)), "1px");
  EXPECT_EQ(Shown(props.Props(css::MarginLeft)), "2px");
  EXPECT_EQ(Shown(props.Props(css::Visibility)), std::to_string(viHidden));

  // With the parser installed, TAttributeList::GetStyle parses a STYLE attribute into properties;
  // the hook is global, hence the reset to null at the end.
  InstallStyleAttributeParser();
  TAttributeList attributes;
  attributes.AddAttribute(StyleSy, 0, "font: bold 9pt Arial");
  const TProperties* style = attributes.GetStyle();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(Shown(style->Props(css::FontWeight)), "bold");
  EXPECT_EQ(Shown(style->Props(css::FontSize)), "9pt");
  SetStyleAttributeParser(nullptr);
}

}  // namespace
}  // namespace lark
