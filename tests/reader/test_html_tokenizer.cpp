/*
 * Tests of the HTML reader's tokenizer. Each test runs a text through the Tokenize helpers and
 * compares the recorded tokens with the expected ones; a token holds the symbol, the buffer text,
 * one source position per byte, the attributes and the header level. A few tests drive THtmlReader
 * directly to check what the helpers don't record: the current character after a style tag, the
 * style-sheet character source, and one reader reused across documents. Include handling goes
 * through TokenizeWithIncludes, which records each handler call and answers with a fixed text.
 */
#include "reader/html_tokenizer.h"

#include <gtest/gtest.h>

#include "platform/core/code_page.h"
#include "platform/core/string_routines.h"
#include "tests/reader/tokens.h"
#include "reader/tag_symbols.h"

namespace lark {
namespace {

using testing::JoinedText;
using testing::Pre;
using testing::Token;
using testing::Tokenize;

// Keeps only each token's symbol, in order, so a test can compare the symbol sequence without
// texts or positions.
std::vector<Symb> Symbols(const std::vector<Token>& tokens) {
  std::vector<Symb> symbols;
  for (const Token& t : tokens) symbols.push_back(t.Sy);
  return symbols;
}

// The first symbol of a text: a tag with its attributes.
Token FirstTag(std::string_view html) { return Tokenize(html).front(); }

// Each case starts with "<pre>" and runs with Pre::Yes, so line ends are kept as CR instead of
// collapsing to a space. CR LF, LF CR, a lone CR and a lone LF each give one CR. "\r\n\n" is a
// pair and then a lone LF, so it gives two CRs.
TEST(HtmlTokenizer, FoldsEveryKindOfLineEndIntoOneCR) {
  struct Case {
    std::string Input;
    std::string Text;
  } cases[] = {
      {"<pre>a\r\nb", "a\rb"}, {"<pre>a\n\rb", "a\rb"},     {"<pre>a\rb", "a\rb"},
      {"<pre>a\nb", "a\rb"},   {"<pre>a\r\n\nb", "a\r\rb"}, {"<pre>a\r\n\r\nb", "a\r\rb"},
      // A tab stays for the parser, which advances it to the next tab stop.
      {"<pre>a\tb", "a\tb"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinedText(Tokenize(c.Input, Pre::Yes)), c.Text) << c.Input;
}

TEST(HtmlTokenizer, PositionsCountEveryByteOfTheSource) {
  // The dropped LF of CR LF still takes a position.
  const auto tokens = Tokenize("<pre>a\r\nb", Pre::Yes);
  ASSERT_EQ(tokens[1].Text, "a\rb");
  EXPECT_EQ(tokens[1].Positions, (std::vector<std::int32_t>{5, 6, 8}));

  // A comment's bytes are counted although they yield nothing.
  const auto commented = Tokenize("a<!-- x -->b");
  EXPECT_EQ(commented[0].Text, "ab");
  // "a<!-- x -->" fills bytes 0..10, so 'b' sits at 11 and the jump from 0 to 11 is the comment's
  // bytes.
  EXPECT_EQ(commented[0].Positions, (std::vector<std::int32_t>{0, 11}));
}

TEST(HtmlTokenizer, AReferenceTakesThePositionOfItsAmpersand) {
  // Each reference ends the text token, so "x", the accented letter, "y" and the dots come as four
  // tokens. The bytes of an expansion take consecutive positions starting at the ampersand: the
  // two bytes at 1 and 2, "y" at 9 after the eight-byte reference, and the three dots at 10, 11
  // and 12.
  const auto tokens = Tokenize("x&eacute;y&hellip;");
  EXPECT_EQ(tokens[0].Text, "x");
  EXPECT_EQ(tokens[1].Text, "\xC3\xA9");
  EXPECT_EQ(tokens[1].Positions, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(tokens[2].Positions, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(tokens[3].Text, "...");
  EXPECT_EQ(tokens[3].Positions, (std::vector<std::int32_t>{10, 11, 12}));
}

TEST(HtmlTokenizer, CommentsEndAtTwoDashesSpacesAndAClosingBracket) {
  // "<!-->" does not close, so the comment runs to the "-->" after b. Two dashes followed by white
  // space and then '>' also close. Single dashes inside and a third dash before the close don't
  // stop it, and "<!---->" is empty. A DOCTYPE, "<!-x>" and "<!>" are each skipped to their '>'.
  EXPECT_EQ(JoinedText(Tokenize("a<!-->b-->c")), "ac");  // "<!-->" does not close
  EXPECT_EQ(JoinedText(Tokenize("a<!-- x -- \r >b")), "ab");
  EXPECT_EQ(JoinedText(Tokenize("a<!-- x -- y - z --->b")), "ab");
  EXPECT_EQ(JoinedText(Tokenize("a<!---->b")), "ab");
  EXPECT_EQ(JoinedText(Tokenize("<!DOCTYPE html PUBLIC \"x\">a<!-x>b<!>c")), "abc");
  // Comments are skipped inside quoted values too.
  const Token a = FirstTag("<a title=\"x<!-- y -->z\">");
  EXPECT_EQ(std::get<2>(a.Attributes.at(0)), "xz");
}

TEST(HtmlTokenizer, PlainTextKeepsCommentOpeners) {
  THtmlReader reader;
  TReaderSetup setup;
  // With NoMarkup the comment opener is ordinary text, so every byte comes back in the joined
  // text.
  setup.Text = "a<!-- b";
  setup.NoMarkup = true;
  const auto tokens = Tokenize(reader, setup);
  EXPECT_EQ(Symbols(tokens), (std::vector<Symb>{TextSymbol, TextSymbol, TextSymbol, EndOfFileSymbol}));
  EXPECT_EQ(JoinedText(tokens), "a<!-- b");
}

TEST(HtmlTokenizer, ACommentLeftOpenRunsToTheEndAndTheNextDocumentStartsClean) {
  THtmlReader reader;
  // One reader is reused for all texts, so each Begin must clear what the last document left. Each
  // text ends inside an unfinished comment, DOCTYPE, "<!-" or processing instruction, which
  // swallows the rest. Only the text "a" is left, with a trailing space where white space came
  // before the '<'.
  for (const char* text : {"a <!-- b", "a <!DOCTYPE", "a<!-- b -- \r", "a <!-", "a <?xml version='1.0'"}) {
    TReaderSetup setup;
    setup.Text = text;
    const auto tokens = Tokenize(reader, setup);
    EXPECT_EQ(Symbols(tokens), (std::vector<Symb>{TextSymbol, EndOfFileSymbol})) << text;
    EXPECT_EQ(TrimRight(tokens[0].Text), "a") << text;
  }
  // The last document ended after a CR; the next must not take its leading
  // LF as the second half of a pair.
  TReaderSetup setup;
  // The previous text ended after a CR. Outside Pre, this LF must become a space at position 0
  // rather than vanish as the second half of a CR LF pair.
  setup.Text = "\nx";
  const auto tokens = Tokenize(reader, setup, Pre::No);
  EXPECT_EQ(tokens[0].Text, " x");
  EXPECT_EQ(tokens[0].Positions, (std::vector<std::int32_t>{0, 1}));
}

TEST(HtmlTokenizer, ProcessingInstructionsAreSkippedToTheirClosingBracket) {
  // The XML declaration and "<? b ?>" are both skipped to their '>'. The spaces on either side of
  // the second collapse to one, giving "a c".
  const auto tokens = Tokenize("<?xml version=\"1.0\" encoding=\"utf-8\"?><p>a <? b ?> c");
  EXPECT_EQ(Symbols(tokens), (std::vector<Symb>{PSy, TextSymbol, EndOfFileSymbol}));
  EXPECT_EQ(tokens[1].Text, "a c");
}

TEST(HtmlTokenizer, ReadsTagsAndTheirHeaderLevels) {
  struct Case {
    std::string Input;
    Symb Sy;
    int Level;
  } cases[] = {
      {"<h3>", HeadingSy, 3},     {"<H 3>", HeadingSy, 3},       {"<H7>", HeadingSy, 0},
      {"</h2>", HeadingEndSy, 2}, {"<hr>", HRSy, 0},             {"</br>", UnknownTagSymbol, 0},
      {"<Table>", TableSy, 0},    {"</TABLE >", TableEndSy, 0},  {"<blink>", UnknownTagSymbol, 0},
      {"</ p>", UnknownTagSymbol, 0}, {"</3>", UnknownTagSymbol, 0}, {"<p", PSy, 0},
      {"<" + std::string(300, 'b') + ">", UnknownTagSymbol, 0},
  };
  // The heading level is read from the digit after H, even after a space. H7 is still a heading
  // but has level 0. "</br>", an end tag with a space after the slash, and a 300-letter name all
  // give UnknownTagSymbol. "<p" with no '>' is still read as P at end of input.
  for (const Case& c : cases) {
    const Token t = FirstTag(c.Input);
    EXPECT_EQ(t.Sy, c.Sy) << c.Input;
    EXPECT_EQ(t.HeaderLevel, c.Level) << c.Input;
  }
  // A tag takes the text up to its ">", and the next symbol starts after it.
  EXPECT_EQ(Symbols(Tokenize("</ p>x<3")),
            (std::vector<Symb>{UnknownTagSymbol, TextSymbol, TextSymbol, TextSymbol, EndOfFileSymbol}));
  // A '<' not followed by a tag name is kept as text, so "a < b" comes back whole.
  EXPECT_EQ(JoinedText(Tokenize("a < b")), "a < b");
}

TEST(HtmlTokenizer, AfterAStyleStartTagTheReaderStaysOnTheBracket) {
  THtmlReader reader;
  TReaderSetup setup;
  setup.Text = "<style type=\"text/css\">p{}\x1A</style>x";
  reader.Begin(setup);
  EXPECT_EQ(reader.Sy(), StyleSy);
  // After StyleSy the current character is still the tag's '>', so the style-sheet source starts
  // with the first character after it.
  EXPECT_EQ(reader.Ch(), '>');
  // A stand-in for the style-sheet reader: takes characters up to "<".
  TCharSource source = reader.StyleSheetSource();
  std::string sheet;
  int c;
  while ((c = source()) != '<' && c != EofChar) sheet += static_cast<char>(c);
  EXPECT_EQ(sheet, "p{}\x1A");  // 0x1A is a character, not the end
  // The source has already consumed the '<'. Handing it back lets NextSymbol read "</style>" as
  // StyleEndSy instead of "/style>" as text.
  reader.ResumeAfterStyleSheet(c);
  reader.NextSymbol();
  EXPECT_EQ(reader.Sy(), StyleEndSy);
  reader.NextSymbol();
  EXPECT_EQ(reader.Buff().GetString(), "x");
  // Once the document is read through, the source keeps returning EofChar on every further call.
  EXPECT_EQ(source(), EofChar);
  EXPECT_EQ(source(), EofChar);
}

TEST(HtmlTokenizer, AttributeNamesAreLettersAndDashes) {
  // "HTTP-EQUIV" is matched with its dash. The unquoted "5" gives both the number 5 and the text
  // "5".
  const Token meta = FirstTag("<meta HTTP-EQUIV=\"Refresh\" content=5>");
  ASSERT_EQ(meta.Attributes.size(), 2u);
  EXPECT_EQ(meta.Attributes[0], std::make_tuple(HttpEqSy, 0, std::string("Refresh")));
  EXPECT_EQ(meta.Attributes[1], std::make_tuple(ContentSy, 5, std::string("5")));

  // "_" ends a name; what follows is no attribute, so the list ends there.
  const Token a = FirstTag("<a data_x=1 href=y>b");
  ASSERT_EQ(a.Attributes.size(), 1u);
  // The name "data" is unknown and has no value, so its number is 0 and its text empty. Because
  // "_" is not part of a name, "_x=1 href=y" is not read as attributes and href is lost.
  EXPECT_EQ(a.Attributes[0], std::make_tuple(UnknownAttributeSymbol, 0, std::string()));
}

TEST(HtmlTokenizer, AttributeValuesAndTheirNumbers) {
  struct Case {
    std::string Tag;
    std::int32_t Value;
    std::string Text;
  } cases[] = {
      {"<table border>", 1, ""},
      {"<table border=yes>", 1, "yes"},
      {"<table border=10px>", 0, "10px"},
      {"<table border=\"3\">", 3, "3"},
      {"<table border='x'>", 0, "x"},
      {"<td width=\"50%\">", 50, "50%"},
      {"<td width=50%>", 50, "50%"},
      {"<td width=50 %>", 50, "50%"},
      {"<td width=\" 12.5 \">", 12, " 12.5 "},
      {"<td width=13.5>", 14, "13.5"},
      {"<td width=-7>", -7, "-7"},
      {"<p align=center>", 0, "center"},
      {"<td width=99999999999>", 2147483647, "99999999999"},
      {"<td width=\"-1e300\">", -2147483647 - 1, "-1e300"},
      {"<td width=\"inf\">", 0, "inf"},
      {"<td width=+inf>", 0, "+inf"},
      {"<td width=\"nan\">", 0, "nan"},
      {"<td width=\"1e3\">", 1000, "1e3"},
      {"<td width=\"1e999\">", 2147483647, "1e999"},
      {"<td width=\"-1e999\">", -2147483647 - 1, "-1e999"},
      {"<td width=\"1e-999\">", 0, "1e-999"},
      {"<td width=" + std::string(400, '9') + ">", 2147483647, std::string(400, '9')},
      {"<td width=\"1e999x\">", 0, "1e999x"},
      {"<td title=\"a\r\nb\">", 0, "ab"},
      {"<td title=\"a&amp;b&nbsp;c&bogus;\">", 0, "a&b c&bogus;"},
      {"<td title=\"unterminated>", 0, "unterminated>"},
  };
  // A bare attribute and "yes" give 1, and a number with trailing letters gives 0. A '%' is
  // allowed, even after a space, and the space is dropped from the text. 12.5 rounds to 12 and
  // 13.5 to 14, so halves go to the even neighbour. Out-of-range values clamp to the int32 limits,
  // inf and nan give 0, and 1e-999 gives 0. In a value, CR LF is dropped, &nbsp; becomes a space,
  // unknown references stay as written, and an unclosed quote runs to the end of input, '>'
  // included.
  for (const Case& c : cases) {
    const Token t = FirstTag(c.Tag);
    ASSERT_EQ(t.Attributes.size(), 1u) << c.Tag;
    EXPECT_EQ(std::get<1>(t.Attributes[0]), c.Value) << c.Tag;
    EXPECT_EQ(std::get<2>(t.Attributes[0]), c.Text) << c.Tag;
  }
}

TEST(HtmlTokenizer, ReferencesAreCaseSensitiveAndBounded) {
  struct Case {
    std::string Input;
    std::string Text;
  } cases[] = {
      {"&amp;&lt;&gt;&quot;", "&<>\""},
      {"&AMP;", "&AMP;"},
      {"&ampx", "&ampx"},
      {"&amp x", "& x"},
      {"&#65;&#x41;&#X41", "AAA"},
      {"&#1234567;", "&#1234567;"},
      {"&#123456;", "&#123456;"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#xFFFFF;", "\xF3\xBF\xBF\xBF"},
      {"&#;&#x;&;", "&#;&#x;&;"},
      {"&abcdefg;", "&abcdefg;"},
      {"&ndash;&rsquo;&trade;", "-'\xE2\x84\xA2"},
      {"&nbsp;", "\x05"},
      {"&hellip;", "..."},
      {"&eacute;&#233;&#xE9;", "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"&iexcl;&yuml;", "\xC2\xA1\xC3\xBF"},
      {"&#0;&#5;&#8;&#9;", "??? "},
      {"&#xD800;&#xDFFF;", "??"},
      {"&#10;&#32;&#126;", "\n ~"},
      // 128..159 are the Windows-1252 characters, never C1 controls.
      {"&#128;&#x96;&#159;", "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8"},
      {"&#x81;&#141;&#x8F;&#x90;&#157;", "?????"},
  };
  // Names are case sensitive, so "&AMP;" stays. A known name without ';' is decoded only when a
  // non-letter follows: "&amp x" is decoded, "&ampx" is not. "&#X41" works at end of input. In
  // text, &nbsp; gives byte 0x05. Code points below 9 and surrogates become '?', and a tab becomes
  // a space. 128..159 go through the Windows-1252 table, whose five unassigned slots become '?'.
  for (const Case& c : cases) EXPECT_EQ(JoinedText(Tokenize(c.Input)), c.Text) << c.Input;
}

TEST(HtmlTokenizer, TextReferencesUseTheCodePageInForce) {
  THtmlReader reader;
  int codePage = 1252;
  TReaderSetup setup;
  setup.Text = "&eacute;&euro;&#x4E00;&#128;<a title=\"&eacute;\">";
  // The lambda captures codePage by reference, so setting it to 1251 below changes what the same
  // reader's next run writes.
  setup.CodePageInForce = [&] { return codePage; };
  auto tokens = Tokenize(reader, setup);
  // Under 1252 each reference is written as one byte of that code page. U+4E00 has no byte there,
  // so it becomes '?'. &#128; goes through the Windows-1252 table and lands on the same byte as
  // &euro;.
  EXPECT_EQ(tokens[0].Text, "\xE9");
  EXPECT_EQ(tokens[1].Text, "\x80");
  EXPECT_EQ(tokens[2].Text, "?");
  EXPECT_EQ(tokens[3].Text, "\x80");  // the euro sign of a Windows-1252 run
  EXPECT_EQ(DecodeChar(tokens[3].Text, 0, codePage).CodePoint, U'\u20AC');
  // Attribute values are in the code page of the text around them.
  EXPECT_EQ(std::get<2>(tokens[4].Attributes.at(0)), "\xE9");

  // Under 1251 the accented letter has no byte and becomes '?', in text and in the attribute value
  // alike, while the euro sign takes 1251's own byte.
  codePage = 1251;
  tokens = Tokenize(reader, setup);
  EXPECT_EQ(tokens[0].Text, "?");
  EXPECT_EQ(tokens[1].Text, "\x88");
  EXPECT_EQ(std::get<2>(tokens[4].Attributes.at(0)), "?");
}

TEST(HtmlTokenizer, TextTokensCollapseWhiteSpaceAndHoldAtMostAHundredChars) {
  // Outside Pre, each run of spaces, tabs and line ends becomes one space, and a leading run is
  // kept as one space. In Pre they are kept as written.
  EXPECT_EQ(Tokenize("a    b")[0].Text, "a b");
  EXPECT_EQ(Tokenize("  b")[0].Text, " b");
  EXPECT_EQ(Tokenize("a \r\n\t b")[0].Text, "a b");
  const auto pre = Tokenize("<pre>a  \r b", Pre::Yes);
  EXPECT_EQ(pre[1].Text, "a  \r b");

  // A text token holds at most 100 characters, so 250 letters give 100, 100 and 50 and then end of
  // file. The third token starts at byte 200.
  const auto tokens = Tokenize(std::string(250, 'x'));
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].Text.size(), 100u);
  EXPECT_EQ(tokens[1].Text.size(), 100u);
  EXPECT_EQ(tokens[2].Text.size(), 50u);
  EXPECT_EQ(tokens[2].Positions.front(), 200);
}

TEST(HtmlTokenizer, ControlBytesNeverPoseAsTheDocumentsMarks) {
  // NUL, 0x05 and 0x08 become '?'. A 0x05 in the source can therefore never be taken for the 0x05
  // that &nbsp; yields in text.
  const std::string input("a\0b\x05" "c\x08" "d", 7);
  EXPECT_EQ(JoinedText(Tokenize(input)), "a?b?c?d");
  // 0x1A is a character: the document goes on after it.
  const auto tokens = Tokenize("a\x1A" "b<b>");
  // 0x1A comes as its own OtherCharSymbol between two text symbols, and the B tag after it is
  // still read.
  EXPECT_EQ(Symbols(tokens),
            (std::vector<Symb>{TextSymbol, OtherCharSymbol, TextSymbol, BSy, EndOfFileSymbol}));
  EXPECT_EQ(tokens[1].Text, "\x1A");
}

// One call of the include handler, with its parameters copied out of the TStringList.
struct RecordedInclude {
  std::string Command;
  std::vector<std::string> Params;
};

std::vector<Token> TokenizeWithIncludes(std::string_view text, std::vector<RecordedInclude>& calls,
                                        const std::string& reply) {
  THtmlReader reader;
  TReaderSetup setup;
  setup.Text = text;
  // The handler captures calls by reference and reply by value. Each call appends a record and
  // puts the reply in the buffer, which the reader then reads in place of the comment.
  setup.OnInclude = [&calls, reply](const std::string& command, const TStringList& params, std::string& buffer) {
    RecordedInclude call{command, {}};
    for (int i = 0; i < params.Count(); ++i) call.Params.push_back(params.Strings(i));
    calls.push_back(call);
    buffer = reply;
  };
  return Tokenize(reader, setup);
}

TEST(HtmlTokenizer, IncludesAreReadInPlaceWithoutAdvancingPositions) {
  std::vector<RecordedInclude> calls;
  const auto tokens = TokenizeWithIncludes(
      "a<!--#Echo_2 var=\"x &amp;\r\ny\" File=b.html -->c", calls, "<b>in</b><!--#no-->");
  ASSERT_EQ(calls.size(), 1u);  // the included text's own include is a comment
  EXPECT_EQ(calls[0].Command, "Echo_2");
  EXPECT_EQ(calls[0].Params, (std::vector<std::string>{"var=x & y", "File=b.html"}));
  EXPECT_EQ(Symbols(tokens),
            (std::vector<Symb>{TextSymbol, BSy, TextSymbol, BEndSy, TextSymbol, EndOfFileSymbol}));
  EXPECT_EQ(tokens[0].Text, "a");
  EXPECT_EQ(tokens[2].Text, "in");
  const std::int32_t commentEnd = 44;  // the ">" of the comment
  // Every byte read from the reply takes the position of the comment's closing '>', and the main
  // text resumes one byte later.
  EXPECT_EQ(tokens[2].Positions, (std::vector<std::int32_t>{commentEnd, commentEnd}));
  EXPECT_EQ(tokens[4].Text, "c");
  EXPECT_EQ(tokens[4].Positions, (std::vector<std::int32_t>{commentEnd + 1}));
}

TEST(HtmlTokenizer, AnEmptyIncludeOrNoHandlerLeavesAComment) {
  std::vector<RecordedInclude> calls;
  // An empty reply leaves nothing, as does a comment with no handler set: both read as a plain
  // comment.
  EXPECT_EQ(JoinedText(TokenizeWithIncludes("a<!--#x-->b", calls, "")), "ab");
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(JoinedText(Tokenize("a<!--#x-->b")), "ab");
}

TEST(HtmlTokenizer, HostileInputStaysBounded) {
  const std::string huge(10'000'000, 'v');
  // A ten-million-byte quoted value is kept whole, a comment that long is skipped, and a tag name
  // that long is unknown. "&" followed by letters that never end gives one text token and end of
  // file. "&#" with a million digits is kept as written, all 1,000,002 bytes.
  const Token tag = FirstTag("<img alt=\"" + huge + "\">");
  EXPECT_EQ(std::get<2>(tag.Attributes.at(0)).size(), huge.size());
  EXPECT_EQ(JoinedText(Tokenize("a<!--" + huge + "-->b")), "ab");
  EXPECT_EQ(Tokenize("<" + huge + ">").front().Sy, UnknownTagSymbol);
  EXPECT_EQ(Tokenize("&" + huge).size(), 2u);
  EXPECT_EQ(JoinedText(Tokenize("&#" + std::string(1'000'000, '1'))).size(), 1'000'002u);

  std::string repeated;
  for (int i = 0; i < 100'000; ++i) repeated += "<b>";
  // 100,000 B tags give 100,000 BSy tokens and end of file, with no limit on repeated start tags.
  const auto tokens = Tokenize(repeated);
  EXPECT_EQ(tokens.size(), 100'001u);

  // Input that stops inside a quoted value, after '=', inside a tag name, after '&' or "&#x", or
  // after "</" still ends with EndOfFileSymbol.
  for (const char* unterminated : {"<a href=\"x", "<a href=", "<a", "<", "&", "&#x", "</"}) {
    const auto t = Tokenize(unterminated);
    EXPECT_EQ(t.back().Sy, EndOfFileSymbol) << unterminated;
  }
}

TEST(HtmlTokenizer, SymbolLookups) {
  // Tag names come back in lower case, and "" for a symbol that is not a tag.
  EXPECT_EQ(SymbolToTagName(HeadingSy), "h");
  EXPECT_EQ(SymbolToTagName(BRSy), "br");
  EXPECT_EQ(SymbolToTagName(LinkSy), "link");
  EXPECT_EQ(SymbolToTagName(OtherCharSymbol), "");
  // EndSymbolToTagName answers only for end symbols, so a start symbol gives "".
  EXPECT_EQ(EndSymbolToTagName(TableEndSy), "table");
  EXPECT_EQ(EndSymbolToTagName(TableSy), "");
  EXPECT_EQ(StartToEndSymbol(SpanSy), SpanEndSy);
  EXPECT_EQ(StartToEndSymbol(CiteSy), CiteEndSy);
  // StartToEndSymbol is nullopt for a tag without an end symbol, such as BR.
  EXPECT_EQ(StartToEndSymbol(BRSy), std::nullopt);
  // Attribute lookup matches upper-case names only, so "title" is unknown. "TEXT" maps to the same
  // symbol as text tokens.
  EXPECT_EQ(LookupAttribute("TITLE"), TitleSy);
  EXPECT_EQ(LookupAttribute("TEXT"), TextSymbol);
  EXPECT_EQ(LookupAttribute("title"), UnknownAttributeSymbol);
  ASSERT_TRUE(LookupTag("SELECTED"));
  // SELECTED is found with a start symbol but no end symbol.
  EXPECT_EQ(LookupTag("SELECTED")->Start, SelectedSy);
  EXPECT_FALSE(LookupTag("SELECTED")->End);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// The main text is read a block at a time where it can be, an include's text
// one character at a time: both must give the same symbols.
TEST(HtmlTokenizer, BlockReadingGivesTheSameSymbolsAsCharacterReading) {
  // Each of the 40 repeats adds i more 'p's and 3i more spaces, so the same constructs fall at
  // shifting offsets in the page.
  std::string page;
  for (int i = 0; i < 40; ++i) {
    page += "Some words  with\tblanks \r\n and a long run of text that goes on past a block" +
            std::to_string(i) + " &amp; &eacute; x&y <b>bold</b> a < b <!-- a -- comment -- > ";
    page += "<a href=\"http://host/" + std::string(i, 'p') + "\" title='it&#39;s\r\n two  lines'>";
    page += "<img alt=\"&lt;&gt;\" width=\"50%\" border>" + std::string(static_cast<std::size_t>(i) * 3, ' ') +
            "tail\x01\x05\x1A" + std::string(1, '\0') + "end ";
  }
  const auto direct = Tokenize(page);
  std::vector<RecordedInclude> calls;
  // The same page read as the reply of a single include. Symbols, texts and attributes must match,
  // but positions are not compared, since every included byte takes the comment's position.
  const auto included = TokenizeWithIncludes("<!--#x-->", calls, page);
  ASSERT_EQ(direct.size(), included.size());
  for (std::size_t i = 0; i < direct.size(); ++i) {
    EXPECT_EQ(direct[i].Sy, included[i].Sy) << i;
    EXPECT_EQ(direct[i].Text, included[i].Text) << i;
    EXPECT_EQ(direct[i].Attributes, included[i].Attributes) << i;
  }
  // Positions in the main text count every byte.
  for (const Token& t : direct)
    for (std::size_t k = 0; k + 1 < t.Positions.size(); ++k) EXPECT_LT(t.Positions[k], t.Positions[k + 1]);
}

}  // namespace
}  // namespace lark
