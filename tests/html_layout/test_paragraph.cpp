/*
 * Tests paragraph sections, TSection and TPreFormated, from text entry through Finish, line
 * layout, queries and painting. Most tests build a LaidOutDocument, add paragraphs through
 * Paragraph or by adding a section to its List, and call Layout with a width. They then check
 * LineRec fields, caret positions, search results or pixels of the fixture's Surface. Some tests
 * set global ParserState fields and reset them at once, because every later section reads the same
 * state. ExpectLinesCoverTheText is the shared check that the non-empty lines tile the text with
 * no gaps or overlaps.
 */
#include <gtest/gtest.h>

#include "html/id_object.h"
#include "html/line_positions.h"
#include "html/parser_state.h"
#include "html/section_style.h"
#include "html/text_collector.h"
#include "html/url_target.h"
#include "layout_fixture.h"
#include "platform/core/code_page.h"

namespace lark {
namespace {

using testing::Box;
using testing::Font;
using testing::LaidOutDocument;

// Runs Finish first so the test sees the collapsed text, not the raw input.
std::string Finished(TSection& section) {
  section.Finish();
  return section.Text();
}

TEST(ParagraphFinish, CollapsesBlanksAndKeepsTheNonBreakingOne) {
  TSectionList list(nullptr, nullptr);
  TSection plain(&list, {}, Font(12), "");
  // Leading blanks vanish, runs of blanks become one, and the blanks around \x08 are removed. The
  // \x05 becomes the blank at index 5 of "a b\x08c d ", and the trailing blank is kept.
  plain.AddText("  a  b \x08 c\x05" "d ", 0);
  EXPECT_EQ(Finished(plain), "a b\x08" "c d ");
  EXPECT_EQ(plain.BreakFlags()[5], 'n');  // the former non-breaking space

  TSection nobr(&list, {}, Font(12), "");
  nobr.AddChar('a', 0);
  // The blank added under NoBreak becomes index 1 with break flag 'n'. The blank of the following
  // " b" merges into it, giving "a b". The flag is reset because ParserState is shared by later
  // code.
  ParserState().NoBreak = true;  // inside NOBR
  nobr.AddChar(' ', 1);
  ParserState().NoBreak = false;
  nobr.AddText(" b", 2);
  EXPECT_EQ(Finished(nobr), "a b");
  EXPECT_EQ(nobr.BreakFlags()[1], 'n');
}

TEST(ParagraphFinish, RemovesSoftHyphensOnlyWhereTheRunReadsOne) {
  TSectionList list(nullptr, nullptr);
  TSection utf8(&list, {}, Font(12), "");
  // In a UTF-8 run the soft hyphen is dropped in both its two-byte and lone-byte forms. The \xAD
  // inside \xC3\xAD is a trail byte of another character, so it is kept.
  utf8.AddText("ex\xC2\xAD" "am\xAD" "ple r\xC3\xAD" "o", 0);
  EXPECT_EQ(Finished(utf8), "example r\xC3\xAD" "o");
  TSection mac(&list, {}, Font(12, clBlack, "Arial", MAC_CHARSET), "");
  mac.AddText("a\xAD" "b", 0);  // "not equal" in Mac Roman
  EXPECT_EQ(Finished(mac), "a\xAD" "b");
}

// Add drops a paragraph holding only blanks, so the count stays 0. An anchored paragraph, a
// clearing one and an empty preformatted one are all kept, even though they hold no text.
TEST(ParagraphFinish, EmptyParagraphsLeaveTheirCellUnlessTheyMatter) {
  TSectionList list(nullptr, nullptr);
  auto blank = std::make_unique<TSection>(&list, TParagraphStyle{}, Font(12), "");
  blank->AddText("   ", 0);
  list.Add(std::move(blank));
  EXPECT_EQ(list.Count(), 0u);

  auto anchored = std::make_unique<TSection>(&list, TParagraphStyle{}, Font(12), "");
  anchored->HasAnchor = true;
  list.Add(std::move(anchored));
  TParagraphStyle clearing;
  clearing.ClearAttr = ClearBothSides;
  list.Add(std::make_unique<TSection>(&list, clearing, Font(12), ""));
  list.Add(std::make_unique<TPreFormated>(&list, TParagraphStyle{}, Font(12), ""));
  EXPECT_EQ(list.Count(), 3u);
}

// Shared text long enough to wrap at each width the layout tests use.
const std::string kText =
    "The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly "
    "and a wizard's job is to vex chumps quickly in fog.";

// Lines with Ln 0 are skipped. Every other line must start where the previous one ended, and the
// last must end at the text's size, so no byte is lost or shown twice.
void ExpectLinesCoverTheText(const TSection& section) {
  int next = 0;
  for (const LineRec& line : section.Lines()) {
    if (line.Ln == 0) continue;
    EXPECT_EQ(line.Start, next);
    next = line.Start + line.Ln;
  }
  EXPECT_EQ(next, static_cast<int>(section.Text().size()));
}

// At each width the document may not scroll wider than the width. At 800 the text takes two lines,
// and at 120 it takes more than six.
TEST(ParagraphLayout, WrapsWithinTheWidthAtEveryWidth) {
  for (int width : {120, 300, 800}) {
    LaidOutDocument doc;
    TSection* p = doc.Paragraph(kText);
    doc.Layout(width);
    ExpectLinesCoverTheText(*p);
    EXPECT_LE(doc.ScrollWidth, width);
    if (width == 800) {
      EXPECT_EQ(p->Lines().size(), 2u);
    }
    if (width == 120) {
      EXPECT_GT(p->Lines().size(), 6u);
    }
  }
}

// Every justified line but the last gets blanks to stretch. The right-aligned "short" at width 300
// gets an indent above 200.
TEST(ParagraphLayout, AlignmentAndJustification) {
  TParagraphStyle style;
  style.Justify = TJustify::FullJustify;
  LaidOutDocument doc;
  TSection* p = doc.Paragraph(kText, style);
  TParagraphStyle right;
  right.Justify = TJustify::Right;
  TSection* r = doc.Paragraph("short", right);
  doc.Layout(300);
  const auto& lines = p->Lines();
  ASSERT_GT(lines.size(), 2u);
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) EXPECT_GT(lines[k].Spaces, 0);
  EXPECT_EQ(lines.back().Extra, 0);  // the last line is not justified
  EXPECT_EQ(lines.back().Spaces, 0);
  EXPECT_GT(r->Lines()[0].LineIndent, 200);

  // A justified line without blanks is left alone.
  LaidOutDocument one;
  // At width 150 the two long words each overflow. A line may have Spaces and Extra both zero or
  // both non-zero, never one without the other. Paint then runs over these lines.
  TSection* word = one.Paragraph("Supercalifragilisticexpialidocious Supercalifragilistic", style);
  one.Layout(150);
  for (const LineRec& line : word->Lines()) EXPECT_EQ(line.Spaces == 0, line.Extra == 0);
  one.Paint();
}

// The long word cannot be broken, so the scroll width grows past the layout width of 100.
TEST(ParagraphLayout, AnOverlongWordOverflowsAndWidensTheDocument) {
  LaidOutDocument doc;
  TSection* p = doc.Paragraph("a Pneumonoultramicroscopicsilicovolcanoconiosis b");
  doc.Layout(100);
  ExpectLinesCoverTheText(*p);
  EXPECT_GT(doc.ScrollWidth, 100);
}

// With an indent of 5000 nothing fits on any line, yet layout must still consume the text. At most
// 7 lines shows it does not loop or emit a line per byte.
TEST(ParagraphLayout, AlwaysAdvancesWhenNothingFits) {
  TParagraphStyle style;
  style.TextIndent = 5000;  // wider than the room
  LaidOutDocument doc;
  TSection* p = doc.Paragraph("abc def", style);
  doc.Layout(100);
  ExpectLinesCoverTheText(*p);
  EXPECT_LE(p->Lines().size(), 7u);
}

// The 6-point "iiii " would fit with room to spare. Only by measuring the 48-point run does the
// text need more than one line.
TEST(ParagraphLayout, QuickFitLooksAtEveryRun) {
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(6), "");
  section->AddText("iiii ", 0);
  section->AddFont(Font(48), "");
  section->AddText("WWWW WWWW", 5);
  TSection* p = section.get();
  doc.List.Add(std::move(section));
  doc.Layout(300);
  EXPECT_GT(p->Lines().size(), 1u);
}

// Each of the 40 characters is two bytes, so every line start must be even: no line begins on a
// trail byte.
TEST(ParagraphLayout, DoubleByteCharactersAreNeverSplit) {
  LaidOutDocument doc;
  std::string text;
  for (int k = 0; k < 40; ++k) text += k % 2 ? "\xE0\x40" : "\xFC\x40";  // leads from the upper range
  TSection* p = doc.Paragraph(text, {}, Font(12, clBlack, "Arial", SHIFTJIS_CHARSET));
  doc.Layout(90);
  ASSERT_GT(p->Lines().size(), 2u);
  for (const LineRec& line : p->Lines()) EXPECT_EQ(line.Start % 2, 0) << line.Start;
  ExpectLinesCoverTheText(*p);
}

// Shift-JIS trail bytes that look like ASCII letters are no match of their own.
TEST(ParagraphQueries, FindPassesOverDoubleByteTrailBytes) {
  LaidOutDocument doc;
  // The trail bytes at indexes 1 and 3 are ASCII letters. "a" is found only at 5, and a match-case
  // "A" finds nothing. "XA" without case matches at 4 and ends at 6.
  TSection* p = doc.Paragraph("\x83\x41\x83\x61xa", {}, Font(12, clBlack, "Arial", SHIFTJIS_CHARSET));
  doc.Layout(300);
  int end = 0;
  EXPECT_EQ(p->FindString(0, "a", false, end), 5);
  EXPECT_EQ(p->FindString(0, "A", true, end), -1);
  EXPECT_EQ(p->FindString(0, "XA", false, end), 4);
  EXPECT_EQ(end, 6);
}

// A 100x60 left float comes first in the paragraph, followed by text that flows beside it. The
// next paragraph clears the left side.
TEST(ParagraphLayout, TextFlowsAroundALeftFloatAndClearStartsBelowIt) {
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(12), "");
  auto box = std::make_unique<Box>(100, 60, aLeft);
  box->Owner = &doc.List;
  Box* raw = static_cast<Box*>(section->AddObject(std::move(box), 0));
  section->AddText("beside the float", 1);
  doc.List.Add(std::move(section));
  TParagraphStyle clearing;
  clearing.ClearAttr = ClearLeftSide;
  TSection* below = doc.Paragraph("below", clearing);
  doc.Layout(400);
  TSection* beside = static_cast<TSection*>(doc.List.Items(0));
  // The first line starts 106 pixels in, past the 100-wide float, and the paragraph is drawn 60
  // high, the float's height.
  EXPECT_EQ(beside->Lines()[0].LineIndent, 106);
  EXPECT_EQ(beside->DrawHeight, 60);
  const LineRec& first = below->Lines()[1];
  // The clearing paragraph's line at index 1 starts at Y 60 with no indent, since the float no
  // longer covers it.
  EXPECT_EQ(first.Y, 60);  // the first Y the float no longer covers
  EXPECT_EQ(first.LineIndent, 0);
  doc.Paint();
  // (50,30) lies inside the float, which is painted red.
  EXPECT_EQ(doc.Surface.Pixel(50, 30) & 0xFFFFFF, clRed);
  EXPECT_EQ(raw->DrawXX, 3);
}

TEST(ParagraphLayout, AnImageRaisesItsLine) {
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(12), "");
  section->AddText("x ", 0);
  // A 40-pixel image on the baseline after "x ", and another image alone in its own paragraph.
  section->AddObject(std::make_unique<Box>(20, 40, aBaseline), 2);
  TSection* p = section.get();
  doc.List.Add(std::move(section));
  auto alone = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(12), "");
  alone->AddObject(std::make_unique<Box>(20, 40, aBaseline), 0);
  TSection* q = alone.get();
  doc.List.Add(std::move(alone));
  doc.Layout(400);
  const LineRec& line = p->Lines()[0];
  // SpaceBefore is the part of the image above the text ascent, which is LineHt minus Descent.
  // Alone, the image gives SpaceBefore 40 and LineHt 0.
  EXPECT_EQ(line.SpaceBefore, 40 - (line.LineHt - line.Descent));
  EXPECT_EQ(q->Lines()[0].SpaceBefore, 40);
  EXPECT_EQ(q->Lines()[0].LineHt, 0);
  // An anchor on the line names its top, above the image; the caret stands
  // at the text's top, by the image's foot.
  EXPECT_EQ(TChPosObj(p->StartCurs, &doc.List).GetYPosition(), line.Y);
  // The anchor position is the line's top even with space before it, while CursorToXY below puts
  // the caret SpaceBefore lower.
  EXPECT_EQ(TChPosObj(q->StartCurs, &doc.List).GetYPosition(), q->Lines()[0].Y);
  int x = 0, y = 0;
  ASSERT_TRUE(p->CursorToXY(doc.Surface.Canvas(), p->StartCurs, x, y));
  EXPECT_EQ(y, line.Y + line.SpaceBefore);
}

// Runs live inside the paragraph and then in blocks; the document lists
// link runs by address, so none may move while runs come and go.
TEST(ParagraphRuns, KeepTheirPlacesWhileRunsAreAddedAndDropped) {
  // 40 link runs follow "Hi ". Runs with i % 5 == 4 get a second blank that Finish deletes, which
  // drops 8 runs and leaves 32.
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(12), "");
  TUrlTarget target;
  target.Update("next.html", "");
  section->AddText("Hi ", 0);
  std::vector<TFontObj*> links;
  for (int i = 0; i < 40; ++i) {
    TFontObj* link = section->AddFont(Font(12, clBlue), "");
    section->SetLink(*link, target, {Font(12, clBlue), Font(12, clPurple), Font(12, clRed), Font(12, clRed)});
    links.push_back(link);
    // Every fifth link holds only a doubled blank, which Finish deletes.
    section->AddText(i % 5 == 4 ? " " : "w ", 0);
  }
  // A link that no text came to gives its place, and its listing, to the
  // run after it.
  TFontObj* unused = section->AddFont(Font(12, clBlue), "");
  // This link gets no text before the next run starts.
  section->SetLink(*unused, target, {Font(12, clBlue), Font(12, clPurple), Font(12, clRed), Font(12, clRed)});
  section->AddFont(Font(12), "");
  section->AddText("end", 0);
  // Finish must remove the emptied and unused link runs, both from Fonts and from the document's
  // LinkList.
  section->Finish();
  std::vector<const TObject*> kept;
  for (int i = 0; i < 40; ++i)
    if (i % 5 != 4) kept.push_back(links[static_cast<std::size_t>(i)]);
  // The dropped runs left the document's list; the others are where they were.
  EXPECT_EQ(std::vector<const TObject*>(doc.List.LinkList.begin(), doc.List.LinkList.end()), kept);
  // The 32 kept links lie between the "Hi " run and the final "end" run, so there are 34 runs.
  ASSERT_EQ(section->Fonts.Count(), kept.size() + 2);  // and the runs before and after them
  for (std::size_t i = 1; i <= kept.size(); ++i) {
    EXPECT_EQ(section->Fonts[i], kept[i - 1]);
    // Pos is 1 + 2 * i: "Hi " takes 3 bytes and each "w " takes 2, so Fonts[1] starts at 3 and
    // Fonts[2] at 5.
    EXPECT_EQ(section->Fonts[i]->Pos, static_cast<int>(1 + 2 * i));
  }
  section.reset();
  // Destroying the section removes its remaining links from the document's list.
  EXPECT_EQ(doc.List.LinkList.size(), 0u);
}

TEST(ParagraphQueries, LinksCaretFindAndCopy) {
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(12), "");
  section->AddText("Hello ", 0);
  TFontObj* link = section->AddFont(Font(12, clBlue), "tip");
  TUrlTarget target;
  target.Update("next.html", "main");
  section->SetLink(*link, target, {Font(12, clBlue), Font(12, clPurple), Font(12, clRed), Font(12, clRed)});
  // The link covers "wide world", bytes 6 to 15. Position 7 used below falls inside it.
  section->AddText("wide world", 6);
  section->AddFont(Font(12), "");
  section->AddText(" and more text here", 16);
  TSection* p = section.get();
  doc.List.Add(std::move(section));
  doc.Layout(120);
  doc.Paint();
  TCanvas& canvas = doc.Surface.Canvas();

  int x = 0, y = 0;
  ASSERT_TRUE(p->CursorToXY(canvas, 7, x, y));
  std::unique_ptr<TUrlTarget> url;
  TFormControlObj* control = nullptr;
  std::string title;
  // A point just inside the caret at position 7 hits the link and returns both its URL and its
  // title. ActiveLink then becomes that run.
  const TGuResultType hit = doc.List.GetURL(canvas, x + 2, y + 3, url, control, title);
  EXPECT_EQ(hit, unsigned(guUrl | guTitle));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->URL, "next.html");
  EXPECT_EQ(title, "tip");
  EXPECT_EQ(doc.List.ActiveLink, link);
  // A point far below the text hits nothing and clears ActiveLink.
  EXPECT_EQ(doc.List.GetURL(canvas, 1, 500, url, control, title), 0u);
  EXPECT_EQ(doc.List.ActiveLink, nullptr);

  int xr = 0, yr = 0, caretHt = 0;
  bool inText = false;
  // Clicking one pixel right of the caret's x maps back to position 7 with the same x.
  EXPECT_EQ(p->FindCursor(canvas, x + 1, y + 3, xr, yr, caretHt, inText), 7);
  EXPECT_TRUE(inText);
  EXPECT_EQ(xr, x);
  int end = 0;
  // Without match case "WORLD" is found at 11, and end is one past it, 16. With match case it
  // fails, and searching from 12 starts past its first letter.
  EXPECT_EQ(p->FindString(0, "WORLD", false, end), 11);
  EXPECT_EQ(end, 16);
  EXPECT_EQ(p->FindString(0, "WORLD", true, end), -1);
  EXPECT_EQ(p->FindString(12, "world", false, end), -1);
  // In "Hello wide world and more text here", "e text" starts at 24 (the e of "more") and ends at
  // 30.
  EXPECT_EQ(p->FindString(0, "e TEXT", false, end), 24);
  EXPECT_EQ(end, 30);

  std::string clipboard;
  SetClipboardWriter([&](const std::string& text) { clipboard = text; });
  doc.List.SelB = 0;
  doc.List.SelE = doc.List.Len;
  doc.List.CopyToClipboard();
  SetClipboardWriter(nullptr);
  EXPECT_NE(clipboard.find("Hello wide"), std::string::npos);
  EXPECT_NE(clipboard.find("\r\n"), std::string::npos);
  // Each laid-out line is copied followed by CR LF, so the size is the text plus two bytes per
  // line.
  EXPECT_EQ(clipboard.size(), p->Text().size() + 2 * p->Lines().size());  // every line ends with CR LF
}

TEST(ParagraphDrawing, SelectionIsInvertedAndSuperscriptIsRaised) {
  LaidOutDocument doc;
  auto section = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, Font(20), "");
  section->AddText("MM", 0);
  // The second "MM" is a superscript run of the same 20-point size, so only its raise tells the
  // runs apart.
  section->AddFont(Font(20), "", TScript::Super);
  section->AddText("MM", 2);
  TSection* p = section.get();
  doc.List.Add(std::move(section));
  doc.Layout(400);
  doc.List.SelB = 0;
  // Selects only the first "M", so one pixel inside it must be black.
  doc.List.SelE = 1;
  doc.Paint();
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TCanvas& canvas = doc.Surface.Canvas();
  ASSERT_TRUE(p->CursorToXY(canvas, 1, x1, y1));
  ASSERT_TRUE(p->CursorToXY(canvas, 0, x0, y0));
  ASSERT_TRUE(p->CursorToXY(canvas, 2, x2, y2));
  const LineRec& line = p->Lines()[0];
  // The selected "M" stands on a black background.
  EXPECT_EQ(doc.Surface.Pixel(x0 + 1, y0 + 1) & 0xFFFFFF, clBlack);
  // Ink of the raised run reaches higher than the plain run's.
  auto topInk = [&](int left, int right) {
    // Scans rows from the top down to the line's bottom and returns the first row with ink in the
    // column range, or 1000 if there is none.
    for (int yy = 0; yy < line.Y + line.Height(); ++yy)
      for (int xx = left; xx < right; ++xx)
        if ((doc.Surface.Pixel(xx, yy) & 0xFFFFFF) != clWhite) return yy;
    return 1000;
  };
  // The raised run's ink starts higher, at a smaller y, than the plain second "M".
  EXPECT_LT(topInk(x2, x2 + 20), topInk(x1, x2));
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

TEST(ParagraphStyle, RunsFollowTheParsersScriptState) {
  TSectionList list(nullptr, nullptr);
  TProperties props;
  props.AddPropertyByName("font-family", "Arial");
  props.SetProp(css::FontSize, 10.0);
  props.AddPropertyByName("text-align", "Justify");
  props.AddPropertyByName("clear", "left");
  // CreateSection takes its justification and clear side from the properties. The value "Justify"
  // must map to FullJustify.
  auto section = CreateSection(&list, nullptr, props, nullptr, true);
  EXPECT_EQ(section->Style.Justify, TJustify::FullJustify);
  EXPECT_EQ(section->Style.ClearAttr, ClearLeftSide);
  section->AddText("x", 0);
  ParserState().SScript = TScriptState::Superscript;
  // ChangeFont reads the script from ParserState, so the superscript state must be set before it
  // runs and reset after.
  TFontObj* raised = ChangeFont(*section, props, nullptr);
  ParserState().SScript = TScriptState::Normal;
  EXPECT_EQ(raised->SScript, TScript::Super);
  // The new run starts after "x" at position 1 and uses the 10-point size set in the properties.
  EXPECT_EQ(raised->Pos, 1);
  EXPECT_EQ(raised->Font().Size(), 10);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

TEST(ParagraphLayout, AnEmptyPreformattedLineIsAsTallAsALineOfItsFont) {
  testing::LaidOutDocument empty, filled;
  empty.List.Add(std::make_unique<TPreFormated>(&empty.List, TParagraphStyle{}, testing::Font(15), ""));
  auto line = std::make_unique<TPreFormated>(&filled.List, TParagraphStyle{}, testing::Font(15), "");
  line->AddText("x", 0);
  filled.List.Add(std::move(line));
  // The empty preformatted line must take the same height as one holding "x", taller than the
  // point size alone.
  EXPECT_EQ(empty.Layout(400), filled.Layout(400));
  EXPECT_GT(empty.Layout(400), 15);  // more than the point size: ascent, descent and leading
}

TEST(ParagraphDrawing, APrintedLineThatWouldBeCutStartsTheNextPage) {
  testing::LaidOutDocument doc;
  doc.Paragraph("one");
  TSection* second = doc.Paragraph("two");
  doc.Layout(400);
  TSectionList copy(doc.List);
  int scrollWidth = 0, curs = 0;
  // The copy is laid out with a page height of 1000.
  copy.DoLogic(doc.Surface.Canvas(), 0, 400, 1000, scrollWidth, curs);
  const int lineTop = second->Lines()[0].Y;
  // The page ends 5 pixels inside the second line.
  const int pageHeight = lineTop + 5;  // the page ends inside the second line
  copy.Draw(doc.Surface.Canvas(), Rect(0, 0, 400, pageHeight), 400, 0, 0, 0, 0);
  // Drawing stops above the cut line, so the page bottom moves up to that line's top and the line
  // goes to the next page.
  EXPECT_EQ(copy.PageBottom, lineTop);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// A paint of a strip of a long word inks, inside the strip, what a paint of
// the whole window inks there: characters cut by the strip's edges, italics
// leaning over them, two- and three-byte characters, underlines, run
// backgrounds and the selection, far into the line.
TEST(ParagraphDrawing, APaintOfPartOfALongWordInksWhatAWholePaintDoes) {
  // Builds one long line from 800 runs that cycle through three fonts. The fonts are italic and
  // underlined at 15, blue on yellow at 11, and plain at 12. The text mixes one-, two- and
  // three-byte characters and has no blanks, so layout at width 1000 keeps it on one line.
  testing::LaidOutDocument doc;
  TRunFont italic = testing::Font(15);
  italic.Font.SetStyle(fsItalic | fsUnderline);
  TRunFont marked = testing::Font(11, clBlue);
  marked.BgColor = clYellow;
  auto line = std::make_unique<TSection>(&doc.List, TParagraphStyle{}, testing::Font(12), "");
  for (int i = 0; i < 800; ++i) {
    line->AddFont(i % 3 == 0 ? italic : i % 3 == 1 ? marked : testing::Font(12), "");
    line->AddText("Wörd€fjällsΩx", i);
  }
  TSection* p = line.get();
  doc.List.Add(std::move(line));
  doc.Layout(1000);
  ASSERT_EQ(p->Lines().size(), 1u);
  ASSERT_GT(p->Text().size(), 3u * kMarkSpacing);  // the line is measured from its marks
  // An x offset of -40000 paints from far into the line rather than near its start.
  const int scrolled = -40000;  // the window shows the line's middle
  TBitmap whole(1000, 40), strip(1000, 40);
  auto paint = [&](TBitmap& surface, const TRect& rect) {
    surface.Canvas().Brush().Color = clWhite;
    surface.Canvas().FillRect(Rect(0, 0, 1000, 40));
    doc.List.Draw(surface.Canvas(), rect, 1000, scrolled, 0, 0, 0);
  };
  paint(whole, Rect(0, 0, 1000, 40));
  int xr = 0, yr = 0, caretHt = 0;
  bool inText = false;
  const int middle = p->FindCursor(whole.Canvas(), 500, 10, xr, yr, caretHt, inText);
  // A selection of 80 bytes around the character under x 500, so the selection is also compared.
  doc.List.SelB = middle - 40;
  doc.List.SelE = middle + 40;
  paint(whole, Rect(0, 0, 1000, 40));
  // Guards against comparing two blank images.
  ASSERT_TRUE([&] {
    for (int x = 0; x < 1000; ++x)
      if ((whole.Pixel(x, 10) & 0xFFFFFF) != clWhite) return true;
    return false;
  }());
  // Strips include a 3-pixel one and edges at awkward places, so characters are cut on both sides.
  // Each strip's pixels must equal the whole paint's pixels.
  for (const auto& [left, right] : {std::pair{0, 137}, {137, 140}, {140, 411}, {411, 995}, {995, 1000}}) {
    paint(strip, Rect(left, 0, right, 40));
    for (int y = 0; y < 40; ++y)
      for (int x = left; x < right; ++x)
        ASSERT_EQ(strip.Pixel(x, y), whole.Pixel(x, y)) << x << "," << y;
  }
  // A run's font changing after layout (a link's hover look) makes the line
  // measure its marks again: the same places.
  p->FontsChanged();
  // After FontsChanged the marks are measured again, and a full paint must match the earlier one
  // pixel for pixel.
  paint(strip, Rect(0, 0, 1000, 40));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 1000; ++x) ASSERT_EQ(strip.Pixel(x, y), whole.Pixel(x, y)) << x << "," << y;
}

// The first character at or past a right edge, as a paint asks for it,
// against a walk of every character: justified lines, two- and three-byte
// characters, a word longer than a measuring piece, from the line's start
// and from its middle.
TEST(ParagraphDrawing, TheCharacterAtARightEdgeIsTheOneAWalkFinds) {
  TParagraphStyle style;
  style.Justify = TJustify::FullJustify;
  LaidOutDocument doc;
  std::string word;
  for (int i = 0; i < 100; ++i) word += "W\xC3\xB6rd\xE2\x82\xAC" "fj\xC3\xA4lls\xCE\xA9x";
  // Short mixed words, kText, and then a 100-fold word longer than one measuring piece, all
  // justified at width 300.
  TSection* p = doc.Paragraph("W\xC3\xB6rd \xE2\x82\xAC fj\xC3\xA4lls \xCE\xA9x il wide " + kText + " " + word, style);
  doc.Layout(300);
  TCanvas& canvas = doc.Surface.Canvas();
  ASSERT_GT(p->Lines().size(), 2u);
  // The last line holds the long word, more than 1000 bytes.
  ASSERT_GT(p->Lines().back().Ln, 1000);
  for (const LineRec& line : p->Lines()) {
    TLinePositions walk(*p, canvas, line);
    const int end = line.Start + line.Ln;
    // A second starting point, three characters into the line.
    const int middle = walk.NextChar(walk.NextChar(walk.NextChar(line.Start)));
    for (const int from : {line.Start, middle})
      for (int right = -1; right <= walk.X(end) + 1; right += 1 + walk.X(end) / 400) {
        int expected = from;
        while (expected < end && walk.X(expected) < right) expected = walk.NextChar(expected);
        // A fresh TLinePositions for each query, so no state left by an earlier query can help the
        // answer.
        TLinePositions at(*p, canvas, line);
        ASSERT_EQ(at.FirstStartingAtOrPast(right, from, end), expected) << line.Start << " " << from << " " << right;
      }
  }
}

}  // namespace
}  // namespace lark
