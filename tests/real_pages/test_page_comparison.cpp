/*
 * Checks how Compare judges anchor text. For each place, Chromium's first words must be found in
 * the rows that Larkspan shows at that place's top. The seven places cover a heading, words split
 * by markup, blanks that are set another way, text on the line below, a jump that lands on the
 * next heading, a load by fragment that lands wrong, and a picture with no words. The test expects
 * four places on their own text and one without text. It also expects one place loaded by fragment
 * and none of the loaded places on its own text. The faults must name both anchors that miss.
 */
#include <gtest/gtest.h>

#include "tests/real_pages/page_comparison.h"

namespace lark::real_pages {
namespace {

// Chromium's first words against the rows Larkspan shows at each anchor's
// top: the first row, a blank line, the row below.
TEST(AnchorText, FindsAnElementsFirstWordsOnTheRowAtItsTop) {
  PageReading chromium, ours;
  // Top stays 0 everywhere, so only the texts and the loaded figures decide the outcome.
  const auto place = [](const char* name, const char* text, PlaceText source = PlaceText::Own) {
    return NamedPlace{.Name = name, .Top = 0, .Text = text, .Source = source};
  };
  chromium.Places = {
      place("heading", "8.1.1. Integer Types"),
      place("in-a-word", "01.1* Two manuals", PlaceText::Following),      // *<a name=01.1></a><b>01.1</b>*
      place("spaced", "--indent,--tab,--no-indent,--compact Mutually exclusive"),  // blanks set otherwise
      place("next-line", "SYNOPSIS", PlaceText::AfterLineEnd),           // text<a name=x>&nbsp;</a><h2>
      place("overshot", "8.1.1. Integer Types"),
      place("late-load", "8.1.1. Integer Types"),
      place("picture", ""),
  };
  // Each text is the rows at the top, a blank line, then the row below. The "overshot" text shows
  // the next heading, and the "picture" text holds only blank lines.
  ours.Places = {
      place("heading", "8.1.1. Integer Types\n\nThe types smallint\n"),
      place("in-a-word", "*01.1*  Two manuals\n\n"),
      place("spaced", "--indent, --tab, --no-indent, --compact\n\nMutually exclusive\n"),
      place("next-line", "bash - GNU Bourne-Again SHell\n\nSYNOPSIS\n"),
      place("overshot", "8.1.2. Arbitrary Precision Numbers\n\n"),
      place("late-load", "8.1.1. Integer Types\n\n"),
      place("picture", "\n\n"),
  };
  // Only "late-load" counts as loaded. Its jump shows the right heading, but its load lands on the
  // next one, so it makes the only loaded figure and adds nothing to the loaded-on-own-text count.
  ours.Places[5].LoadedTop = 991;
  ours.Places[5].JumpedTop = 739;
  ours.Places[5].LoadedText = "8.1.2. Arbitrary Precision Numbers\n\n";

  const PageFigures figures = Compare(chromium, ours);
  EXPECT_EQ(figures.PlacesOnOwnText, 4u);
  EXPECT_EQ(figures.PlacesWithoutText, 1u);
  EXPECT_EQ(figures.PlacesLoaded, 1u);
  EXPECT_EQ(figures.PlacesLoadedOnOwnText, 0u);
  EXPECT_FALSE(figures.Agrees(Aspect::AnchorText));
  std::string faults;
  for (const std::string& fault : figures.Faults) faults += fault + "\n";
  // The late-load fault must carry the window top after loading, 991, not the top after the jump.
  EXPECT_NE(faults.find("anchor \"overshot\" at 0"), std::string::npos) << faults;
  EXPECT_NE(faults.find("anchor \"late-load\" loaded at 991"), std::string::npos) << faults;
}

}  // namespace
}  // namespace lark::real_pages
